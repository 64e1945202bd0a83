/*
 * Keeps a tree of the connected cameras under one "Host" item and turns clicks, keys and menu
 * choices into messages posted for the selected camera. The library announces plugging and
 * unplugging on a thread of its own: OnLink() passes the notice through m_relay, and event() acts
 * on it in the window's thread, where the tree may be changed. Items carry their camera's id in
 * ItemIdRole, by which the methods find them again. For GigE cameras a timer renews the warning
 * mark, and the context menu leads to the IP dialog.
 */
#include "discovery/CListFrame.h"

#include "core/ActionCodes.h"
#include "core/FrameHost.h"
#include "core/KeepForLibrary.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/Translated.h"
#include "core/WaitBesideEvents.h"
#include "core/WaitCursor.h"
#include "discovery/CIpConfigDlg.h"
#include "discovery/NetworkWords.h"
#include "windows/CInfoView.h"
#include "windows/DialogUnits.h"
#include "windows/MdiKeys.h"
#include "windows/WindowKinds.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <vector>

namespace {
constexpr int ItemIdRole = Qt::UserRole;
// Set on the item of a camera this host cannot reach.
constexpr int UnreachableRole = Qt::UserRole + 1;
constexpr uint32_t MaxListed = 50;
// How often the marks follow the cameras' addresses and the host's interfaces.
constexpr int ReachabilityPeriodMs = 2000;

struct ToolButton {
    uint32_t command;
    const char* icon;
    const char* tip;
};
// After a button for each kind of window, in the table's order.
constexpr ToolButton OtherButtons[] = {
    {ID_CAMERA_BY_ADDRESS, ":/icons/address.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Seek a camera by using its IP address")},
    {ID_CAMERA_EXPORT, ":/icons/export.svg",
     QT_TRANSLATE_NOOP("Vistrel", "Export the camera setup to a text file")},
    {ID_CAMERA_LOAD, ":/icons/load.svg", QT_TRANSLATE_NOOP("Vistrel", "Load the camera's setup from a file")},
};

// Cameras' texts come as UTF-8.
QString FixedText(const char* text, size_t span)
{
    // The length stops at the first NUL or at `span`, so a field filled to its last byte without a
    // NUL is not read beyond its end.
    return QString::fromUtf8(text, static_cast<qsizetype>(qstrnlen(text, span)));
}
} // namespace

std::unique_ptr<CListFrame> CListFrame::Open(camlib::CameraLibrary& library, FrameHost& host)
{
    QMdiArea* area = host.MdiArea();
    return area ? std::unique_ptr<CListFrame>(new CListFrame(library, host, *area)) : nullptr;
}

CListFrame::CListFrame(camlib::CameraLibrary& library, FrameHost& host, QMdiArea& area)
    : m_library(library), m_host(host), m_relay(std::make_unique<MessageRelay>(this))
{
    LeaveCloseKeyToMainWindow(*this);
    // The listeners are added before the first listing, so a camera plugged in between is not
    // missed; one that arrives both ways is dropped by OnPlugged(). The context handed over is the
    // relay, not the frame, and it has to outlive the registration.
    m_library.AddLinkListener(&CListFrame::OnLink, camlib::LinkPlugged, m_relay.get());
    m_library.AddLinkListener(&CListFrame::OnLink, camlib::LinkUnplugged, m_relay.get());
    m_listening = true;

    // A caption and nothing else: the list stays for the program's whole run.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(tr("Cameras"));
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(client);
    m_toolBar->setObjectName(QStringLiteral("4107"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setContentsMargins(2, 0, 0, 0);
    // Every button fits in the list's fixed width, none hidden behind an overflow arrow.
    m_toolBar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; } QToolButton { padding: 1px; }"));
    BuildToolBar();
    // The arrow that shows when the buttons do not fit.
    if (auto* more = m_toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More buttons"));
    m_tree = new QTreeWidget(client);
    m_tree->setObjectName(QStringLiteral("4106"));
    m_tree->setHeaderHidden(true);
    m_tree->setAccessibleName(tr("Cameras"));
    m_tree->setRootIsDecorated(true);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree, 1);
    setWidget(client);
    area.addSubWindow(this);
    // Its size in the default font; a larger one shows as much of the cameras' names.
    setFixedSize(DialogUnits(*this).Grown(FrameWidth, FrameHeight));

    m_root = new QTreeWidgetItem(m_tree, {tr("Host")});
    // "Host" carries the id that stands for no camera, so RequestAction() refuses it like an empty
    // selection.
    m_root->setData(0, ItemIdRole, NoCameraMarker);
    ListInitialCameras();
    connect(this, &QMdiSubWindow::aboutToActivate, m_tree, qOverload<>(&QWidget::setFocus));
    // Tool tip events go to the viewport, not to the tree widget itself, so the filter sits there.
    m_tree->viewport()->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CListFrame::ShowContextMenu);
    // A double click on a camera opens its live view; on "Host" it folds the tree as ever.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item != m_root)
            RequestAction(ID_CAMERA_LIVE);
    });
    // So does Return, which folds "Host".
    auto* open = new QAction(m_tree);
    // Key_Return is the main key and Key_Enter the one on the keypad. With the widget context they
    // act while the tree has the focus and stay free for other windows.
    open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    open->setShortcutContext(Qt::WidgetShortcut);
    m_tree->addAction(open);
    connect(open, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* item = m_tree->currentItem(); item == m_root)
            item->setExpanded(!item->isExpanded());
        else if (item)
            RequestAction(ID_CAMERA_LIVE);
    });
    m_ipConfigAction = new QAction(tr("IP configuration..."), this);
    m_ipConfigAction->setStatusTip(tr("Set the selected GigE Vision camera's IP address"));
    // Works on the current item, which ShowContextMenu() has set to the camera under the pointer
    // before it offers this action.
    connect(m_ipConfigAction, &QAction::triggered, this, [this] {
        if (const QTreeWidgetItem* item = m_tree->currentItem(); item && item != m_root)
            ShowIpConfiguration(item->data(0, ItemIdRole).toUInt());
    });
    // Without network setup PlaceOf() has no answer and no mark could change, so no timer is
    // started.
    if (camlib::NetworkSetupOf(m_library)) {
        auto* reachability = new QTimer(this);
        connect(reachability, &QTimer::timeout, this, &CListFrame::UpdateReachability);
        reachability->start(ReachabilityPeriodMs);
    }
    m_tree->setFocus();
}

CListFrame::~CListFrame()
{
    // The relay is closed first, as OnLink() can still be called until the listeners are gone.
    m_relay->Close();
    if (!m_listening)
        return;
    // Both removals are tried and their results kept apart; joined in one && expression, a refusal
    // of the first would skip the second.
    const bool plugged =
        m_library.RemoveLinkListener(&CListFrame::OnLink, camlib::LinkPlugged) == camlib::ErrSuccess;
    const bool unplugged =
        m_library.RemoveLinkListener(&CListFrame::OnLink, camlib::LinkUnplugged) == camlib::ErrSuccess;
    // A library that refuses to drop a listener may still call it, so its context stays.
    if (!plugged || !unplugged)
        KeepForLibrary(std::move(m_relay));
}

void CListFrame::BuildToolBar()
{
    std::vector<ToolButton> buttons;
    for (const WindowKindRow& row : WindowKinds)
        buttons.push_back({row.action, row.icon, row.toolTip});
    buttons.insert(buttons.end(), std::begin(OtherButtons), std::end(OtherButtons));
    for (const ToolButton& button : buttons) {
        QAction* action =
            m_toolBar->addAction(QIcon(QString::fromLatin1(button.icon)), Translated(button.tip));
        action->setStatusTip(Translated(button.tip));
        action->setData(button.command);
        // Copied for the lambda, which runs long after `button` and the local vector are gone.
        const uint32_t command = button.command;
        // Seeking an address needs no selected camera, so this button bypasses RequestAction(),
        // which would refuse. Its action is kept for the context menu's use on "Host" or empty
        // space.
        if (command == ID_CAMERA_BY_ADDRESS) {
            m_lookUpAction = action;
            connect(action, &QAction::triggered, this, &CListFrame::LookUpByAddress);
        } else {
            connect(action, &QAction::triggered, this, [this, command] { RequestAction(command); });
        }
    }
}

// popup() returns at once, so the caller gets the menu while it is open. The menu deletes itself
// when closed, and the actions in it belong to others and outlive it.
QMenu* CListFrame::ShowContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = m_tree->itemAt(position);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (item && item != m_root) {
        // The actions work on the current item, and a right click need not have changed it, so the
        // item clicked is made current first.
        m_tree->setCurrentItem(item);
        menu->addActions(m_toolBar->actions());
        if (const auto place = PlaceOf(item->data(0, ItemIdRole).toUInt()); place && place->gigE) {
            menu->addSeparator();
            menu->addAction(m_ipConfigAction);
        }
    } else {
        menu->addAction(m_lookUpAction);
    }
    menu->popup(m_tree->viewport()->mapToGlobal(position));
    return menu;
}

void CListFrame::ListInitialCameras()
{
    std::array<camlib::CameraListEntry, MaxListed> entries{};
    uint32_t connected = 0;
    const uint32_t filled = m_library.ListCameras(entries.data(), MaxListed, &connected);
    // Entries are taken over only when the library filled in as many as it says are connected.
    // With 3 connected and 3 filled the loop runs three times; if the counts differ, the tree is
    // left as it is.
    if (connected != filled)
        return;
    for (uint32_t i = 0; i < filled && i < MaxListed; ++i) {
        const auto& entry = entries[i];
        AppendCamera(entry.uniqueId, entry.serialNumber, sizeof entry.serialNumber, entry.displayName,
                     sizeof entry.displayName);
    }
    if (m_root->childCount() > 0)
        m_tree->setCurrentItem(m_root->child(0));
    m_root->setExpanded(true);
}

void CListFrame::AppendCamera(uint32_t uniqueId, const char* serial, size_t serialSpan, const char* name,
                              size_t nameSpan)
{
    // Serial 123 and name Cam give "123 (Cam)". The same text serves as the camera's name in the
    // IP dialog's title and as the first line of its tool tip.
    const QString text = FixedText(serial, serialSpan) + QStringLiteral(" (") + FixedText(name, nameSpan) +
                         QStringLiteral(")");
    auto* item = new QTreeWidgetItem(m_root, {text});
    item->setData(0, ItemIdRole, uniqueId);
    // Has to follow setData(), as the id is read back from the item.
    MarkReachability(item);
}

std::optional<camlib::CameraPlace> CListFrame::PlaceOf(uint32_t uniqueId)
{
    camlib::NetworkSetup* network = camlib::NetworkSetupOf(m_library);
    camlib::CameraPlace place;
    // No network setup and a camera that cannot be located both give an empty result, which
    // callers treat as not known rather than as unreachable.
    if (!network || network->LocateCamera(uniqueId, &place) != camlib::ErrSuccess)
        return std::nullopt;
    return place;
}

void CListFrame::MarkReachability(QTreeWidgetItem* item)
{
    const auto place = PlaceOf(item->data(0, ItemIdRole).toUInt());
    const bool unreachable = place && place->gigE && !place->reachable;
    // A new item has no value under this role, which reads as false, so an item is touched only
    // when its mark changes and not on each tick of the timer.
    if (unreachable == item->data(0, UnreachableRole).toBool())
        return;
    item->setData(0, UnreachableRole, unreachable);
    item->setIcon(0, unreachable ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
}

void CListFrame::UpdateReachability()
{
    for (int i = 0; m_root && i < m_root->childCount(); ++i)
        MarkReachability(m_root->child(i));
}

bool CListFrame::IsMarkedUnreachable(uint32_t uniqueId) const
{
    const QTreeWidgetItem* item = m_root ? FindCamera(uniqueId) : nullptr;
    return item && item->data(0, UnreachableRole).toBool();
}

bool CListFrame::ShowIpConfiguration(uint32_t uniqueId)
{
    camlib::NetworkSetup* network = camlib::NetworkSetupOf(m_library);
    const QTreeWidgetItem* item = FindCamera(uniqueId);
    const auto place = PlaceOf(uniqueId);
    if (!network || !item || !place || !place->gigE)
        return false;
    // The dialog is not kept here, as it deletes itself when closed. It is also the context of the
    // timer below, so Load() is not called if it is gone by then.
    auto* dialog = new CIpConfigDlg(*network, m_host, uniqueId, item->text(0), window());
    dialog->setObjectName(QStringLiteral("ipConfiguration"));
    dialog->show();
    // Once it shows: its questions to the camera keep the windows going meanwhile.
    QTimer::singleShot(0, dialog, &CIpConfigDlg::Load);
    return true;
}

QTreeWidgetItem* CListFrame::FindCamera(uint32_t uniqueId) const
{
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem* child = m_root->child(i);
        if (child->data(0, ItemIdRole).toUInt() == uniqueId)
            return child;
    }
    return nullptr;
}

void CListFrame::SelectCamera(uint32_t uniqueId)
{
    if (QTreeWidgetItem* item = m_root ? FindCamera(uniqueId) : nullptr)
        m_tree->setCurrentItem(item);
}

void CListFrame::OnLink(void* context, uint32_t, uint32_t kind, uint32_t uniqueId)
{
    // A library thread: hand the notice to the window thread and touch nothing else.
    static_cast<MessageRelay*>(context)->Post<msg::OrvixCameraEvent>(kind, uniqueId);
}

bool CListFrame::event(QEvent* event)
{
    // From() gives null for other events, which go on to the base class. A link notice ends here,
    // whatever its kind.
    const auto* link = msg::OrvixCameraEvent::From(event);
    if (!link)
        return QMdiSubWindow::event(event);
    if (link->Kind() == camlib::LinkPlugged)
        OnPlugged(link->UniqueId());
    else if (link->Kind() == camlib::LinkUnplugged)
        OnUnplugged(link->UniqueId());
    return true;
}

bool CListFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tree || watched != m_tree->viewport() || event->type() != QEvent::ToolTip)
        return QMdiSubWindow::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = m_tree->itemAt(help->pos());
    const QString tip = ToolTipFor(item);
    // An empty tip stands for "Host" or empty space. Otherwise the item's rectangle goes along, so
    // the tip closes when the pointer leaves that row.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_tree->viewport(), m_tree->visualItemRect(item));
    return true;
}

QString CListFrame::ToolTipFor(const QTreeWidgetItem* item)
{
    if (!item || item == m_root)
        return {};
    const uint32_t uniqueId = item->data(0, ItemIdRole).toUInt();
    QStringList lines{item->text(0)};
    camlib::CameraDescription description{};
    if (m_library.DescribeCamera(uniqueId, &description, sizeof description) == camlib::ErrSuccess)
        lines << tr("Interface: ") + CInfoView::InterfaceText(description.interfaceType);
    // The address the library reports now comes first. The one kept by LookUpByAddress() is used
    // when there is none, for cameras not located as GigE.
    const auto place = PlaceOf(uniqueId);
    if (place && place->gigE)
        lines << tr("IP address: ") + Dotted(place->address);
    else if (const auto found = m_addresses.find(uniqueId); found != m_addresses.end())
        lines << tr("IP address: ") + Dotted(found->second);
    if (place && place->gigE && !place->reachable)
        lines << UnreachableText(*place)
              << tr("\"IP configuration...\" in its menu gives it an address here.");
    const FrameHost::CameraUse use = m_host.UseOf(uniqueId);
    QString state = !use.open ? tr("closed") : use.readOnly ? tr("open, read-only") : tr("open");
    if (use.streaming)
        state += tr(", streaming");
    lines << tr("State: ") + state;
    return lines.join(QLatin1Char('\n'));
}

void CListFrame::OnPlugged(uint32_t uniqueId)
{
    // A camera found by the first listing can also be announced by a notice, so an id already in
    // the tree is ignored.
    if (!m_root || FindCamera(uniqueId))
        return;
    camlib::CameraDescription description{};
    if (m_library.DescribeCamera(uniqueId, &description, sizeof description) != camlib::ErrSuccess)
        return;
    AppendCamera(uniqueId, description.serialNumber, sizeof description.serialNumber, description.displayName,
                 sizeof description.displayName);
    m_root->setExpanded(true);
    // This completes a lookup whose camera was not yet listed. The marker is reset so that
    // plugging the camera in again later does not take over the selection.
    if (uniqueId == m_foundByAddress) {
        m_tree->setCurrentItem(FindCamera(uniqueId));
        m_foundByAddress = NoCameraMarker;
    }
}

void CListFrame::OnUnplugged(uint32_t uniqueId)
{
    if (!m_root || m_root->childCount() == 0)
        return;
    if (QTreeWidgetItem* item = FindCamera(uniqueId)) {
        // Asked before the deletion, after which the pointer is no longer valid and the tree has
        // moved its current item.
        const bool wasSelected = m_tree->currentItem() == item;
        delete item;
        if (wasSelected)
            m_tree->setCurrentItem(m_root->childCount() > 0 ? m_root->child(0) : nullptr);
    }
    msg::Post<msg::CameraRemoval>(m_host.MessageTarget(), uniqueId);
}

void CListFrame::RequestAction(uint32_t action)
{
    const QTreeWidgetItem* selected = m_tree->currentItem();
    const uint32_t uniqueId = selected ? selected->data(0, ItemIdRole).toUInt() : NoCameraMarker;
    // Nothing selected and "Host" selected end in the same message, the first by the null test and
    // the second by its id.
    if (!selected || uniqueId == NoCameraMarker) {
        msg::Post<msg::ErrorReport>(m_host.MessageTarget(), tr("You must select a camera first."), 0);
        return;
    }
    msg::Post<msg::CameraAction>(m_host.MessageTarget(), uniqueId, action);
}

void CListFrame::LookUpByAddress()
{
    uint32_t address = 0;
    if (!m_host.GetPrompts().AskAddress(this, &address) || address == 0)
        return;
    WaitCursor wait;
    // A silent address keeps the lookup waiting for a second.
    camlib::CameraListEntry entry{};
    camlib::ErrorCode code = camlib::ErrSuccess;
    WaitBesideEvents([&] { code = m_library.DescribeCameraAt(address, &entry, nullptr); });
    if (code != camlib::ErrSuccess) {
        msg::Post<msg::ErrorReport>(m_host.MessageTarget(), tr("Sorry, no such camera was detected."), 0);
        return;
    }
    // Kept so that ToolTipFor() can show it when PlaceOf() yields no GigE address; a later lookup
    // of the same camera replaces it.
    m_addresses[entry.uniqueId] = address;
    // The user sought this camera: select it, now or once its plug notice lists it.
    if (QTreeWidgetItem* item = FindCamera(entry.uniqueId))
        m_tree->setCurrentItem(item);
    else
        m_foundByAddress = entry.uniqueId;
}
