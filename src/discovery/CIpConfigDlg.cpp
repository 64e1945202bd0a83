/*
 * Shows a GigE Vision camera's address settings and changes them, either at once by forcing an
 * address or from its next start by writing persistent settings. Load() fills m_place and m_camera
 * through Inspect(); the two button handlers work from those members and return at once while
 * m_inspected is false. Calls to m_network run as lambdas inside WaitBesideEvents() and write
 * their results through references, and the widgets are updated after the wait has returned.
 */
#include "discovery/CIpConfigDlg.h"

#include "camlib/Ipv4.h"
#include "core/FrameHost.h"
#include "core/WaitBesideEvents.h"
#include "core/WaitCursor.h"
#include "discovery/IpEntry.h"
#include "discovery/NetworkWords.h"
#include "windows/DialogUnits.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

using namespace camlib;

namespace {

// Captions for m_values, index by index, so this table, the Value enum and the array's size of
// seven have to change together. Entry 3, for example, is "Subnet mask" and CurrentMask is 3.
constexpr const char* ValueNames[] = {
    QT_TRANSLATE_NOOP("CIpConfigDlg", "MAC address"),     QT_TRANSLATE_NOOP("CIpConfigDlg", "Interface"),
    QT_TRANSLATE_NOOP("CIpConfigDlg", "Current address"), QT_TRANSLATE_NOOP("CIpConfigDlg", "Subnet mask"),
    QT_TRANSLATE_NOOP("CIpConfigDlg", "Default gateway"), QT_TRANSLATE_NOOP("CIpConfigDlg", "Schemes on"),
    QT_TRANSLATE_NOOP("CIpConfigDlg", "Reached")};
enum Value { Mac, Link, CurrentAddress, CurrentMask, CurrentGateway, Schemes, Reach };
// Shares its index with SchemeNames and m_schemes: button 1 reads "Link-local only" and stands for
// IpConfigLinkLocal. If one order changed alone, Apply would write another scheme than the one the
// user picked.
constexpr uint32_t SchemeOrder[] = {IpConfigDhcp, IpConfigLinkLocal, IpConfigPersistent};
constexpr const char* SchemeNames[] = {"DHCP", QT_TRANSLATE_NOOP("CIpConfigDlg", "Link-local only"),
                                       QT_TRANSLATE_NOOP("CIpConfigDlg", "Persistent address")};
// Wide enough for a long reason to wrap in a few lines.
constexpr int DialogWidthUnits = 300;
// After a FORCEIP the library's list learns the camera's new address with its next scan.
constexpr int NewAddressTimeoutMs = 5000;
// With 5000 ms in steps of 100 ms the wait makes at most 50 tries. The time each query takes is
// not counted, so the real wait can be longer.
constexpr int NewAddressPollMs = 100;

QLineEdit* AddressField()
{
    auto* field = new QLineEdit;
    // Digits and dots only, whatever the locale; what they make is checked before use.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), field));
    // Four groups of three digits and three dots make 15 characters.
    field->setMaxLength(15);
    // The widest address whole, with the frame's margins.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) +
                           field->fontMetrics().averageCharWidth() * 3);
    return field;
}

// "Address", "Mask" and "Gateway" fields in a row, into `fields`.
QHBoxLayout* FieldRow(std::array<QLineEdit*, 3>& fields, const QString& objectPrefix)
{
    auto* row = new QHBoxLayout;
    // Each label serves twice: untranslated in the object name, so "temporaryMask" is the same in
    // any language, and translated in the visible label. The order follows CIpConfigDlg::Field,
    // which indexes the same arrays.
    const char* labels[] = {QT_TRANSLATE_NOOP("CIpConfigDlg", "Address"),
                            QT_TRANSLATE_NOOP("CIpConfigDlg", "Mask"),
                            QT_TRANSLATE_NOOP("CIpConfigDlg", "Gateway")};
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = AddressField();
        fields[i]->setObjectName(objectPrefix + QLatin1String(labels[i]));
        auto* label = new QLabel(CIpConfigDlg::tr(labels[i]));
        label->setBuddy(fields[i]);
        row->addWidget(label);
        row->addWidget(fields[i]);
    }
    return row;
}

// Writes each octet as two lowercase hex digits with a leading zero, so 10 becomes "0a", and joins
// the six with colons.
QString MacText(const std::array<uint8_t, 6>& mac)
{
    QStringList octets;
    for (uint8_t octet : mac)
        octets << QStringLiteral("%1").arg(octet, 2, 16, QLatin1Char('0'));
    return octets.join(QLatin1Char(':'));
}

} // namespace

// Builds the widgets without asking the camera anything; Load() has to follow to fill them.
CIpConfigDlg::CIpConfigDlg(NetworkSetup& network, FrameHost& host, uint32_t uniqueId,
                           const QString& cameraName, QWidget* parent)
    : QDialog(parent), m_network(network), m_host(host), m_uniqueId(uniqueId)
{
    setWindowTitle(tr("IP configuration - %1").arg(cameraName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    auto* facts = new QFormLayout;
    for (size_t i = 0; i < m_values.size(); ++i) {
        m_values[i] = new QLabel(QStringLiteral("..."));
        m_values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        facts->addRow(tr(ValueNames[i]) + QLatin1Char(':'), m_values[i]);
    }
    m_reason = new QLabel;
    m_reason->setWordWrap(true);
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->hide();

    auto* temporary = new QGroupBox(tr("Temporary address (until the camera restarts)"));
    auto* temporaryLayout = new QVBoxLayout(temporary);
    QHBoxLayout* temporaryRow = FieldRow(m_temporary, QStringLiteral("temporary"));
    m_force = new QPushButton(tr("Force IP"));
    temporaryRow->addWidget(m_force);
    temporaryLayout->addLayout(temporaryRow);
    connect(m_force, &QPushButton::clicked, this, &CIpConfigDlg::OnForceIp);

    m_persistentBox = new QGroupBox(tr("Persistent configuration (from the next start)"));
    auto* persistentLayout = new QVBoxLayout(m_persistentBox);
    auto* schemeRow = new QHBoxLayout;
    for (size_t i = 0; i < m_schemes.size(); ++i) {
        m_schemes[i] = new QRadioButton(tr(SchemeNames[i]));
        schemeRow->addWidget(m_schemes[i]);
        // Turning one radio button on turns another off, so this runs for both. It reads the
        // persistent button's state afresh each time, and the last of the signals leaves the
        // fields right.
        connect(m_schemes[i], &QRadioButton::toggled, this, [this] {
            for (QLineEdit* field : m_persistent)
                field->setEnabled(SchemeButton(IpConfigPersistent)->isChecked());
        });
    }
    schemeRow->addStretch(1);
    persistentLayout->addLayout(schemeRow);
    QHBoxLayout* persistentRow = FieldRow(m_persistent, QStringLiteral("persistent"));
    m_apply = new QPushButton(tr("Apply"));
    persistentRow->addWidget(m_apply);
    persistentLayout->addLayout(persistentRow);
    connect(m_apply, &QPushButton::clicked, this, &CIpConfigDlg::OnApplyPersistent);
    // This has to come after FieldRow() has filled m_persistent, whose pointers are null until
    // then and are used by the toggled handler. It leaves the three address fields disabled until
    // the persistent scheme is chosen.
    SchemeButton(IpConfigLinkLocal)->setChecked(true);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addWidget(m_reason);
    layout->addWidget(temporary);
    layout->addWidget(m_persistentBox);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    // Never smaller than what it shows, as the texts change.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_force->setEnabled(false);
    // Disabling the box disables what is in it without losing each field's own state, so when
    // Load() enables the box the address fields come back as the toggled handler set them.
    m_persistentBox->setEnabled(false);
    setMinimumWidth(DialogUnits(*this).X(DialogWidthUnits));
}

QRadioButton* CIpConfigDlg::SchemeButton(uint32_t scheme) const
{
    for (size_t i = 0; i < m_schemes.size(); ++i) {
        if (SchemeOrder[i] == scheme)
            return m_schemes[i];
    }
    return nullptr;
}

// Reads the labels, not m_camera, so the text is what the dialog shows at that moment: "..."
// before the first Load() and "unavailable" after a failed inspection.
QString CIpConfigDlg::CameraText() const
{
    QStringList lines;
    for (size_t i = 0; i < m_values.size(); ++i)
        lines << tr(ValueNames[i]) + QStringLiteral(": ") + m_values[i]->text();
    if (!m_reason->text().isEmpty())
        lines << m_reason->text();
    return lines.join(QLatin1Char('\n'));
}

QString CIpConfigDlg::Status() const
{
    return m_status->text();
}

void CIpConfigDlg::ShowStatus(const QString& text, bool failure)
{
    m_status->setText(text);
    QFont font = m_status->font();
    font.setBold(failure);
    m_status->setFont(font);
    FitContents();
}

void CIpConfigDlg::Inspect()
{
    ErrorCode located = ErrSuccess, inspected = ErrSuccess;
    WaitBesideEvents([&] {
        located = m_network.LocateCamera(m_uniqueId, &m_place);
        // The camera is inspected only once it has been located; otherwise the first error is
        // passed on. m_inspected is thus true only when both calls succeeded.
        inspected = located == ErrSuccess ? m_network.InspectNetwork(m_uniqueId, &m_camera) : located;
    });
    m_inspected = inspected == ErrSuccess;
}

void CIpConfigDlg::Load()
{
    WaitCursor wait;
    ShowStatus(tr("Asking the camera..."), false);
    Inspect();
    ShowCamera();
    if (!m_inspected) {
        ShowStatus(tr("The camera does not answer on any interface of this host."), true);
        return;
    }
    uint32_t suggested = 0;
    PersistentIp persistent;
    // The starting value stands for a read that was never tried. With an unreachable camera it is
    // neither ErrSuccess nor ErrAccessDenied, so the branches below fall through to the one that
    // asks for a temporary address.
    ErrorCode read = ErrNotFound;
    WaitBesideEvents([&] {
        if (m_network.SuggestAddress(m_uniqueId, &suggested) != ErrSuccess)
            suggested = 0;
        // Reading them takes control of the camera for a moment, which needs an address here.
        if (m_place.reachable)
            read = m_network.ReadPersistentIp(m_uniqueId, &persistent);
    });
    const HostInterface& link = m_camera.host;
    // Zero means no suggestion and leaves the field empty. The mask offered is that of
    // m_camera.host, the interface the entry will be checked against, not the camera's own; the
    // gateway field is left alone.
    m_temporary[Address]->setText(suggested != 0 ? Dotted(suggested) : QString());
    m_temporary[Mask]->setText(Dotted(link.mask));
    // Enabled before the outcome of the read is looked at, because forcing an address is what
    // helps when this host cannot reach the camera.
    m_force->setEnabled(true);
    if (read == ErrSuccess) {
        // Checking the button also enables or disables the three fields through its toggled
        // handler. The fields are filled whatever the scheme, with zero shown as empty, so stored
        // values are there if the user switches to the persistent one.
        SchemeButton(persistent.scheme)->setChecked(true);
        m_persistent[Address]->setText(persistent.address != 0 ? Dotted(persistent.address) : QString());
        m_persistent[Mask]->setText(persistent.mask != 0 ? Dotted(persistent.mask) : QString());
        m_persistent[Gateway]->setText(persistent.gateway != 0 ? Dotted(persistent.gateway) : QString());
        m_persistentBox->setEnabled(true);
        // OnForceIp() takes an empty status after Load() to mean that there is nothing to add to
        // its own message.
        ShowStatus(QString(), false);
    } else if (read == ErrAccessDenied) {
        ShowStatus(tr("Another host controls the camera: its persistent settings can change only once "
                      "that host lets go of it."),
                   true);
    } else if (!m_place.reachable) {
        ShowStatus(tr("Give the camera a temporary address on %1 first; its persistent settings need "
                      "this host to reach it.")
                       .arg(LinkText(link)),
                   false);
    } else {
        ShowStatus(tr("The camera's persistent settings cannot be read : %1")
                       .arg(QLatin1String(ErrorCodeText(read))),
                   true);
    }
}

void CIpConfigDlg::ShowCamera()
{
    if (!m_inspected) {
        for (QLabel* value : m_values)
            value->setText(tr("unavailable"));
        // m_place can hold an address although InspectNetwork() failed, since locating the camera
        // is a separate step.
        if (m_place.gigE)
            m_values[CurrentAddress]->setText(Dotted(m_place.address));
        return;
    }
    m_values[Mac]->setText(MacText(m_camera.mac));
    m_values[Link]->setText(LinkText(m_camera.host));
    m_values[CurrentAddress]->setText(Dotted(m_camera.address));
    m_values[CurrentMask]->setText(Dotted(m_camera.mask));
    m_values[CurrentGateway]->setText(m_camera.gateway != 0 ? Dotted(m_camera.gateway) : tr("none"));
    m_values[Schemes]->setText(SchemesText(m_camera.configCurrent));
    m_values[Reach]->setText(
        m_place.reachable ? tr("yes, through %1").arg(QString::fromStdString(m_place.host.name)) : tr("no"));
    // The text is cleared as well as hidden, because CameraText() tests the text and not whether
    // the label is visible.
    m_reason->setText(m_place.reachable ? QString() : UnreachableText(m_place));
    m_reason->setVisible(!m_place.reachable);
    FitContents();
}

void CIpConfigDlg::FitContents()
{
    // A wrapped text's height depends on the width, which no minimum size tells.
    layout()->activate();
    // activate() has applied the new texts, so this height is for what is shown now. The dialog
    // only grows: needing 300 at a height of 240 resizes it, needing 200 leaves it alone.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

// A check that fails counts as not free, so the callers stop in both cases; the reason is already
// in the status by then.
bool CIpConfigDlg::CheckFree(uint32_t address)
{
    bool inUse = false;
    ErrorCode code = ErrSuccess;
    WaitBesideEvents([&] { code = m_network.CheckAddressInUse(m_uniqueId, address, &inUse); });
    if (code != ErrSuccess) {
        ShowStatus(tr("Cannot tell whether %1 is free : %2").arg(Dotted(address), ErrorCodeText(code)), true);
        return false;
    }
    if (inUse) {
        ShowStatus(tr("%1 is in use on %2: a camera or another host answers there.")
                       .arg(Dotted(address), QString::fromStdString(m_camera.host.name)),
                   true);
        return false;
    }
    return true;
}

void CIpConfigDlg::OnForceIp()
{
    if (!m_inspected)
        return;
    const IpEntry entry = IpEntry::Check(m_camera.host, m_temporary[Address]->text(),
                                         m_temporary[Mask]->text(), m_temporary[Gateway]->text());
    if (!entry.problem.isEmpty())
        return ShowStatus(entry.problem, true);
    if (m_host.UseOf(m_uniqueId).open)
        return ShowStatus(tr("The camera is open here: close its windows first, as it is lost with "
                             "its old address."),
                          true);
    WaitCursor wait;
    // The camera's current address is not tested, as the camera itself would be its occupant. This
    // lets the user force the same address with another mask or gateway.
    if (entry.address != m_camera.address && !CheckFree(entry.address))
        return;
    ErrorCode code = ErrSuccess;
    WaitBesideEvents([&] { code = m_network.ForceIp(m_uniqueId, entry.address, entry.mask, entry.gateway); });
    switch (code) {
    case ErrSuccess:
        break;
    case ErrAccessDenied:
        return ShowStatus(tr("Another host controls the camera: its address can change only once that "
                             "host lets go of it."),
                          true);
    case ErrTimeout:
        return ShowStatus(tr("The camera did not acknowledge %1.").arg(Dotted(entry.address)), true);
    default:
        return ShowStatus(tr("The camera refused %1 : %2").arg(Dotted(entry.address), ErrorCodeText(code)),
                          true);
    }
    // The camera's place follows once the library has seen it at its new address.
    WaitBesideEvents([&] {
        for (int waited = 0; waited < NewAddressTimeoutMs; waited += NewAddressPollMs) {
            // A local place keeps m_place untouched while polling; Load() refreshes it afterwards,
            // whether the address was seen or the time ran out.
            CameraPlace place;
            if (m_network.LocateCamera(m_uniqueId, &place) == ErrSuccess && place.address == entry.address)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(NewAddressPollMs));
        }
    });
    // Load() overwrites the status, so the message about the new address is composed afterwards.
    // Whatever Load() had to say, such as another host being in control, follows on a second line.
    Load();
    const QString answered = tr("The camera answers at %1 until it restarts.").arg(Dotted(entry.address));
    ShowStatus(Status().isEmpty() ? answered : answered + QLatin1Char('\n') + Status(), false);
}

void CIpConfigDlg::OnApplyPersistent()
{
    if (!m_inspected)
        return;
    PersistentIp settings;
    for (size_t i = 0; i < m_schemes.size(); ++i) {
        if (m_schemes[i]->isChecked())
            settings.scheme = SchemeOrder[i];
    }
    WaitCursor wait;
    // The address fields count only for this scheme. For the other two, address, mask and gateway
    // keep the defaults of PersistentIp even if the disabled fields hold text.
    if (settings.scheme == IpConfigPersistent) {
        const IpEntry entry = IpEntry::Check(m_camera.host, m_persistent[Address]->text(),
                                             m_persistent[Mask]->text(), m_persistent[Gateway]->text());
        if (!entry.problem.isEmpty())
            return ShowStatus(entry.problem, true);
        if (entry.address != m_camera.address && !CheckFree(entry.address))
            return;
        settings.address = entry.address;
        settings.mask = entry.mask;
        settings.gateway = entry.gateway;
    }
    ErrorCode code = ErrSuccess;
    WaitBesideEvents([&] { code = m_network.WritePersistentIp(m_uniqueId, settings); });
    if (code == ErrAccessDenied)
        return ShowStatus(tr("Another host controls the camera: its persistent settings can change only "
                             "once that host lets go of it."),
                          true);
    if (code != ErrSuccess)
        return ShowStatus(tr("Failed to write the persistent settings : %1").arg(ErrorCodeText(code)), true);
    // Two tests are enough: the scheme came from SchemeOrder, so what is left is link-local. The
    // facts above are not reloaded, as the new settings wait for the camera's next start.
    const QString outcome =
        settings.scheme == IpConfigPersistent
            ? tr("From its next start the camera takes the persistent address %1.")
                  .arg(Dotted(settings.address))
        : settings.scheme == IpConfigDhcp
            ? tr("From its next start the camera asks DHCP for its address, and takes a link-local one "
                 "when none comes.")
            : tr("From its next start the camera takes a link-local address.");
    ShowStatus(outcome, false);
}
