#pragma once
// The live window of a camera: runs the capture stream with a ring of five frame records,
// shows the newest good frame every 22 ms through its image view, feeds an attached
// histogram window, hands frames to the TIFF save and records every good frame on request.

#include "camlib/CameraLibrary.h"
#include "core/PausableStream.h"
#include "core/RecordingRequest.h"
#include "live/FrameRecorder.h"
#include "live/FrameRing.h"
#include "live/LiveStatistics.h"
#include "windows/CChildFrame.h"

#include <array>
#include <chrono>
#include <memory>

class CHistFrame;
class CImageView;
class QLabel;
class QMenu;
class QTimer;

class CFinderFrame : public CChildFrame, public PausableStream {
    Q_OBJECT

public:
    // The context menu's commands.
    enum Command : int {
        CmdSaveTiff = 2000,
        CmdSaveBmp = 2001,
        CmdAncillary = 2002,
        CmdInterpolation = 2003,
        CmdGain0 = 2004,
        CmdGain6 = 2010,
        CmdStretch = 2011,
        CmdScale100 = 2012,
        CmdScale10 = 2021,
        CmdRecord = 2022,
        CmdStatistics = 2023,
        CmdZoomIn = 2024,
        CmdZoomOut = 2025,
        CmdOneToOne = 2026,
        CmdFit = 2027,
    };
    static constexpr int DisplayPeriodMs = 22;

    CFinderFrame(FrameHost& host, camlib::CameraLibrary& library);
    ~CFinderFrame() override;

    bool Create(camlib::CameraHandle handle, const camlib::CameraDescription& description, uint32_t width,
                uint32_t height);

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
    // Steps before the menu shows: the gain items the sensor allows and the check marks.
    void PrepareContextMenu();
    void OnViewCommand(int id);

    // Twice a second: the statistics into the view's line and, while this is the live window
    // last activated, the main status bar's field.
    void UpdateStatistics();
    const QString& StatisticsText() const { return m_statisticsText; }
    bool IsShowingStatistics() const { return m_showStatistics; }

    CImageView* View() const { return m_view; }
    QMenu* ContextMenu() const { return m_menu; }
    QAction* MenuItem(int id) const;
    // "Zoom": the pop-up of the zoom commands.
    QMenu* ZoomMenu() const { return m_zoomMenu; }
    bool IsStreaming();
    bool IsDisplayTimerRunning() const { return m_timerId != 0; }
    // The line over the picture telling since when no frame came, or null when it is hidden.
    const QLabel* NoFramesNotice() const;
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
    void StartSequence();
    bool QueueAll();
    void StopSequence();
    void ClearStream();
    void DisplayTick();
    void ProcessFrame(camlib::FrameRecord* frame);
    void HandleGoodFrame(camlib::FrameRecord* frame);
    void RestartForLargerFrames(const camlib::FrameRecord& refused);
    void UpdateNoFramesNotice();
    // Calls QueueFrame with the ring's bookkeeping; the caller holds the lock or not as said.
    camlib::ErrorCode Queue(camlib::FrameRecord* frame, bool lockHeld);
    void ForwardAcquisition(const char* command);
    void StopTimer();
    void CancelQueuedRecords();
    void ReleaseRing();
    void BuildMenus();
    // Whether the camera's sensor allows the digital gains 5 and 6.
    bool AllowsHighGains();
    void RestoreViewOptions();
    void StoreViewOptions();
    void ScaleTo(int id);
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
    void ToggleStatistics();
    void LeaveStatusFields();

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
    QLabel* m_noFrames = nullptr;
    int m_timerId = 0;
    CHistFrame* m_histogram = nullptr;
    CImageView* m_view = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_zoomMenu = nullptr;
    std::array<QAction*, CmdFit - CmdSaveTiff + 1> m_items{};
    int m_checkedScale = CmdScale100;
    bool m_highGainsDisabled = false;
    std::unique_ptr<FrameRecorder> m_recorder;
    FrameRecorder::Progress m_recordingProgress;
    QLabel* m_recordingLabel = nullptr;
    QTimer* m_recordingTimer = nullptr;
    LiveStatistics m_statistics;
    QString m_statisticsText;
    bool m_showStatistics = false;
    // This window filled the status bar's statistics field last.
    bool m_statisticsInStatusBar = false;
    bool m_pointerInStatusBar = false;
};
