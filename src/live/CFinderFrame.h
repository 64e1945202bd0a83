#pragma once
// The live window of a camera: runs the capture stream with a ring of five frame records,
// shows the newest good frame every 22 ms through its image view, feeds an attached
// histogram window, hands frames to the TIFF save and records every good frame on request.

#include "camlib/CameraLibrary.h"
#include "camlib/NetworkSetup.h"
#include "core/PausableStream.h"
#include "core/RecordingRequest.h"
#include "live/FrameRecorder.h"
#include "live/FrameRing.h"
#include "live/Histogram.h"
#include "live/LiveStatistics.h"
#include "windows/CChildFrame.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class CHistFrame;
class FullScreenMode;
class CImageView;
class LiveMenu;
class QLabel;
class QAction;
class QMenu;
class QTimer;

class CFinderFrame : public CChildFrame, public PausableStream {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Live;
    static constexpr int DisplayPeriodMs = 22;

    // Sized for the camera's image of width x height, the stream started by a posted "LiveStart".
    CFinderFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
                 const camlib::CameraDescription& description, uint32_t width, uint32_t height);
    ~CFinderFrame() override;

    // PausableStream: send ("wait") or post "LiveStart" / "LiveStop" to the window itself.
    void StartStreaming(bool wait) override;
    void StopStreaming(bool wait) override;
    // Sends "LiveHist"; nullptr detaches the histogram window.
    void SetHistogramWindow(CHistFrame* window);
    void RequestFrameSave(bool on);
    bool IsFrameSavePending();

    void StopActivity() override;

    // "LiveGrabbed": saves the held record as TIFF, then gives it back with ReturnGrabbedFrame.
    void OnFrameGrabbed(camlib::FrameRecord* frame);
    // "as BMP": saves what the view shows now.
    void OnSaveBitmap();
    // "as TIFF": asks for the next good frame.
    void OnSaveTiff();
    // Ends the hold on a record taken for saving: it is queued again when the stream is
    // still on and no close is pending, else it stays idle in the ring.
    void ReturnGrabbedFrame(camlib::FrameRecord* frame);

    // "Record...": asks for the folder and the limits, then records; "Stop recording" while
    // it records.
    void OnRecord();
    // Records every good frame from now on; false, with the reason reported, when it cannot.
    bool StartRecording(const RecordingRequest& request);
    // Takes no more frames; those taken are still written.
    void StopRecording();
    // Whether frames are being taken for recording.
    bool IsRecording();
    // The recording's progress as last shown, and the line that shows it (hidden when none).
    FrameRecorder::Progress RecordingProgress() const { return m_recordingProgress; }
    QLabel* RecordingLabel() const { return m_recordingLabel; }

    // Shows the context menu at a screen point (the menu does not block).
    void ShowContextMenu(const QPoint& globalPos);
    // Steps before the menu shows: the gain items the sensor allows, the check marks and the
    // recording item.
    void PrepareContextMenu();

    // Twice a second: the statistics into the view's line and, while this is the live window
    // last activated, the main status bar's field.
    void UpdateStatistics();
    const QString& StatisticsText() const { return m_statisticsText; }

    CImageView* View() const { return m_view; }
    LiveMenu* ContextMenu() const { return m_contextMenu; }
    // "Packet size": the largest the network carries, or a size of the camera's range; shown
    // for a GigE Vision camera once its stream has started.
    QMenu* PacketSizeMenu() const { return m_packetMenu; }
    // Takes the choice (PacketSize::Largest or a size): the stream stops, takes it and starts.
    void ChoosePacketSize(uint32_t choice);
    // "Share the link's bandwidth": caps every stream on this camera's link at an equal share.
    QAction* ShareLinkAction() const { return m_shareLink; }
    void ShareLink();
    uint32_t PacketSizeNow() const { return m_packetSize; }
    bool IsStreaming();
    bool IsDisplayTimerRunning() const { return m_timerId != 0; }
    // The line over the picture telling since when no frame came, or null when it is hidden.
    const QLabel* NoFramesNotice() const;
    // The line over the picture telling why the stream loses frames, or null when it is hidden.
    const QLabel* LossNotice() const;
    camlib::CameraHandle Handle() const { return m_handle; }
    // Where the five frame records are now.
    FrameRing::Census RecordCensus() { return m_ring ? m_ring->TakeCensus() : FrameRing::Census{}; }
    // The lock that guards the stream's shared state (and the display image while a tick runs).
    std::mutex& Lock() { return m_ring->Lock(); }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnDestroy() override;
    // Centred in the main area, as the live window always opened.
    QPoint NewPosition(const QMdiArea& area) const override;

private:
    // "LiveStart" and "LiveStop": run at once, or after the sequence that waits for the camera
    // now, in the order they came.
    void RunSequence(bool start);
    void StartSequence();
    bool QueueAll();
    void StopSequence();
    void ClearStream();
    void DisplayTick();
    void ProcessFrame(camlib::FrameRecord* frame);
    void HandleGoodFrame(camlib::FrameRecord* frame);
    void RestartForLargerFrames(const camlib::FrameRecord& refused);
    void UpdateNoFramesNotice();
    // Offers the camera's packet sizes in the menu, the one taken checked.
    void ShowPacketSizes(uint32_t minimum, uint32_t maximum);
    // Says once a stream why it loses frames, as far as the library can tell.
    // `otherStreamsOnLink`: bytes a second the other streams on the same link bring.
    void ExplainLosses(const camlib::StreamStatistics& counted, double otherStreamsOnLink);
    // Caps this stream's camera at that many bytes a second; false when the library cannot.
    bool CapThroughput(double bytesPerSecond);
    // QueueFrame with the ring's bookkeeping. Queue takes the ring's lock for the bookkeeping
    // only; QueueHeld is for a caller that holds it, as the display tick does.
    camlib::ErrorCode Queue(camlib::FrameRecord* frame);
    camlib::ErrorCode QueueHeld(camlib::FrameRecord* frame);
    void ForwardAcquisition(const char* command);
    // Stops the stream for good, once, and takes back what the library holds: whether the
    // window ends through its end notice or is deleted with its parent.
    void StopForGood();
    void StopTimer();
    void CancelQueuedRecords();
    // Whether the camera's sensor allows the digital gains 5 and 6.
    bool AllowsHighGains();
    // A scale item: the client area becomes the camera's image size times `factor`.
    void ScaleTo(double factor);
    void FitToClient(uint32_t width, uint32_t height);
    // Shows the recording's progress; once it has ended, reports a failure and lets it go.
    void UpdateRecording();
    // Ends the recording; frames still waiting for the disk are the user's to wait for or not.
    void EndRecording();
    // The frames the stream lost or delivered incomplete count as dropped by the recording.
    void CountStreamForRecording();
    void ShowPointer();
    // Whether the status bar's fields are this window's to fill.
    bool OwnsStatusFields() const;
    void ShowStatistics(bool shown);
    void LeaveStatusFields();
    // The view alone on the whole screen, or back in its window.
    void SetFullScreen(bool on);

    camlib::CameraLibrary& m_library;
    camlib::CameraHandle m_handle = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_totalBytes = 0;
    std::unique_ptr<FrameRing> m_ring;
    bool m_closing = false;
    bool m_errorLatch = false;
    // A restart for frames larger than the buffers is under way; set until a frame shows.
    bool m_resizing = false;
    // The largest frame that came larger than the buffers: the size they take at least.
    uint32_t m_largestFrameBytes = 0;
    // Frames still too large after the restart were reported; cleared by a frame shown.
    bool m_tooSmallReported = false;
    // When the last good frame came (or the stream started), and the gap before it.
    std::chrono::steady_clock::time_point m_lastFrame;
    std::chrono::steady_clock::duration m_frameInterval{};
    // A sequence waits for the camera; the starts and stops asked for meanwhile.
    bool m_sequenceRunning = false;
    std::deque<bool> m_pendingSequences;
    // Stops sent to hold the stream stopped, not yet ended by their starts; a send under way.
    int m_holds = 0;
    bool m_sending = false;
    // GigE Vision: the packet size chosen (PacketSize::Largest or a size), whether the next
    // start is to apply it, and the size the camera took.
    bool m_gigE = false;
    uint32_t m_packetChoice = 0;
    bool m_packetPending = true;
    uint32_t m_packetSize = 0;
    QMenu* m_packetMenu = nullptr;
    // The host's interface the stream comes in on, and the action that shares it.
    camlib::HostInterface m_link;
    QAction* m_shareLink = nullptr;
    QLabel* m_noFrames = nullptr;
    QLabel* m_lossNotice = nullptr;
    // This stream's losses were explained, or there was nothing to explain them with.
    bool m_lossesExplained = false;
    int m_timerId = 0;
    CHistFrame* m_histogram = nullptr;
    HistogramChannels m_histogramCounts;
    CImageView* m_view = nullptr;
    LiveMenu* m_contextMenu = nullptr;
    std::unique_ptr<FrameRecorder> m_recorder;
    FrameRecorder::Progress m_recordingProgress;
    QLabel* m_recordingLabel = nullptr;
    QTimer* m_recordingTimer = nullptr;
    LiveStatistics m_statistics;
    QString m_statisticsText;
    // This window filled the status bar's statistics field last.
    bool m_statisticsInStatusBar = false;
    bool m_pointerInStatusBar = false;
    std::unique_ptr<FullScreenMode> m_fullScreen;
};
