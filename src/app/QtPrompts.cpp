#include "app/QtPrompts.h"

#include "app/CAboutDlg.h"
#include "core/UserSettings.h"
#include "discovery/CAddressDlg.h"

#include <QFileDialog>
#include <QMessageBox>

void QtPrompts::ShowMessage(QWidget* owner, Icon icon, const QString& title, const QString& text)
{
    const auto boxIcon = icon == Icon::Critical  ? QMessageBox::Critical
                         : icon == Icon::Warning ? QMessageBox::Warning
                                                 : QMessageBox::Information;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, owner);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    UserSettings::SetSavedFile(defaultSuffix, path);
    return path;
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
