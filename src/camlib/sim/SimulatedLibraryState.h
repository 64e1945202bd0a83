#pragma once
// The library's bookkeeping types, shared by its source files only.

#include "camlib/NetworkSetup.h"
#include "camlib/sim/SimulatedLibrary.h"

namespace camlib::sim {

// One open of a camera: its listeners and its host-side capture.
struct SimulatedLibrary::Session {
    CameraHandle handle = nullptr;
    CameraSlot* slot = nullptr;
    uint32_t mode = AccessReadOnly;
    bool dead = false; // the camera was unplugged while open
    std::vector<std::pair<EventCallback, void*>> listeners;
    bool captureStarted = false;
    StreamStatistics statistics; // since the last StartCapture
    FrameQueue queued;
    std::vector<FrameQueue::Entry> cancelling; // cleared, waiting for their callbacks
    uint64_t clearRequested = 0;
    uint64_t clearDone = 0;
};

// A camera and the thread that makes its frames.
struct SimulatedLibrary::CameraSlot {
    std::unique_ptr<SimCamera> camera;
    std::thread thread;
    std::thread::id threadId;
    std::condition_variable wake;
    int callbacksRunning = 0;              // frame callbacks running now
    CameraHandle captureSession = nullptr; // the open whose capture receives the frames
    // A GigE camera's network settings: as the catalogue gives them, until forced.
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    PersistentIp persistent;
};

// Work for the dispatch thread: a link notice or a batch of events.
struct SimulatedLibrary::Task {
    enum class Kind { Link, Events };
    Kind kind;
    uint32_t uniqueId;
    uint32_t linkKind;
    std::vector<CameraEventRecord> events;
};

} // namespace camlib::sim
