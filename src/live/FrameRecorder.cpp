/*
 * Records camera frames to numbered files without making the thread that delivers them wait for
 * the disk. Start checks the folder and launches one worker; Offer copies a frame into a queue
 * bounded in memory and in copies, or drops it; Work writes the queue in order. They meet, with
 * Poll, Stop and Abandon, in one Shared block under its lock. The state goes from Recording to
 * Finishing to Finished, or from either of the first two to Failed, and never back.
 */
#include "live/FrameRecorder.h"

#include "camlib/PixelFormats.h"
#include "live/StagedFile.h"
#include "live/TiffWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace {

const char* const YuvRefusedText = "Sorry, YUV formated frame cannot be saved.";
// The most a TIFF file takes a pixel (three 16-bit samples), and room for its tags.
constexpr uint64_t LargestFileBytesPerPixel = 6;
constexpr uint64_t TiffOverheadBytes = 64 << 10;
constexpr int NumberDigits = 6;

// An unknown format counts as not YUV, which leaves it to the writer to accept or refuse.
bool IsYuv(uint32_t format)
{
    const camlib::PixelFormatInfo* info = camlib::FindPixelFormat(format);
    return info && info->family == camlib::FormatFamily::Yuv;
}

// A serial number comes from the camera: only characters that cannot make the name a path
// or hide it are kept.
QString SafeFileNamePart(const QString& text)
{
    // Letters and digits outside ASCII are replaced as well, and so are dots and spaces: "12.3 A"
    // becomes "12_3_A".
    QString safe;
    for (const QChar c : text)
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' ? c : QChar(u'_');
    return safe.isEmpty() ? QStringLiteral("camera") : safe;
}

QString Duration(std::chrono::milliseconds elapsed)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    // Minutes are not carried into hours: 3725 seconds give "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The record's image pointer is set to `bytes` once a frame is copied in, so the two must stay
// together. `capacity` is the size asked for, 0 for a frame without data.
struct Copy {
    std::unique_ptr<uint8_t[]> bytes;
    size_t capacity = 0;
    camlib::FrameRecord frame{};
    QDateTime time;
    uint64_t number = 0;
};
using Copies = std::vector<std::unique_ptr<Copy>>;

} // namespace

// Owned jointly by the recorder and the worker's thread function, so that it outlives whichever of
// them ends first.
struct FrameRecorder::Shared {
    Shared(const RecordingRequest& request, QString serialNumber, Writer writer, size_t queueBytes)
        : folder(request.folder), serialNumber(std::move(serialNumber)), request(request),
          writer(std::move(writer)), queueBytes(queueBytes), started(std::chrono::steady_clock::now())
    {
    }

    // With `lock` held: a free copy for a frame of `bytes`, a new one when none fits and
    // there is room, or nothing. Free copies of another size go to `released`, to be freed
    // outside the lock: the frames have changed size, and the room is planned anew.
    std::unique_ptr<Copy> TakeCopy(size_t bytes, Copies& released)
    {
        frameBytes = bytes;
        // Only an exact size fits. When the search fails, every free copy is therefore of another
        // size, and all of them can go.
        auto fits =
            std::find_if(free.begin(), free.end(), [&](const auto& copy) { return copy->capacity == bytes; });
        if (fits != free.end()) {
            std::unique_ptr<Copy> copy = std::move(*fits);
            free.erase(fits);
            return copy;
        }
        for (auto& copy : free)
            Release(std::move(copy), released);
        free.clear();
        // The subtraction cannot wrap, since bufferBytes grows only after passing this test. With
        // a limit of 100 MiB and 80 in use, a frame of 30 is refused because 30 > 20. Frames
        // without data add no bytes, so only the count of copies bounds them.
        if (bytes > queueBytes - bufferBytes || copies >= MostCopies)
            return nullptr;
        auto copy = std::make_unique<Copy>();
        // Running out of memory costs this frame, not the recording: nothrow gives null, and the
        // counters are still untouched.
        copy->bytes.reset(new (std::nothrow) uint8_t[std::max<size_t>(bytes, 1)]);
        if (!copy->bytes)
            return nullptr;
        copy->capacity = bytes;
        bufferBytes += bytes;
        ++copies;
        return copy;
    }

    // With `lock` held: a copy written or given up goes back, unless the frames are of
    // another size by now.
    void Return(std::unique_ptr<Copy> copy, Copies& released)
    {
        if (copy->capacity == frameBytes)
            free.push_back(std::move(copy));
        else
            Release(std::move(copy), released);
    }

    void Release(std::unique_ptr<Copy> copy, Copies& released)
    {
        // The room is free for new copies from here on, though the memory itself goes only when
        // the caller's list is destroyed.
        bufferBytes -= copy->capacity;
        --copies;
        released.push_back(std::move(copy));
    }

    // With `lock` held.
    void EndIfOver()
    {
        // There is no timer: the limit takes effect at the first Offer or Poll after it has
        // passed. A limit of 0 means none.
        if (state == State::Recording && request.secondsLimit > 0 &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(request.secondsLimit))
            state = State::Finishing;
    }

    // With `lock` held. What was taken but not written is given up: the next write would
    // fail the same way. Returns how many frames that was.
    size_t Fail(QString reason, Copies& released)
    {
        state = State::Failed;
        failure = std::move(reason);
        const size_t given = waiting.size();
        for (auto& copy : waiting)
            Return(std::move(copy), released);
        waiting.clear();
        wake.notify_all();
        return given;
    }

    // The worker's loop: it takes the oldest copy under the lock, writes it without the lock, then
    // books the result under the lock again. It ends once the list is empty and the state is no
    // longer Recording, so Finishing still drains what was taken.
    void Work()
    {
        const QDir directory(folder);
        for (;;) {
            std::unique_ptr<Copy> copy;
            {
                std::unique_lock held(lock);
                // Cleared only here, after the previous result has been booked, and announced
                // because Abandon may be waiting for it.
                writing = false;
                wake.notify_all();
                wake.wait(held, [this] { return !waiting.empty() || state != State::Recording; });
                // A failed recording arrives here too, its list emptied by Fail, and must keep its
                // state; only Finishing becomes Finished.
                if (waiting.empty()) {
                    if (state == State::Finishing)
                        state = State::Finished;
                    return;
                }
                copy = std::move(waiting.front());
                waiting.pop_front();
                writing = true;
            }
            const bool done =
                writer(directory.filePath(FileName(serialNumber, copy->time, copy->number)), copy->frame);
            // Asked before taking the lock, as looking at a slow folder would otherwise hold up
            // Offer and Poll.
            const QString reason = done ? QString() : Diagnose(copy->frame);
            // Declared before the lock, so destroyed after it: the memory is freed with the lock
            // already released. Offer and Abandon rely on the same order.
            Copies released;
            const std::scoped_lock held(lock);
            Return(std::move(copy), released);
            if (done)
                ++written;
            else if (state != State::Failed)
                Fail(reason, released);
        }
    }

    // Works out a likely reason afterwards from the state of the folder, since the writer reports
    // only success or failure.
    QString Diagnose(const camlib::FrameRecord& frame) const
    {
        const QFileInfo info(folder);
        if (!info.isDir())
            return QCoreApplication::translate("FrameRecorder", "The recording folder is gone: %1")
                .arg(folder);
        if (!info.isWritable())
            return QCoreApplication::translate("FrameRecorder", "The recording folder cannot be written: %1")
                .arg(folder);
        const QStorageInfo storage(folder);
        // An upper estimate: 1000 x 1000 pixels need 6,000,000 + 65,536 bytes, and less free space
        // than that is reported as a full disk.
        const uint64_t fileBytes =
            uint64_t(frame.width) * frame.height * LargestFileBytesPerPixel + TiffOverheadBytes;
        if (storage.isValid() && uint64_t(std::max<qint64>(storage.bytesAvailable(), 0)) < fileBytes)
            return QCoreApplication::translate("FrameRecorder", "The disk is full: %1").arg(folder);
        return QCoreApplication::translate("FrameRecorder", "Failed to write a frame file in %1").arg(folder);
    }

    const QString folder;
    const QString serialNumber;
    const RecordingRequest request;
    const Writer writer;
    const size_t queueBytes;
    const std::chrono::steady_clock::time_point started;

    // Everything below is guarded by `lock`.
    std::mutex lock;
    // Serves two waits, the worker's for frames or the end and Abandon's for the current write,
    // hence notify_all throughout.
    std::condition_variable wake;
    State state = State::Recording;
    Copies free;
    std::deque<std::unique_ptr<Copy>> waiting;
    // Copies in all (free, waiting and the one being written), and the memory they take.
    size_t copies = 0;
    // Never above queueBytes. It includes a copy that Offer is still filling.
    size_t bufferBytes = 0;
    // The size of the last frame offered: copies of another size are let go once free.
    size_t frameBytes = 0;
    // True from taking a copy off the list until its result is booked, so it covers the diagnosis
    // of a failed write as well.
    bool writing = false;
    uint64_t taken = 0;
    uint64_t written = 0;
    uint64_t dropped = 0;
    // The stream's lost and incomplete frames as last counted; none before its first count.
    std::optional<uint64_t> streamMissed;
    // Set once, on entering Failed: each caller of Fail first checks that the state is not Failed
    // yet, so the first reason stands.
    QString failure;
};

std::unique_ptr<FrameRecorder> FrameRecorder::Start(const RecordingRequest& request,
                                                    const QString& serialNumber, uint32_t frameBytes,
                                                    QString* failure, Writer writer, size_t queueBytes)
{
    const QFileInfo folder(request.folder);
    if (request.folder.isEmpty() || !folder.isDir()) {
        *failure = QCoreApplication::translate("FrameRecorder", "The recording folder does not exist: %1")
                       .arg(request.folder);
        return nullptr;
    }
    if (!folder.isWritable()) {
        *failure = QCoreApplication::translate("FrameRecorder", "The recording folder cannot be written: %1")
                       .arg(request.folder);
        return nullptr;
    }
    // TakeCopy could never find room for such a frame, and every one would be dropped.
    if (frameBytes > queueBytes) {
        *failure = QCoreApplication::translate(
                       "FrameRecorder", "Frames of %1 bytes are larger than the %2 MiB a recording may hold")
                       .arg(frameBytes)
                       .arg(queueBytes >> 20);
        return nullptr;
    }
    // Done before the worker starts, so it cannot meet a file of this recording.
    StagedFile::RemoveAbandoned(request.folder);
    if (!writer)
        writer = WriteTiffFrame;
    auto shared = std::make_shared<Shared>(request, serialNumber, std::move(writer), queueBytes);
    std::unique_ptr<FrameRecorder> recorder(new FrameRecorder(shared));
    // The thread holds its own reference to the shared state, which lets the destructor detach it.
    recorder->m_worker = std::thread([shared] { shared->Work(); });
    return recorder;
}

FrameRecorder::FrameRecorder(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
{
}

FrameRecorder::~FrameRecorder()
{
    Abandon();
    bool writing = false;
    {
        // Once this reads false it stays false: the recording has ended and its list is empty, so
        // the worker can only return and the join is short.
        const std::scoped_lock lock(m_shared->lock);
        writing = m_shared->writing;
    }
    // A write that hangs (a folder on a server that stopped answering) must not hold the
    // window: it finishes, or not, on its own, with the shared state it needs.
    if (writing)
        m_worker.detach();
    else if (m_worker.joinable())
        m_worker.join();
}

void FrameRecorder::Offer(const camlib::FrameRecord& frame)
{
    Shared& shared = *m_shared;
    // The smaller of the two sizes keeps the copy within the buffer; a record without a buffer
    // counts as 0 bytes.
    const size_t bytes = frame.imageBuffer ? std::min(frame.imageSize, frame.imageBufferSize) : 0;
    std::unique_ptr<Copy> copy;
    Copies released;
    {
        const std::scoped_lock lock(shared.lock);
        shared.EndIfOver();
        if (shared.state != State::Recording)
            return;
        // Ends the whole recording, not just this frame, and gives up the frames still waiting.
        if (IsYuv(frame.format)) {
            shared.Fail(QString::fromLatin1(YuvRefusedText), released);
            return;
        }
        copy = shared.TakeCopy(bytes, released);
        if (!copy) {
            ++shared.dropped;
            return;
        }
    }
    // The copy is this thread's alone until it joins the waiting list.
    if (bytes > 0)
        std::memcpy(copy->bytes.get(), frame.imageBuffer, bytes);
    // This copies the record's pointers too, which still refer to the caller's buffers. The image
    // is redirected to the copy's own memory and the ancillary data is left out, so the worker
    // touches nothing of the caller's.
    copy->frame = frame;
    copy->frame.imageBuffer = copy->bytes.get();
    copy->frame.imageBufferSize = uint32_t(copy->capacity);
    copy->frame.imageSize = uint32_t(bytes);
    copy->frame.ancillaryBuffer = nullptr;
    copy->frame.ancillaryBufferSize = 0;
    copy->frame.ancillarySize = 0;
    copy->time = QDateTime::currentDateTime();
    {
        const std::scoped_lock lock(shared.lock);
        // The lock was open during the copying, so Stop, Abandon, a failed write or the time limit
        // may have ended the recording meanwhile.
        if (shared.state != State::Recording) {
            ++shared.dropped;
            shared.Return(std::move(copy), released);
            return;
        }
        // Numbered on joining the list, from 1, so dropped frames leave no gaps in the file names.
        copy->number = ++shared.taken;
        shared.waiting.push_back(std::move(copy));
        // With a limit of 3 the third frame is queued and ends the taking; the worker still writes
        // all three. A limit of 0 means none.
        if (shared.request.frameLimit > 0 && shared.taken >= shared.request.frameLimit)
            shared.state = State::Finishing;
    }
    shared.wake.notify_all();
}

void FrameRecorder::CountStream(const camlib::StreamStatistics& statistics)
{
    const std::scoped_lock lock(m_shared->lock);
    if (m_shared->state != State::Recording)
        return;
    const uint64_t missed = statistics.incomplete + statistics.lost;
    // The first count is only the baseline, so earlier losses are not charged to this recording.
    // After 5, a count of 8 adds 3; a following 2 means the counters started again, and adds 2.
    if (m_shared->streamMissed)
        m_shared->dropped += missed >= *m_shared->streamMissed ? missed - *m_shared->streamMissed : missed;
    m_shared->streamMissed = missed;
}

void FrameRecorder::Stop()
{
    {
        const std::scoped_lock lock(m_shared->lock);
        if (m_shared->state != State::Recording)
            return;
        // The frames already taken are still written; the worker moves on to Finished after the
        // last one.
        m_shared->state = State::Finishing;
    }
    m_shared->wake.notify_all();
}

uint64_t FrameRecorder::Abandon(std::chrono::milliseconds wait)
{
    Shared& shared = *m_shared;
    Copies released;
    std::unique_lock lock(shared.lock);
    // A recording that has finished or failed keeps its outcome and its counts.
    if (shared.state != State::Recording && shared.state != State::Finishing)
        return 0;
    uint64_t unwritten =
        shared.Fail(QCoreApplication::translate("FrameRecorder",
                                                "The recording was ended before all its frames were written"),
                    released);
    // The wait opens the lock, which the worker needs to book its result. With three frames
    // waiting and a write that does not end in time, the result is 4.
    if (!shared.wake.wait_for(lock, wait, [&] { return !shared.writing; }))
        ++unwritten;
    shared.dropped += unwritten;
    return unwritten;
}

FrameRecorder::Progress FrameRecorder::Poll()
{
    Progress progress;
    {
        const std::scoped_lock lock(m_shared->lock);
        m_shared->EndIfOver();
        progress.state = m_shared->state;
        progress.written = m_shared->written;
        progress.dropped = m_shared->dropped;
        // The frame being written has left the list but is not on disk yet, so it still counts as
        // waiting.
        progress.waiting = m_shared->waiting.size() + (m_shared->writing ? 1 : 0);
        progress.bufferBytes = m_shared->bufferBytes;
        progress.failure = m_shared->failure;
    }
    // EndIfOver may have ended the recording, and a worker asleep on an empty list must wake to
    // finish it.
    m_shared->wake.notify_all();
    progress.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_shared->started);
    return progress;
}

QString FrameRecorder::FileName(const QString& serialNumber, const QDateTime& time, uint64_t number)
{
    // The number is padded to six digits, 7 giving 000007; a longer one is written in full. It
    // also keeps frames of the same millisecond apart.
    return QStringLiteral("%1_%2_%3.tif")
        .arg(SafeFileNamePart(serialNumber), time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(number, NumberDigits, 10, QLatin1Char('0'));
}

QString FrameRecorder::StatusText(const Progress& progress)
{
    const QString counts = QCoreApplication::translate("FrameRecorder", "%1 frames written, %2 dropped")
                               .arg(progress.written)
                               .arg(progress.dropped);
    switch (progress.state) {
    case State::Recording:
        return QCoreApplication::translate("FrameRecorder", "Recording %1: %2")
            .arg(Duration(progress.elapsed), counts);
    case State::Finishing:
        return QCoreApplication::translate("FrameRecorder", "Writing the last %1 frames: %2")
            .arg(progress.waiting)
            .arg(counts);
    case State::Finished:
        return QCoreApplication::translate("FrameRecorder", "Recorded: %1").arg(counts);
    case State::Failed:
        return QCoreApplication::translate("FrameRecorder", "Recording stopped: %1").arg(counts);
    }
    // The switch has no default, so that a compiler can warn of a state it does not handle; such a
    // state would show the bare counts.
    return counts;
}
