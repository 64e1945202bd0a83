// The live view follows the fake GigE Vision camera: writes from the controls window that
// change the size of a frame (width, height, pixel format) while it streams, after which the
// live view must show frames at the camera's rate again within a second, the windows never
// held for long meanwhile; the same change made behind the program's back; and a camera that
// stops delivering, which the view must say; a camera whose PayloadSize is smaller than
// the frames it sends, whose frames the view must show all the same; and the packed and
// Y U Y V formats, picked in the controls window from a description that adds them.
// With VISTREL_SCREENSHOT_DIR set, the last is pictured there.

// Before Qt's headers, whose "signals" keyword glib's headers use as a name.
#include <arv.h>

#include "AravisProgram.h"
#include "EventPump.h"
#include "GeneratedDescription.h"
#include "RegistryCheck.h"
#include "StallMonitor.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CIntValueView.h"
#include "camlib/PixelFormats.h"
#include "core/ActionCodes.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>

using namespace hardening;

namespace {

// The fake camera streams 25 frames a second.
constexpr int MinimumShownPerSecond = 20;
// A write that restarts the stream may not hold the windows longer than this.
constexpr auto FreezeLimit = std::chrono::milliseconds(1000);
constexpr uint32_t WidthRegister = 0x100;
constexpr uint32_t AcquisitionRegister = 0x124;

// Counts the repaints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int m_count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }
};

struct FormatWrite {
    const char* name;
    std::variant<uint32_t, std::string> value;
};

class AravisLiveView : public AravisProgram {
protected:
    explicit AravisLiveView(const char* serial = "VS03", std::string description = {})
        : AravisProgram(serial, std::move(description))
    {
    }

    // Opens the live view and waits for frames.
    CFinderFrame* StartLive()
    {
        StartProgram();
        Act(ID_CAMERA_LIVE);
        CFinderFrame* live = LiveWindow(*m_frame, m_uid);
        return live && ShowsFrames(live) ? live : nullptr;
    }

    // Opens the live view, waiting for frames, and the controls window, waiting for its first
    // refresh.
    void StartLiveAndControls(QPointer<CFinderFrame>& live, CCtrlFrame*& controls)
    {
        StartProgram();
        Act(ID_CAMERA_LIVE);
        Act(ID_CAMERA_CONTROLS);
        live = LiveWindow(*m_frame, m_uid);
        ASSERT_TRUE(live);
        ASSERT_TRUE(ShowsFrames(live)) << Quoted(TakeBoxes());
        controls = m_frame->FindRecord(m_uid)->Window<CCtrlFrame>();
        ASSERT_NE(controls, nullptr);
        PumpEvents(300); // the posted refresh has run
    }

    // Writes a camera register as another program would, unseen by the program's windows.
    void WriteBehindTheProgramsBack(uint32_t address, uint32_t value)
    {
        const camlib::CameraHandle handle = m_frame->FindRecord(m_uid)->handle;
        ASSERT_EQ(m_library->WriteRegisters(handle, 1, &address, &value, nullptr), camlib::ErrSuccess);
    }

    static int FramesShownInASecond(CFinderFrame& live)
    {
        PaintCounter painted(live.View()->viewport());
        PumpEvents(1000);
        return painted.m_count;
    }

    // Applies a value through the controls window's editor, as the user does.
    static void Apply(CCtrlFrame& controls, const FormatWrite& write)
    {
        controls.OnAttributeSelected(write.name);
        ASSERT_NE(controls.Editor(), nullptr) << write.name;
        if (const auto* number = std::get_if<uint32_t>(&write.value)) {
            ASSERT_TRUE(dynamic_cast<CUintValueView&>(*controls.Editor()).SetValue(*number));
        } else {
            ASSERT_TRUE(dynamic_cast<CEnumValueView&>(*controls.Editor())
                            .SetValue(std::get<std::string>(write.value)));
        }
        controls.OnValueAction(true);
    }
};

// The fake camera's own description, but for a PayloadSize far smaller than its frames.
std::string SmallPayloadDescription()
{
    ArvFakeCamera* camera = arv_fake_camera_new("described");
    size_t size = 0;
    const char* xml = arv_fake_camera_get_genicam_xml(camera, &size);
    std::string text(xml, size);
    g_object_unref(camera);
    const size_t start = text.find("<IntSwissKnife Name=\"PayloadSize\"");
    const size_t end = text.find("</IntSwissKnife>", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    text.replace(start, end + std::strlen("</IntSwissKnife>") - start,
                 "<Integer Name=\"PayloadSize\" NameSpace=\"Standard\"><Value>4096</Value>"
                 "<AccessMode>RO</AccessMode></Integer>");
    return camlib::aravis::test::WriteDescriptionFile(text, "small-payload.xml");
}

class AravisSmallPayload : public AravisProgram {
protected:
    AravisSmallPayload() : AravisProgram("VS08", SmallPayloadDescription()) {}
};

const char* const AddedFormats[] = {"Mono10p",    "Mono12p",         "Mono10Packed", "BayerRG10p",
                                    "BayerRG12p", "BayerRG10Packed", "YUV422_8",     "YCbCr422_8"};

// The fake camera's own description, its "PixelFormat" enumeration holding the added
// formats. The camera cannot draw such frames (it says "Unsupported pixel format" on its
// standard error and sends them unfilled), but it streams them with their code in every
// leader and a payload of the code's bits a pixel, the road a real camera's frames take.
std::string AddedFormatsDescription()
{
    ArvFakeCamera* camera = arv_fake_camera_new("described");
    size_t size = 0;
    const char* xml = arv_fake_camera_get_genicam_xml(camera, &size);
    std::string text(xml, size);
    g_object_unref(camera);
    const size_t value = text.find("<pValue>", text.find("<Enumeration Name=\"PixelFormat\""));
    if (value == std::string::npos)
        return {};
    std::string entries;
    for (const char* name : AddedFormats)
        entries += "<EnumEntry Name=\"" + std::string(name) + "\"><Value>" +
                   std::to_string(camlib::FindCameraPixelFormat(name)->pfnc) + "</Value></EnumEntry>\n";
    text.insert(value, entries);
    return camlib::aravis::test::WriteDescriptionFile(text, "added-formats.xml");
}

class AravisAddedFormats : public AravisLiveView {
protected:
    AravisAddedFormats() : AravisLiveView("VS09", AddedFormatsDescription()) {}
};

} // namespace

// The frames do not fit the buffers the stated size gives: the view makes buffers of the
// frames' size, and shows them, rather than a blank view.
TEST_F(AravisSmallPayload, FramesLargerThanThePayloadSizeAreShownAllTheSame)
{
    ASSERT_FALSE(m_description.empty());
    StartProgram();
    uint32_t payload = 0;
    Act(ID_CAMERA_LIVE);
    QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
    ASSERT_TRUE(live);
    ASSERT_EQ(m_library->GetUintValue(live->Handle(), "TotalBytesPerFrame", &payload), camlib::ErrSuccess);
    EXPECT_EQ(payload, 4096u);
    ASSERT_TRUE(ShowsFrames(live)) << Quoted(TakeBoxes());
    EXPECT_EQ(live->View()->Image().Width(), 512u);
    PaintCounter painted(live->View()->viewport());
    PumpEvents(1000);
    EXPECT_GE(painted.m_count, MinimumShownPerSecond);
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(AravisLiveView, LiveViewShowsFramesAgainWithinASecondOfAWrite)
{
    QPointer<CFinderFrame> live;
    CCtrlFrame* controls = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLiveAndControls(live, controls));
    {
        PaintCounter painted(live->View()->viewport());
        PumpEvents(1000);
        std::cout << "[ format   ] " << painted.m_count << " frames shown in a second before any write"
                  << std::endl;
        EXPECT_GE(painted.m_count, MinimumShownPerSecond);
    }

    StallMonitor monitor;
    for (const FormatWrite& write :
         {FormatWrite{"Width", uint32_t{640}}, FormatWrite{"Height", uint32_t{480}},
          FormatWrite{"PixelFormat", std::string("RGB8")}}) {
        monitor.Restart();
        Apply(*controls, write);
        const int shown = FramesShownInASecond(*live);
        const auto stall = monitor.Longest();
        std::cout << "[ format   ] " << write.name << ": " << shown
                  << " frames shown in the second after the write, longest window-thread gap "
                  << stall.count() << " ms" << std::endl;
        EXPECT_LT(stall, FreezeLimit) << write.name;
        RecordProperty(write.name, shown);
        EXPECT_GE(shown, MinimumShownPerSecond) << write.name;
        EXPECT_EQ(CensusFaults(*live), "") << write.name;
    }
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(AravisLiveView, FramesLargerThanTheBuffersRestartTheStreamWithTheNewSize)
{
    QPointer<CFinderFrame> live = StartLive();
    ASSERT_TRUE(live);
    uint32_t width = 0;
    ASSERT_EQ(m_library->GetUintValue(live->Handle(), "Width", &width), camlib::ErrSuccess);
    // The fake camera sizes its frames when acquisition starts, as many cameras do.
    WriteBehindTheProgramsBack(AcquisitionRegister, 0);
    WriteBehindTheProgramsBack(WidthRegister, width + 128);
    WriteBehindTheProgramsBack(AcquisitionRegister, 1);
    // The first larger frame makes the view restart the stream; frames of the new size must
    // then be shown within a second, and at the camera's rate from there on. Timing the
    // restart apart from the rate keeps a slow restart on a loaded machine from passing for
    // a lost second of frames, and says which of the two failed.
    const auto written = std::chrono::steady_clock::now();
    const bool resized =
        PumpEventsUntil([&] { return live && live->View()->Image().Width() == width + 128; }, 1000);
    const auto restart =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - written);
    ASSERT_TRUE(resized) << "no frame of the new size within a second";
    const int shown = FramesShownInASecond(*live);
    std::cout << "[ format   ] Width written behind the program's back: new size shown after "
              << restart.count() << " ms, then " << shown << " frames in a second" << std::endl;
    EXPECT_GE(shown, MinimumShownPerSecond);
    EXPECT_EQ(CensusFaults(*live), "");
    EXPECT_EQ(TakeBoxes(), QStringList{});
}

TEST_F(AravisLiveView, ACameraThatStopsDeliveringIsSaidToHaveStopped)
{
    QPointer<CFinderFrame> live = StartLive();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->NoFramesNotice(), nullptr);
    WriteBehindTheProgramsBack(AcquisitionRegister, 0);
    ASSERT_TRUE(PumpEventsUntil([&] { return live->NoFramesNotice() != nullptr; }, 5000));
    EXPECT_TRUE(live->NoFramesNotice()->text().startsWith(QStringLiteral("No frames since ")));
    EXPECT_FALSE(live->View()->Image().IsEmpty()) << "the last picture stays under the notice";

    const QString directory = qEnvironmentVariable("VISTREL_SCREENSHOT_DIR");
    if (!directory.isEmpty()) {
        const QImage picture = live->grab().toImage();
        EXPECT_TRUE(picture.save(QDir(directory).filePath(QStringLiteral("live-stopped.png"))));
    }

    WriteBehindTheProgramsBack(AcquisitionRegister, 1);
    EXPECT_TRUE(PumpEventsUntil([&] { return live->NoFramesNotice() == nullptr; }, 5000))
        << "the notice goes with the next frame";
}

// Each added format, picked in the controls window, is shown under its name at the camera's
// rate within a second of the write.
TEST_F(AravisAddedFormats, PackedAndYuyvFormatsStreamToTheLiveView)
{
    QPointer<CFinderFrame> live;
    CCtrlFrame* controls = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLiveAndControls(live, controls));

    StallMonitor monitor;
    for (const char* name : AddedFormats) {
        SCOPED_TRACE(name);
        const QString shownName =
            QLatin1String(camlib::ImageFormatName(camlib::FindCameraPixelFormat(name)->format));
        monitor.Restart();
        Apply(*controls, FormatWrite{"PixelFormat", std::string(name)});
        const int shown = FramesShownInASecond(*live);
        const auto stall = monitor.Longest();
        // The statistics, sampled twice a second, name the format of the frames they counted.
        ASSERT_TRUE(PumpEventsUntil([&] { return live && live->StatisticsText().endsWith(shownName); }, 1000))
            << live->StatisticsText().toStdString();
        std::cout << "[ format   ] " << name << ": " << shown
                  << " frames shown in the second after the write, longest window-thread gap "
                  << stall.count() << " ms" << std::endl;
        EXPECT_LT(stall, FreezeLimit);
        EXPECT_GE(shown, MinimumShownPerSecond);
        EXPECT_EQ(CensusFaults(*live), "");
    }
    EXPECT_EQ(TakeBoxes(), QStringList{});
}
