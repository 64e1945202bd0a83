#include "app/QtPrompts.h"

#include "app/CAboutDlg.h"
#include "core/UserSettings.h"
#include "discovery/CAddressDlg.h"
#include "live/CRecordDlg.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
QMessageBox::Icon BoxIcon(Prompts::Icon icon)
{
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

bool QtPrompts::AskAction(QWidget* owner, Icon icon, const QString& title, const QString& text,
                          const QString& action)
{
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Cancel, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* chosen = box.addButton(action, QMessageBox::AcceptRole);
    box.setDefaultButton(chosen);
    box.exec();
    return box.clickedButton() == chosen;
}

QString QtPrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                                   const QString& filter, const QString& defaultSuffix)
{
    // The dialog asks before replacing an existing file, also after adding the suffix. It opens
    // where a file of this kind was saved last, even in an earlier run.
    QFileDialog dialog(parent, caption, UserSettings::ProposedSavePath(proposedPath, defaultSuffix), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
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
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtPrompts::AskRecording(QWidget* parent, RecordingRequest* request)
{
    CRecordDlg dialog(parent);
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
