#pragma once
// The camera list: every camera the library knows, under "Host", kept current by plug and
// unplug notices, with the toolbar that asks the main frame for an action on the selection.

#include "camlib/CameraLibrary.h"
#include "camlib/NetworkSetup.h"
#include "core/MessageRelay.h"

#include <QMdiSubWindow>
#include <map>
#include <memory>
#include <optional>

class FrameHost;
class QMdiArea;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class CListFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    static constexpr uint32_t NoCameraMarker = 0xff000000u;
    static constexpr int FrameWidth = 220;
    static constexpr int FrameHeight = 300;

    // The list in the host's MDI area, its link listeners registered and the cameras listed;
    // null when the host has no area.
    static std::unique_ptr<CListFrame> Open(camlib::CameraLibrary& library, FrameHost& host);
    ~CListFrame() override;

    void SelectCamera(uint32_t uniqueId);

    QTreeWidget* Tree() const { return m_tree; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QTreeWidgetItem* Root() const { return m_root; }

    // What the tip of a camera's item tells: its whole text, interface, IP address when a
    // lookup or the library knows it, whether this host can reach it, and how the program uses it.
    QString ToolTipFor(const QTreeWidgetItem* item);
    // Opens the IP configuration of a listed GigE Vision camera; false when the library has
    // none for it.
    bool ShowIpConfiguration(uint32_t uniqueId);
    // Marks the GigE Vision cameras this host cannot reach, as they and the interfaces are now.
    void UpdateReachability();
    // Whether the camera's item carries that mark.
    bool IsMarkedUnreachable(uint32_t uniqueId) const;
    // The right-click menu at a point of the tree, shown: the toolbar's actions on a camera, which
    // it selects, or the lookup by address elsewhere. Goes when it closes.
    QMenu* ShowContextMenu(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CListFrame(camlib::CameraLibrary& library, FrameHost& host, QMdiArea& area);

    static void OnLink(void* context, uint32_t ignored, uint32_t kind, uint32_t uniqueId);

    void BuildToolBar();
    void ListInitialCameras();
    void OnPlugged(uint32_t uniqueId);
    void OnUnplugged(uint32_t uniqueId);
    void RequestAction(uint32_t action);
    void LookUpByAddress();
    void AppendCamera(uint32_t uniqueId, const char* serial, size_t serialSpan, const char* name,
                      size_t nameSpan);
    QTreeWidgetItem* FindCamera(uint32_t uniqueId) const;
    void MarkReachability(QTreeWidgetItem* item);
    // Where the library places a GigE Vision camera, when it can tell.
    std::optional<camlib::CameraPlace> PlaceOf(uint32_t uniqueId);

    camlib::CameraLibrary& m_library;
    FrameHost& m_host;
    // The camera a lookup by address found before the library listed it; selected when it comes.
    uint32_t m_foundByAddress = NoCameraMarker;
    // The addresses at which lookups found cameras, by unique id, in network byte order.
    std::map<uint32_t, uint32_t> m_addresses;
    QTreeWidget* m_tree = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_lookUpAction = nullptr;
    QAction* m_ipConfigAction = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    bool m_listening = false;
    // The link listeners' context.
    std::unique_ptr<MessageRelay> m_relay;
};
