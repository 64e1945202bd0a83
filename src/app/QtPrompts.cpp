/*
 * Implements the prompts with modal Qt dialogs, each living on the stack for one call. Every
 * method blocks in exec(), which runs a nested event loop, so timers and other events are handled
 * before it returns. The questions report a cancelled dialog through their result: an empty path,
 * false, or the caller's escape index.
 */
#include "app/QtPrompts.h"

#include "app/CAboutDlg.h"
#include "core/UserSettings.h"
#include "discovery/CAddressDlg.h"
#include "live/CRecordDlg.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {
constexpr int ProgressPeriodMs = 200;

QMessageBox::Icon BoxIcon(Prompts::Icon icon)
{
    // Any icon other than Critical and Warning is shown as Information.
    return icon == Prompts::Icon::Critical  ? QMessageBox::Critical
           : icon == Prompts::Icon::Warning ? QMessageBox::Warning
                                            : QMessageBox::Information;
}
} // namespace

void QtPrompts::ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, owner);
    box.exec();
}

void QtPrompts::ShowReport(QWidget* owner, Icon icon, const QString& title, const QString& text,
                           const QString& details)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, owner);
    // Names and values come from files and cameras: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    box.exec();
}

QString QtPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                   const QString& filter, const QString& defaultSuffix)
{
    // The dialog asks before replacing an existing file, also after adding the suffix. It opens
    // where a file of this kind was saved last, even in an earlier run.
    QFileDialog dialog(parent, caption, UserSettings::ProposedSavePath(proposedPath, defaultSuffix), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancelling returns an empty string and leaves the remembered file for this suffix as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    UserSettings::SetSavedFile(defaultSuffix, path);
    return path;
}

QString QtPrompts::AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a single file that already exists can be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtPrompts::AskRecording(QWidget* parent, RecordingRequest* request)
{
    CRecordDlg dialog(parent);
    // On cancel the caller's request is left unwritten.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *request = dialog.Request();
    return true;
}

bool QtPrompts::AskAddress(QWidget* parent, uint32_t* address)
{
    CAddressDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *address = dialog.GetAddress();
    return true;
}

void QtPrompts::ShowAbout(QWidget* owner)
{
    CAboutDlg dialog(owner);
    dialog.exec();
}

int QtPrompts::AskChoice(QWidget* owner, Icon icon, const QString& title, const QString& text,
                         const QStringList& choices, int escape)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    // Holds the buttons in the order of the choices, so that a button's position is the answer.
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    // An escape outside the list, such as -1, names no button; it is then only the value returned
    // when none of the buttons was clicked.
    if (escape >= 0 && escape < int(buttons.size()))
        box.setEscapeButton(buttons[size_t(escape)]);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // With three choices, a click on the last one gives 2.
    return chosen == buttons.end() ? escape : int(chosen - buttons.begin());
}

bool QtPrompts::ShowProgress(QWidget* owner, const QString& title, const std::function<ProgressStep()>& step)
{
    QProgressDialog dialog(owner);
    dialog.setWindowTitle(title);
    // An equal minimum and maximum make the bar a busy indicator, as the steps report a text but
    // no amount.
    dialog.setRange(0, 0);
    dialog.setMinimumDuration(0);
    // With automatic reset and close off, the dialog ends through a finished step or a cancel.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QTimer timer;
    auto update = [&] {
        const ProgressStep now = step();
        dialog.setLabelText(now.text);
        if (now.done)
            dialog.accept();
    };
    QObject::connect(&timer, &QTimer::timeout, &dialog, update);
    // Cancelling ends exec() with Rejected, so the method returns false.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, &QDialog::reject);
    // The first step runs before the dialog is shown. If it is already done, accept() has set the
    // result and the method must return here: exec() would clear that result and wait.
    update();
    if (dialog.result() == QDialog::Accepted)
        return true;
    // From here a step runs every 200 ms on this thread, inside exec(), so a slow step holds up
    // the dialog and its cancel button.
    timer.start(ProgressPeriodMs);
    return dialog.exec() == QDialog::Accepted;
}
