/*
 * Asks for a frame to be saved and shows whether that request is still open. One button both makes
 * and withdraws the request; the saver's pending flag, not a copy kept here, decides which. The
 * dialog learns that a request has ended by polling that flag on a timer, and then puts the idle
 * texts back. The saver is held by reference and must outlive the dialog.
 */
#include "live/CSaveFrameDlg.h"

#include "core/ActiveFrameSaver.h"
#include "windows/DialogUnits.h"

#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

namespace {
// These are only marked for translation here; tr looks them up when they are shown.
const char* const IdleText = QT_TRANSLATE_NOOP("CSaveFrameDlg", "Click on 'Save' when ready ...");
const char* const WaitingText = QT_TRANSLATE_NOOP("CSaveFrameDlg", "Waiting for a frame ...");
const char* const SaveText = QT_TRANSLATE_NOOP("CSaveFrameDlg", "Save frame");
const char* const CancelText = QT_TRANSLATE_NOOP("CSaveFrameDlg", "Cancel");
} // namespace

CSaveFrameDlg::CSaveFrameDlg(ActiveFrameSaver& saver, QWidget* parent) : QDialog(parent), m_saver(saver)
{
    setWindowTitle(tr("Save next frame ..."));
    setModal(false);
    const DialogUnits units(*this);
    // The children are placed by hand with no layout to move them, so the size is fixed.
    setFixedSize(units.X(186), units.Y(62));

    m_status = new QLabel("Static", this);
    m_status->setObjectName("1018");
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setGeometry(units.Rect(31, 16, 122, 9));

    m_save = new QPushButton(tr(SaveText), this);
    m_save->setObjectName("1");
    m_save->setGeometry(units.Rect(66, 33, 51, 15));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &CSaveFrameDlg::OnSaveFrame);

    // The template's Cancel button is never shown; Escape and the close box hide the tool.
    auto* cancel = new QPushButton(tr(CancelText), this);
    cancel->setObjectName("2");
    cancel->setGeometry(units.Rect(135, 48, 50, 14));
    cancel->hide();

    m_status->setText(tr(IdleText));
}

void CSaveFrameDlg::OnSaveFrame()
{
    if (m_saver.IsActiveFrameSavePending()) {
        m_saver.RequestActiveFrameSave(false);
        ShowIdle();
        return;
    }
    m_status->setText(tr(WaitingText));
    // Requested before the polling starts, because a tick that finds nothing pending takes the
    // request as finished.
    m_saver.RequestActiveFrameSave(true);
    m_watch.start(WatchPeriod, this);
    m_save->setText(tr(CancelText));
}

void CSaveFrameDlg::ShowIdle()
{
    // Reached from the button and from the tick, so polling ends on both paths.
    m_watch.stop();
    m_status->setText(tr(IdleText));
    m_save->setText(tr(SaveText));
}

void CSaveFrameDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_watch.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    // Taken by the live window, or no live window is active any more.
    if (!m_saver.IsActiveFrameSavePending())
        ShowIdle();
}
