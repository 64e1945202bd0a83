#include "live/FrameRecorder.h"

#include "camlib/PixelFormats.h"
#include "live/TiffWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

const char* const YuvRefusedText = "Sorry, YUV formated frame cannot be saved.";
// The most a TIFF file takes a pixel (three 16-bit samples), and room for its tags.
constexpr uint64_t LargestFileBytesPerPixel = 6;
constexpr uint64_t TiffOverheadBytes = 64 << 10;
constexpr int NumberDigits = 6;

bool IsYuv(uint32_t format)
{
    const camlib::PixelFormatInfo* info = camlib::FindPixelFormat(format);
    return info && info->family == camlib::FormatFamily::Yuv;
}

// A serial number comes from the camera: only characters that cannot make the name a path
// or hide it are kept.
QString SafeFileNamePart(const QString& text)
{
    QString safe;
    for (const QChar c : text)
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_' ? c : QChar(u'_');
    return safe.isEmpty() ? QStringLiteral("camera") : safe;
}

QString Duration(std::chrono::milliseconds elapsed)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

std::unique_ptr<FrameRecorder> FrameRecorder::Start(const RecordingRequest& request,
                                                    const QString& serialNumber, uint32_t frameBytes,
                                                    QString* failure, Writer writer)
{
    const QFileInfo folder(request.folder);
    if (request.folder.isEmpty() || !folder.isDir()) {
        *failure = QStringLiteral("The recording folder does not exist: %1").arg(request.folder);
        return nullptr;
    }
    if (!folder.isWritable()) {
        *failure = QStringLiteral("The recording folder cannot be written: %1").arg(request.folder);
        return nullptr;
    }
    if (!writer)
        writer = WriteTiffFrame;
    std::unique_ptr<FrameRecorder> recorder(new FrameRecorder(request, serialNumber, std::move(writer)));
    const size_t bytes = std::max<size_t>(frameBytes, 1);
    if (!recorder->SetAsideCopies(std::clamp(QueueBytes / bytes, FewestCopies, MostCopies), bytes)) {
        *failure = QStringLiteral("Not enough memory to record frames of %1 bytes").arg(frameBytes);
        return nullptr;
    }
    recorder->m_worker = std::thread(&FrameRecorder::Work, recorder.get());
    return recorder;
}

FrameRecorder::FrameRecorder(const RecordingRequest& request, QString serialNumber, Writer writer)
    : m_folder(request.folder), m_serialNumber(std::move(serialNumber)), m_request(request),
      m_writer(std::move(writer)), m_started(std::chrono::steady_clock::now())
{
}

FrameRecorder::~FrameRecorder()
{
    Stop();
    if (m_worker.joinable())
        m_worker.join();
}

bool FrameRecorder::SetAsideCopies(size_t count, size_t bytes)
{
    // Left untouched until used, so the memory a recording takes grows only with its backlog.
    m_copies.resize(count);
    m_free.reserve(count);
    for (Copy& copy : m_copies) {
        copy.bytes.reset(new (std::nothrow) uint8_t[bytes]);
        if (!copy.bytes)
            return false;
        copy.capacity = bytes;
        m_free.push_back(&copy);
    }
    return true;
}

void FrameRecorder::Offer(const camlib::FrameRecord& frame)
{
    Copy* copy = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        EndIfOver();
        if (m_state != State::Recording)
            return;
        if (IsYuv(frame.format))
            return Fail(QString::fromLatin1(YuvRefusedText));
        if (m_free.empty()) {
            ++m_dropped;
            return;
        }
        copy = m_free.back();
        m_free.pop_back();
    }
    // The copy is this thread's alone until it joins the waiting list.
    const size_t bytes = frame.imageBuffer ? std::min(frame.imageSize, frame.imageBufferSize) : 0;
    if (copy->capacity < bytes) {
        copy->bytes.reset(new (std::nothrow) uint8_t[bytes]);
        copy->capacity = copy->bytes ? bytes : 0;
    }
    const bool copied = copy->capacity >= bytes;
    if (copied) {
        if (bytes > 0)
            std::memcpy(copy->bytes.get(), frame.imageBuffer, bytes);
        copy->frame = frame;
        copy->frame.imageBuffer = copy->bytes.get();
        copy->frame.imageBufferSize = uint32_t(copy->capacity);
        copy->frame.imageSize = uint32_t(bytes);
        copy->frame.ancillaryBuffer = nullptr;
        copy->frame.ancillaryBufferSize = 0;
        copy->frame.ancillarySize = 0;
        copy->time = QDateTime::currentDateTime();
    }
    {
        const std::scoped_lock lock(m_lock);
        if (!copied || m_state == State::Failed) {
            m_dropped += !copied;
            m_free.push_back(copy);
            return;
        }
        copy->number = ++m_taken;
        m_waiting.push_back(copy);
        if (m_request.frameLimit > 0 && m_taken >= m_request.frameLimit)
            m_state = State::Finishing;
    }
    m_wake.notify_one();
}

void FrameRecorder::Stop()
{
    {
        const std::scoped_lock lock(m_lock);
        if (m_state != State::Recording)
            return;
        m_state = State::Finishing;
    }
    m_wake.notify_one();
}

FrameRecorder::Progress FrameRecorder::Poll()
{
    Progress progress;
    {
        const std::scoped_lock lock(m_lock);
        EndIfOver();
        progress.state = m_state;
        progress.written = m_written;
        progress.dropped = m_dropped;
        progress.waiting = m_waiting.size();
        progress.failure = m_failure;
    }
    m_wake.notify_one();
    progress.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started);
    return progress;
}

void FrameRecorder::EndIfOver()
{
    if (m_state == State::Recording && m_request.secondsLimit > 0 &&
        std::chrono::steady_clock::now() - m_started >= std::chrono::seconds(m_request.secondsLimit))
        m_state = State::Finishing;
}

void FrameRecorder::Fail(QString failure)
{
    m_state = State::Failed;
    m_failure = std::move(failure);
    // What was taken but not written is given up: the next write would fail the same way.
    m_free.insert(m_free.end(), m_waiting.begin(), m_waiting.end());
    m_waiting.clear();
    m_wake.notify_one();
}

void FrameRecorder::Work()
{
    const QDir folder(m_folder);
    for (;;) {
        Copy* copy = nullptr;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return !m_waiting.empty() || m_state != State::Recording; });
            if (m_waiting.empty()) {
                if (m_state == State::Finishing)
                    m_state = State::Finished;
                return;
            }
            copy = m_waiting.front();
            m_waiting.pop_front();
        }
        const bool written =
            m_writer(folder.filePath(FileName(m_serialNumber, copy->time, copy->number)), copy->frame);
        const QString failure = written ? QString() : Diagnose(copy->frame);
        const std::scoped_lock lock(m_lock);
        m_free.push_back(copy);
        if (written)
            ++m_written;
        else if (m_state != State::Failed)
            Fail(failure);
    }
}

QString FrameRecorder::Diagnose(const camlib::FrameRecord& frame) const
{
    const QFileInfo folder(m_folder);
    if (!folder.isDir())
        return QStringLiteral("The recording folder is gone: %1").arg(m_folder);
    if (!folder.isWritable())
        return QStringLiteral("The recording folder cannot be written: %1").arg(m_folder);
    const QStorageInfo storage(m_folder);
    const uint64_t fileBytes =
        uint64_t(frame.width) * frame.height * LargestFileBytesPerPixel + TiffOverheadBytes;
    if (storage.isValid() && uint64_t(std::max<qint64>(storage.bytesAvailable(), 0)) < fileBytes)
        return QStringLiteral("The disk is full: %1").arg(m_folder);
    return QStringLiteral("Failed to write a frame file in %1").arg(m_folder);
}

QString FrameRecorder::FileName(const QString& serialNumber, const QDateTime& time, uint64_t number)
{
    return QStringLiteral("%1_%2_%3.tif")
        .arg(SafeFileNamePart(serialNumber), time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(number, NumberDigits, 10, QLatin1Char('0'));
}

QString FrameRecorder::StatusText(const Progress& progress)
{
    const QString counts =
        QStringLiteral("%1 frames written, %2 dropped").arg(progress.written).arg(progress.dropped);
    switch (progress.state) {
    case State::Recording:
        return QStringLiteral("Recording %1: %2").arg(Duration(progress.elapsed), counts);
    case State::Finishing:
        return QStringLiteral("Writing the last %1 frames: %2").arg(progress.waiting).arg(counts);
    case State::Finished:
        return QStringLiteral("Recorded: %1").arg(counts);
    case State::Failed:
        return QStringLiteral("Recording stopped: %1").arg(counts);
    }
    return counts;
}
