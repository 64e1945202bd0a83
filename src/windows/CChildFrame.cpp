/*
 * Gives a camera's windows their common life inside the main window's MDI area: title, placement,
 * sizing, messages to the host and closing. A derived window sets its content and size, then
 * ShowAndActivate places and shows it. Closing by request, by a postponed request or by the
 * window's own close event ends in DestroyWindow, which tells the host once and defers deletion.
 * The busy, pending and destroyed flags decide when that happens.
 */
#include "windows/CChildFrame.h"

#include "core/FrameHost.h"
#include "core/Messages.h"
#include "core/Translated.h"
#include "windows/ChildPlacement.h"
#include "windows/DialogUnits.h"
#include "windows/MdiKeys.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QMdiArea>
#include <QToolTip>

namespace {
// How much smaller than the main area a fitted frame stays, in each direction.
constexpr int FitMargin = 25;

// The smaller of a request and a limit, compared as unsigned: a negative limit leaves the request.
int ClampUnsigned(int request, int limit)
{
    // A limit of -5 becomes 4294967291 as unsigned, so a request of 640 stays 640; with a limit of
    // 500 it becomes 500.
    return static_cast<unsigned>(request) < static_cast<unsigned>(limit) ? request : limit;
}
} // namespace

CChildFrame::CChildFrame(FrameHost& host, const camlib::CameraDescription& description, ChildKind kind,
                         Qt::WindowFlags flags)
    : m_host(host), m_description(description), m_kind(kind)
{
    // Deletion is left to DestroyWindow, so Qt must not delete the window on close by itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    LeaveCloseKeyToMainWindow(*this);
    connect(this, &QMdiSubWindow::aboutToActivate, this, &CChildFrame::OnAboutToActivate);
    if (flags)
        setWindowFlags(flags);
    setWindowTitle(Title(description, kind));
    // Without an area the window stays outside any, which is why later code tests mdiArea() before
    // using it.
    if (QMdiArea* area = m_host.MdiArea())
        area->addSubWindow(this);
}

CChildFrame::~CChildFrame() = default;

// The lengths are capped at the field sizes, so a text that fills its field without a terminating
// zero is not read past the end. The three parts are filled in by one arg call, so a "%1" inside a
// camera's name stays as it is.
QString CChildFrame::Title(const camlib::CameraDescription& description, ChildKind kind)
{
    // Cameras' texts come as UTF-8.
    const auto serial = QString::fromUtf8(
        description.serialNumber, qstrnlen(description.serialNumber, sizeof description.serialNumber));
    const auto name = QString::fromUtf8(description.displayName,
                                        qstrnlen(description.displayName, sizeof description.displayName));
    return QStringLiteral("%1 (%2) %3").arg(serial, name, Translated(TitleSuffix(kind)));
}

void CChildFrame::ShowAndActivate(const QIcon& icon)
{
    setWindowIcon(icon);
    // The area placed the window when it joined, before it had its size: place it now.
    if (const QMdiArea* area = mdiArea())
        move(NewPosition(*area));
    show();
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    update();
}

QPoint CChildFrame::NewPosition(const QMdiArea& area) const
{
    std::vector<QPoint> taken;
    // Windows that are no camera's (the camera list) stay uncovered where there is room.
    std::vector<QRect> keptClear;
    // Hidden windows do not count, so one that awaits deletion gives up its place at once.
    for (const QMdiSubWindow* other : area.subWindowList()) {
        if (other == this || !other->isVisible())
            continue;
        taken.push_back(other->pos());
        if (!qobject_cast<const CChildFrame*>(other))
            keptClear.push_back(other->geometry());
    }
    return ChildPlacement::Cascaded(area.viewport()->size(), size(), taken, ChildPlacement::Step(*this),
                                    keptClear);
}

void CChildFrame::OnAboutToActivate()
{
    // After the host has been told of the destruction, it must not hear that the same window
    // became active.
    if (m_destroyed)
        return;
    msg::Send(m_host.MessageTarget(), msg::ChildEvent::Activated(UniqueId()));
    setFocus();
}

// While busy, the window only stops its activity and remembers the request, because the code that
// made it busy still uses it. BusyScope clears the flag and then calls CloseIfPending, which does
// the closing.
void CChildFrame::RequestClose()
{
    if (m_busy) {
        StopActivity();
        m_closePending = true;
        return;
    }
    DestroyWindow();
}

void CChildFrame::SetBusy(bool on)
{
    m_busy = on;
}

void CChildFrame::CloseIfPending()
{
    if (m_closePending)
        DestroyWindow();
}

// The limit leaves room for the frame and the margin: in an area 1000 wide with 4 pixels of frame
// on each side it is 1000 - 8 - 25 = 967, so a request of 1280 gives a window 975 wide.
void CChildFrame::FitClientArea(int width, int height)
{
    QMdiArea* area = m_host.MdiArea();
    if (!area)
        return;
    // The style is applied first, since the margins read next depend on it.
    ensurePolished();
    const QMargins frame = contentsMargins();
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize client = area->viewport()->size();
    const int w = ClampUnsigned(width, client.width() - frameWidth - FitMargin);
    const int h = ClampUnsigned(height, client.height() - frameHeight - FitMargin);
    resize(w + frameWidth, h + frameHeight);
}

// The given size is a minimum in each direction, enlarged where the form's controls reach further.
// The form must already be set with setWidget, or its controls are not considered.
void CChildFrame::FixFrameSize(int width, int height)
{
    ensurePolished();
    QSize size = DialogUnits(*this).Grown(width, height);
    if (const QWidget* form = widget()) {
        const QRect controls = form->childrenRect();
        const QMargins frame = contentsMargins();
        // QRect::right() is the last pixel inside, hence the + 1: controls ending at 599 with 4
        // pixels of frame on each side need 608.
        size = size.expandedTo(QSize(controls.right() + 1 + frame.left() + frame.right(),
                                     controls.bottom() + 1 + frame.top() + frame.bottom()));
    }
    setFixedSize(size);
}

camlib::CameraHandle CChildFrame::GetCameraHandle()
{
    // The query lives on the stack and its answer is read straight after, so it has to be sent,
    // not posted.
    msg::CommandGetHandle query(UniqueId());
    msg::Send(m_host.MessageTarget(), query);
    return query.Handle();
}

qintptr CChildFrame::ForwardCommand(msg::ForwardTo target, CommandNotice& notice)
{
    // Overwrites whatever id the caller put in the notice, so the receiver sees this window as the
    // sender.
    notice.uniqueId = UniqueId();
    return msg::Send<msg::CommandForwarding>(m_host.MessageTarget(), target, notice);
}

void CChildFrame::ReportError(const QString& text, uint32_t code)
{
    msg::Post<msg::ErrorReport>(m_host.MessageTarget(), text, code);
}

void CChildFrame::ReportWarning(const QString& text)
{
    msg::Post<msg::WarningReport>(m_host.MessageTarget(), text);
}

void CChildFrame::OnForwardedCommand(const CommandNotice&)
{
}

void CChildFrame::DestroyWindow()
{
    if (m_destroyed)
        return;
    // Set before OnDestroy, so a close triggered from within it returns at once instead of
    // notifying twice.
    m_destroyed = true;
    OnDestroy();
    hide();
    // Deferred because callers further up the stack, such as closeEvent, are still running in this
    // object.
    deleteLater();
}

// The message carries the window's pointer while the object is still whole. An override has to
// call this one too, or the host is not told.
void CChildFrame::OnDestroy()
{
    msg::Send(m_host.MessageTarget(), msg::ChildEvent::Destroyed(this));
}

bool CChildFrame::event(QEvent* event)
{
    // The base class goes first, so that a caption button can show its own tip before the
    // visibility test below.
    const bool handled = QMdiSubWindow::event(event);
    // A small window's caption cuts its title: the whole title is the tip of the caption, where
    // no caption button has a tip of its own.
    if (event->type() == QEvent::ToolTip && !QToolTip::isVisible()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRect caption(0, 0, width(), contentsMargins().top());
        if (caption.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), windowTitle(), this, caption);
            return true;
        }
    }
    return handled;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The window goes through DestroyWindow so that OnDestroy runs exactly once.
    event->ignore();
    // The event was ignored so that Qt does not close the window itself; hiding and deletion
    // follow from here.
    DestroyWindow();
}
