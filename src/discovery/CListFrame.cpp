#include "discovery/CListFrame.h"

#include "core/ActionCodes.h"
#include "core/FrameHost.h"
#include "core/KeepForLibrary.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WaitCursor.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiArea>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {
constexpr int ItemIdRole = Qt::UserRole;
constexpr uint32_t MaxListed = 50;

struct ToolButton {
    uint32_t command;
    const char* icon;
    const char* tip;
};
constexpr ToolButton ToolButtons[] = {
    {ID_CAMERA_INFO, ":/icons/info.svg", "Show camera's info"},
    {ID_CAMERA_CONTROLS, ":/icons/controls.svg", "Show camera's attributes"},
    {ID_CAMERA_LIVE, ":/icons/live.svg", "Show live view from the camera"},
    {ID_CAMERA_HISTOGRAM, ":/icons/histogram.svg", "Show camera's histogram"},
    {ID_CAMERA_EVENTS, ":/icons/events.svg", "Show camera's events"},
    {ID_CAMERA_SERIAL, ":/icons/serial.svg", "Access the camera's serial port"},
    {ID_CAMERA_BY_ADDRESS, ":/icons/address.svg", "Seek a camera by using its IP address"},
    {ID_CAMERA_EXPORT, ":/icons/export.svg", "Export the camera setup to a text file"},
    {ID_CAMERA_LOAD, ":/icons/load.svg", "Load the camera's setup from a file"},
};

QString FixedText(const char* text, size_t span)
{
    return QString::fromLatin1(text, static_cast<qsizetype>(qstrnlen(text, span)));
}
} // namespace

CListFrame::CListFrame(camlib::CameraLibrary& library, FrameHost& host, QWidget* parent)
    : QMdiSubWindow(parent), m_library(library), m_host(host), m_relay(std::make_unique<MessageRelay>(this))
{
}

CListFrame::~CListFrame()
{
    m_relay->Close();
    if (!m_listening)
        return;
    const bool plugged =
        m_library.RemoveLinkListener(&CListFrame::OnLink, camlib::LinkPlugged) == camlib::ErrSuccess;
    const bool unplugged =
        m_library.RemoveLinkListener(&CListFrame::OnLink, camlib::LinkUnplugged) == camlib::ErrSuccess;
    // A library that refuses to drop a listener may still call it, so its context stays.
    if (!plugged || !unplugged)
        KeepForLibrary(std::move(m_relay));
}

bool CListFrame::Create(QMdiArea* area)
{
    if (!area)
        return false;
    m_library.AddLinkListener(&CListFrame::OnLink, camlib::LinkPlugged, m_relay.get());
    m_library.AddLinkListener(&CListFrame::OnLink, camlib::LinkUnplugged, m_relay.get());
    m_listening = true;

    // A caption and nothing else: the list stays for the program's whole run.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Cameras"));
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
    m_tree = new QTreeWidget(client);
    m_tree->setObjectName(QStringLiteral("4106"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree, 1);
    setWidget(client);
    area->addSubWindow(this);
    setFixedSize(FrameWidth, FrameHeight);

    m_root = new QTreeWidgetItem(m_tree, {QStringLiteral("Host")});
    m_root->setData(0, ItemIdRole, NoCameraMarker);
    ListInitialCameras();
    connect(this, &QMdiSubWindow::aboutToActivate, m_tree, qOverload<>(&QWidget::setFocus));
    m_tree->setFocus();
    return true;
}

void CListFrame::BuildToolBar()
{
    for (const ToolButton& button : ToolButtons) {
        QAction* action =
            m_toolBar->addAction(QIcon(QString::fromLatin1(button.icon)), QString::fromLatin1(button.tip));
        action->setStatusTip(QString::fromLatin1(button.tip));
        action->setData(button.command);
        const uint32_t command = button.command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (command == ID_CAMERA_BY_ADDRESS)
                LookUpByAddress();
            else
                RequestAction(command);
        });
    }
}

void CListFrame::ListInitialCameras()
{
    std::array<camlib::CameraListEntry, MaxListed> entries{};
    uint32_t connected = 0;
    const uint32_t filled = m_library.ListCameras(entries.data(), MaxListed, &connected);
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
    const QString text = FixedText(serial, serialSpan) + QStringLiteral(" (") + FixedText(name, nameSpan) +
                         QStringLiteral(")");
    auto* item = new QTreeWidgetItem(m_root, {text});
    item->setData(0, ItemIdRole, uniqueId);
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
    const auto* link = msg::OrvixCameraEvent::From(event);
    if (!link)
        return QMdiSubWindow::event(event);
    if (link->Kind() == camlib::LinkPlugged)
        OnPlugged(link->UniqueId());
    else if (link->Kind() == camlib::LinkUnplugged)
        OnUnplugged(link->UniqueId());
    return true;
}

void CListFrame::OnPlugged(uint32_t uniqueId)
{
    if (!m_root || FindCamera(uniqueId))
        return;
    camlib::CameraDescription description{};
    if (m_library.DescribeCamera(uniqueId, &description, sizeof description) != camlib::ErrSuccess)
        return;
    AppendCamera(uniqueId, description.serialNumber, sizeof description.serialNumber, description.displayName,
                 sizeof description.displayName);
    m_root->setExpanded(true);
}

void CListFrame::OnUnplugged(uint32_t uniqueId)
{
    if (!m_root || m_root->childCount() == 0)
        return;
    if (QTreeWidgetItem* item = FindCamera(uniqueId)) {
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
    if (!selected || uniqueId == NoCameraMarker) {
        msg::Post<msg::ErrorReport>(m_host.MessageTarget(), QStringLiteral("You must select a camera first."),
                                    0);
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
    camlib::CameraListEntry entry{};
    if (m_library.DescribeCameraAt(address, &entry, nullptr) != camlib::ErrSuccess)
        msg::Post<msg::ErrorReport>(m_host.MessageTarget(),
                                    QStringLiteral("Sorry, no such camera was detected."), 0);
}
