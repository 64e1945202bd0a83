// The live window's recording: "Record..." asks for the folder and the limits, every good
// frame then goes to the recorder from the display tick, and a line over the picture shows
// how many frames were written and dropped.

#include "live/CFinderFrame.h"

#include "core/FrameHost.h"
#include "core/Prompts.h"
#include "core/WaitCursor.h"
#include "live/CImageView.h"
#include "live/OverlayLabel.h"
#include "live/RecordingClose.h"
#include "windows/BusyScope.h"

#include <QLabel>
#include <QMdiArea>
#include <QTimer>

namespace {

constexpr int ProgressPeriodMs = 250;
// How long the last line stays after a recording has ended.
constexpr int FinalLineMs = 5000;
constexpr int LabelMargin = 6;

} // namespace

// Works as a toggle. While a stopped or failed recorder is still held, IsRecording() is false but
// m_recorder is set, so the command does nothing until UpdateRecording() has let that recorder go.
void CFinderFrame::OnRecord()
{
    if (IsRecording())
        return StopRecording();
    if (m_recorder)
        return;
    RecordingRequest request;
    {
        const BusyScope busy(*this);
        if (!Host().GetPrompts().AskRecording(this, &request))
            return;
    }
    // A close asked for during the dialog has been carried out.
    if (IsDestroyed())
        return;
    StartRecording(request);
}

bool CFinderFrame::StartRecording(const RecordingRequest& request)
{
    if (m_recorder)
        return false;
    uint32_t frameBytes = m_totalBytes;
    if (frameBytes == 0)
        m_library.GetUintValue(m_handle, "TotalBytesPerFrame", &frameBytes);
    const camlib::CameraDescription& description = Description();
    // The length is bounded by the array's size, so a serial number that fills it with no
    // terminating null is not read past its end.
    const QString serial =
        QString::fromLatin1(description.serialNumber,
                            qsizetype(qstrnlen(description.serialNumber, sizeof description.serialNumber)));
    QString failure;
    std::unique_ptr<FrameRecorder> recorder;
    {
        const WaitCursor wait;
        recorder = FrameRecorder::Start(request, serial, frameBytes, &failure);
    }
    if (!recorder) {
        ReportError(failure, 0);
        return false;
    }
    m_recorder = std::move(recorder);
    CountStreamForRecording();
    // Label and timer are made together by the first recording and reused by later ones, so a
    // label that exists implies a timer too.
    if (!m_recordingLabel) {
        m_recordingLabel = new OverlayLabel(m_view, 6, 2);
        m_recordingLabel->move(LabelMargin, LabelMargin);
        m_recordingTimer = new QTimer(this);
        m_recordingTimer->setInterval(ProgressPeriodMs);
        connect(m_recordingTimer, &QTimer::timeout, this, &CFinderFrame::UpdateRecording);
    }
    // Started before the first update: if that one already finds the recording failed,
    // EndRecording() must have a running timer to stop, or it would tick on with no recorder.
    m_recordingTimer->start();
    UpdateRecording();
    m_recordingLabel->show();
    return true;
}

void CFinderFrame::StopRecording()
{
    if (!m_recorder)
        return;
    // The stream's counters go to the recorder once more before Stop(), as they did right after it
    // started.
    CountStreamForRecording();
    m_recorder->Stop();
    // The recorder is kept after Stop(). Unless this update already finds it finished or failed,
    // the timer goes on polling until it does.
    UpdateRecording();
}

bool CFinderFrame::IsRecording()
{
    return m_recorder && m_recorder->Poll().state == FrameRecorder::State::Recording;
}

void CFinderFrame::UpdateRecording()
{
    if (!m_recorder)
        return;
    // The progress is copied into a member because its failure text is still needed after
    // EndRecording() has handed the recorder over.
    m_recordingProgress = m_recorder->Poll();
    m_recordingLabel->setText(FrameRecorder::StatusText(m_recordingProgress));
    m_recordingLabel->adjustSize();
    const FrameRecorder::State state = m_recordingProgress.state;
    if (state != FrameRecorder::State::Finished && state != FrameRecorder::State::Failed)
        return;
    EndRecording();
    if (state == FrameRecorder::State::Failed)
        ReportError(m_recordingProgress.failure, 0);
    // The label is the timer's context, so the call is dropped if the label is destroyed first. A
    // recording started within the five seconds keeps its line, as m_recorder is then set.
    QTimer::singleShot(FinalLineMs, m_recordingLabel, [this] {
        if (!m_recorder)
            m_recordingLabel->hide();
    });
}

void CFinderFrame::EndRecording()
{
    // The timer is null if no recording was ever started.
    if (m_recordingTimer)
        m_recordingTimer->stop();
    EndRecordingAtClose(std::move(m_recorder), Host().GetPrompts(), Host().MdiArea());
}

void CFinderFrame::CountStreamForRecording()
{
    camlib::StreamStatistics stream;
    if (m_recorder && m_library.GetStreamStatistics(m_handle, &stream) == camlib::ErrSuccess)
        m_recorder->CountStream(stream);
}
