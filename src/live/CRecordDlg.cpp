/*
 * Lets the user pick a folder and two optional limits, and hands the choice back as a
 * RecordingRequest; no recording starts here. The constructor builds and wires the widgets, which
 * then hold all the state themselves. Request reads them on demand, so it has to be called while
 * the dialog still exists.
 */
#include "live/CRecordDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

constexpr int MostFrames = 10'000'000;
constexpr int MostSeconds = 7 * 24 * 3600;
constexpr int DefaultFrames = 100;
constexpr int DefaultSeconds = 10;

// The platform may name a pictures folder that does not exist; the home folder is used then.
QString StartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

// A limit: its check box turns its number field on.
QSpinBox* AddLimit(QGridLayout* grid, int row, QCheckBox* box, int most, int value, const QString& unit)
{
    auto* field = new QSpinBox;
    // The range has to come before the value: a new QSpinBox spans 0 to 99, so a default of 100
    // would be cut to 99. Starting at 1 keeps 0 free to mean no limit.
    field->setRange(1, most);
    field->setValue(value);
    field->setEnabled(false);
    QObject::connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
    grid->addWidget(box, row, 0);
    grid->addWidget(field, row, 1);
    auto* unitLabel = new QLabel(unit);
    unitLabel->setBuddy(field);
    grid->addWidget(unitLabel, row, 2);
    return field;
}

} // namespace

CRecordDlg::CRecordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Record"));
    auto* grid = new QGridLayout(this);

    auto* folderLabel = new QLabel(tr("Folder"));
    grid->addWidget(folderLabel, 0, 0);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(StartFolder());
    folderLabel->setBuddy(m_folder);
    m_folder->setMinimumWidth(320);
    auto* browse = new QPushButton(tr("Browse..."));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    grid->addLayout(folderRow, 0, 1, 1, 2);

    m_frameLimit = new QCheckBox(tr("Stop after"));
    m_frames = AddLimit(grid, 1, m_frameLimit, MostFrames, DefaultFrames, tr("frames"));
    m_secondsLimit = new QCheckBox(tr("Stop after"));
    m_seconds = AddLimit(grid, 2, m_secondsLimit, MostSeconds, DefaultSeconds, tr("seconds"));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Record"));
    grid->addWidget(m_buttons, 3, 0, 1, 3);

    connect(browse, &QPushButton::clicked, this, &CRecordDlg::Browse);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs for typing and for Browse's setText alike; a text of spaces alone disables the button,
    // matching the trimming in Request.
    connect(m_folder, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
}

RecordingRequest CRecordDlg::Request() const
{
    RecordingRequest request;
    request.folder = m_folder->text().trimmed();
    // The check box decides, as a disabled field keeps its number: 100 with the box clear still
    // gives 0.
    request.frameLimit = m_frameLimit->isChecked() ? uint32_t(m_frames->value()) : 0;
    request.secondsLimit = m_secondsLimit->isChecked() ? uint32_t(m_seconds->value()) : 0;
    return request;
}

void CRecordDlg::Browse()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Record into the folder"), m_folder->text());
    // Cancelling the chooser returns an empty string, which leaves the typed folder as it was.
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}
