#pragma once
// Records every good frame of a live stream as a TIFF file of its raw samples. The window
// thread only copies each frame into one of a bounded set of buffers; a worker thread writes
// the copies in order. When every buffer is waiting for the disk, the frame is dropped and
// counted, so the stream and the display never wait for the disk. A write that fails ends
// the recording, with the reason (the folder gone or not writable, the disk full).
//
// Locks: the recorder's own, taken by the window thread and the worker. On the window thread
// it comes after the live window's ring lock, never before.

#include "camlib/Records.h"
#include "core/RecordingRequest.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FrameRecorder {
public:
    // Writes one frame to a file; false when it could not.
    using Writer = std::function<bool(const QString& path, const camlib::FrameRecord& frame)>;

    // The copies take at most this much memory, and there are always a few.
    static constexpr size_t QueueBytes = size_t(256) << 20;
    static constexpr size_t FewestCopies = 4;
    static constexpr size_t MostCopies = 256;

    enum class State {
        Recording, // taking frames
        Finishing, // no more frames; the copies taken are being written
        Finished,
        Failed, // a write failed; the copies not yet written are dropped
    };
    struct Progress {
        State state = State::Recording;
        uint64_t written = 0;
        uint64_t dropped = 0;
        size_t waiting = 0;
        std::chrono::milliseconds elapsed{0};
        QString failure;
    };

    // Checks that the folder takes files and sets the copies aside for frames of
    // `frameBytes`. Nothing, and the reason in `failure`, when it cannot.
    static std::unique_ptr<FrameRecorder> Start(const RecordingRequest& request, const QString& serialNumber,
                                                uint32_t frameBytes, QString* failure,
                                                Writer writer = nullptr);
    // Stops taking frames, waits until the copies taken are written, and ends the worker.
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Window thread: copies a good frame for writing, or counts it dropped when every copy
    // is in use. Ends the recording on a YUV frame, which cannot be saved as TIFF.
    void Offer(const camlib::FrameRecord& frame);
    // Stops taking frames; those taken are still written.
    void Stop();
    // Where the recording is; ends it once its duration is over.
    Progress Poll();

    // The file name of the recording's `number`th frame, taken at `time`: the camera's serial
    // number (reduced to characters safe in a file name), the date and time, the number.
    static QString FileName(const QString& serialNumber, const QDateTime& time, uint64_t number);
    // The line that shows a recording's progress to the user.
    static QString StatusText(const Progress& progress);

private:
    struct Copy {
        std::unique_ptr<uint8_t[]> bytes;
        size_t capacity = 0;
        camlib::FrameRecord frame{};
        QDateTime time;
        uint64_t number = 0;
    };

    FrameRecorder(const RecordingRequest& request, QString serialNumber, Writer writer);
    bool SetAsideCopies(size_t count, size_t bytes);
    // With m_lock held.
    void EndIfOver();
    void Fail(QString failure);
    void Work();
    QString Diagnose(const camlib::FrameRecord& frame) const;

    const QString m_folder;
    const QString m_serialNumber;
    const RecordingRequest m_request;
    const Writer m_writer;
    const std::chrono::steady_clock::time_point m_started;
    std::vector<Copy> m_copies;

    // Everything below is guarded by m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    State m_state = State::Recording;
    std::vector<Copy*> m_free;
    std::deque<Copy*> m_waiting;
    uint64_t m_taken = 0;
    uint64_t m_written = 0;
    uint64_t m_dropped = 0;
    QString m_failure;

    std::thread m_worker;
};
