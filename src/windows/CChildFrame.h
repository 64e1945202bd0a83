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
    // The fixed-size tool windows': a caption and a close box, no sizing border, no minimise
    // or maximise box.
    static constexpr Qt::WindowFlags CaptionAndCloseBox = Qt::SubWindow | Qt::CustomizeWindowHint |
                                                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                          Qt::WindowCloseButtonHint;

    // Joins the host's MDI area, not shown yet, titled "serial (name) - kind", with `flags` unless
    // none are given. The description must outlive the window (it is the camera's record's).
    CChildFrame(FrameHost& host, const camlib::CameraDescription& description, ChildKind kind,
                Qt::WindowFlags flags = {});
    ~CChildFrame() override;

    void ShowAndActivate(const QIcon& icon);

    // Destroys the window now, or, while it is busy, stops its activity and closes it later.
    void RequestClose();
    void SetBusy(bool on);
    void CloseIfPending();
    bool IsBusy() const { return m_busy; }
    bool IsClosePending() const { return m_closePending; }

    // Sizes the frame for a client area of width x height, kept 25 px inside the main area.
    void FitClientArea(int width, int height);
    // Fixes the frame at width x height in the default font, grown with a larger font as its
    // form grows, and never too small for the form's controls.
    void FixFrameSize(int width, int height);

    camlib::CameraHandle GetCameraHandle();
    qintptr ForwardCommand(msg::ForwardTo target, CommandNotice& notice);
    void ReportError(const QString& text, uint32_t code);
    void ReportWarning(const QString& text);

    // Runs OnDestroy once, then lets the window go.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    virtual void StopActivity() {}
    virtual void OnForwardedCommand(const CommandNotice& notice);

    const camlib::CameraDescription& Description() const { return m_description; }
    uint32_t UniqueId() const { return m_description.uniqueId; }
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
    const camlib::CameraDescription& m_description;
    const ChildKind m_kind;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_destroyed = false;
};
