#include "live/FrameRing.h"

#include <algorithm>
#include <functional>
#include <new>

namespace {
// Every ring there is: closing a camera reaches those a window left behind, and a completion
// finds its ring here rather than through the record, which may have gone with its ring.
// Taken before a ring's own lock, never while holding one.
std::mutex& RingsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<FrameRing*>& Rings()
{
    static std::vector<FrameRing*> rings;
    return rings;
}
} // namespace

FrameRing::FrameRing()
{
    completed.reserve(Size);
    std::scoped_lock lock(RingsLock());
    Rings().push_back(this);
}

FrameRing::~FrameRing()
{
    std::scoped_lock lock(RingsLock());
    // Finds nothing when Unregister has already taken the ring out.
    std::erase(Rings(), this);
}

void FrameRing::SetCamera(camlib::CameraHandle handle)
{
    // The registry's lock, not the ring's, guards the camera, because CameraClosed compares it
    // before it locks the ring.
    std::scoped_lock lock(RingsLock());
    m_camera = handle;
}

FrameRing* FrameRing::RingOf(const camlib::FrameRecord* frame)
{
    // Compares addresses only: the record of a ring that is gone is never read.
    const std::less<const camlib::FrameRecord*> before;
    for (FrameRing* ring : Rings()) {
        const camlib::FrameRecord* first = ring->m_records.data();
        if (!before(frame, first) && before(frame, first + Size))
            return ring;
    }
    return nullptr;
}

int FrameRing::IndexOf(const camlib::FrameRecord* frame) const
{
    // Meaningful just for a pointer into this ring's records; the marking methods use the result
    // unchecked.
    return int(frame - m_records.data());
}

bool FrameRing::AllocateBuffers(uint32_t imageBytes)
{
    std::scoped_lock lock(m_lock);
    for (int i = 0; i < Size; ++i) {
        camlib::FrameRecord& record = m_records[i];
        if (m_queued[i] || m_held[i])
            continue;
        // A buffer large enough is kept: a frame that shrinks needs no new ones, nor their wait.
        if (record.imageBufferSize < imageBytes || !m_images[i]) {
            m_images[i].reset();
            record.imageBuffer = nullptr;
            record.imageBufferSize = 0;
            m_images[i] = AllocateLargeBuffer<uint8_t>(imageBytes);
            if (!m_images[i])
                return false;
            record.imageBuffer = m_images[i].get();
            record.imageBufferSize = imageBytes;
        }
        if (!m_ancillary[i]) {
            m_ancillary[i].reset(new (std::nothrow) uint8_t[AncillaryBytes]);
            if (!m_ancillary[i])
                return false;
            record.ancillaryBuffer = m_ancillary[i].get();
            record.ancillaryBufferSize = AncillaryBytes;
        }
    }
    return true;
}

void FrameRing::OnFrameDone(camlib::FrameRecord* frame)
{
    FrameRing* ended = nullptr;
    {
        // Held to the end of the block, so the ring found cannot be deleted before its own lock is
        // taken.
        std::scoped_lock registry(RingsLock());
        FrameRing* ring = RingOf(frame);
        // A record whose ring is gone, or that the library does not hold: a completion after
        // its camera was closed, which finds nothing to do.
        if (!ring)
            return;
        std::scoped_lock lock(ring->m_lock);
        const int index = ring->IndexOf(frame);
        if (!ring->m_queued[index])
            return;
        ring->m_queued[index] = false;
        if (ring->m_abandoned) {
            // For an abandoned ring the last record back ends it. A live ring that is not
            // streaming just lets the record become idle.
            if (std::none_of(ring->m_queued.begin(), ring->m_queued.end(), [](bool q) { return q; }))
                ended = ring->Unregister();
        } else if (ring->streaming) {
            ring->completed.push_back(frame);
        }
    }
    delete ended;
}

FrameRing* FrameRing::Unregister()
{
    std::erase(Rings(), this);
    return this;
}

void FrameRing::MarkQueued(camlib::FrameRecord* frame)
{
    m_queued[IndexOf(frame)] = true;
}

void FrameRing::MarkNotQueued(camlib::FrameRecord* frame)
{
    m_queued[IndexOf(frame)] = false;
}

void FrameRing::CameraClosed(camlib::CameraHandle handle)
{
    // Collected first, because Unregister changes the list the loop walks. Rings still owned by a
    // window have their marks cleared and stay.
    std::vector<FrameRing*> ended;
    {
        std::scoped_lock lock(RingsLock());
        for (FrameRing* ring : Rings()) {
            if (ring->m_camera != handle)
                continue;
            std::scoped_lock ringLock(ring->m_lock);
            ring->m_queued.fill(false);
            if (ring->m_abandoned)
                ended.push_back(ring);
        }
        // Out of the registry before the lock goes, so no completion can find them.
        for (FrameRing* ring : ended)
            ring->Unregister();
    }
    for (FrameRing* ring : ended)
        delete ring;
}

int FrameRing::QueuedCount() const
{
    return int(std::count(m_queued.begin(), m_queued.end(), true));
}

bool FrameRing::IsQueued(const camlib::FrameRecord* frame) const
{
    return m_queued[IndexOf(frame)];
}

void FrameRing::SetHeld(camlib::FrameRecord* frame, bool held)
{
    m_held[IndexOf(frame)] = held;
}

bool FrameRing::IsHeld(const camlib::FrameRecord* frame) const
{
    return m_held[IndexOf(frame)];
}

FrameRing::Census FrameRing::TakeCensus()
{
    std::scoped_lock lock(m_lock);
    Census census;
    std::array<int, Size> places{};
    for (const camlib::FrameRecord* frame : completed) {
        const int index = IndexOf(frame);
        if (index < 0 || index >= Size) {
            census.consistent = false;
            continue;
        }
        // A record listed as completed and also marked queued reaches 2 here and makes the census
        // inconsistent, as does one listed twice. A consistent census adds up to Size.
        ++places[index];
        ++census.completed;
    }
    for (int i = 0; i < Size; ++i) {
        places[i] += int(m_queued[i]) + int(m_held[i]);
        census.queued += int(m_queued[i]);
        census.held += int(m_held[i]);
        census.idle += int(places[i] == 0);
        census.consistent = census.consistent && places[i] <= 1;
    }
    return census;
}

void FrameRing::Abandon(std::unique_ptr<FrameRing> ring)
{
    if (!ring)
        return;
    {
        std::scoped_lock lock(ring->m_lock);
        ring->streaming = false;
        ring->completed.clear();
        // Tested under the same lock that sets the flag, so the last completion cannot slip in
        // between and leave the ring with nobody to delete it. With nothing queued, `ring` deletes
        // it on return, after the lock is released.
        if (std::any_of(ring->m_queued.begin(), ring->m_queued.end(), [](bool q) { return q; })) {
            ring->m_abandoned = true;
            ring.release(); // the last completion deletes it
            return;
        }
    }
}
