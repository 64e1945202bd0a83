/*
 * Lends callers' frame records to an Aravis stream as buffers and hands each record back through
 * its callback once a frame has landed in it. Queue ties a record to a buffer and gives that to
 * Aravis; the delivery thread pops it, looks it up, fills in the record and calls back. Records
 * still waiting come back from Cancel or Stop instead, without a callback. The maps and lists of
 * buffers are shared by callers and the delivery thread under one mutex, while FillRecord and the
 * callback run outside it. On USB3 Vision streams the stream owns the buffers and copies each
 * image into the record.
 */
#include "camlib/aravis/FrameStream.h"

#include "camlib/PixelFormats.h"
#include "camlib/aravis/AravisErrors.h"

#include <algorithm>
#include <cstring>

namespace camlib::aravis {
namespace {

// How long the delivery thread waits for a buffer before it looks whether to stop; a stop
// or a cancel waits that long at most.
constexpr guint64 PopTimeoutMicroseconds = 20000;
// More records than any live view queues; a runaway caller gets ErrQueueFull.
constexpr size_t MaxQueuedFrames = 64;

// A record is used again and again, so the last frame's sizes and geometry must not survive into
// one that fails. Format, bit depth and Bayer pattern are not reset here.
void ClearResults(FrameRecord& frame)
{
    frame.imageSize = 0;
    frame.ancillarySize = 0;
    frame.width = 0;
    frame.height = 0;
    frame.regionX = 0;
    frame.regionY = 0;
}

// Takes whatever follows the image in the buffer, cut to the record's ancillary space: with 1000
// bytes in the buffer, an image ending at 900 and room for 64, 64 bytes are copied. Without chunk
// data or an ancillary buffer the size stays 0, as ClearResults left it.
void CopyAncillary(ArvBuffer* buffer, size_t imageEnd, FrameRecord& frame)
{
    if (arv_buffer_get_payload_type(buffer) != ARV_BUFFER_PAYLOAD_TYPE_EXTENDED_CHUNK_DATA ||
        frame.ancillaryBuffer == nullptr)
        return;
    size_t total = 0;
    const auto* data = static_cast<const unsigned char*>(arv_buffer_get_data(buffer, &total));
    if (data == nullptr || total <= imageEnd)
        return;
    const size_t length = std::min<size_t>(total - imageEnd, frame.ancillaryBufferSize);
    std::memcpy(frame.ancillaryBuffer, data + imageEnd, length);
    frame.ancillarySize = static_cast<uint32_t>(length);
}

} // namespace

// The delivery thread starts only after the object is fully built. On failure the result is null
// and `error` tells why, ErrResources standing in when Aravis gives no reason.
std::unique_ptr<FrameStream> FrameStream::Open(ArvDevice* device, ErrorCode& error)
{
    GErrorSlot failure;
    ArvStream* stream = arv_device_create_stream(device, nullptr, nullptr, failure.out());
    if (stream == nullptr) {
        error = failure ? ErrorFromGError(failure.get()) : ErrResources;
        return nullptr;
    }
    if (ARV_IS_GV_STREAM(stream))
        g_object_set(stream, "socket-buffer", ARV_GV_STREAM_SOCKET_BUFFER_AUTO, nullptr);
    error = ErrSuccess;
    std::unique_ptr<FrameStream> opened(new FrameStream(stream));
    opened->StartDelivery();
    return opened;
}

// A USB3 Vision stream keeps its own buffers because a cancel leaves them with Aravis, which may
// still write into them after the caller has taken its record back.
FrameStream::FrameStream(ArvStream* stream) : m_stream(stream), m_ownBuffers(ARV_IS_UV_STREAM(stream))
{
}

// The delivery thread must be gone before the stream it pops from is released. Records still
// queued here are dropped without a callback, so a caller who wants them back calls Stop first.
FrameStream::~FrameStream()
{
    Stop();
    m_stream.reset(); // tells the camera to stop sending, and drops Aravis's references
    for (std::vector<ArvBuffer*>* unlent : {&m_unlentQueued, &m_unlentIdle}) {
        for (ArvBuffer* buffer : *unlent)
            g_object_unref(buffer);
    }
}

// Lends the record until its callback runs or Cancel or Stop returns it; its memory must stay
// valid until then. A record already queued is refused, as two frames would land in the same
// memory.
ErrorCode FrameStream::Queue(FrameRecord* frame, FrameDoneCallback callback)
{
    if (frame == nullptr || callback == nullptr || frame->imageBuffer == nullptr ||
        frame->imageBufferSize == 0)
        return ErrBadParameter;
    std::scoped_lock lock(m_mutex);
    if (m_stopped)
        return ErrBadSequence;
    if (m_queued.size() + m_unlentQueued.size() >= MaxQueuedFrames)
        return ErrQueueFull;
    for (const auto& [buffer, queued] : m_queued) {
        if (queued.frame == frame)
            return ErrBadParameter;
    }
    bool withAravis = false;
    ArvBuffer* buffer = LendBuffer(*frame, withAravis);
    // Entered before the push and under the lock, so the delivery thread cannot pop a buffer it
    // does not find here. The map holds one reference and Aravis gets another.
    m_queued.emplace(buffer, QueuedFrame{frame, callback});
    if (!withAravis)
        arv_stream_push_buffer(m_stream.get(), static_cast<ArvBuffer*>(g_object_ref(buffer)));
    return ErrSuccess;
}

// Gives a buffer for the record, with one reference for the caller to keep. `withAravis` is set
// when that buffer is still in Aravis's hands since a cancel: pushing it again would queue it
// twice.
ArvBuffer* FrameStream::LendBuffer(const FrameRecord& frame, bool& withAravis)
{
    withAravis = false;
    // Wraps the record's own image memory, so the frame arrives there directly.
    if (!m_ownBuffers)
        return arv_buffer_new_full(frame.imageBufferSize, frame.imageBuffer, const_cast<FrameRecord*>(&frame),
                                   nullptr);
    const auto fits = [&](ArvBuffer* buffer) {
        size_t size = 0;
        arv_buffer_get_data(buffer, &size);
        return size == frame.imageBufferSize;
    };
    for (std::vector<ArvBuffer*>* unlent : {&m_unlentQueued, &m_unlentIdle}) {
        if (auto found = std::find_if(unlent->begin(), unlent->end(), fits); found != unlent->end()) {
            ArvBuffer* buffer = *found;
            // Buffers Aravis still holds are tried first, which puts them to use again without
            // allocating.
            withAravis = unlent == &m_unlentQueued;
            unlent->erase(found);
            return buffer;
        }
    }
    // Idle buffers of another size are of an earlier format: room for this one.
    while (!m_unlentIdle.empty() &&
           m_queued.size() + m_unlentQueued.size() + m_unlentIdle.size() >= MaxQueuedFrames) {
        // With 64 idle buffers of an old size and nothing queued, one is released and the new one
        // brings the total back to 64.
        g_object_unref(m_unlentIdle.back());
        m_unlentIdle.pop_back();
    }
    return arv_buffer_new_allocate(frame.imageBufferSize);
}

void FrameStream::StartDelivery()
{
    // Set before the thread starts, or its loop could end at once.
    m_delivering = true;
    m_thread = std::thread([this] { Deliver(); });
}

// Waits for a running callback as well as the pop. Cancel, Stop and the destructor come through
// here, so none may be called from a callback: the thread would be joining itself.
void FrameStream::StopDelivery()
{
    m_delivering = false;
    if (m_thread.joinable())
        m_thread.join();
}

void FrameStream::Deliver()
{
    while (m_delivering) {
        ArvBuffer* buffer = arv_stream_timeout_pop_buffer(m_stream.get(), PopTimeoutMicroseconds);
        if (buffer == nullptr)
            continue;
        QueuedFrame queued{nullptr, nullptr};
        {
            std::scoped_lock lock(m_mutex);
            // A buffer taken back by a cancel is no frame of the stream's.
            if (auto found = m_queued.find(buffer); found != m_queued.end()) {
                // Packets that found no buffer before the first frame came are no loss of the stream's.
                if (!m_underrunsBefore && ARV_IS_GV_STREAM(m_stream.get()))
                    m_underrunsBefore = arv_stream_get_info_uint64_by_name(m_stream.get(), "n_underruns");
                // Counted before the callback, so Statistics called from there already includes
                // this frame.
                m_tally.Count(arv_buffer_get_frame_id(buffer),
                              arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS,
                              FrameTally::Clock::now());
                queued = found->second;
                m_queued.erase(found);
                // Drops the map's reference; the one that came with the pop keeps the buffer alive
                // until FillRecord is done.
                if (!m_ownBuffers)
                    g_object_unref(buffer);
            } else if (auto unlent = std::find(m_unlentQueued.begin(), m_unlentQueued.end(), buffer);
                       unlent != m_unlentQueued.end()) {
                m_unlentQueued.erase(unlent);
                m_unlentIdle.push_back(buffer);
            }
        }
        // No lock is held here, so the callback may queue its record again.
        if (queued.frame != nullptr) {
            FillRecord(buffer, *queued.frame);
            queued.callback(queued.frame);
            if (m_ownBuffers) {
                std::scoped_lock lock(m_mutex);
                // Only now may the buffer be lent again: any sooner, Queue could give it back to
                // Aravis while its image was still being copied.
                m_unlentIdle.push_back(buffer);
            }
        }
        g_object_unref(buffer); // Aravis's reference, which the pop handed over
    }
}

StreamStatistics FrameStream::Statistics() const
{
    std::scoped_lock lock(m_mutex);
    return m_tally.Totals();
}

// Fills in the frame rate for any stream; the packet counts are left as the caller set them unless
// it is a GigE Vision stream.
void FrameStream::Diagnose(StreamDiagnosis& diagnosis) const
{
    uint64_t underrunsBefore = 0;
    {
        std::scoped_lock lock(m_mutex);
        diagnosis.framesPerSecond = m_tally.FramesPerSecond();
        underrunsBefore = m_underrunsBefore.value_or(0);
    }
    if (!ARV_IS_GV_STREAM(m_stream.get()))
        return;
    // Aravis keeps these while its thread runs; a count read mid-change is off by a packet.
    ArvStream* stream = m_stream.get();
    // Aravis turns resends off for a camera that says it cannot resend.
    ArvGvStreamPacketResend resend = ARV_GV_STREAM_PACKET_RESEND_NEVER;
    g_object_get(stream, "packet-resend", &resend, nullptr);
    diagnosis.resendSupported = resend != ARV_GV_STREAM_PACKET_RESEND_NEVER;
    diagnosis.resendRequests = arv_stream_get_info_uint64_by_name(stream, "n_resend_requests");
    diagnosis.resentPackets = arv_stream_get_info_uint64_by_name(stream, "n_resent_packets");
    diagnosis.missingPackets = arv_stream_get_info_uint64_by_name(stream, "n_missing_packets");
    const uint64_t underruns = arv_stream_get_info_uint64_by_name(stream, "n_underruns");
    // With 12 underruns before the first frame and 15 now, 3 are told. Until a frame has come the
    // whole count is.
    diagnosis.bufferUnderruns = underruns > underrunsBefore ? underruns - underrunsBefore : 0;
}

uint16_t FrameStream::Port() const
{
    return ARV_IS_GV_STREAM(m_stream.get()) ? arv_gv_stream_get_port(ARV_GV_STREAM(m_stream.get())) : 0;
}

// Call only with the delivery thread stopped. Where buffers wrap the records' memory, Aravis's
// thread is stopped and its queues emptied first, so that nothing writes there once the records
// are returned. The stream's own buffers stay queued and move to the unlent list with their
// reference. A frame that has arrived but was not yet popped is returned as cancelled too.
std::vector<QueuedFrame> FrameStream::TakeQueued()
{
    if (!m_ownBuffers)
        arv_stream_stop_thread(m_stream.get(), TRUE);
    std::vector<QueuedFrame> taken;
    std::scoped_lock lock(m_mutex);
    for (const auto& [buffer, queued] : m_queued) {
        taken.push_back(queued);
        if (m_ownBuffers)
            m_unlentQueued.push_back(buffer);
        else
            g_object_unref(buffer);
    }
    m_queued.clear();
    return taken;
}

// Delivery resumes afterwards, so the stream takes new records at once.
std::vector<QueuedFrame> FrameStream::Cancel()
{
    if (m_stopped)
        return {};
    StopDelivery();
    std::vector<QueuedFrame> taken = TakeQueued();
    if (!m_ownBuffers)
        arv_stream_start_thread(m_stream.get());
    StartDelivery();
    return taken;
}

// Final, unlike Cancel: Queue answers ErrBadSequence from then on, and a second call returns
// nothing.
std::vector<QueuedFrame> FrameStream::Stop()
{
    if (m_stopped)
        return {};
    StopDelivery();
    std::vector<QueuedFrame> taken = TakeQueued();
    // Running again, empty, so that Aravis stops it once more at the end as it must.
    if (!m_ownBuffers)
        arv_stream_start_thread(m_stream.get());
    std::scoped_lock lock(m_mutex);
    m_stopped = true;
    return taken;
}

// Fills in the record from a popped buffer. Sizes and geometry are set only once the checks are
// passed, except for a frame too large for the record.
void FrameStream::FillRecord(ArvBuffer* buffer, FrameRecord& frame)
{
    ClearResults(frame);
    frame.status = ErrorFromBufferStatus(arv_buffer_get_status(buffer));
    // Keeps the low 32 bits of the frame id: 0x100000001 becomes 1.
    frame.frameCount = static_cast<uint32_t>(arv_buffer_get_frame_id(buffer));
    const guint64 timestamp = arv_buffer_get_timestamp(buffer);
    frame.timestampLo = static_cast<uint32_t>(timestamp);
    frame.timestampHi = static_cast<uint32_t>(timestamp >> 32);

    if (frame.status != ErrSuccess)
        return; // Aravis tells no geometry of a frame it failed
    const ArvBufferPayloadType payload = arv_buffer_get_payload_type(buffer);
    const bool image =
        payload == ARV_BUFFER_PAYLOAD_TYPE_IMAGE || payload == ARV_BUFFER_PAYLOAD_TYPE_EXTENDED_CHUNK_DATA;
    // Null both for a payload that is no image and for a pixel format without a mapping; either
    // ends as ErrInvalidSetup below.
    const CameraPixelFormat* mapped =
        image ? FindCameraPixelFormat(arv_buffer_get_image_pixel_format(buffer)) : nullptr;
    const uint32_t width = image ? static_cast<uint32_t>(std::max(0, arv_buffer_get_image_width(buffer))) : 0;
    const uint32_t height =
        image ? static_cast<uint32_t>(std::max(0, arv_buffer_get_image_height(buffer))) : 0;
    // Aravis cuts a frame larger than the buffer to fit: it says so, with its geometry, so
    // that the stream can grow.
    if (mapped && FrameBytes(mapped->format, uint64_t(width) * height) > frame.imageBufferSize) {
        // A frame needing 10000 bytes in a record of 8000 ends here, with imageSize still 0. The
        // product is taken in 64 bits, as 70000 by 70000 pixels would overflow 32.
        frame.status = ErrBufferTooSmall;
        frame.width = width;
        frame.height = height;
        frame.format = mapped->format;
        frame.bitDepth = mapped->bitDepth;
        return;
    }
    if (!mapped) {
        frame.status = ErrInvalidSetup; // nothing the program could show without garbage
        return;
    }
    size_t size = 0;
    const auto* data = static_cast<const unsigned char*>(arv_buffer_get_image_data(buffer, &size));
    // The buffer's memory: the record's own, or a buffer of the stream's to copy from.
    const auto* start = static_cast<const unsigned char*>(arv_buffer_get_data(buffer, nullptr));
    // The image must lie wholly inside the buffer: at offset 16, 1000 bytes do not fit in 1010.
    if (data == nullptr || start == nullptr || data < start || data + size > start + frame.imageBufferSize ||
        size < FrameBytes(mapped->format, uint64_t(width) * height)) {
        frame.status = ErrDataMissing; // the geometry must never promise more bytes than arrived
        return;
    }
    const size_t offset = static_cast<size_t>(data - start);
    CopyAncillary(buffer, offset + size, frame);
    // An image that starts past the front of the record's own memory is moved down over itself,
    // which memcpy does not allow.
    if (data != frame.imageBuffer)
        std::memmove(frame.imageBuffer, data, size);
    frame.imageSize = static_cast<uint32_t>(size);
    frame.width = width;
    frame.height = height;
    frame.regionX = static_cast<uint32_t>(std::max(0, arv_buffer_get_image_x(buffer)));
    frame.regionY = static_cast<uint32_t>(std::max(0, arv_buffer_get_image_y(buffer)));
    frame.format = mapped->format;
    frame.bitDepth = mapped->bitDepth;
    frame.bayerPattern = mapped->bayerPattern;
}

} // namespace camlib::aravis
