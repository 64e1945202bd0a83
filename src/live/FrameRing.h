#pragma once
// The live window's five frame records with their buffers, and the state the library's
// completion callback shares with the window thread: the streaming flag, the completed
// list and the save request, all under one lock. A completion finds its ring by the
// record's address among the rings there are, so a record that comes back late never
// reaches a window that is gone, nor a ring that is: a window that ends while the library
// still holds records leaves the ring to free itself when the last of them returns, or when
// its camera is closed, whichever comes first, and a completion after that does nothing.

#include "camlib/Records.h"
#include "live/LargeBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FrameRing {
public:
    static constexpr int Size = 5;
    static constexpr uint32_t AncillaryBytes = 256;

    FrameRing();
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    camlib::FrameRecord& Record(int index) { return m_records[index]; }

    // Takes the lock. Gives every record an image buffer of at least `imageBytes` (keeping
    // buffers that large) and an ancillary buffer. Stops at the first record whose buffer cannot
    // be allocated, which keeps none and a size of 0; returns false then. Held or queued records
    // are skipped.
    bool AllocateBuffers(uint32_t imageBytes);

    // The completion callback handed to QueueFrame. A record the library does not hold, or
    // of a ring that is gone, is left alone.
    static void OnFrameDone(camlib::FrameRecord* frame);

    // Bookkeeping around QueueFrame, with Lock() held: a record is counted as the library's
    // from just before the call until it comes back or the call fails.
    void MarkQueued(camlib::FrameRecord* frame);
    void MarkNotQueued(camlib::FrameRecord* frame);
    int QueuedCount() const;
    bool IsQueued(const camlib::FrameRecord* frame) const;

    // The camera whose stream the records are queued on; closing it reaches this ring.
    void SetCamera(camlib::CameraHandle handle);
    // The camera is closed: the library holds none of the records of its rings any more, not
    // even those a refused ClearFrameQueue left with it, and calls back for none. Rings whose
    // window has ended go now.
    static void CameraClosed(camlib::CameraHandle handle);

    // With Lock() held: a record kept out of circulation for saving, which the start
    // sequence neither reallocates nor queues.
    void SetHeld(camlib::FrameRecord* frame, bool held);
    bool IsHeld(const camlib::FrameRecord* frame) const;

    // Where the records are, counted under the lock. A record is in one place at a time;
    // `consistent` is false when one is in two (or the completed list names a stranger).
    struct Census {
        int queued = 0;
        int completed = 0;
        int held = 0;
        int idle = 0;
        bool consistent = true;
    };
    Census TakeCensus();

    // Hands ownership to the ring itself: it deletes itself once the library has returned
    // every record it holds (at once when it holds none).
    static void Abandon(std::unique_ptr<FrameRing> ring);

    // Everything below is guarded by Lock().
    std::mutex& Lock() { return m_lock; }
    bool streaming = false;
    bool saveRequest = false;
    std::vector<camlib::FrameRecord*> completed; // capacity for every record: appending never allocates

private:
    int IndexOf(const camlib::FrameRecord* frame) const;
    // With the registry's lock held: the ring a record belongs to, or null.
    static FrameRing* RingOf(const camlib::FrameRecord* frame);
    // With the registry's lock held: takes the ring out, so that no completion finds it.
    FrameRing* Unregister();

    // Lock order: the display tick holds this lock while it feeds the histogram window, which
    // then takes its own (CHistFrame::m_lock); nothing takes the two the other way round.
    std::mutex m_lock;
    std::array<camlib::FrameRecord, Size> m_records{};
    std::array<LargeBuffer<uint8_t>, Size> m_images;
    std::array<std::unique_ptr<uint8_t[]>, Size> m_ancillary;
    std::array<bool, Size> m_queued{};
    std::array<bool, Size> m_held{};
    bool m_abandoned = false;
    camlib::CameraHandle m_camera = nullptr;
};
