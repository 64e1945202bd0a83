// Opening the controls window of a camera with a large GenICam description: the Aravis
// backend opens the camera and the attribute tree lists every feature with its value, on
// Aravis's in-process fake camera serving a generated description. Four thousand features
// each with a register of their own, in groups sharing a register, and all on one register,
// then two hostile shapes; a counter gives the heap memory the open camera and its tree hold.

// Aravis first: GLib's headers use a word that Qt's defines as a keyword.
#include <arv.h>

#include "GeneratedDescription.h"
#include "attributes/AttributeTree.h"
#include "camlib/aravis/AravisLibrary.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <string>
#include <thread>

using namespace camlib;

namespace {

constexpr int FeatureCount = 4000;

// Heap memory in use, in MiB: unlike the resident size, it does not depend on what earlier
// runs left for reuse.
double HeapInUseMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

uint32_t FakeCameraId(aravis::AravisLibrary& library)
{
    CameraListEntry entries[8];
    uint32_t connected = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (library.ListCameras(entries, 8, &connected) > 0)
            return entries[0].uniqueId;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void OpenControls(benchmark::State& state, const std::string& description)
{
    const std::string file = aravis::test::WriteDescriptionFile(description, "vistrel-bench-description.xml");
    arv_set_fake_camera_genicam_filename(file.c_str());
    arv_enable_interface("Fake");
    // One scan, so that no scan holds Aravis's device list while the camera opens.
    aravis::AravisLibrary library(std::chrono::hours(1));
    library.StartLibrary();
    const uint32_t uid = FakeCameraId(library);
    if (uid == 0) {
        state.SkipWithError("the fake camera is never listed");
        return;
    }
    double held = 1e9; // the least over the runs: later runs find Qt's and Aravis's one-time set-up done
    for (auto _ : state) {
        const double before = HeapInUseMiB();
        CameraHandle handle = nullptr;
        library.OpenCamera(uid, AccessFull, &handle);
        QTreeWidget widget;
        auto* root = new QTreeWidgetItem(&widget, QStringList{"/"});
        AttributeTree tree(library, handle, root);
        tree.BuildTree();
        held = std::min(held, HeapInUseMiB() - before);
        state.PauseTiming();
        library.CloseCamera(handle);
        // The library closes cameras on a thread of its own: the next run starts when it has.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
    }
    state.counters["heap_MiB"] = held;
    library.StopLibrary();
}

BENCHMARK_CAPTURE(OpenControls, RegisterEach,
                  aravis::test::SharedRegisterDescription(FeatureCount, FeatureCount))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenControls, FortyOnARegister,
                  aravis::test::SharedRegisterDescription(FeatureCount, FeatureCount / 40))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenControls, AllOnOneRegister, aravis::test::SharedRegisterDescription(FeatureCount, 1))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// What a hostile camera could send: features sharing one node by the ten thousand, and
// categories nested sixteen thousand deep.
BENCHMARK_CAPTURE(OpenControls, HostileSharing, aravis::test::SharedRegisterDescription(10000, 1))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenControls, HostileNesting, aravis::test::NestedCategoryDescription(16000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
