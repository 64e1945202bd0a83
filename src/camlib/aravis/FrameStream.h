#pragma once
// One capture stream: Aravis's stream on a device, fed with buffers that wrap the
// program's own FrameRecord image buffers (Aravis writes into them, nothing is copied),
// and a thread of ours that takes completed buffers out and hands each record back with
// its status and geometry. Aravis's own receiving thread is never called back into, and
// the stream is only ever destroyed from outside both threads. Creating and destroying it
// talk to the camera; queuing, cancelling and stopping do not.
//
// A USB3 Vision stream is fed with buffers of the stream's own, each lent to one queued
// record and copied into it when complete: Aravis's USB stream redoes its whole set-up with
// the camera each time its thread stops and starts, which taking buffers back from it would
// need, seconds on a camera that no longer answers. Taking records back only ends the
// loans; the buffers stay queued with Aravis, to be lent again.

#include "camlib/ErrorCode.h"
#include "camlib/NetworkSetup.h"
#include "camlib/Records.h"
#include "camlib/aravis/FrameTally.h"
#include "camlib/aravis/GObjectPtr.h"

#include <arv.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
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

    // The frames since the stream opened, each counted once by its block id: whole, with
    // data missing, or never come (lost on the way or for want of a queued buffer).
    StreamStatistics Statistics() const;
    // What the stream knows of lost packets and of the camera's pace, for saying why frames
    // are lost; the rest of the diagnosis stays as it was.
    void Diagnose(StreamDiagnosis& diagnosis) const;
    // The local UDP port a GigE Vision stream comes in on; 0 for other streams.
    uint16_t Port() const;

    // Fills a record from a completed buffer that wrapped its image buffer, or from a buffer
    // of the stream's own (copying the image).
    static void FillRecord(ArvBuffer* buffer, FrameRecord& frame);

private:
    explicit FrameStream(ArvStream* stream);
    // The buffer Aravis fills for `frame`: its own wrapper, or one of the stream's.
    ArvBuffer* LendBuffer(const FrameRecord& frame, bool& queued);
    void StartDelivery();
    void StopDelivery();
    void Deliver();
    // Stops Aravis's thread, which drops the buffers it holds, and takes the records back;
    // with buffers of our own, only ends their loans.
    std::vector<QueuedFrame> TakeQueued();

    GObjectPtr<ArvStream> m_stream;
    const bool m_ownBuffers;
    mutable std::mutex m_mutex;
    std::unordered_map<ArvBuffer*, QueuedFrame> m_queued; // each key holds a reference of ours
    // Buffers of our own lent to no record: still queued with Aravis, or back from it.
    // Each holds a reference of ours.
    std::vector<ArvBuffer*> m_unlentQueued;
    std::vector<ArvBuffer*> m_unlentIdle;
    FrameTally m_tally;
    std::optional<uint64_t> m_underrunsBefore; // Aravis's count when the first frame came
    std::atomic<bool> m_delivering{false};
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace camlib::aravis
