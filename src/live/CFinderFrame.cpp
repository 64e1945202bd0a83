#include "live/CFinderFrame.h"

#include "camlib/NetworkSetup.h"
#include "camlib/PixelFormats.h"
#include "core/FrameHost.h"
#include "core/LinkLoad.h"
#include "core/Messages.h"
#include "core/UserSettings.h"
#include "core/WaitBesideEvents.h"
#include "live/CHistFrame.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"
#include "live/LossExplanation.h"
#include "live/OverlayLabel.h"
#include "live/PacketSize.h"
#include "windows/ChildPlacement.h"
#include "windows/FullScreenMode.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace camlib;

namespace {
// What "PacketSize" stands for when the camera does not tell.
constexpr uint32_t DefaultPacketSize = 8228;
// What "SensorBits" stands for when the camera does not tell; only 14-bit sensors allow gains 5 and 6.
constexpr uint32_t DefaultSensorBits = 12;
constexpr uint32_t HighGainSensorBits = 14;
constexpr int MinimumWidth = 100;
constexpr int MinimumHeight = 150;
// A stream that delivers nothing for this long, or for several of its own frame intervals if
// that is longer, is said to have stopped, over the last picture.
constexpr std::chrono::seconds NoFramesAfter{1};
constexpr int NoFramesIntervals = 4;
} // namespace

CFinderFrame::CFinderFrame(FrameHost& host, CameraLibrary& library, CameraHandle handle,
                           const CameraDescription& description, uint32_t width, uint32_t height)
    : CChildFrame(host, description, ChildKind::View), m_library(library), m_handle(handle), m_width(width),
      m_height(height), m_ring(std::make_unique<FrameRing>())
{
    m_ring->SetCamera(handle);
    if (NetworkSetup* network = NetworkSetupOf(m_library)) {
        CameraPlace place;
        m_gigE = network->LocateCamera(description.uniqueId, &place) == ErrSuccess && place.gigE;
        m_link = place.host;
    }

    m_view = new CImageView(this);
    setWidget(m_view);
    m_noFrames = new OverlayLabel(m_view->viewport(), 4, 4);
    m_noFrames->hide();
    m_lossNotice = new OverlayLabel(m_view->viewport(), 4, 4);
    m_lossNotice->setObjectName(QStringLiteral("lossNotice"));
    m_lossNotice->setWordWrap(true);
    m_lossNotice->setTextFormat(Qt::PlainText);
    m_lossNotice->hide();
    connect(m_view, &CImageView::PointerChanged, this, &CFinderFrame::ShowPointer);
    m_contextMenu = new LiveMenu(*m_view, *this, [this] { return AllowsHighGains(); });
    connect(m_contextMenu, &LiveMenu::SaveTiffChosen, this, &CFinderFrame::OnSaveTiff);
    connect(m_contextMenu, &LiveMenu::SaveBitmapChosen, this, &CFinderFrame::OnSaveBitmap);
    connect(m_contextMenu, &LiveMenu::RecordChosen, this, &CFinderFrame::OnRecord);
    connect(m_contextMenu, &LiveMenu::ScaleChosen, this, &CFinderFrame::ScaleTo);
    connect(m_contextMenu, &LiveMenu::StatisticsShown, this, &CFinderFrame::ShowStatistics);
    connect(m_contextMenu, &LiveMenu::FullScreenChosen, this, &CFinderFrame::SetFullScreen);
    if (m_gigE) {
        m_packetMenu = m_contextMenu->Menu()->addMenu(tr("Packet size"));
        m_packetMenu->setEnabled(false); // until the stream's first start has found the sizes
        m_shareLink = m_contextMenu->Menu()->addAction(tr("Share the link's bandwidth"));
        m_shareLink->setEnabled(false); // until other streams come in over the same link
        connect(m_shareLink, &QAction::triggered, this, &CFinderFrame::ShareLink);
    }
    FitToClient(width, height);
    auto* statisticsTimer = new QTimer(this);
    statisticsTimer->setInterval(LiveStatistics::Period);
    connect(statisticsTimer, &QTimer::timeout, this, &CFinderFrame::UpdateStatistics);
    statisticsTimer->start();
    msg::Post<msg::LiveStart>(this);
}

CFinderFrame::~CFinderFrame()
{
    // Qt may delete the window with its parent without OnDestroy having run.
    m_fullScreen.reset();
    StopForGood();
    // A library that still holds records after that gets them back into a ring that outlives us.
    FrameRing::Abandon(std::move(m_ring));
}

void CFinderFrame::StartStreaming(bool wait)
{
    if (!wait)
        return msg::Post<msg::LiveStart>(this);
    m_holds = std::max(0, m_holds - 1);
    m_sending = true;
    msg::Send<msg::LiveStart>(this);
}

void CFinderFrame::StopStreaming(bool wait)
{
    if (!wait)
        return msg::Post<msg::LiveStop>(this);
    // Held stopped until the start that goes with this stop (a write to the image format
    // between them): a start or a stop posted meanwhile would undo the hold, and is dropped.
    ++m_holds;
    m_sending = true;
    msg::Send<msg::LiveStop>(this);
}

void CFinderFrame::SetHistogramWindow(CHistFrame* window)
{
    msg::Send<msg::LiveHist>(this, window);
}

void CFinderFrame::RequestFrameSave(bool on)
{
    std::scoped_lock lock(m_ring->Lock());
    m_ring->saveRequest = on;
}

bool CFinderFrame::IsFrameSavePending()
{
    std::scoped_lock lock(m_ring->Lock());
    return m_ring->saveRequest;
}

void CFinderFrame::OnSaveTiff()
{
    RequestFrameSave(true);
}

bool CFinderFrame::IsStreaming()
{
    std::scoped_lock lock(m_ring->Lock());
    return m_ring->streaming;
}

bool CFinderFrame::event(QEvent* event)
{
    const bool sequence = msg::LiveStart::From(event) || msg::LiveStop::From(event);
    // A send is handled at once: the first of these after the flag is the sent one.
    const bool sent = sequence && std::exchange(m_sending, false);
    if (sequence && !sent && m_holds > 0)
        return true;
    if (msg::LiveStart::From(event))
        RunSequence(true);
    else if (msg::LiveStop::From(event))
        RunSequence(false);
    else if (const auto* hist = msg::LiveHist::From(event))
        m_histogram = hist->Window();
    else if (const auto* error = msg::LiveErr::From(event))
        ReportError(tr("Streaming error detected"), error->Code());
    else if (const auto* grabbed = msg::LiveGrabbed::From(event))
        OnFrameGrabbed(grabbed->Frame());
    else
        return CChildFrame::event(event);
    return true;
}

void CFinderFrame::RunSequence(bool start)
{
    m_pendingSequences.push_back(start);
    // One that waits for the camera now takes this one when it ends.
    if (m_sequenceRunning)
        return;
    m_sequenceRunning = true;
    while (!m_pendingSequences.empty()) {
        const bool next = m_pendingSequences.front();
        m_pendingSequences.pop_front();
        next ? StartSequence() : StopSequence();
    }
    m_sequenceRunning = false;
}

void CFinderFrame::StartSequence()
{
    bool started = false;
    if (const ErrorCode code = m_library.QueryCapture(m_handle, &started))
        return ReportError(tr("Failed to talk to the camera"), code);
    if (started)
        return ReportError(tr("Camera is not in IDLE mode"), 0);
    // The packet size (set before the first start, or when the user chose one), the host's
    // capture and the frame size each wait for the camera: beside the windows.
    const bool applyPacket = m_packetPending;
    const uint32_t choice = m_packetChoice;
    const bool gigE = m_gigE;
    PacketSize::Outcome packet;
    ErrorCode capture = ErrSuccess, sized = ErrSuccess;
    uint32_t totalBytes = 0;
    // On a thread of its own, which touches nothing of the window's.
    WaitBesideEvents([&, &library = m_library, handle = m_handle] {
        if (applyPacket && gigE) {
            packet = PacketSize::Apply(library, handle, choice);
        } else if (applyPacket) {
            uint32_t packetSize = DefaultPacketSize, value = 0;
            if (library.GetUintValue(handle, "PacketSize", &value) == ErrSuccess)
                packetSize = value;
            library.NegotiatePacketSize(handle, packetSize);
        }
        capture = library.StartCapture(handle);
        if (capture == ErrSuccess)
            sized = library.GetUintValue(handle, "TotalBytesPerFrame", &totalBytes);
    });
    if (applyPacket) {
        m_packetPending = false;
        m_packetSize = packet.size;
        if (gigE)
            ShowPacketSizes(packet.minimum, packet.maximum);
    }
    if (const ErrorCode code = capture) {
        // The camera's own word for it would read as a fault of ours.
        if (code == ErrAccessDenied)
            return ReportError(tr("Another application controls this camera, so it cannot stream here"), 0);
        return ReportError(tr("Failed to start continuous capture"), code);
    }
    // Closed meanwhile: the stop that came with the close ends the capture.
    if (m_closing)
        return;
    // Left silent, a failed read would leave the window idle with no reason given.
    if (const ErrorCode code = sized)
        return ReportError(tr("Failed to talk to the camera"), code);
    if (totalBytes == 0)
        return ReportError(tr("Incorrect frame size"), 0);
    // A camera may say its frames are smaller than those it sends: the frames decide.
    totalBytes = std::max(totalBytes, m_largestFrameBytes);
    m_totalBytes = totalBytes;
    if (!m_ring->AllocateBuffers(totalBytes))
        return ReportError(tr("Failed to allocate the buffers"), ErrResources);

    m_errorLatch = false;
    if (!QueueAll())
        return;
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->streaming = true;
        m_ring->completed.clear();
    }
    m_lastFrame = std::chrono::steady_clock::now();
    m_frameInterval = {};
    m_statistics.Restart(m_lastFrame);
    m_lossesExplained = false;
    m_lossNotice->hide();
    const ErrorCode code = m_library.RunCommand(m_handle, "AcquisitionStart");
    if (code != ErrSuccess && code != ErrForbidden)
        return ReportError(tr("Some error occured when starting acquisition"), code);
    ForwardAcquisition("AcquisitionStart");
    if (m_timerId == 0)
        m_timerId = startTimer(DisplayPeriodMs, Qt::PreciseTimer);
}

bool CFinderFrame::QueueAll()
{
    for (int i = 0; i < FrameRing::Size; ++i) {
        FrameRecord* frame = &m_ring->Record(i);
        {
            // A record held for saving, or still with the library after a failed stop, stays where it is.
            std::scoped_lock lock(m_ring->Lock());
            if (m_ring->IsHeld(frame) || m_ring->IsQueued(frame))
                continue;
        }
        if (const ErrorCode code = Queue(frame)) {
            m_library.ClearFrameQueue(m_handle);
            ReportError(tr("Some error occured when enqueuing frames"), code);
            return false;
        }
    }
    return true;
}

ErrorCode CFinderFrame::Queue(FrameRecord* frame)
{
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->MarkQueued(frame);
    }
    // Without the lock: the library may complete the record on its thread before it returns.
    const ErrorCode code = m_library.QueueFrame(m_handle, frame, &FrameRing::OnFrameDone);
    if (code != ErrSuccess) {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->MarkNotQueued(frame);
    }
    return code;
}

ErrorCode CFinderFrame::QueueHeld(FrameRecord* frame)
{
    m_ring->MarkQueued(frame);
    const ErrorCode code = m_library.QueueFrame(m_handle, frame, &FrameRing::OnFrameDone);
    if (code != ErrSuccess)
        m_ring->MarkNotQueued(frame);
    return code;
}

void CFinderFrame::ForwardAcquisition(const char* command)
{
    CommandNotice notice;
    notice.kind = CommandNoticeCommandRun;
    notice.name = command;
    ForwardCommand(msg::ForwardTo::Controls, notice);
}

void CFinderFrame::StopSequence()
{
    bool started = false;
    const ErrorCode code = m_library.QueryCapture(m_handle, &started);
    if (code == ErrSuccess) {
        if (started) {
            // No frame is taken from here on: the commands wait for the camera, beside the
            // windows, and what completes meanwhile is dropped.
            {
                std::scoped_lock lock(m_ring->Lock());
                m_ring->streaming = false;
            }
            StopTimer();
            WaitBesideEvents([&library = m_library, handle = m_handle] {
                library.RunCommand(handle, "AcquisitionStop");
                library.EndCapture(handle);
                // A library may end the capture on the camera's own thread, after the call
                // returned: a read queues behind it, so that the window's next call (the
                // controls' write, their refresh) finds the camera free.
                uint32_t ignored = 0;
                library.GetUintValue(handle, "TotalBytesPerFrame", &ignored);
            });
            ForwardAcquisition("AcquisitionStop");
        }
        ClearStream();
    } else if (code == ErrUnplugged) {
        ClearStream();
        ReportError(tr("Failed to talk to the camera"), ErrUnplugged);
    }
}

void CFinderFrame::ClearStream()
{
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->streaming = false;
    }
    // Without the lock: the cancelled records come back through the callback, which drops them.
    m_library.ClearFrameQueue(m_handle);
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->completed.clear();
    }
    StopTimer();
}

void CFinderFrame::StopTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void CFinderFrame::timerEvent(QTimerEvent*)
{
    DisplayTick();
}

void CFinderFrame::DisplayTick()
{
    std::scoped_lock lock(m_ring->Lock());
    auto& completed = m_ring->completed;
    if (!m_ring->streaming) {
        completed.clear();
        return;
    }
    UpdateNoFramesNotice();
    if (completed.empty())
        return;
    // Every good frame is recorded, those the display passes over too.
    for (const FrameRecord* frame : completed) {
        if (frame->status == ErrCancelled)
            continue;
        m_statistics.CountReceived(*frame);
        if (m_recorder && frame->status == ErrSuccess)
            m_recorder->Offer(*frame);
    }
    FrameRecord* newest = completed.back();
    completed.pop_back();
    ProcessFrame(newest);
    // Older frames go straight back unshown: only the newest is worth converting.
    while (!completed.empty()) {
        FrameRecord* older = completed.back();
        completed.pop_back();
        QueueHeld(older);
    }
}

void CFinderFrame::ProcessFrame(FrameRecord* frame)
{
    if (frame->status == ErrCancelled || !m_ring->streaming)
        return;
    switch (frame->status) {
    case ErrDataMissing:
        QueueHeld(frame);
        return;
    case ErrSuccess:
        HandleGoodFrame(frame);
        return;
    case ErrBufferTooSmall:
        if (!m_resizing)
            return RestartForLargerFrames(*frame);
        // Still too small after the restart: said once, rather than a view that stays blank.
        if (!m_tooSmallReported) {
            m_tooSmallReported = true;
            ReportError(tr("Streaming error detected"), ErrBufferTooSmall);
        }
        break;
    case ErrBandwidth:
        if (!m_errorLatch) {
            m_errorLatch = true;
            msg::Post<msg::LiveErr>(this, ErrBandwidth);
            msg::Post<msg::LiveStop>(this);
            return;
        }
        break;
    default:
        break;
    }
    if (!m_errorLatch)
        QueueHeld(frame);
}

// The camera's frames outgrew the buffers, a change made elsewhere than in the controls
// window: a stop and a start read the new size and allocate for it, at least the size of the
// frame that did not fit. Once, until a frame shows.
void CFinderFrame::RestartForLargerFrames(const FrameRecord& refused)
{
    const uint64_t bytes = FrameBytes(refused.format, uint64_t(refused.width) * refused.height);
    m_largestFrameBytes =
        uint32_t(std::min<uint64_t>(std::max<uint64_t>(m_largestFrameBytes, bytes), UINT32_MAX));
    m_resizing = true;
    msg::Post<msg::LiveStop>(this);
    msg::Post<msg::LiveStart>(this);
}

void CFinderFrame::UpdateNoFramesNotice()
{
    const auto since = std::chrono::steady_clock::now() - m_lastFrame;
    const bool stopped = since > std::max<std::chrono::steady_clock::duration>(
                                     NoFramesAfter, NoFramesIntervals * m_frameInterval);
    if (stopped && m_noFrames->isHidden()) {
        const QDateTime last = QDateTime::currentDateTime().addMSecs(
            -std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
        m_noFrames->setText(tr("No frames since %1").arg(last.toString(QStringLiteral("HH:mm:ss"))));
        m_noFrames->adjustSize();
        m_noFrames->show();
    }
}

const QLabel* CFinderFrame::NoFramesNotice() const
{
    return m_noFrames && !m_noFrames->isHidden() ? m_noFrames : nullptr;
}

const QLabel* CFinderFrame::LossNotice() const
{
    return m_lossNotice && !m_lossNotice->isHidden() ? m_lossNotice : nullptr;
}

void CFinderFrame::ExplainLosses(const StreamStatistics& counted, double otherStreamsOnLink)
{
    m_lossesExplained = true;
    NetworkSetup* network = NetworkSetupOf(m_library);
    StreamDiagnosis diagnosis;
    if (!network || network->DiagnoseStream(m_handle, &diagnosis) != ErrSuccess)
        return;
    const QStringList causes = LossExplanation::Causes(diagnosis, counted, otherStreamsOnLink);
    for (const QString& cause : causes)
        qCWarning(lcStream).noquote() << windowTitle() << "loses frames:" << cause;
    // Under the line that tells of a stream that stopped, across the view.
    m_lossNotice->setText(causes.front());
    m_lossNotice->setFixedWidth(m_view->viewport()->width());
    m_lossNotice->adjustSize();
    m_lossNotice->move(0, m_noFrames->isHidden() ? 0 : m_noFrames->height());
    m_lossNotice->show();
    Host().ShowStatusMessage(causes.front());
}

void CFinderFrame::HandleGoodFrame(FrameRecord* frame)
{
    m_errorLatch = false;
    m_resizing = false;
    m_tooSmallReported = false;
    const auto now = std::chrono::steady_clock::now();
    // A gap that raised the notice is no measure of the camera's rate.
    if (m_noFrames->isHidden())
        m_frameInterval = now - m_lastFrame;
    m_lastFrame = now;
    m_noFrames->hide();
    // A mosaic wider than a byte that is to be saved is not shown that tick, as the live view
    // always did; the frame goes to the save as the camera sent it.
    const PixelFormatInfo* format = FindPixelFormat(frame->format);
    const bool keepRaw =
        m_ring->saveRequest && format && format->family == FormatFamily::Bayer && format->sampleBits > 8;
    if (m_view && isVisible() && !isMinimized() && !keepRaw) {
        // The histogram is counted on the conversion's threads as the frame is shown.
        m_view->DisplayFrame(*frame, m_histogram ? &m_histogramCounts : nullptr);
        if (m_histogram)
            m_histogram->ShowCounts(m_histogramCounts);
        m_statistics.CountShown();
    } else if (m_histogram) {
        m_histogram->UpdateHistogram(*frame);
    }
    if (m_ring->saveRequest) {
        m_ring->saveRequest = false;
        m_ring->SetHeld(frame, true);
        msg::Post<msg::LiveGrabbed>(this, frame);
    } else if (!m_errorLatch) {
        QueueHeld(frame);
    }
}

void CFinderFrame::ReturnGrabbedFrame(FrameRecord* frame)
{
    bool queueAgain = false;
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->SetHeld(frame, false);
        queueAgain = m_ring->streaming && !m_closing && !IsClosePending();
    }
    if (queueAgain)
        Queue(frame);
}

void CFinderFrame::StopActivity()
{
    m_closing = true;
    RunSequence(false);
}

void CFinderFrame::StopForGood()
{
    if (!m_closing) {
        m_closing = true;
        RunSequence(false);
    }
    StopTimer();
    CancelQueuedRecords();
}

void CFinderFrame::OnDestroy()
{
    // The main window comes back as it was before this view filled the screen.
    m_fullScreen.reset();
    StopForGood();
    if (LinkLoad* links = Host().Links())
        links->Forget(this);
    EndRecording();
    LeaveStatusFields();
    m_histogram = nullptr;
    // The main frame closes the camera now if this was its last window, which frees what a
    // refused clear left with the library.
    CChildFrame::OnDestroy();
}

void CFinderFrame::CancelQueuedRecords()
{
    // The buffers may only go once the library holds none of the records; a stop whose
    // query failed leaves them queued, so they are cancelled here whatever the stop did.
    bool queued = false;
    {
        std::scoped_lock lock(m_ring->Lock());
        m_ring->streaming = false;
        queued = m_ring->QueuedCount() > 0;
    }
    if (queued)
        m_library.ClearFrameQueue(m_handle);
}

bool CFinderFrame::CapThroughput(double bytesPerSecond)
{
    NetworkSetup* network = NetworkSetupOf(m_library);
    return network && network->CapThroughput(m_handle, bytesPerSecond) == ErrSuccess;
}

void CFinderFrame::ShareLink()
{
    LinkLoad* links = Host().Links();
    if (!links || m_link.name.empty())
        return;
    const LinkLoad::Sum sum = links->On(m_link.name);
    const int capped = links->Share(m_link.name);
    Host().ShowStatusMessage(tr("%1 of the %2 cameras on %3 capped at %4 MB/s each")
                                 .arg(capped)
                                 .arg(sum.streams)
                                 .arg(QString::fromStdString(m_link.name))
                                 .arg(LinkLoad::BytesPerSecond(sum.linkMbps) * LinkLoad::UsableShare /
                                          std::max(1, sum.streams) / 1e6,
                                      0, 'f', 1));
}

void CFinderFrame::ChoosePacketSize(uint32_t choice)
{
    m_packetChoice = choice;
    m_packetPending = true;
    // A stream channel takes a new packet size only while it is idle.
    if (IsStreaming()) {
        RunSequence(false);
        RunSequence(true);
    }
}

void CFinderFrame::ShowPacketSizes(uint32_t minimum, uint32_t maximum)
{
    if (!m_packetMenu)
        return;
    m_packetMenu->clear();
    const auto add = [this](const QString& text, uint32_t choice) {
        QAction* item = m_packetMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(choice == m_packetChoice);
        item->setData(choice);
        connect(item, &QAction::triggered, this, [this, choice] { ChoosePacketSize(choice); });
    };
    add(tr("Largest the network carries"), PacketSize::Largest);
    m_packetMenu->addSeparator();
    for (const uint32_t size : PacketSize::Offered(minimum, maximum))
        add(tr("%1 bytes").arg(size), size);
    m_packetMenu->setEnabled(true);
}

QPoint CFinderFrame::NewPosition(const QMdiArea& area) const
{
    return ChildPlacement::Centred(area.viewport()->size(), size());
}

bool CFinderFrame::AllowsHighGains()
{
    uint32_t sensorBits = DefaultSensorBits, value = 0;
    if (m_library.GetUintValue(m_handle, "SensorBits", &value) == ErrSuccess)
        sensorBits = value;
    return sensorBits == HighGainSensorBits;
}

void CFinderFrame::PrepareContextMenu()
{
    // While a recording writes its last frames, it cannot be stopped, nor a new one started.
    const bool recording = IsRecording();
    m_contextMenu->Update({AllowsHighGains(), recording, !m_recorder});
}

void CFinderFrame::ShowContextMenu(const QPoint& globalPos)
{
    if (!m_contextMenu)
        return;
    PrepareContextMenu();
    m_contextMenu->Menu()->popup(globalPos);
}

void CFinderFrame::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_view && m_view->geometry().contains(event->pos()))
        return ShowContextMenu(event->globalPos());
    CChildFrame::contextMenuEvent(event);
}

void CFinderFrame::ScaleTo(double factor)
{
    if (isMaximized())
        showNormal();
    FitToClient(uint32_t(std::ceil(m_width * factor)), uint32_t(std::ceil(m_height * factor)));
}

void CFinderFrame::FitToClient(uint32_t width, uint32_t height)
{
    // The smallest size the user can drag to never overrides a size the program asks for.
    setMinimumSize(0, 0);
    // The size is in camera pixels, each shown on one device pixel.
    const qreal ratio = devicePixelRatioF();
    FitClientArea(int(std::ceil(width / ratio)), int(std::ceil(height / ratio)));
    setMinimumSize(std::min(MinimumWidth, this->width()), std::min(MinimumHeight, this->height()));
}

void CFinderFrame::UpdateStatistics()
{
    // An ended window waits for its deletion, which a box open at the time defers.
    if (!m_view || IsDestroyed())
        return;
    StreamStatistics stream;
    const bool counted = m_library.GetStreamStatistics(m_handle, &stream) == ErrSuccess;
    LiveStatistics::Sample sample =
        m_statistics.TakeSample(std::chrono::steady_clock::now(), counted ? &stream : nullptr);
    if (m_recorder) {
        if (counted)
            m_recorder->CountStream(stream);
        sample.recorderDropped = m_recordingProgress.dropped;
    }
    sample.packetSize = m_gigE ? m_packetSize : 0;
    double others = 0;
    if (LinkLoad* links = Host().Links(); links && m_gigE && !m_link.name.empty()) {
        links->Report(this, {m_link.name, m_link.speedMbps, sample.megabytesPerSecond * 1e6,
                             [this](double bytesPerSecond) { return CapThroughput(bytesPerSecond); }});
        const LinkLoad::Sum sum = links->On(m_link.name);
        others = sum.bytesPerSecond - sample.megabytesPerSecond * 1e6;
        if (sum.streams > 1) {
            const QString name = QString::fromStdString(m_link.name);
            const QString sent = QString::number(sum.bytesPerSecond / 1e6, 'f', 1);
            sample.link = sum.linkMbps > 0
                              ? tr("%1: %2 streams, %3 of %4 MB/s")
                                    .arg(name)
                                    .arg(sum.streams)
                                    .arg(sent)
                                    .arg(LinkLoad::BytesPerSecond(sum.linkMbps) / 1e6, 0, 'f', 1)
                              : tr("%1: %2 streams, %3 MB/s").arg(name).arg(sum.streams).arg(sent);
        }
        m_shareLink->setEnabled(sum.streams > 1 && sum.linkMbps > 0);
    }
    if (counted && !m_lossesExplained && stream.incomplete + stream.lost > 0)
        ExplainLosses(stream, others);
    m_statisticsText = LiveStatistics::Text(sample);
    m_view->SetFooter(m_contextMenu->ShowsStatistics() ? m_statisticsText : QString());
    m_statisticsInStatusBar = OwnsStatusFields();
    if (m_statisticsInStatusBar)
        Host().SetStatusField(FrameHost::StatusField::Statistics, m_statisticsText);
}

void CFinderFrame::ShowStatistics(bool shown)
{
    m_view->SetFooter(shown ? m_statisticsText : QString());
}

void CFinderFrame::SetFullScreen(bool on)
{
    if (on && !m_fullScreen)
        m_fullScreen = std::make_unique<FullScreenMode>(*this);
    else if (!on)
        m_fullScreen.reset();
    m_contextMenu->ShowFullScreen(on);
}

void CFinderFrame::ShowPointer()
{
    if (!m_view)
        return;
    const QString text = m_view->PointerText();
    // Another window's pointer text is left alone while this view has none.
    if (text.isEmpty() && !m_pointerInStatusBar)
        return;
    m_pointerInStatusBar = !text.isEmpty();
    Host().SetStatusField(FrameHost::StatusField::Pixel, text);
}

bool CFinderFrame::OwnsStatusFields() const
{
    const QMdiArea* area = mdiArea();
    const QMdiSubWindow* active = area ? area->currentSubWindow() : nullptr;
    if (active == this)
        return true;
    // With another kind of window active, the live window activated last keeps the field.
    return m_statisticsInStatusBar && !qobject_cast<const CFinderFrame*>(active);
}

void CFinderFrame::LeaveStatusFields()
{
    if (m_statisticsInStatusBar)
        Host().SetStatusField(FrameHost::StatusField::Statistics, QString());
    if (m_pointerInStatusBar)
        Host().SetStatusField(FrameHost::StatusField::Pixel, QString());
    m_statisticsInStatusBar = m_pointerInStatusBar = false;
}
