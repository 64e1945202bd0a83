/*
 * Builds the About box wholly in its constructor: picture, version text and OK button in one row.
 */
#include "app/CAboutDlg.h"

#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Vistrel"));
    // Made without a parent; adding it to the dialog's layout below gives it to the dialog.
    auto* picture = new QLabel;
    picture->setPixmap(QIcon(QStringLiteral(":/icons/vistrel.svg")).pixmap(32, 32));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(new QLabel(QString::fromLatin1(VersionLine)), 1);
    layout->addWidget(buttons);
    const DialogUnits units(*this);
    resize(units.X(235), units.Y(55));
}
