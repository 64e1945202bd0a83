#pragma once
// Base of every per-camera window: the title scheme, showing and activation, the notices
// to the main frame, error reports and the close that waits while the window is busy.

#include "camlib/Records.h"
#include "core/CommandNotice.h"
#include "windows/WindowKinds.h"

#include <QMdiSubWindow>

class FrameHost;
class QIcon;
class QMdiArea;
namespace msg {
enum class ForwardTo : uint32_t;
}

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit CChildFrame(FrameHost& host);
    ~CChildFrame() override;

    // Joins the main frame's MDI area with the title "serial (name) - kind".
    bool CreateChild(const camlib::CameraDescription& description, ChildKind kind);
    void ShowAndActivate(const QIcon& icon);

    // Destroys the window now, or, while it is busy, stops its activity and closes it later.
    void RequestClose();
    void SetBusy(bool on);
    void CloseIfPending();
    bool IsBusy() const { return m_busy; }
    bool IsClosePending() const { return m_closePending; }

    // Sizes the frame for a client area of width x height, kept 25 px inside the main area.
    void FitClientArea(int width, int height);

    camlib::CameraHandle GetCameraHandle();
    qintptr ForwardCommand(msg::ForwardTo target, CommandNotice& notice);
    void ReportError(const QString& text, uint32_t code);
    void ReportWarning(const QString& text);

    // Runs OnDestroy once, then lets the window go.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    virtual void StopActivity() {}
    virtual void OnForwardedCommand(const CommandNotice& notice);

    const camlib::CameraDescription& Description() const { return *m_description; }
    uint32_t UniqueId() const { return m_description ? m_description->uniqueId : 0; }
    ChildKind Kind() const { return m_kind; }

    static QString Title(const camlib::CameraDescription& description, ChildKind kind);

protected:
    // Subclasses release what they hold first, then call this, which tells the main frame.
    virtual void OnDestroy();
    bool event(QEvent* event) override;
    // Where the new window appears in the area; windows cascade from the top-left.
    virtual QPoint NewPosition(const QMdiArea& area) const;
    void closeEvent(QCloseEvent* event) override;
    FrameHost& Host() const { return m_host; }

private:
    void OnAboutToActivate();

    FrameHost& m_host;
    const camlib::CameraDescription* m_description = nullptr;
    ChildKind m_kind = ChildKind::Information;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_destroyed = false;
};
