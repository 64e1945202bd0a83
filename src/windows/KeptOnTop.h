#pragma once
// Keeps one window of an MDI area above the others (the camera list, so that the next camera
// is always at hand), but under a window the user maximised, who asked for the whole area.

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

class KeptOnTop : public QObject {
    Q_OBJECT

public:
    // Watches the area's windows from now on; `kept` is not owned.
    KeptOnTop(QMdiArea& area, QMdiSubWindow& kept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* window);
    void Restack(QMdiSubWindow& changed);

    // Compared, never called: the filter still hears the viewport while the area is being
    // destroyed, when the area is no longer one to ask.
    const QObject* const m_viewport;
    QPointer<QMdiSubWindow> m_kept;
};
