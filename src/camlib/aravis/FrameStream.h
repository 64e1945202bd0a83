#pragma once
// One capture stream: Aravis's stream on a device, fed with buffers that wrap the
// program's own FrameRecord image buffers (Aravis writes into them, nothing is copied),
// and a thread of ours that takes completed buffers out and hands each record back with
// its status and geometry. Aravis's own receiving thread is never called back into, and
// the stream is only ever destroyed from outside both threads. Creating and destroying it
// talk to the camera; queuing, cancelling and stopping do not.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/aravis/GObjectPtr.h"

#include <arv.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace camlib::aravis {

struct QueuedFrame {
    FrameRecord* frame;
    FrameDoneCallback callback;
};

class FrameStream {
public:
    // Null, with `error` set, when Aravis cannot open a stream channel.
    static std::unique_ptr<FrameStream> Open(ArvDevice* device, ErrorCode& error);
    ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    ErrorCode Queue(FrameRecord* frame, FrameDoneCallback callback);
    // Takes every queued record back, to be completed as cancelled; the stream goes on.
    // No callback runs once this returns, until records are queued again.
    std::vector<QueuedFrame> Cancel();
    // Stops for good and returns the records still queued; Aravis writes into none of them
    // any more. Only the destruction, which tells the camera, is left.
    std::vector<QueuedFrame> Stop();

    // Aravis's own counters: failed buffers are the incomplete frames, underruns those that
    // found no buffer queued.
    StreamStatistics Statistics() const;

    // Fills a record from a completed buffer that wrapped its image buffer.
    static void FillRecord(ArvBuffer* buffer, FrameRecord& frame);

private:
    explicit FrameStream(ArvStream* stream);
    void StartDelivery();
    void StopDelivery();
    void Deliver();
    // Stops Aravis's thread, which drops the buffers it holds, and takes the records back.
    std::vector<QueuedFrame> TakeQueued();

    GObjectPtr<ArvStream> m_stream;
    std::mutex m_mutex;
    std::unordered_map<ArvBuffer*, QueuedFrame> m_queued; // each key holds a reference of ours
    std::atomic<bool> m_delivering{false};
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
