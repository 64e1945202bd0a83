// The capture operations of SimulatedLibrary and the thread that makes each camera's frames.

#include "camlib/sim/SimulatedLibrary.h"

#include "camlib/sim/SimulatedLibraryState.h"
#include "camlib/sim/TestPattern.h"

#include <algorithm>
#include <cstring>

namespace camlib::sim {
namespace {

// Room for the three fields WriteAncillary packs: 4 bytes of frame count, 8 of ticks and 4 of
// exposure.
constexpr uint32_t AncillaryBytes = 16;

// Shifting makes the result independent of the host's byte order: 0x0102 in 4 bytes becomes 02 01
// 00 00. `bytes` must not exceed 8, the width of the value.
void PutLittleEndian(uint8_t* at, uint64_t value, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i) {
        at[i] = uint8_t(value >> (8 * i));
    }
}

// Frame count, timestamp and exposure, as far as the caller's buffer holds them.
uint32_t WriteAncillary(const FrameRecord& record, uint32_t frameCount, uint64_t ticks, uint32_t exposure)
{
    if (record.ancillaryBuffer == nullptr) {
        return 0;
    }
    uint8_t bytes[AncillaryBytes];
    PutLittleEndian(bytes, frameCount, 4);
    PutLittleEndian(bytes + 4, ticks, 8);
    PutLittleEndian(bytes + 12, exposure, 4);
    // A short buffer gets the front of the block: 6 bytes hold the frame count and the two low
    // bytes of the ticks.
    const uint32_t size = std::min(record.ancillaryBufferSize, AncillaryBytes);
    std::memcpy(record.ancillaryBuffer, bytes, size);
    return size;
}

// Everything a completed record carries; pixels only when its buffer holds the frame.
void FillRecord(FrameRecord& record, const SimCamera::FrameShape& shape, ErrorCode status,
                uint32_t frameCount, uint64_t ticks, BayerPattern pattern)
{
    const bool fits = record.imageBuffer != nullptr && record.imageBufferSize >= shape.bytes;
    record.status = fits ? status : ErrBufferTooSmall;
    record.width = shape.width;
    record.height = shape.height;
    record.regionX = 0;
    record.regionY = 0;
    record.format = shape.format;
    record.bitDepth = shape.bitDepth;
    record.frameCount = frameCount;
    record.timestampLo = uint32_t(ticks);
    record.timestampHi = uint32_t(ticks >> 32);
    record.bayerPattern = pattern;
    // Zeroed before the early return, so a reused record whose buffer is too small does not keep
    // the sizes of its previous frame.
    record.imageSize = 0;
    record.ancillarySize = 0;
    if (!fits) {
        return;
    }
    // The frame count serves as the scene's phase.
    TestPattern(shape.format, shape.width, shape.height, shape.bitDepth, pattern, frameCount)
        .Render(static_cast<uint8_t*>(record.imageBuffer));
    record.imageSize = uint32_t(shape.bytes);
    if (shape.ancillary) {
        record.ancillarySize = WriteAncillary(record, frameCount, ticks, shape.exposure);
    }
}

} // namespace

// Only one open of a camera can hold its capture at a time, and slot.captureSession names it.
// Records left queued by an earlier capture stay queued, since neither this nor EndCapture empties
// the queue.
ErrorCode SimulatedLibrary::StartCapture(CameraHandle handle)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("StartCapture", handle, &session)) {
        return code;
    }
    CameraSlot& slot = *session->slot;
    if (session->captureStarted || (slot.captureSession != nullptr && slot.captureSession != handle)) {
        return ErrBadSequence;
    }
    session->captureStarted = true;
    session->statistics = {};
    slot.captureSession = handle;
    return ErrSuccess;
}

ErrorCode SimulatedLibrary::GetStreamStatistics(CameraHandle handle, StreamStatistics* statistics)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("GetStreamStatistics", handle, &session)) {
        return code;
    }
    if (statistics == nullptr) {
        return ErrBadParameter;
    }
    if (!session->captureStarted) {
        return ErrBadSequence;
    }
    *statistics = session->statistics;
    return ErrSuccess;
}

// Goes on for an unplugged camera too: the capture is ended first and ErrUnplugged reported last.
// Off the library's threads it returns once no frame callback of the camera is running.
ErrorCode SimulatedLibrary::EndCapture(CameraHandle handle)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("EndCapture")) {
        return code;
    }
    Session* session = FindSession(handle);
    if (session == nullptr) {
        return ErrBadHandle;
    }
    CameraSlot& slot = *session->slot;
    session->captureStarted = false;
    if (slot.captureSession == handle) {
        slot.captureSession = nullptr;
    }
    // Copied before the wait, which has to let go of the mutex for callbacksRunning to fall; the
    // session may be closed meanwhile.
    const bool dead = session->dead;
    WaitUnlessOnLibraryThread(lock, [&] { return slot.callbacksRunning == 0; });
    return dead ? ErrUnplugged : ErrSuccess;
}

ErrorCode SimulatedLibrary::QueryCapture(CameraHandle handle, bool* started)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("QueryCapture", handle, &session)) {
        return code;
    }
    if (started == nullptr) {
        return ErrBadParameter;
    }
    *started = session->captureStarted;
    return ErrSuccess;
}

// The queue keeps the pointer, not a copy, so the record and its buffers must stay valid until the
// callback has run. The camera's thread is not woken; it looks at the queue when the next frame is
// due.
ErrorCode SimulatedLibrary::QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback)
{
    Lock lock(m_mutex);
    Session* session = nullptr;
    if (const ErrorCode code = Begin("QueueFrame", handle, &session)) {
        return code;
    }
    // A record may wait only once, whether for a frame or for its cancellation; otherwise two
    // callbacks would be owed for the same memory.
    if (frame == nullptr || callback == nullptr || session->queued.Contains(frame) ||
        std::any_of(session->cancelling.begin(), session->cancelling.end(),
                    [&](const FrameQueue::Entry& e) { return e.record == frame; })) {
        return ErrBadParameter;
    }
    if (!session->captureStarted) {
        return ErrBadSequence;
    }
    if (session->queued.Full()) {
        return ErrQueueFull;
    }
    // Checked against the shape of this moment; FillRecord checks again with the shape the frame
    // is made in.
    if (frame->imageBuffer == nullptr || frame->imageBufferSize < session->slot->camera->Shape().bytes) {
        return ErrBufferTooSmall;
    }
    session->queued.Push({frame, callback});
    return ErrSuccess;
}

// Moves the queued records to the cancelling list, has them called back with ErrCancelled, then
// waits for callbacks already under way.
ErrorCode SimulatedLibrary::ClearFrameQueue(CameraHandle handle)
{
    Lock lock(m_mutex);
    if (const ErrorCode code = Enter("ClearFrameQueue")) {
        return code;
    }
    Session* session = FindSession(handle);
    if (session == nullptr) {
        return ErrBadHandle;
    }
    CameraSlot& slot = *session->slot;
    while (!session->queued.Empty()) {
        session->cancelling.push_back(session->queued.PopFront());
    }
    if (!session->cancelling.empty()) {
        // Tickets let overlapping clears share a batch: if clears 4 and 5 are both waiting, one
        // DeliverCancelled takes both lots and sets clearDone to 5, which releases both callers.
        const uint64_t ticket = ++session->clearRequested;
        // A library thread delivers the batch itself, because waiting here could mean waiting for
        // its own return.
        if (OnLibraryThread()) {
            DeliverCancelled(lock, handle);
        } else {
            slot.wake.notify_all();
            m_idle.wait(lock, [&] {
                // Looked up on each check because the session can be closed during the wait; a
                // closed one counts as done.
                const Session* s = FindSession(handle);
                return s == nullptr || s->clearDone >= ticket;
            });
        }
    }
    // Covers a record that DeliverFrame had taken off the queue before the clear and whose
    // callback may still be running.
    WaitUnlessOnLibraryThread(lock, [&] { return slot.callbacksRunning == 0; });
    return ErrSuccess;
}

// Each pass does the first thing that applies, then starts over, because waits and callbacks let
// go of the mutex and the state may have changed. Frame times with a 10 ms period: a frame due at
// 100 but reached at 135 sets next to max(110, 135) = 135, so one more frame follows at once and
// the rest come 10 ms apart.
void SimulatedLibrary::StreamLoop(CameraSlot& slot)
{
    Lock lock(m_mutex);
    SimCamera& camera = *slot.camera;
    auto next = SimCamera::Clock::now();
    bool running = false;
    while (true) {
        // Cancellations first, so that ClearFrameQueue returns even while the library stops.
        if (const Session* session = SessionWithCancellations(slot)) {
            DeliverCancelled(lock, session->handle);
            continue;
        }
        if (m_stopping) {
            break;
        }
        if (!camera.IsConnected() || !camera.IsAcquiring()) {
            // Makes the timing start afresh when acquisition resumes, with the first frame one
            // full period later.
            running = false;
            slot.wake.wait(lock);
            continue;
        }
        const auto now = SimCamera::Clock::now();
        const auto period = camera.FramePeriod();
        if (!running) {
            running = true;
            next = now + period;
        }
        if (now < next) {
            slot.wake.wait_until(lock, std::min(next, now + period));
            continue;
        }
        // After a stall the camera goes on at its rate instead of catching up in a burst.
        next = std::max(next + period, now);
        // Taken whether or not a record is waiting, as the camera runs regardless of the host.
        const uint32_t number = camera.NextFrame();
        PostRaisedEvents(camera);
        Session* session = FindSession(slot.captureSession);
        if (session == nullptr || !session->captureStarted || session->queued.Empty()) {
            // The camera counts every frame that finds no taker; the session counts one as lost
            // only while its capture is started.
            camera.CountDropped();
            if (session != nullptr && session->captureStarted) {
                ++session->statistics.lost;
            }
            continue;
        }
        DeliverFrame(lock, slot, *session, number);
    }
}

// Called with the mutex held, and returns with it held. The session is not touched after the
// unlock, since it may be closed while the callback runs.
void SimulatedLibrary::DeliverFrame(Lock& lock, CameraSlot& slot, Session& session, uint32_t number)
{
    SimCamera& camera = *slot.camera;
    const FrameQueue::Entry entry = session.queued.PopFront();
    const SimCamera::FrameShape shape = camera.Shape();
    const ErrorCode status = camera.TakeFrameStatus();
    const uint64_t ticks = camera.Ticks();
    if (status == ErrSuccess) {
        camera.CountDelivered();
    }
    // Same size test as in FillRecord, so a frame too big for its buffer counts as incomplete here
    // although the camera counts it as delivered.
    const bool whole = status == ErrSuccess && entry.record->imageBufferSize >= shape.bytes;
    ++(whole ? session.statistics.completed : session.statistics.incomplete);
    // Raised before the mutex is released, so EndCapture and ClearFrameQueue cannot miss the
    // callback about to run.
    ++slot.callbacksRunning;
    lock.unlock();
    FillRecord(*entry.record, shape, status, number, ticks, camera.Pattern());
    // Runs without the mutex and with the record already off the queue, so the callback can queue
    // the same record again.
    entry.callback(entry.record);
    lock.lock();
    --slot.callbacksRunning;
    m_idle.notify_all();
}

// Needs the mutex held and a handle that is still open, as the session is used without a null
// check.
void SimulatedLibrary::DeliverCancelled(Lock& lock, CameraHandle handle)
{
    Session* session = FindSession(handle);
    CameraSlot& slot = *session->slot;
    std::vector<FrameQueue::Entry> cancelled;
    // Takes the whole batch at once, so clears made during the callbacks gather in a fresh list.
    cancelled.swap(session->cancelling);
    // The swap left a list without storage; this lets the next clear move a full queue into it
    // without allocating.
    session->cancelling.reserve(FrameQueue::Capacity);
    // Read under the same lock as the swap, so a later clear gets a higher ticket and is not
    // marked done by this batch.
    const uint64_t ticket = session->clearRequested;
    ++slot.callbacksRunning;
    lock.unlock();
    for (const auto& entry : cancelled) {
        entry.record->status = ErrCancelled;
        entry.record->imageSize = 0;
        entry.record->ancillarySize = 0;
        entry.callback(entry.record);
    }
    lock.lock();
    --slot.callbacksRunning;
    // A callback or another thread may have closed the session while the mutex was free.
    if (Session* still = FindSession(handle)) {
        still->clearDone = ticket;
    }
    m_idle.notify_all();
}

// Searches all sessions, not just the capturing one, since a clear can come from another open or
// after EndCapture. The mutex must be held for as long as the result is used.
SimulatedLibrary::Session* SimulatedLibrary::SessionWithCancellations(const CameraSlot& slot) const
{
    for (const auto& entry : m_sessions) {
        if (entry.second->slot == &slot && !entry.second->cancelling.empty()) {
            return entry.second.get();
        }
    }
    return nullptr;
}

} // namespace camlib::sim
