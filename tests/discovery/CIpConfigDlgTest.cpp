// The IP configuration dialog over the simulated network (sim0, 192.168.1.10/24): a camera
// on a link-local address is marked in the list, given a temporary address there and the
// mark goes; its persistent settings are read and written; a camera another host controls
// keeps its address, as does one that is open here.

#include "discovery/CIpConfigDlg.h"
#include "EventPump.h"
#include "FakeFrameHost.h"
#include "Palettes.h"
#include "camlib/NetworkSetup.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "discovery/CListFrame.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using camlib::sim::Ipv4;
using camlib::sim::SimCameraSpec;

namespace {

constexpr uint32_t Stray = 700;
constexpr uint32_t Held = 701;

// The order matters: Stray comes first, so it is child 0 of the list. The other two are copies of
// it and keep whatever they don't override, such as the name "Stray" and the mask 255.255.0.0.
std::vector<SimCameraSpec> Cameras()
{
    SimCameraSpec stray;
    stray.uniqueId = Stray;
    stray.displayName = "Stray";
    stray.serialNumber = "ST0";
    stray.ipAddress = Ipv4(169, 254, 33, 7);
    stray.subnetMask = Ipv4(255, 255, 0, 0);
    SimCameraSpec held = stray;
    held.uniqueId = Held;
    held.serialNumber = "ST1";
    held.ipAddress = Ipv4(169, 254, 33, 8);
    held.refusesFullAccess = true; // another host controls it
    SimCameraSpec near = stray;
    near.uniqueId = 702;
    near.serialNumber = "ST2";
    // Lies in sim0's subnet, so this camera is reachable from the start, and it occupies the
    // highest host address of the /24, which pushes the dialog's proposal down to .253.
    near.ipAddress = Ipv4(192, 168, 1, 254);
    return {stray, held, near};
}

// Owns the library, the host and the list frame opened on both. The frame is a raw pointer because
// release() takes it from its unique_ptr, so the destructor must delete it.
struct DialogFixture {
    DialogFixture() : library(Cameras())
    {
        library.StartLibrary();
        list = CListFrame::Open(library, host).release();
    }
    ~DialogFixture()
    {
        // The frame goes before the library stops, and pending events are delivered while the
        // library and host still exist, since members are destroyed after this body.
        delete list;
        library.StopLibrary();
        QCoreApplication::sendPostedEvents();
    }
    // Returns null when the list declines to show the dialog or none is found under its object
    // name. Load() is called directly so that a test can read the fields without pumping events
    // first. As the lookup goes by name, a test closes one dialog and pumps events before it opens
    // the next.
    CIpConfigDlg* Open(uint32_t uniqueId)
    {
        if (!list->ShowIpConfiguration(uniqueId))
            return nullptr;
        auto* dialog = list->window()->findChild<CIpConfigDlg*>(QStringLiteral("ipConfiguration"));
        if (dialog)
            dialog->Load();
        return dialog;
    }
    // Expects the fields in the order address, mask, gateway, as Temporary() and Persistent() give
    // them. The gateway is emptied so that nothing from an earlier entry stays in it.
    static void Type(std::array<QLineEdit*, 3> fields, const char* address, const char* mask)
    {
        fields[0]->setText(QLatin1String(address));
        fields[1]->setText(QLatin1String(mask));
        fields[2]->clear();
    }

    camlib::sim::SimulatedLibrary library;
    FakeFrameHost host;
    CListFrame* list = nullptr;
};

std::array<QLineEdit*, 3> Temporary(const CIpConfigDlg& dialog)
{
    return {dialog.TemporaryField(CIpConfigDlg::Address), dialog.TemporaryField(CIpConfigDlg::Mask),
            dialog.TemporaryField(CIpConfigDlg::Gateway)};
}

std::array<QLineEdit*, 3> Persistent(const CIpConfigDlg& dialog)
{
    return {dialog.PersistentField(CIpConfigDlg::Address), dialog.PersistentField(CIpConfigDlg::Mask),
            dialog.PersistentField(CIpConfigDlg::Gateway)};
}

// Follows one camera through the whole path: unreachable, forced to a temporary address, then
// given persistent settings. Each stage relies on the state the one before left in the simulated
// library.
TEST(IpConfiguration, ACameraOffTheSubnetIsMarkedAndGetsATemporaryAddressThere)
{
    DialogFixture f;
    EXPECT_TRUE(f.list->IsMarkedUnreachable(Stray));
    EXPECT_FALSE(f.list->IsMarkedUnreachable(702));
    EXPECT_FALSE(f.list->Root()->child(0)->icon(0).isNull()) << "a mark one can see";

    // A QPointer turns null when its dialog is destroyed, which the last check of this test relies
    // on.
    QPointer<CIpConfigDlg> dialog = f.Open(Stray);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->windowTitle().endsWith(QStringLiteral("ST0 (Stray)")));
    const QString facts = dialog->CameraText();
    // The last two bytes are the unique id: 700 is 0x02bc.
    EXPECT_TRUE(facts.contains(QStringLiteral("MAC address: 02:53:00:00:02:bc"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("Current address: 169.254.33.7"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("Reached: no"))) << facts.toStdString();
    // The highest free address of sim0's subnet: .254 is another camera's.
    EXPECT_EQ(dialog->TemporaryField(CIpConfigDlg::Address)->text(), QStringLiteral("192.168.1.253"));
    // Persistent settings stay locked while the camera can't be reached; the temporary address has
    // to come first.
    EXPECT_FALSE(dialog->ApplyButton()->isEnabled());

    // This address belongs to camera 702, so forcing it has to be refused before the free one is
    // tried.
    DialogFixture::Type(Temporary(*dialog), "192.168.1.254", "255.255.255.0");
    dialog->ForceButton()->click();
    EXPECT_TRUE(dialog->Status().contains(QStringLiteral("192.168.1.254 is in use on sim0")))
        << dialog->Status().toStdString();
    DialogFixture::Type(Temporary(*dialog), "192.168.1.253", "255.255.255.0");
    dialog->ForceButton()->click();
    EXPECT_TRUE(
        dialog->Status().startsWith(QStringLiteral("The camera answers at 192.168.1.253 until it restarts.")))
        << dialog->Status().toStdString();
    EXPECT_TRUE(dialog->CameraText().contains(QStringLiteral("Reached: yes, through sim0")));
    // The mark is brought up to date by an explicit call, so the check doesn't depend on when the
    // list would do it by itself.
    f.list->UpdateReachability();
    EXPECT_FALSE(f.list->IsMarkedUnreachable(Stray));

    // Reachable now, its persistent settings can be set.
    ASSERT_TRUE(dialog->ApplyButton()->isEnabled());
    dialog->SchemeButton(camlib::IpConfigPersistent)->setChecked(true);
    // 300 doesn't fit into an octet, whose largest value is 255.
    DialogFixture::Type(Persistent(*dialog), "192.168.1.300", "255.255.255.0");
    dialog->ApplyButton()->click();
    EXPECT_TRUE(dialog->Status().contains(QStringLiteral("is not an IPv4 address")));
    DialogFixture::Type(Persistent(*dialog), "192.168.1.77", "255.255.255.0");
    dialog->ApplyButton()->click();
    EXPECT_EQ(dialog->Status(), QStringLiteral("From its next start the camera takes the persistent address "
                                               "192.168.1.77."));
    camlib::PersistentIp written;
    // Read back from the library rather than from the dialog, so the check covers what was stored
    // and not just what the status says.
    ASSERT_EQ(f.library.ReadPersistentIp(Stray, &written), camlib::ErrSuccess);
    EXPECT_EQ(written.scheme, camlib::IpConfigPersistent);
    EXPECT_EQ(written.address, Ipv4(192, 168, 1, 77));
    dialog->SchemeButton(camlib::IpConfigDhcp)->setChecked(true);
    EXPECT_FALSE(dialog->PersistentField(CIpConfigDlg::Address)->isEnabled()) << "DHCP needs no address";
    dialog->ApplyButton()->click();
    ASSERT_EQ(f.library.ReadPersistentIp(Stray, &written), camlib::ErrSuccess);
    EXPECT_EQ(written.scheme, camlib::IpConfigDhcp);
    dialog->close();
    // Closing doesn't destroy the dialog at once; the events have to run before the QPointer is
    // null.
    PumpEvents();
    EXPECT_FALSE(dialog) << "it goes when closed";
}

TEST(IpConfiguration, ACameraControlledElsewhereOrOpenHereKeepsItsAddress)
{
    DialogFixture f;
    QPointer<CIpConfigDlg> held = f.Open(Held);
    ASSERT_TRUE(held);
    DialogFixture::Type(Temporary(*held), "192.168.1.200", "255.255.255.0");
    held->ForceButton()->click();
    EXPECT_TRUE(held->Status().startsWith(QStringLiteral("Another host controls the camera")))
        << held->Status().toStdString();
    held->close();
    PumpEvents();

    // The camera is never opened in the library. The fake host's record alone, whose first flag
    // means open, makes the dialog refuse.
    f.host.uses[702] = {true, false, false};
    QPointer<CIpConfigDlg> open = f.Open(702);
    ASSERT_TRUE(open);
    DialogFixture::Type(Temporary(*open), "192.168.1.200", "255.255.255.0");
    open->ForceButton()->click();
    EXPECT_TRUE(open->Status().startsWith(QStringLiteral("The camera is open here")))
        << open->Status().toStdString();
    // The refusal must leave the address untouched as well as show a message.
    camlib::CameraPlace place;
    ASSERT_EQ(f.library.LocateCamera(702, &place), camlib::ErrSuccess);
    EXPECT_EQ(place.address, Ipv4(192, 168, 1, 254));
    open->close();
}

TEST(IpConfiguration, ItsTextsReadInADarkTheme)
{
    // Declared before the fixture, so the dialog is built under the dark palette and is gone
    // before the palette object is.
    const ScopedPalette dark(DarkPalette());
    DialogFixture f;
    QPointer<CIpConfigDlg> dialog = f.Open(Stray);
    ASSERT_TRUE(dialog);
    PumpEvents(); // laid out
    const QImage shot = dialog->grab().toImage();
    int checked = 0;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        // Hidden and disabled widgets and empty labels are skipped, as are widgets that are
        // neither label nor button.
        if (!widget->isVisibleTo(dialog) || !widget->isEnabled() || (!label && !button) ||
            (label && label->text().isEmpty()))
            continue;
        const QRect area(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        EXPECT_GE(InkContrast(shot, area), 4.5) << widget->metaObject()->className() << " "
                                                << (label ? label->text() : button->text()).toStdString();
        ++checked;
    }
    // Keeps the test from passing because the loop skipped nearly everything.
    EXPECT_GE(checked, 15);
    dialog->close();
}

} // namespace
