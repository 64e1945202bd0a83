// The control window's refresh ticks on a demo camera: the 350 ms tick queries every leaf's
// information and re-reads the volatile ones; the read-only window's 1 s tick re-reads all.

#include "attributes/AttributeTree.h"
#include "camlib/sim/SimulatedLibrary.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// The colour camera: the demo cameras share their attribute set, this one streams the most bytes.
constexpr uint32_t DemoCamera = 102;

class OpenCamera {
public:
    OpenCamera()
    {
        library.StartLibrary();
        library.OpenCamera(DemoCamera, camlib::AccessFull, &handle);
        root = new QTreeWidgetItem(&widget, QStringList{"/"});
        tree = std::make_unique<AttributeTree>(library, handle, root);
        tree->BuildTree();
        widget.expandAll();
        widget.resize(400, 600);
        widget.show();
    }
    ~OpenCamera()
    {
        library.CloseCamera(handle);
        library.StopLibrary();
    }

    camlib::sim::SimulatedLibrary library;
    camlib::CameraHandle handle = nullptr;
    QTreeWidget widget;
    QTreeWidgetItem* root = nullptr;
    std::unique_ptr<AttributeTree> tree;
};

void RefreshTick(benchmark::State& state, uint32_t mask)
{
    OpenCamera camera;
    for (auto _ : state) {
        camera.tree->RefreshSubtree(camera.root, mask);
        QApplication::processEvents(); // the rewritten rows repaint
    }
}

void BM_FastTick(benchmark::State& state)
{
    RefreshTick(state, camlib::AttributeFlagVolatile);
}
void BM_ReadOnlyTick(benchmark::State& state)
{
    RefreshTick(state, 0);
}

BENCHMARK(BM_FastTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadOnlyTick)->Unit(benchmark::kMicrosecond);

} // namespace
