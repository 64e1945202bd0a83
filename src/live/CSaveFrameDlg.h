#pragma once
// "Save next frame ...": a small modeless tool that asks for the next good frame of the
// active camera's stream to be saved as TIFF, and watches until it has been taken.

#include <QBasicTimer>
#include <QDialog>

class ActiveFrameSaver;
class QLabel;
class QPushButton;

class CSaveFrameDlg : public QDialog {
    Q_OBJECT

public:
    CSaveFrameDlg(ActiveFrameSaver& saver, QWidget* parent);

    // How often the tool looks whether the frame has been taken, in milliseconds.
    static constexpr int WatchPeriod = 100;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Button 1: starts waiting for a frame, or withdraws the request while waiting.
    void OnSaveFrame();
    void ShowIdle();

    ActiveFrameSaver& m_saver;
    QLabel* m_status = nullptr;
    QPushButton* m_save = nullptr;
    QBasicTimer m_watch;
};
