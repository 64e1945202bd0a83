#pragma once
// Records every good frame of a live stream as a TIFF file of its raw samples. The window
// thread only copies each frame into a buffer of its own; a worker thread writes the copies
// in order. The copies take at most QueueBytes whatever the frames do: a copy is made for the
// frame's own size when no free one fits, and copies of an earlier size are let go. When the
// copies waiting for the disk leave no room, the frame is dropped and counted, so the stream
// and the display never wait for the disk. A write that fails ends the recording, with the
// reason (the folder gone or not writable, the disk full).
//
// Locks: the recorder's own, taken by the window thread and the worker. On the window thread
// it comes after the live window's ring lock, never before.

#include "camlib/Records.h"
#include "core/RecordingRequest.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class FrameRecorder {
public:
    // Writes one frame to a file; false when it could not.
    using Writer = std::function<bool(const QString& path, const camlib::FrameRecord& frame)>;

    // The most memory the copies take, and the most copies there are.
    static constexpr size_t QueueBytes = size_t(256) << 20;
    static constexpr size_t MostCopies = 256;
    // How long giving up waits for the write under way before it leaves it to finish alone.
    static constexpr std::chrono::milliseconds AbandonWait{300};

    enum class State {
        Recording, // taking frames
        Finishing, // no more frames; the copies taken are being written
        Finished,
        Failed, // a write failed, or the recording was given up; the copies not written are dropped
    };
    struct Progress {
        State state = State::Recording;
        uint64_t written = 0;
        // Frames the stream delivered while recording that were not written: those the copies
        // had no room for, and those the stream lost or delivered incomplete.
        uint64_t dropped = 0;
        size_t waiting = 0;
        // What the copies take now.
        size_t bufferBytes = 0;
        std::chrono::milliseconds elapsed{0};
        QString failure;
    };

    // Checks that the folder takes files, for frames of `frameBytes`, and removes the staging
    // files an earlier recording that was killed left there. Nothing, and the reason in
    // `failure`, when it cannot record. The copies take at most `queueBytes`.
    static std::unique_ptr<FrameRecorder> Start(const RecordingRequest& request, const QString& serialNumber,
                                                uint32_t frameBytes, QString* failure,
                                                Writer writer = nullptr, size_t queueBytes = QueueBytes);
    // Gives up what is not written yet (Abandon) unless the recording has ended; never waits
    // longer than AbandonWait.
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Window thread: copies a good frame for writing, or counts it dropped when the copies
    // leave no room. Ends the recording on a YUV frame, which cannot be saved as TIFF.
    void Offer(const camlib::FrameRecord& frame);
    // The stream's own counters, as the live window reads them: the frames it lost or
    // delivered incomplete from the first call on count as dropped. A stream started anew
    // counts from zero again.
    void CountStream(const camlib::StreamStatistics& statistics);
    // Stops taking frames; those taken are still written.
    void Stop();
    // Stops taking frames and drops the copies not yet being written; waits for the write
    // under way at most `wait`, then lets it end by itself. Returns how many frames taken
    // will not be written (the one under way included when it did not end in time).
    uint64_t Abandon(std::chrono::milliseconds wait = AbandonWait);
    // Where the recording is; ends it once its duration is over.
    Progress Poll();

    // The file name of the recording's `number`th frame, taken at `time`: the camera's serial
    // number (reduced to characters safe in a file name), the date and time, the number.
    static QString FileName(const QString& serialNumber, const QDateTime& time, uint64_t number);
    // The line that shows a recording's progress to the user.
    static QString StatusText(const Progress& progress);

private:
    // Everything the worker shares with the window thread; it outlives the recorder while a
    // write that was given up on is still under way.
    struct Shared;

    explicit FrameRecorder(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};
