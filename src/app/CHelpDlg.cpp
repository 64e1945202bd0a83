#include "app/CHelpDlg.h"

#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// The README, built into the program, is where the usage is written down once.
const char* const ReadmePath = ":/help/README.md";
} // namespace

CHelpDlg::CHelpDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Vistrel Help"));
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("helpText"));
    text->setAccessibleName(tr("Help text"));
    text->setOpenExternalLinks(true);
    text->setMarkdown(UsageText());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    const DialogUnits units(*this);
    resize(units.X(320), units.Y(300));
}

QString CHelpDlg::UsageText()
{
    QFile file(QString::fromLatin1(ReadmePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(file.readAll());
    // From the usage heading to the next heading of its level.
    const qsizetype start = readme.indexOf(QLatin1String("\n## Usage"));
    if (start < 0)
        return {};
    const qsizetype end = readme.indexOf(QLatin1String("\n## "), start + 1);
    QString usage = readme.mid(start + 1, end < 0 ? -1 : end - start - 1);
    // The pictures are the README's own; what is left of a table of them goes too.
    usage.remove(QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\([^)]*\\)")));
    usage.remove(
        QRegularExpression(QStringLiteral("^\\|[\\s|:-]*\\|\\s*$\\n?"), QRegularExpression::MultilineOption));
    return usage;
}
