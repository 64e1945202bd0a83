// Aravis's fake GigE Vision camera at 2048 x 2048 Mono8 shown for VISTREL_VIEWER_SECONDS
// (60 by default) in Vistrel's live window (the program's main frame on the Aravis backend,
// opened as the toolbar does) and then in Aravis's own viewer, arv-viewer-0.8, which xdotool
// starts as a user would. Both draw on the X server of DISPLAY (scripts/bench-viewer runs
// Xvfb); the camera runs in this process's loopback-only network namespace. Reports the CPU
// each viewer's process used a minute, all its threads, and what the X server used meanwhile.
#include "EventPump.h"
#include "FakeGigECamera.h"
#include "LoopbackNetwork.h"
#include "PaintCounter.h"
#include "ScriptedPrompts.h"
#include "app/CMainFrame.h"
#include "camlib/aravis/AravisLibrary.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using camlib::aravis::AravisLibrary;
using camlib::aravis::test::FakeGigECamera;

namespace {

constexpr const char* Serial = "VSBENCH";
constexpr uint32_t Side = 2048;
constexpr auto ScanInterval = std::chrono::milliseconds(200);
constexpr int StartTimeoutMs = 20000;
constexpr int WarmUpMs = 3000;
// Where arv-viewer 0.8's window (at the screen's corner) has the second camera row (the
// GigE Vision one; the first is its built-in fake) and, once a camera is chosen, the
// start button.
constexpr int ArvCameraRow[] = {157, 117};
constexpr int ArvStartButton[] = {78, 277};

int Seconds()
{
    return qEnvironmentVariableIsSet("VISTREL_VIEWER_SECONDS")
               ? qEnvironmentVariableIntValue("VISTREL_VIEWER_SECONDS")
               : 60;
}

// CPU seconds a process has used, all its threads (utime and stime of /proc/<pid>/stat).
double ProcessCpu(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoul(field);
        if (i == 15)
            stime = std::stoul(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The X server serving DISPLAY: the Xvfb whose command line names its display.
pid_t XServer()
{
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    DIR* processes = opendir("/proc");
    pid_t found = 0;
    while (dirent* entry = processes ? readdir(processes) : nullptr) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string cmdline((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.rfind("Xvfb ", 0) == 0 && cmdline.find(display + " ") != std::string::npos)
            found = pid;
    }
    if (processes)
        closedir(processes);
    return found;
}

pid_t Spawn(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void Run(const std::vector<std::string>& arguments)
{
    if (const pid_t pid = Spawn(arguments))
        waitpid(pid, nullptr, 0);
}

void Click(const int (&at)[2])
{
    Run({"xdotool", "mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "1"});
}

// The screen, into the folder VISTREL_VIEWER_SCREENSHOTS names, if it names one.
void Screenshot(const std::string& name)
{
    const std::string folder = qEnvironmentVariable("VISTREL_VIEWER_SCREENSHOTS").toStdString();
    if (!folder.empty())
        Run({"import", "-window", "root", folder + "/" + name});
}

uint32_t CameraId(AravisLibrary& library)
{
    camlib::CameraListEntry entries[8];
    uint32_t connected = 0;
    const uint32_t filled = library.ListCameras(entries, 8, &connected);
    for (uint32_t i = 0; i < filled; ++i)
        if (std::strcmp(entries[i].serialNumber, Serial) == 0)
            return entries[i].uniqueId;
    return 0;
}

// The camera's region and format, which both viewers then keep.
bool SetUpCamera(AravisLibrary& library, uint32_t uid, float& framesPerSecond)
{
    camlib::CameraHandle handle = nullptr;
    if (library.OpenCamera(uid, camlib::AccessFull, &handle) != camlib::ErrSuccess)
        return false;
    const bool set = library.SetUintValue(handle, "Width", Side) == camlib::ErrSuccess &&
                     library.SetUintValue(handle, "Height", Side) == camlib::ErrSuccess &&
                     library.SetEnumValue(handle, "PixelFormat", "Mono8") == camlib::ErrSuccess;
    library.GetFloatValue(handle, "AcquisitionFrameRate", &framesPerSecond);
    library.CloseCamera(handle);
    return set;
}

// CPU a minute of this process and of the X server while Vistrel shows the stream.
void ShowInVistrel(benchmark::State& state, AravisLibrary& library, uint32_t uid, pid_t xServer)
{
    ScriptedPrompts prompts;
    auto* frame = new CMainFrame(library, prompts);
    frame->ShowMainWindow();
    PumpEvents(1000);
    msg::Post<msg::CameraAction>(frame, uid, ID_CAMERA_LIVE);
    CFinderFrame* live = nullptr;
    if (!PumpEventsUntil(
            [&] {
                live = frame->findChild<CFinderFrame*>();
                return live && live->IsStreaming() && !live->View()->Image().IsEmpty();
            },
            StartTimeoutMs)) {
        state.SkipWithError("Vistrel's live window shows no frame");
    } else {
        PaintCounter counter;
        live->View()->viewport()->installEventFilter(&counter);
        PumpEvents(WarmUpMs);
        counter.Reset();
        const int seconds = Seconds();
        const double self = ProcessCpu(getpid()), x = ProcessCpu(xServer);
        QElapsedTimer clock;
        clock.start();
        PumpEvents(seconds * 1000);
        const double minutes = clock.elapsed() / 60000.0;
        state.counters["vistrel_cpu_s_per_min"] = (ProcessCpu(getpid()) - self) / minutes;
        state.counters["vistrel_xserver_cpu_s_per_min"] = (ProcessCpu(xServer) - x) / minutes;
        state.counters["vistrel_shown_per_s"] = counter.Paints() / (minutes * 60);
        live->View()->viewport()->removeEventFilter(&counter);
        Screenshot("vistrel.png");
    }
    frame->close();
    delete frame;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// CPU a minute of arv-viewer and of the X server while it shows the stream.
void ShowInArvViewer(benchmark::State& state, pid_t xServer)
{
    const pid_t viewer = Spawn({"arv-viewer-0.8"});
    if (viewer == 0) {
        state.SkipWithError("arv-viewer-0.8 does not start");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Click(ArvCameraRow);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Click(ArvStartButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(WarmUpMs));
    const int seconds = Seconds();
    const double self = ProcessCpu(viewer), x = ProcessCpu(xServer);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double minutes = seconds / 60.0;
    state.counters["arv_viewer_cpu_s_per_min"] = (ProcessCpu(viewer) - self) / minutes;
    state.counters["arv_viewer_xserver_cpu_s_per_min"] = (ProcessCpu(xServer) - x) / minutes;
    Screenshot("arv-viewer.png");
    kill(viewer, SIGTERM);
    waitpid(viewer, nullptr, 0);
}

void SideBySide(benchmark::State& state)
{
    if (const std::string missing = FakeGigECamera::MissingNeeds(); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    FakeGigECamera peer;
    if (const std::string failure = peer.Start(Serial); !failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const pid_t xServer = XServer();
    AravisLibrary library(ScanInterval);
    library.StartLibrary();
    uint32_t uid = 0;
    PumpEventsUntil([&] { return (uid = CameraId(library)) != 0; }, StartTimeoutMs);
    float framesPerSecond = 0;
    for (auto _ : state) {
        if (uid == 0 || !SetUpCamera(library, uid, framesPerSecond)) {
            state.SkipWithError("the fake camera cannot be set to 2048 x 2048 Mono8");
            break;
        }
        state.counters["camera_frames_per_s"] = framesPerSecond;
        ShowInVistrel(state, library, uid, xServer);
        ShowInArvViewer(state, xServer);
    }
    library.StopLibrary();
}

} // namespace

BENCHMARK(SideBySide)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // First, while the process has a single thread: the namespace is per thread.
    camlib::aravis::test::LoopbackNetwork::Isolate();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
