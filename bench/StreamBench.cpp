// A live window on a simulated 1360 x 1024 Mono8 camera at gigabit line rate (89 frames a
// second): frames the camera dropped for want of a queued record, frames shown a second,
// and the share of a core the window thread used. Runs once for VISTREL_STREAM_SECONDS
// (60 by default).
#include "FakeFrameHost.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace camlib;

namespace {

constexpr uint32_t MonoCamera = 101;
constexpr float LineRateFramesPerSecond = 89.0f;

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

uint32_t ReadUint(CameraLibrary& library, CameraHandle handle, const char* name)
{
    uint32_t value = 0;
    library.GetUintValue(handle, name, &value);
    return value;
}

void Stream(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("VISTREL_STREAM_SECONDS")
                            ? qEnvironmentVariableIntValue("VISTREL_STREAM_SECONDS")
                            : 60;
    sim::SimulatedLibrary library;
    library.StartLibrary();
    library.SetAutomaticEvents(false);
    CameraHandle handle = nullptr;
    library.OpenCamera(MonoCamera, AccessFull, &handle);
    library.SetEnumValue(handle, "PixelFormat", "Mono8");
    library.SetUintValue(handle, "StreamBytesPerSecond", 124000000);
    library.SetFloatValue(handle, "FrameRate", LineRateFramesPerSecond);
    CameraDescription description{};
    library.DescribeCamera(MonoCamera, &description, sizeof description);

    FakeFrameHost host;
    host.area.resize(1600, 1200);
    for (auto _ : state) {
        auto* frame = new CFinderFrame(host, library);
        frame->Create(handle, description, 1360, 1024);
        frame->ShowAndActivate(QIcon());
        PaintCounter counter;
        frame->View()->viewport()->installEventFilter(&counter);

        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ThreadSeconds();
        while (clock.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double wall = clock.elapsed() / 1000.0, cpu = ThreadSeconds() - cpuStart;

        state.counters["completed"] = ReadUint(library, handle, "StatFramesCompleted");
        state.counters["dropped_at_camera"] = ReadUint(library, handle, "StatFramesDropped");
        state.counters["shown_per_s"] = counter.paints / wall;
        state.counters["window_thread_core_share"] = cpu / wall;
        frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    library.CloseCamera(handle);
    library.StopLibrary();
}

} // namespace

BENCHMARK(Stream)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
