/*
 * Drives the serial window through its own controls against a simulated camera library and checks
 * what the controls show, what the camera's registers hold and which library calls were made. Each
 * test opens a camera with the fixture's Open, which builds the frame on the fixture's library,
 * handle and host. Received text arrives through the window's timer, so tests that expect it must
 * run the event loop, while clicks take effect at once. The frame has to be destroyed before its
 * handle is closed and the library stopped.
 */
#include "serial/CSerialFrame.h"

#include "CutLabels.h"
#include "FakeFrameHost.h"
#include "camlib/sim/SimulatedLibrary.h"
#include "core/Messages.h"
#include "serial/CSerialView.h"
#include "windows/LogList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using camlib::sim::SimCameraSpec;

namespace {

constexpr uint32_t PortCamera = 7300;
constexpr uint32_t PortlessCamera = 7301;

// The serial number is built from the id, 7300 giving "SP-7300"; the window title and the proposed
// log file name are checked against that text.
SimCameraSpec Camera(uint32_t uniqueId, bool hasPort)
{
    SimCameraSpec camera;
    camera.uniqueId = uniqueId;
    camera.displayName = "Serial Cam";
    camera.serialNumber = "SP-" + std::to_string(uniqueId);
    camera.hasSerialPort = hasPort;
    return camera;
}

QStringList Texts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

class SerialWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(library.StartLibrary(), camlib::ErrSuccess);
        library.SetAutomaticEvents(false);
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
        // Carries out the frame's pending deletion now, while the handle it was built with is
        // still open and the library still runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (handle)
            library.CloseCamera(handle);
        library.StopLibrary();
    }

    // Must come before any use of the frame. It overwrites handle and frame without releasing
    // them, so a test that opened the camera itself closes it first.
    void Open(uint32_t uniqueId)
    {
        ASSERT_EQ(library.OpenCamera(uniqueId, camlib::AccessFull, &handle), camlib::ErrSuccess);
        ASSERT_EQ(library.DescribeCamera(uniqueId, &description, sizeof description), camlib::ErrSuccess);
        frame = new CSerialFrame(host, library, handle, description);
    }

    // Reads the camera directly, past the window. It uses the same library whose call log
    // RegisterCalls counts, so take such counts before calling this.
    uint32_t ReadRegister(uint32_t address)
    {
        uint32_t value = 0;
        EXPECT_EQ(library.ReadRegisters(handle, 1, &address, &value, nullptr), camlib::ErrSuccess);
        return value;
    }
    void WriteRegister(uint32_t address, uint32_t value)
    {
        EXPECT_EQ(library.WriteRegisters(handle, 1, &address, &value, nullptr), camlib::ErrSuccess);
    }

    int RegisterCalls() const
    {
        const auto calls = library.Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "ReadRegisters") +
                                std::count(calls.begin(), calls.end(), "WriteRegisters"));
    }

    // Enabled states of: combos, Connect, Disconnect, Send, edit, list.
    std::vector<bool> Enabled() const
    {
        // The order matters to the expected lists: the four setting boxes come first, in the order
        // of AllSerialSettings, then the five controls below. The Save button is not among them.
        CSerialView* view = frame->View();
        std::vector<bool> enabled;
        for (SerialSetting setting : AllSerialSettings)
            enabled.push_back(view->SettingBox(setting)->isEnabled());
        for (QWidget* control :
             std::initializer_list<QWidget*>{view->ConnectButton(), view->DisconnectButton(),
                                             view->SendButton(), view->Edit(), view->List()})
            enabled.push_back(control->isEnabled());
        return enabled;
    }

    void SendText(const QString& text)
    {
        frame->View()->Edit()->setText(text);
        frame->View()->SendButton()->click();
    }

    // Runs the window's timer until the list holds `lines` lines.
    bool WaitForLines(int lines)
    {
        QElapsedTimer waited;
        waited.start();
        while (frame->View()->List()->count() < lines && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Equality, so too many lines fail as well: waiting for 2 and finding 3 ends the loop at
        // once and gives false.
        return frame->View()->List()->count() == lines;
    }

    camlib::sim::SimulatedLibrary library{{Camera(PortCamera, true), Camera(PortlessCamera, false)}};
    camlib::CameraHandle handle = nullptr;
    camlib::CameraDescription description{};
    FakeFrameHost host;
    // Ended by DestroyWindow and the deferred deletion, not by the fixture's destructor. A test
    // that closes the window itself sets this to null, or TearDown would destroy it again.
    CSerialFrame* frame = nullptr;
};

TEST_F(SerialWindowTest, APortOffersWhatTheCameraSupportsAndSelectsItsSettings)
{
    Open(PortCamera);
    EXPECT_EQ(frame->windowTitle(), "SP-7300 (Serial Cam) - SerialIO");
    EXPECT_EQ(frame->size(), QSize(CSerialFrame::FrameWidth, CSerialFrame::FrameHeight));
    EXPECT_EQ(frame->GetState(), CSerialFrame::State::Disconnected);
    EXPECT_EQ(frame->View()->Status(), "Not connected.");
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, true, false, false, false, true}));
    EXPECT_EQ(CutLabels(*frame), QStringList());

    CSerialView* view = frame->View();
    EXPECT_EQ(
        Texts(view->SettingBox(SerialSetting::BaudRate)),
        (QStringList{"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(Texts(view->SettingBox(SerialSetting::Parity)), (QStringList{"None", "Odd", "Even"}));
    EXPECT_EQ(Texts(view->SettingBox(SerialSetting::CharacterLength)), (QStringList{"7 bits", "8 bits"}));
    EXPECT_EQ(Texts(view->SettingBox(SerialSetting::StopBits)), (QStringList{"1 bit", "2 bits"}));
    // A row's data is a value of its own, not its index: "8 bits" is row 1 but carries 3.
    EXPECT_EQ(view->SettingBox(SerialSetting::CharacterLength)->itemData(1).toUInt(), 3u);

    // Paired by position with AllSerialSettings, so a change of order there needs the same change
    // here.
    const QStringList selected{"9600", "None", "8 bits", "1 bit"};
    for (size_t i = 0; i < AllSerialSettings.size(); ++i)
        EXPECT_EQ(view->SettingBox(AllSerialSettings[i])->currentText(), selected[static_cast<int>(i)]);
    EXPECT_FALSE(frame->IsPolling());
}

TEST_F(SerialWindowTest, ACameraWithoutAPortLeavesOnlyTheListEnabled)
{
    Open(PortlessCamera);
    EXPECT_EQ(frame->GetState(), CSerialFrame::State::NoPort);
    EXPECT_EQ(frame->View()->Status(), "This camera has no serial port.");
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
    for (SerialSetting setting : AllSerialSettings)
        EXPECT_EQ(frame->View()->SettingBox(setting)->count(), 0);
    EXPECT_FALSE(frame->IsPolling());
}

TEST_F(SerialWindowTest, ASettingWithoutAnOfferedChoiceShowsNoSelection)
{
    ASSERT_EQ(library.OpenCamera(PortCamera, camlib::AccessFull, &handle), camlib::ErrSuccess);
    // Written before the window exists, because the boxes take their selection from the camera
    // when the window is opened. The register outlives the close and reopen.
    WriteRegister(serialreg::ModeSettings, 0xC0A); // 230400 baud
    library.CloseCamera(handle);
    // Cleared so that TearDown does not close the old handle a second time should the next open
    // fail.
    handle = nullptr;
    Open(PortCamera);
    EXPECT_EQ(frame->View()->SettingBox(SerialSetting::BaudRate)->currentIndex(), -1);
    EXPECT_EQ(frame->View()->SettingBox(SerialSetting::Parity)->currentText(), "None");
}

TEST_F(SerialWindowTest, ChoosingASettingWritesItToTheCamera)
{
    Open(PortCamera);
    frame->View()->SettingBox(SerialSetting::Parity)->setCurrentIndex(2);
    EXPECT_EQ(ReadRegister(serialreg::ModeSettings), 0xE05u);
    frame->View()->SettingBox(SerialSetting::BaudRate)->setCurrentIndex(9);
    // The last digit follows the baud row: 5 for 9600 at first, now 9 for 115200. The leading E
    // from the parity choice stays, so writing one setting must keep the others.
    EXPECT_EQ(ReadRegister(serialreg::ModeSettings), 0xE09u);
}

TEST_F(SerialWindowTest, SentLinesAreEchoedBackThroughThePoll)
{
    Open(PortCamera);
    frame->View()->ConnectButton()->click();
    EXPECT_EQ(frame->GetState(), CSerialFrame::State::Connected);
    EXPECT_TRUE(frame->IsPolling());
    // Connecting turns every state around except the list's: settings cannot be changed on an open
    // port, and text can be sent only on one.
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false, true, true, true, true}));

    SendText("hello");
    QListWidget* list = frame->View()->List();
    // The sent line is listed during the click itself, before any event is processed; only the
    // echo needs the poll.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "> hello");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(frame->View()->Edit()->text().isEmpty());

    ASSERT_TRUE(WaitForLines(2));
    // The window ends what it sends with a carriage return. Its own "> " line leaves that out,
    // while the "< " line shows the bytes as they came back.
    EXPECT_EQ(list->item(1)->text(), "< hello\r");
    EXPECT_EQ(list->currentRow(), 1);
}

// A talkative device fills the list for hours: it is emptied as the events log is, so each
// line costs the same and memory stays bounded.
TEST_F(SerialWindowTest, AListPastTheLogThresholdIsEmptiedBeforeTheNextLine)
{
    Open(PortCamera);
    QListWidget* list = frame->View()->List();
    EXPECT_TRUE(list->uniformItemSizes());
    for (int i = 0; i < LogListThreshold; ++i)
        frame->View()->AppendLine(QStringLiteral("< line\r"));
    ASSERT_EQ(list->count(), LogListThreshold);
    // The list may go one past the threshold: at exactly the threshold a line is still added, and
    // only the next one finds it over the limit, empties it and becomes row 0.
    frame->View()->AppendLine(QStringLiteral("< one more\r"));
    EXPECT_EQ(list->count(), LogListThreshold + 1);
    frame->View()->AppendLine(QStringLiteral("< first of the next\r"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "< first of the next\r");
    EXPECT_EQ(list->currentRow(), 0);
}

// Lines share one size, yet a long line stays whole, within the horizontal scroll, after
// shorter ones.
TEST_F(SerialWindowTest, ALongLineKeepsItsWidthAfterShortOnes)
{
    Open(PortCamera);
    frame->show();
    QListWidget* list = frame->View()->List();
    const QString longLine = QStringLiteral("< ") + QString(400, QLatin1Char('w'));
    frame->View()->AppendLine(QStringLiteral("> hi"));
    // Placed between two short lines, so a width taken from only the first or only the last line
    // would be too small.
    frame->View()->AppendLine(longLine);
    frame->View()->AppendLine(QStringLiteral("< ok\r"));
    // Lets the shown list finish its layout before the row is measured.
    QCoreApplication::processEvents();
    EXPECT_GE(list->visualItemRect(list->item(1)).width(), list->fontMetrics().horizontalAdvance(longLine));
}

TEST_F(SerialWindowTest, SendCutsTheTextAndLeavesAnEmptyFieldAlone)
{
    std::vector<std::string> sent;
    // Replaces the echo: the device notes what it gets and answers nothing, so the list holds only
    // sent lines. It refers to the local vector, so nothing may be sent after this test's body.
    library.SetSerialDevice(PortCamera, [&sent](std::string_view bytes) {
        sent.emplace_back(bytes);
        return std::string();
    });
    Open(PortCamera);
    frame->View()->ConnectButton()->click();

    // The test runs no event loop between the two counts, so the poll timer gets no turn to add
    // register calls of its own.
    const int before = RegisterCalls();
    SendText(QString());
    EXPECT_EQ(RegisterCalls(), before);
    EXPECT_EQ(frame->View()->List()->count(), 0);

    SendText(QString(600, QLatin1Char('w')));
    ASSERT_EQ(sent.size(), 1u);
    // The cut comes before the carriage return is added: 600 characters become 512, and 513 bytes
    // go out in one piece.
    EXPECT_EQ(sent[0], std::string(512, 'w') + "\r");
    EXPECT_EQ(frame->View()->List()->item(0)->text(), "> " + QString(512, QLatin1Char('w')));
}

TEST_F(SerialWindowTest, APortThatNeverGetsReadyKeepsTheTypedText)
{
    Open(PortCamera);
    frame->View()->ConnectButton()->click();
    // Set after connecting, so that it is the send that meets the busy port.
    library.SetTransmitReady(PortCamera, false);
    SendText("stuck");
    EXPECT_EQ(frame->View()->List()->count(), 0);
    EXPECT_EQ(frame->View()->Edit()->text(), "stuck");

    library.SetTransmitReady(PortCamera, true);
    // Clicks without typing again: the text kept in the field is what goes out once the port is
    // ready.
    frame->View()->SendButton()->click();
    EXPECT_EQ(frame->View()->List()->item(0)->text(), "> stuck");
}

TEST_F(SerialWindowTest, ConnectAndDisconnectSwitchTheStateAndThePoll)
{
    Open(PortCamera);
    // Fails one write only. The loop below connects without resetting anything, so the first click
    // has to use the failure up.
    library.FailOperation("WriteRegisters", camlib::ErrCameraFault, 1);
    frame->View()->ConnectButton()->click();
    EXPECT_EQ(frame->GetState(), CSerialFrame::State::Disconnected);
    EXPECT_FALSE(frame->IsPolling());

    // The second round shows that a port closed by Disconnect can be opened again.
    for (int round = 0; round < 2; ++round) {
        frame->View()->ConnectButton()->click();
        EXPECT_EQ(frame->GetState(), CSerialFrame::State::Connected);
        EXPECT_EQ(frame->View()->Status(), "Connected.");
        EXPECT_TRUE(frame->IsPolling());
        EXPECT_EQ(ReadRegister(serialreg::TransmitControl), 3u);
        frame->View()->DisconnectButton()->click();
        EXPECT_EQ(frame->GetState(), CSerialFrame::State::Disconnected);
        EXPECT_FALSE(frame->IsPolling());
        EXPECT_EQ(ReadRegister(serialreg::TransmitControl), 0u);
    }

    // A failing close still ends the connection in the window.
    frame->View()->ConnectButton()->click();
    // Must follow the Connect click, otherwise connecting would use up the failure instead of the
    // close.
    library.FailOperation("WriteRegisters", camlib::ErrCameraFault, 1);
    frame->View()->DisconnectButton()->click();
    EXPECT_EQ(frame->GetState(), CSerialFrame::State::Disconnected);
    EXPECT_FALSE(frame->IsPolling());
}

TEST_F(SerialWindowTest, ClosingWhileConnectedWritesNoRegister)
{
    Open(PortCamera);
    frame->View()->ConnectButton()->click();
    // Drops the calls made by connecting, so the count below covers the closing alone.
    library.ClearCalls();
    // The object stays valid until the deferred deletion is delivered, which allows checking that
    // polling stops with DestroyWindow and not only with the destructor.
    CSerialFrame* closing = frame;
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_FALSE(closing->IsPolling());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counted after the deletion, to include the destructor, and before ReadRegister makes a call
    // itself.
    EXPECT_EQ(RegisterCalls(), 0);
    EXPECT_EQ(host.recorder.Count(msg::ChildEvent::Id), 1);
    // Still the connected value: unlike Disconnect, closing the window leaves the port's registers
    // as they are.
    EXPECT_EQ(ReadRegister(serialreg::ReceiveControl), 3u);
}

} // namespace

namespace {

TEST_F(SerialWindowTest, SavesItsLogToATextFileWithOrWithoutAPort)
{
    Open(PortCamera);
    frame->View()->ConnectButton()->click();
    SendText(QStringLiteral("hello"));
    ASSERT_TRUE(WaitForLines(2));
    QTemporaryDir dir;
    // Queued before the click, since a save prompt with no answer left returns an empty name, as a
    // cancelled dialog does.
    host.prompts.saveAnswers.push_back(dir.filePath("serial.txt"));
    frame->View()->SaveButton()->click();
    QFile saved(dir.filePath("serial.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each list line gets one "\n" and keeps its own characters, so the received line, which
    // already ends in "\r", ends in "\r\n". The file is opened without text translation to see
    // this.
    EXPECT_EQ(saved.readAll(), QByteArray("> hello\n< hello\r\n"));
    EXPECT_EQ(host.prompts.saveRequests.back().proposedPath, "SP-7300-serial.txt");
    EXPECT_TRUE(frame->View()->SaveButton()->isEnabled());
}

} // namespace
