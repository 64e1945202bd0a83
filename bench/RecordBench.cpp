// Recording to the local file system, every good frame a TIFF file.
// - A simulated camera's stream through a live window: 1360 x 1024 Mono8 at gigabit line
//   rate (89 frames a second) for VISTREL_RECORD_SECONDS (60 by default), and 2448 x 2048
//   Bayer8 at rising rates for VISTREL_RECORD_STEP_SECONDS each (10 by default), up to the
//   highest rate the camera delivered in full and that was recorded with no frame dropped.
//   Counts the frames the camera delivered, those it dropped for want of a queued record,
//   those written and those the recorder dropped.
// - The recorder alone, fed as fast as it writes: the frames a second it sustains.
// - The recorder on a slow disk (50 ms a write) while the frames grow from 16 x 16 Mono8 to
//   1360 x 1024 Rgb48, as when a setup loaded mid-recording changes the format: the peak
//   resident memory of the process and of the copies.
// Each gives the machine's load average before and after. The files go to a temporary
// folder under VISTREL_RECORD_FOLDER (the system's temporary folder by default) and are
// removed after each run.
#include "FakeFrameHost.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "live/CFinderFrame.h"
#include "live/FrameRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <thread>
#include <vector>

using namespace camlib;

namespace {

constexpr uint32_t MonoCamera = 101;
constexpr uint32_t ColourCamera = 102;
constexpr float LineRateFramesPerSecond = 89.0f;
constexpr float BayerRates[] = {5, 10, 15, 20, 25, 30, 40, 50, 60};
constexpr int DrainTimeoutMs = 600000;
// A step holds when the camera delivered at least this share of the frames asked for.
constexpr double DeliveredShare = 0.9;
// Copies the feeder lets wait before it pauses, so the recorder never has to drop.
constexpr size_t FeedAhead = 3;

int Setting(const char* name, int fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

uint32_t ReadUint(CameraLibrary& library, CameraHandle handle, const char* name)
{
    uint32_t value = 0;
    library.GetUintValue(handle, name, &value);
    return value;
}

// Waits in an event loop as the program does: processEvents with a time limit polls instead.
void Pump(int milliseconds)
{
    QEventLoop running;
    QTimer::singleShot(milliseconds, &running, &QEventLoop::quit);
    running.exec();
}

struct Outcome {
    uint64_t completed = 0;
    uint64_t droppedAtCamera = 0;
    uint64_t written = 0;
    uint64_t droppedByRecorder = 0;
    double seconds = 0;
    double drainSeconds = 0;
    double megabytes = 0;

    bool Held(float framesPerSecond) const
    {
        return droppedAtCamera == 0 && droppedByRecorder == 0 &&
               double(completed) >= DeliveredShare * framesPerSecond * seconds;
    }
};

// One camera streaming into a live window that records for `seconds`.
class RecordedStream {
public:
    RecordedStream(uint32_t camera, const char* format, uint32_t width, uint32_t height)
    {
        m_library.StartLibrary();
        m_library.SetAutomaticEvents(false);
        m_library.OpenCamera(camera, AccessFull, &m_handle);
        m_library.SetEnumValue(m_handle, "PixelFormat", format);
        m_library.SetUintValue(m_handle, "Width", width);
        m_library.SetUintValue(m_handle, "Height", height);
        m_library.DescribeCamera(camera, &m_description, sizeof m_description);
        m_host.area.resize(1600, 1200);
    }
    ~RecordedStream()
    {
        m_library.CloseCamera(m_handle);
        m_library.StopLibrary();
    }

    Outcome Record(float framesPerSecond, int seconds)
    {
        m_library.SetFloatValue(m_handle, "FrameRate", framesPerSecond);
        const QString base = qEnvironmentVariable("VISTREL_RECORD_FOLDER", QDir::tempPath());
        QTemporaryDir folder(QDir(base).filePath(QStringLiteral("vistrel-record-XXXXXX")));
        auto* window =
            new CFinderFrame(m_host, m_library, m_handle, m_description,
                             ReadUint(m_library, m_handle, "Width"), ReadUint(m_library, m_handle, "Height"));
        window->ShowAndActivate(QIcon());
        Pump(1000);

        Outcome outcome;
        m_library.RunCommand(m_handle, "StatReset");
        QElapsedTimer clock;
        clock.start();
        window->StartRecording({folder.path(), 0, 0});
        Pump(seconds * 1000);
        window->StopRecording();
        outcome.seconds = clock.elapsed() / 1000.0;
        outcome.completed = ReadUint(m_library, m_handle, "StatFramesCompleted");
        outcome.droppedAtCamera = ReadUint(m_library, m_handle, "StatFramesDropped");
        QElapsedTimer drain;
        drain.start();
        while (window->RecordingProgress().state == FrameRecorder::State::Finishing &&
               drain.elapsed() < DrainTimeoutMs)
            Pump(50);
        outcome.drainSeconds = drain.elapsed() / 1000.0;
        const FrameRecorder::Progress progress = window->RecordingProgress();
        outcome.written = progress.written;
        outcome.droppedByRecorder = progress.dropped;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files))
            outcome.megabytes += file.size() / 1e6;
        window->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outcome;
    }

private:
    sim::SimulatedLibrary m_library;
    CameraHandle m_handle = nullptr;
    CameraDescription m_description{};
    FakeFrameHost m_host;
};

void Report(benchmark::State& state, const Outcome& outcome, double loadBefore)
{
    state.counters["completed"] = double(outcome.completed);
    state.counters["dropped_at_camera"] = double(outcome.droppedAtCamera);
    state.counters["written"] = double(outcome.written);
    state.counters["dropped_by_recorder"] = double(outcome.droppedByRecorder);
    state.counters["MB_per_s"] = outcome.megabytes / outcome.seconds;
    state.counters["drain_s"] = outcome.drainSeconds;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}

void RecordMonoAtLineRate(benchmark::State& state)
{
    const double loadBefore = LoadAverage();
    RecordedStream stream(MonoCamera, "Mono8", 1360, 1024);
    for (auto _ : state)
        Report(state, stream.Record(LineRateFramesPerSecond, Setting("VISTREL_RECORD_SECONDS", 60)),
               loadBefore);
}

void RecordBayerHighestRate(benchmark::State& state)
{
    const double loadBefore = LoadAverage();
    RecordedStream stream(ColourCamera, "Bayer8", 2448, 2048);
    for (auto _ : state) {
        float held = 0;
        Outcome last;
        for (float rate : BayerRates) {
            const Outcome outcome = stream.Record(rate, Setting("VISTREL_RECORD_STEP_SECONDS", 10));
            std::fprintf(
                stderr,
                "Bayer8 2448x2048 at %g fps: %llu delivered, %llu dropped at the camera, %llu written, "
                "%llu dropped by the recorder, %.0f MB/s, load %.2f\n",
                double(rate), (unsigned long long)outcome.completed,
                (unsigned long long)outcome.droppedAtCamera, (unsigned long long)outcome.written,
                (unsigned long long)outcome.droppedByRecorder, outcome.megabytes / outcome.seconds,
                LoadAverage());
            if (!outcome.Held(rate))
                break;
            held = rate;
            last = outcome;
        }
        Report(state, last, loadBefore);
        state.counters["highest_held_fps"] = held;
    }
}

// The recorder alone: frames offered as fast as the worker takes them, for the same time as
// the line-rate run.
void RecorderAlone(benchmark::State& state, uint32_t format, uint32_t width, uint32_t height)
{
    const double loadBefore = LoadAverage();
    const uint32_t bytes = width * height;
    std::vector<uint8_t> pixels(bytes);
    for (uint32_t i = 0; i < bytes; ++i)
        pixels[i] = uint8_t(i * 7 + i / width);
    FrameRecord frame{};
    frame.imageBuffer = pixels.data();
    frame.imageBufferSize = frame.imageSize = bytes;
    frame.width = width;
    frame.height = height;
    frame.format = format;
    frame.bitDepth = 8;
    const QString base = qEnvironmentVariable("VISTREL_RECORD_FOLDER", QDir::tempPath());
    for (auto _ : state) {
        QTemporaryDir folder(QDir(base).filePath(QStringLiteral("vistrel-record-XXXXXX")));
        QString failure;
        auto recorder = FrameRecorder::Start({folder.path(), 0, 0}, QStringLiteral("BENCH"), bytes, &failure);
        QElapsedTimer clock;
        clock.start();
        const qint64 limit = Setting("VISTREL_RECORD_STEP_SECONDS", 10) * 1000;
        while (recorder && clock.elapsed() < limit) {
            if (recorder->Poll().waiting < FeedAhead)
                recorder->Offer(frame);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        recorder->Stop();
        while (recorder->Poll().state == FrameRecorder::State::Finishing)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double seconds = clock.elapsed() / 1000.0;
        const FrameRecorder::Progress progress = recorder->Poll();
        double megabytes = 0;
        for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files))
            megabytes += file.size() / 1e6;
        state.counters["frames_per_s"] = double(progress.written) / seconds;
        state.counters["MB_per_s"] = megabytes / seconds;
        state.counters["dropped_by_recorder"] = double(progress.dropped);
        state.counters["load_before"] = loadBefore;
        state.counters["load_after"] = LoadAverage();
    }
}

// The process's peak resident memory since the last ResetPeakMemory, in megabytes.
double PeakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

void ResetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

struct GrowingFrame {
    GrowingFrame(uint32_t format, uint32_t width, uint32_t height, uint32_t bytesPerPixel)
        : pixels(size_t(width) * height * bytesPerPixel, 0x5a)
    {
        record.imageBuffer = pixels.data();
        record.imageBufferSize = record.imageSize = uint32_t(pixels.size());
        record.width = width;
        record.height = height;
        record.format = format;
        record.bitDepth = 8;
    }
    std::vector<uint8_t> pixels;
    FrameRecord record{};
};

void RecorderWhileFramesGrow(benchmark::State& state)
{
    constexpr auto WriteTime = std::chrono::milliseconds(50);
    constexpr auto FramePeriod = std::chrono::milliseconds(33);
    GrowingFrame small(Mono8, 16, 16, 1);
    GrowingFrame large(Rgb48, 1360, 1024, 6);
    const QString base = qEnvironmentVariable("VISTREL_RECORD_FOLDER", QDir::tempPath());
    for (auto _ : state) {
        QTemporaryDir folder(QDir(base).filePath(QStringLiteral("vistrel-record-XXXXXX")));
        QString failure;
        auto recorder =
            FrameRecorder::Start({folder.path(), 0, 0}, QStringLiteral("BENCH"), small.record.imageSize,
                                 &failure, [&](const QString&, const FrameRecord&) {
                                     std::this_thread::sleep_for(WriteTime);
                                     return true;
                                 });
        ResetPeakMemory();
        const double before = PeakMegabytes();
        for (int i = 0; i < 30; ++i) {
            recorder->Offer(small.record);
            std::this_thread::sleep_for(FramePeriod);
        }
        double copies = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            recorder->Offer(large.record);
            copies = std::max(copies, recorder->Poll().bufferBytes / 1e6);
            std::this_thread::sleep_for(FramePeriod);
        }
        state.counters["peak_resident_MB"] = PeakMegabytes();
        state.counters["resident_before_MB"] = before;
        state.counters["copies_peak_MB"] = copies;
        state.counters["dropped"] = double(recorder->Poll().dropped);
        const auto closing = std::chrono::steady_clock::now();
        recorder.reset();
        state.counters["close_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count();
    }
}

} // namespace

BENCHMARK(RecorderWhileFramesGrow)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RecorderAlone, Mono8_1360x1024, Mono8, 1360, 1024)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RecorderAlone, Bayer8_2448x2048, Bayer8, 2448, 2048)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(RecordMonoAtLineRate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(RecordBayerHighestRate)->Iterations(1)->Unit(benchmark::kSecond);
