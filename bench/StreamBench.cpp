// A live window on simulated cameras: 1360 x 1024 Mono8 at gigabit line rate (89 frames a
// second) and 2448 x 2048 Bayer8 at 60 frames a second (a USB3 Vision rate). Counts the
// frames the camera dropped for want of a queued record, the frames shown a second, the
// share of a core the window thread used and that the whole process used (the camera's
// own thread making the frames included). Runs once for VISTREL_STREAM_SECONDS (60 by
// default).
#include "FakeFrameHost.h"
#include "PaintCounter.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace camlib;

namespace {

constexpr uint32_t MonoCamera = 101;
constexpr uint32_t ColourCamera = 102;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

uint32_t ReadUint(CameraLibrary& library, CameraHandle handle, const char* name)
{
    uint32_t value = 0;
    library.GetUintValue(handle, name, &value);
    return value;
}

void Stream(benchmark::State& state, uint32_t camera, const char* format, uint32_t width, uint32_t height,
            float framesPerSecond)
{
    const int seconds = qEnvironmentVariableIsSet("VISTREL_STREAM_SECONDS")
                            ? qEnvironmentVariableIntValue("VISTREL_STREAM_SECONDS")
                            : 60;
    sim::SimulatedLibrary library;
    library.StartLibrary();
    library.SetAutomaticEvents(false);
    CameraHandle handle = nullptr;
    library.OpenCamera(camera, AccessFull, &handle);
    library.SetEnumValue(handle, "PixelFormat", format);
    library.SetUintValue(handle, "Width", width);
    library.SetUintValue(handle, "Height", height);
    library.SetUintValue(handle, "StreamBytesPerSecond", 124000000);
    library.SetFloatValue(handle, "FrameRate", framesPerSecond);
    CameraDescription description{};
    library.DescribeCamera(camera, &description, sizeof description);

    FakeFrameHost host;
    host.area.resize(1600, 1200);
    for (auto _ : state) {
        auto* frame = new CFinderFrame(host, library, handle, description, width, height);
        frame->ShowAndActivate(QIcon());
        PaintCounter counter;
        frame->View()->viewport()->installEventFilter(&counter);

        QElapsedTimer clock;
        clock.start();
        const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        // Waits in an event loop as the program does: processEvents with a time limit polls instead.
        QEventLoop running;
        QTimer::singleShot(seconds * 1000, &running, &QEventLoop::quit);
        running.exec();
        const double wall = clock.elapsed() / 1000.0;
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;

        state.counters["completed"] = ReadUint(library, handle, "StatFramesCompleted");
        state.counters["dropped_at_camera"] = ReadUint(library, handle, "StatFramesDropped");
        state.counters["shown_per_s"] = counter.Paints() / wall;
        state.counters["window_thread_core_share"] = cpu / wall;
        state.counters["process_core_share"] = process / wall;
        frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    library.CloseCamera(handle);
    library.StopLibrary();
}

} // namespace

BENCHMARK_CAPTURE(Stream, Mono8At89, MonoCamera, "Mono8", 1360, 1024, 89.0f)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Stream, Bayer8At60, ColourCamera, "Bayer8", 2448, 2048, 60.0f)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
