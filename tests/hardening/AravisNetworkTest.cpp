// The user's flow for a GigE Vision camera outside this host's subnets, the whole program on
// the Aravis backend: the test's namespace has interfaces on two subnets, veth pairs lead to
// a second namespace where the project's GVCP responder plays the camera (it answers
// FORCEIP, as Aravis's fake camera does not). The list marks the camera; opening it explains
// why it cannot and offers the IP configuration; the dialog refuses every address the
// camera could not have, and one that another host answers for; "Force IP" moves the camera
// onto the host's subnet and the mark goes. The window thread's longest stall is measured.
// Aravis's fake camera streams across the link, and the live view says why frames are lost
// when a firewall rule drops some of its packets, or packets grow past the host's MTU.
// With VISTREL_SCREENSHOT_DIR set, the dialog and a loss explanation are pictured there.

#include "EventPump.h"
#include "FakeGigECamera.h"
#include "GvcpResponder.h"
#include "PeerNetwork.h"
#include "RegistryCheck.h"
#include "ScriptedPrompts.h"
#include "StallMonitor.h"
#include "app/CMainFrame.h"
#include "camlib/Ipv4.h"
#include "camlib/aravis/AravisLibrary.h"
#include "core/ActionCodes.h"
#include "core/Messages.h"
#include "discovery/CIpConfigDlg.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"
#include "live/LiveMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>

namespace {

using camlib::aravis::AravisLibrary;
using camlib::aravis::test::FakeGigECamera;
using camlib::aravis::test::GvcpResponder;
using camlib::aravis::test::PeerNetwork;
using namespace std::chrono_literals;

constexpr int ListTimeoutMs = 15000;
// The list follows the cameras' addresses every two seconds, after a scan has seen them.
constexpr int MarkTimeoutMs = 8000;
// Compared with EXPECT_LT, so a longest gap of exactly 1000 ms already fails.
constexpr auto FreezeLimit = 1000ms;

// The parse result is dereferenced unchecked, so pass only literals known to be valid addresses.
uint32_t A(const char* text)
{
    return *camlib::ipv4::Parse(text);
}

// Each test gets its own namespaces, links and responder from SetUp and starts the program itself,
// so that it can prepare the camera first. TearDown takes the program down; the members then go in
// reverse order, the network last.
class AravisNetwork : public testing::Test {
protected:
    void SetUp() override
    {
        // Create returns what is missing, or an empty text on success. After a skip here the test
        // body does not run but TearDown still does, which is why it checks its pointers for null.
        if (const std::string missing = m_network.Create(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_EQ(m_network.AddLink("vhA", "192.168.50.1/24", "vcA", "172.20.0.9/16"), "");
        // A second host subnet without a camera. It lets a test try an address that fits this host
        // but belongs to the wrong interface, such as 10.50.0.7.
        ASSERT_EQ(m_network.AddLink("vhB", "10.50.0.1/24", "vcB", "10.50.0.2/24"), "");
        GvcpResponder::Identity identity;
        identity.serial = "NR02";
        // The responder reports the address and mask that vcA really has: /16 is 255.255.0.0.
        m_camera =
            std::make_unique<GvcpResponder>(m_network, "vcA", identity, A("172.20.0.9"), A("255.255.0.0"));
        ASSERT_TRUE(m_camera->Running());
    }

    void TearDown() override
    {
        // Null when the test was skipped or ended before the frame was made. The frame was built
        // on the library, so it must be gone before the library stops.
        if (m_frame) {
            m_frame->close();
            delete m_frame;
            // No event loop is running to carry out pending deleteLater calls. Asking for this
            // event type runs them now, while the library is still up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (m_library)
            m_library->StopLibrary();
        // Delivers what is still queued, so that it does not reach the next test.
        QCoreApplication::sendPostedEvents();
    }

    void StartProgram()
    {
        // A short scan interval in place of the library's default keeps the waits for the list
        // short.
        m_library = std::make_unique<AravisLibrary>(200ms);
        ASSERT_EQ(m_library->StartLibrary(), camlib::ErrSuccess);
        m_frame = new CMainFrame(*m_library, m_prompts);
        m_frame->ShowMainWindow();
        // The namespace holds one camera, so exactly one child under the root means that it was
        // found. The root itself may not exist yet, hence the null check.
        ASSERT_TRUE(PumpEventsUntil(
            [&] {
                QTreeWidgetItem* root = m_frame->ListFrame()->Root();
                return root && root->childCount() == 1;
            },
            ListTimeoutMs))
            << "the camera is never listed";
        // The list keeps each camera's unique id in the first column's user data. It can be read
        // only now that the entry exists.
        m_uid = m_frame->ListFrame()->Root()->child(0)->data(0, Qt::UserRole).toUInt();
    }

    // The dialog once it has asked the camera and the host.
    CIpConfigDlg* LoadedDialog()
    {
        // Stays null when no dialog appears within the five seconds. A dialog that appears but
        // never enables its button is returned all the same once the time is up.
        CIpConfigDlg* dialog = nullptr;
        PumpEventsUntil(
            [&] {
                // Looked up again on each poll by its object name, because the dialog may open
                // only while events are pumped. The enabled "Force IP" button is the sign that
                // loading has finished.
                dialog = m_frame->findChild<CIpConfigDlg*>(QStringLiteral("ipConfiguration"));
                return dialog && dialog->ForceButton()->isEnabled();
            },
            5000);
        return dialog;
    }

    // Sets all three fields every time, so nothing suggested or typed earlier carries over into
    // the next attempt.
    static void Type(CIpConfigDlg& dialog, const char* address, const char* mask, const char* gateway = "")
    {
        dialog.TemporaryField(CIpConfigDlg::Address)->setText(QLatin1String(address));
        dialog.TemporaryField(CIpConfigDlg::Mask)->setText(QLatin1String(mask));
        dialog.TemporaryField(CIpConfigDlg::Gateway)->setText(QLatin1String(gateway));
    }

    PeerNetwork m_network;
    // Built in SetUp, because vcA must exist before the responder can be put on it.
    std::unique_ptr<GvcpResponder> m_camera;
    std::unique_ptr<AravisLibrary> m_library;
    ScriptedPrompts m_prompts;
    // Owned by the fixture through a plain pointer; TearDown closes and deletes it.
    CMainFrame* m_frame = nullptr;
    uint32_t m_uid = 0;
};

// The steps build on each other: the suggestion read when the dialog opens is the address forced
// at the end, and the responder's FORCEIP count must still be 0 after the refusals for the final 1
// to mean a single request.
TEST_F(AravisNetwork, ACameraOutsideTheSubnetsIsMarkedExplainedAndMovedOntoOne)
{
    StartProgram();
    CListFrame& list = *m_frame->ListFrame();
    EXPECT_TRUE(PumpEventsUntil([&] { return list.IsMarkedUnreachable(m_uid); }, MarkTimeoutMs));
    const QString tip = list.ToolTipFor(list.Root()->child(0));
    EXPECT_TRUE(tip.contains(QStringLiteral("IP address: 172.20.0.9"))) << tip.toStdString();
    // Both interfaces must be named with their subnets, since the camera is outside each of them.
    EXPECT_TRUE(
        tip.contains(QStringLiteral("outside the subnets of this host's interfaces (192.168.50.1/24 on "
                                    "vhA, 10.50.0.1/24 on vhB)")))
        << tip.toStdString();

    // Opening it says why it cannot, at once, and offers the IP configuration.
    StallMonitor monitor;
    // The answer is an index into the choices offered: 0 picks "IP configuration...". It has to be
    // in place before the events are pumped, because the question is asked and answered in there.
    m_prompts.choiceAnswers = {0};
    msg::Post<msg::CameraAction>(m_frame, m_uid, ID_CAMERA_LIVE);
    PumpEvents();
    ASSERT_EQ(m_prompts.questions.size(), 1u);
    EXPECT_TRUE(m_prompts.questions[0].first.contains(QStringLiteral("cannot talk to it")));
    EXPECT_EQ(m_prompts.questions[0].second,
              (QStringList{QStringLiteral("IP configuration..."), QStringLiteral("Cancel")}));
    EXPECT_TRUE(m_prompts.shown.empty()) << "no error box after the question";
    // A guarded pointer turns null if the dialog is destroyed while later steps pump events.
    QPointer<CIpConfigDlg> dialog = LoadedDialog();
    ASSERT_TRUE(dialog);
    // Read before the checks below, so it covers only the time from the action to the loaded
    // dialog.
    const auto opening = monitor.Longest();
    const QString facts = dialog->CameraText();
    EXPECT_TRUE(facts.contains(QStringLiteral("MAC address: 02:56:49:53:00:01"))) << facts.toStdString();
    // The interface is the one the camera is linked to, although the camera's address does not
    // belong to its subnet.
    EXPECT_TRUE(facts.contains(QStringLiteral("Interface: 192.168.50.1/24 on vhA"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("Current address: 172.20.0.9"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("Subnet mask: 255.255.0.0"))) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("Schemes on: link-local"))) << facts.toStdString();
    // Only the subnet part is checked, as the dialog chooses the host part. The text is kept
    // because the attempts below overwrite the field.
    const QString suggested = dialog->TemporaryField(CIpConfigDlg::Address)->text();
    EXPECT_TRUE(suggested.startsWith(QStringLiteral("192.168.50."))) << suggested.toStdString();
    EXPECT_EQ(dialog->TemporaryField(CIpConfigDlg::Mask)->text(), QStringLiteral("255.255.255.0"));
    EXPECT_FALSE(dialog->ApplyButton()->isEnabled()) << "persistent settings need an address here first";
    const QString directory = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
    if (!directory.isEmpty()) {
        PumpEvents(50); // the layout follows the texts
        const QImage picture = dialog->grab().toImage();
        EXPECT_TRUE(picture.save(QDir(directory).filePath(QStringLiteral("ip-configuration.png"))));
    }

    // Every address the camera could not have on its link is refused before anything goes out.
    const std::pair<const char*, const char*> refused[] = {
        {"10.50.0.7", "lies outside 192.168.50.1/24 on vhA"},
        {"192.168.50.0", "network address"},
        {"192.168.50.255", "broadcast address"},
        {"192.168.50.1", "this host's own address"},
        {"192.168.50.30", "is in use on vhA"},
    };
    ASSERT_EQ(m_network.RunInPeer({"ip", "addr", "add", "192.168.50.30/24", "dev", "vcA"}), "");
    for (const auto& [address, problem] : refused) {
        Type(*dialog, address, "255.255.255.0");
        dialog->ForceButton()->click();
        EXPECT_TRUE(dialog->Status().contains(QLatin1String(problem)))
            << address << ": " << dialog->Status().toStdString();
    }
    Type(*dialog, "192.168.50.77", "255.0.255.0");
    dialog->ForceButton()->click();
    EXPECT_TRUE(dialog->Status().contains(QStringLiteral("is not a subnet mask")));
    // Six clicks so far, five addresses and one mask, and the camera has received no request.
    EXPECT_EQ(m_camera->ForceIpCount(), 0);
    ASSERT_EQ(m_network.RunInPeer({"ip", "addr", "del", "192.168.50.30/24", "dev", "vcA"}), "");

    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call.
    Type(*dialog, suggested.toLatin1().constData(), "255.255.255.0");
    // Leaves the refused attempts out of the second measurement.
    monitor.Restart();
    // The click runs its handler directly, so the stall and the status can be read right after it
    // without pumping events.
    dialog->ForceButton()->click();
    const auto forcing = monitor.Longest();
    EXPECT_TRUE(dialog->Status().startsWith(
        QStringLiteral("The camera answers at %1 until it restarts.").arg(suggested)))
        << dialog->Status().toStdString();
    EXPECT_EQ(m_camera->ForceIpCount(), 1);
    // Asks the responder itself, so the move is proved at the camera and not just by the dialog's
    // words.
    EXPECT_EQ(QString::fromStdString(camlib::ipv4::Format(m_camera->Address())), suggested);
    EXPECT_TRUE(dialog->CameraText().contains(QStringLiteral("Current address: ") + suggested));
    std::cout
        << "[ stall    ] opening an unreachable camera and its IP configuration: longest window-thread gap "
        << opening.count() << " ms; Force IP: " << forcing.count() << " ms" << std::endl;
    EXPECT_LT(opening, FreezeLimit);
    EXPECT_LT(forcing, FreezeLimit);

    EXPECT_TRUE(PumpEventsUntil([&] { return !list.IsMarkedUnreachable(m_uid); }, MarkTimeoutMs))
        << "the mark goes once the camera answers on the host's subnet";
    EXPECT_TRUE(list.ToolTipFor(list.Root()->child(0)).contains(QStringLiteral("IP address: ") + suggested));
    dialog->close();
}

TEST_F(AravisNetwork, TheAddressOfACameraAnotherHostControlsStays)
{
    // Set before the program starts, so the camera is already controlled when it is first found.
    // The controlling address is not one of this host's.
    m_camera->SetControlledBy(A("172.20.0.50"));
    StartProgram();
    // Opens the dialog straight from the list, without the question that a failed opening asks.
    ASSERT_TRUE(m_frame->ListFrame()->ShowIpConfiguration(m_uid));
    QPointer<CIpConfigDlg> dialog = LoadedDialog();
    ASSERT_TRUE(dialog);
    // This address is inside vhA's subnet, is not reserved and nobody answers for it. The only
    // thing left to stop the change is the other host's control.
    Type(*dialog, "192.168.50.77", "255.255.255.0");
    dialog->ForceButton()->click();
    EXPECT_TRUE(dialog->Status().startsWith(QStringLiteral("Another host controls the camera")))
        << dialog->Status().toStdString();
    EXPECT_EQ(QString::fromStdString(camlib::ipv4::Format(m_camera->Address())),
              QStringLiteral("172.20.0.9"));
    dialog->close();
}

// What the live views write to the "vistrel.stream" log, kept while a test runs.
class StreamLog {
public:
    // Qt takes a plain function as its handler, so the static Take finds its object through
    // s_current. There can therefore be just one StreamLog at a time.
    StreamLog() : m_previous(qInstallMessageHandler(&StreamLog::Take)) { s_current = this; }
    ~StreamLog()
    {
        // The old handler comes back before s_current is cleared; in the other order, messages
        // arriving in between would find no object and be dropped.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList Lines()
    {
        // Qt may call the handler from any thread that logs, so the lines are copied out under the
        // lock.
        std::scoped_lock lock(m_mutex);
        return m_lines;
    }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The category pointer can be null, which strcmp must not be given.
        if (s_current && context.category && std::strcmp(context.category, "vistrel.stream") == 0) {
            std::scoped_lock lock(s_current->m_mutex);
            s_current->m_lines << text;
        }
        // Passes on messages of every category, so the usual output stays complete. The lock is
        // already released here, so the earlier handler runs without it.
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }
    static inline StreamLog* s_current = nullptr;
    QtMessageHandler m_previous;
    std::mutex m_mutex;
    QStringList m_lines;
};

// Unlike AravisNetwork, SetUp creates no link: each test chooses the MTUs of both ends when it
// calls StartStreaming.
class AravisStreamLosses : public testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = m_network.Create(); !missing.empty())
            GTEST_SKIP() << missing;
        if (!FakeGigECamera::Installed())
            GTEST_SKIP() << FakeGigECamera::Program << " is not installed (Debian package aravis-tools)";
    }
    void TearDown() override
    {
        // Null when a test was skipped before StartStreaming. The frame goes first, then the
        // library stops, and the cameras end only with the members.
        if (m_frame) {
            m_frame->close();
            delete m_frame;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (m_library)
            m_library->StopLibrary();
        QCoreApplication::sendPostedEvents();
    }

    // The fake camera across a link whose ends have these MTUs, streaming in a live view.
    CFinderFrame* StartStreaming(int hostMtu, int peerMtu)
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The camera's address is inside the host's subnet here, so it can be
        // opened at once.
        EXPECT_EQ(m_network.AddLink("vhA", "192.168.50.1/24", "vcA", "192.168.50.20/24", hostMtu, peerMtu),
                  "");
        EXPECT_EQ(m_camera.StartIn(m_network, "192.168.50.20", "NL01"), "");
        m_library = std::make_unique<AravisLibrary>(200ms);
        EXPECT_EQ(m_library->StartLibrary(), camlib::ErrSuccess);
        m_frame = new CMainFrame(*m_library, m_prompts);
        m_frame->ShowMainWindow();
        if (!PumpEventsUntil(
                [&] {
                    QTreeWidgetItem* root = m_frame->ListFrame()->Root();
                    return root && root->childCount() == 1;
                },
                ListTimeoutMs))
            return nullptr;
        m_uid = m_frame->ListFrame()->Root()->child(0)->data(0, Qt::UserRole).toUInt();
        msg::Post<msg::CameraAction>(m_frame, m_uid, ID_CAMERA_LIVE);
        PumpEvents();
        CFinderFrame* live = hardening::LiveWindow(*m_frame, m_uid);
        // Wants both a running stream and a picture that has arrived. Otherwise the result is
        // null, which the callers must check before they use the view.
        const bool shows =
            live &&
            PumpEventsUntil([&] { return live->IsStreaming() && !live->View()->Image().IsEmpty(); }, 10000);
        return shows ? live : nullptr;
    }

    // Waits for the live view's notice; its text.
    QString Notice(CFinderFrame& live, StallMonitor& monitor)
    {
        // Restarted here so that the caller's reading of the monitor leaves out the start of the
        // program and the stream.
        monitor.Restart();
        // The outcome of the wait is not needed: if no notice came, the text returned is empty and
        // the caller's comparison fails with it.
        PumpEventsUntil([&] { return live.LossNotice() != nullptr; }, 8000);
        return live.LossNotice() ? live.LossNotice()->text() : QString();
    }

    void Picture(CFinderFrame& live, const QString& name)
    {
        const QString directory = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
        if (directory.isEmpty())
            return;
        live.ContextMenu()->Action(LiveMenu::Statistics)->trigger();
        PumpEvents(600); // a statistics line over the picture
        EXPECT_TRUE(live.grab().toImage().save(QDir(directory).filePath(name)));
    }

    // Declared before the cameras and so destroyed after them, because they run inside its peer
    // namespace.
    PeerNetwork m_network;
    // Alive until the program has let go of them: a camera that dies first keeps its close
    // waiting for seconds.
    FakeGigECamera m_camera;
    FakeGigECamera m_secondCamera;
    std::unique_ptr<AravisLibrary> m_library;
    ScriptedPrompts m_prompts;
    CMainFrame* m_frame = nullptr;
    uint32_t m_uid = 0;
};

TEST_F(AravisStreamLosses, PacketsAFirewallDropsAreSaidToBeLostOnTheWay)
{
    // An empty result means that the command ran, so this only probes whether nft exists.
    if (!PeerNetwork::RunHere({"nft", "--version"}).empty())
        GTEST_SKIP() << "nftables' nft is not installed";
    // Installed before the stream starts, so that its first line about losses cannot be missed.
    StreamLog log;
    // The link is still free of losses here. The firewall rules come once a frame has shown, so
    // they cannot keep the stream from starting.
    CFinderFrame* live = StartStreaming(1500, 1500);
    ASSERT_TRUE(live) << "the live view never shows a frame";
    // A network that loses one stream packet in fifty, on the camera's way out (the host's
    // packet socket sees packets before any filter of the host's); the camera's answers on its
    // control port pass.
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"nft", "add", "table", "inet", "vistrel"},
             {"nft", "add", "chain", "inet", "vistrel", "lossy", "{ type filter hook output priority 0; }"},
             {"nft", "add", "rule", "inet", "vistrel", "lossy", "udp", "sport", "!=", "3956", "numgen",
              "random", "mod", "50", "==", "0", "drop"},
         })
        ASSERT_EQ(m_network.RunInPeer(command), "");
    StallMonitor monitor;
    const QString notice = Notice(*live, monitor);
    std::cout << "[ losses   ] " << live->StatisticsText().toStdString()
              << "\n[ losses   ] notice: " << notice.toStdString()
              << "\n[ stall    ] while explaining: longest window-thread gap " << monitor.Longest().count()
              << " ms" << std::endl;
    EXPECT_TRUE(
        notice.contains(QStringLiteral("packets never came, and the camera does not send lost packets "
                                       "again")))
        << notice.toStdString();
    EXPECT_LT(monitor.Longest(), FreezeLimit);
    const QStringList lines = log.Lines();
    ASSERT_FALSE(lines.isEmpty()) << "said in the log too";
    // The log must give the same explanation as the view, word for word.
    EXPECT_TRUE(lines.front().contains(QStringLiteral("loses frames: ")) && lines.front().contains(notice))
        << lines.front().toStdString();
    // The rule goes on dropping packets during this second, so a repeated message would show up as
    // an extra line.
    PumpEvents(1000);
    EXPECT_EQ(log.Lines().size(), lines.size()) << "once a stream";
    Picture(*live, QStringLiteral("live-loss-explanation.png"));
}

TEST_F(AravisStreamLosses, PacketsLargerThanTheHostsMtuAreNamed)
{
    // The camera's end may send up to 9000 bytes while the host's end stays at 1500. The stream
    // starts with packets that fit both.
    CFinderFrame* live = StartStreaming(1500, 9000);
    ASSERT_TRUE(live) << "the live view never shows a frame";
    // The camera's packet size grows behind the program's back, past what the host takes.
    const uint32_t address = 0x0d04, value = 8000;
    // 8000 lies between the two MTUs: the camera's end can still send such a packet, but it is too
    // large for vhA.
    ASSERT_EQ(m_library->WriteRegisters(live->Handle(), 1, &address, &value, nullptr), camlib::ErrSuccess);
    StallMonitor monitor;
    const QString notice = Notice(*live, monitor);
    EXPECT_TRUE(
        notice.startsWith(QStringLiteral("The camera sends packets of 8000 bytes, larger than the 1500-byte "
                                         "MTU of vhA")))
        << notice.toStdString();
}

TEST_F(AravisStreamLosses, TheLiveViewTakesTheLargestPacketsTheLinkCarriesOrThoseChosen)
{
    CFinderFrame* live = StartStreaming(9000, 9000);
    ASSERT_TRUE(live) << "the live view never shows a frame";
    // With 9000 on both ends the view must choose the full size by itself.
    EXPECT_EQ(live->PacketSizeNow(), 9000u);
    live->UpdateStatistics();
    std::cout << "[ packet   ] " << live->StatisticsText().toStdString() << std::endl;
    EXPECT_TRUE(live->StatisticsText().contains(QStringLiteral(", 9000-byte packets, ")));
    // Found by its text, so the order of the menu does not matter; it stays null if the size is
    // not offered.
    QAction* chosen = nullptr;
    for (QAction* action : live->PacketSizeMenu()->actions()) {
        if (action->text() == QStringLiteral("1500 bytes"))
            chosen = action;
    }
    ASSERT_NE(chosen, nullptr);
    StallMonitor monitor;
    // The change takes effect within this call: the new size is read below before any events are
    // pumped.
    chosen->trigger();
    const auto stall = monitor.Longest();
    EXPECT_EQ(live->PacketSizeNow(), 1500u);
    // A second's statistics after the restart: the frames shown in it.
    PumpEvents(300);
    // Ends the period that contains the restart, so that the next update covers about the 1000 ms
    // pumped in between.
    live->UpdateStatistics();
    PumpEvents(1000);
    live->UpdateStatistics();
    // Captures just the number: "shown 24.8 fps" would give "24.8", which passes the limit of 15
    // below.
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("shown ([0-9.]+) fps")).match(live->StatisticsText());
    std::cout << "[ packet   ] 1500 bytes chosen: " << live->StatisticsText().toStdString()
              << "; longest window-thread gap " << stall.count() << " ms" << std::endl;
    ASSERT_TRUE(shown.hasMatch());
    EXPECT_GE(shown.captured(1).toDouble(), 15.0);
    EXPECT_TRUE(live->StatisticsText().contains(QStringLiteral(", 1500-byte packets")));
    EXPECT_LT(stall, FreezeLimit);
    EXPECT_TRUE(m_prompts.shown.empty());
}

TEST_F(AravisStreamLosses, TwoCamerasOnALinkShowTheirSumAndShareIt)
{
    CFinderFrame* first = StartStreaming(1500, 1500);
    ASSERT_TRUE(first) << "the live view never shows a frame";
    // A second camera on the same link.
    ASSERT_EQ(m_network.RunInPeer({"ip", "addr", "add", "192.168.50.21/24", "dev", "vcA"}), "");
    ASSERT_EQ(m_secondCamera.StartIn(m_network, "192.168.50.21", "NL02"), "");
    // 0 stands for not found yet and ends the wait below only once it is replaced.
    uint32_t secondId = 0;
    ASSERT_TRUE(PumpEventsUntil(
        [&] {
            QTreeWidgetItem* root = m_frame->ListFrame()->Root();
            for (int i = 0; root && i < root->childCount(); ++i) {
                // Matched by serial number, because the position of the new camera in the list is
                // not fixed.
                if (root->child(i)->text(0).startsWith(QStringLiteral("NL02")))
                    secondId = root->child(i)->data(0, Qt::UserRole).toUInt();
            }
            return secondId != 0;
        },
        ListTimeoutMs));
    msg::Post<msg::CameraAction>(m_frame, secondId, ID_CAMERA_LIVE);
    PumpEvents();
    CFinderFrame* other = hardening::LiveWindow(*m_frame, secondId);
    ASSERT_TRUE(other);
    // The first view has to count the other camera's stream too, so this also waits until the
    // second one is running.
    ASSERT_TRUE(PumpEventsUntil(
        [&] { return first->StatisticsText().contains(QStringLiteral("vhA: 2 streams, ")); }, 5000))
        << first->StatisticsText().toStdString();
    std::cout << "[ share    ] " << first->StatisticsText().toStdString() << std::endl;
    // 10 Gb/s divided by 8 bits is 1250 MB/s.
    EXPECT_TRUE(first->StatisticsText().contains(QStringLiteral(" of 1250.0 MB/s"))) << "a veth's 10 Gb/s";
    ASSERT_TRUE(first->ShareLinkAction()->isEnabled());

    // Both cameras must be adjusted when this returns, as their registers are read next without
    // pumping events.
    first->ShareLinkAction()->trigger();
    // The fake camera has no throughput limit: the packets are spread with its GevSCPD.
    const uint32_t delayRegister = 0x0d08;
    uint32_t delays[2] = {};
    for (int i = 0; i < 2; ++i) {
        CFinderFrame* live = i == 0 ? first : other;
        ASSERT_EQ(m_library->ReadRegisters(live->Handle(), 1, &delayRegister, &delays[i], nullptr),
                  camlib::ErrSuccess);
    }
    std::cout << "[ share    ] inter-packet delays now " << delays[0] << " and " << delays[1] << " ticks"
              << std::endl;
    // A delay of 0 would leave the packets unspread; equal delays mean that neither camera is
    // favoured.
    EXPECT_GT(delays[0], 0u);
    EXPECT_EQ(delays[0], delays[1]);
    EXPECT_TRUE(m_prompts.shown.empty());
}

} // namespace
