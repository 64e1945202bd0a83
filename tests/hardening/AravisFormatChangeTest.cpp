// The live view follows the camera's image format: writes from the controls window that change
// the size of a frame (width, height, pixel format) while the fake GigE Vision camera streams,
// after which the live view must show frames at the camera's rate again within a second.

#include "AravisProgram.h"
#include "EventPump.h"
#include "RegistryCheck.h"
#include "app/ActionCodes.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CUintValueView.h"
#include "live/CFinderFrame.h"
#include "live/CImageView.h"

#include <QEvent>
#include <QPointer>
#include <iostream>
#include <string>
#include <variant>

using namespace hardening;

namespace {

// The fake camera streams 25 frames a second.
constexpr int MinimumShownPerSecond = 20;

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

class AravisFormatChange : public AravisProgram {
protected:
    AravisFormatChange() : AravisProgram("VS03") {}

    // Applies a value through the controls window's editor, as the user does.
    static void Apply(CCtrlFrame& controls, const FormatWrite& write)
    {
        controls.OnAttributeSelected(write.name);
        ASSERT_NE(controls.Editor(), nullptr) << write.name;
        if (const auto* number = std::get_if<uint32_t>(&write.value))
            ASSERT_TRUE(dynamic_cast<CUintValueView&>(*controls.Editor()).SetValue(*number));
        else
            ASSERT_TRUE(dynamic_cast<CEnumValueView&>(*controls.Editor())
                            .SetValue(std::get<std::string>(write.value)));
        controls.OnValueAction(true);
    }
};

} // namespace

TEST_F(AravisFormatChange, LiveViewShowsFramesAgainWithinASecondOfAWrite)
{
    StartProgram();
    Act(ID_CAMERA_LIVE);
    Act(ID_CAMERA_CONTROLS);
    QPointer<CFinderFrame> live = LiveWindow(*m_frame, m_uid);
    ASSERT_TRUE(live);
    ASSERT_TRUE(ShowsFrames(live));
    auto* controls = static_cast<CCtrlFrame*>(m_frame->FindRecord(m_uid)->controls);
    ASSERT_NE(controls, nullptr);
    PumpEvents(300); // the posted refresh has run
    {
        PaintCounter painted(live->View()->viewport());
        PumpEvents(1000);
        std::cout << "[ format   ] " << painted.m_count << " frames shown in a second before any write"
                  << std::endl;
        EXPECT_GE(painted.m_count, MinimumShownPerSecond);
    }

    for (const FormatWrite& write :
         {FormatWrite{"Width", uint32_t{640}}, FormatWrite{"Height", uint32_t{480}},
          FormatWrite{"PixelFormat", std::string("RGB8")}}) {
        PaintCounter painted(live->View()->viewport());
        Apply(*controls, write);
        PumpEvents(1000);
        std::cout << "[ format   ] " << write.name << ": " << painted.m_count
                  << " frames shown in the second after the write" << std::endl;
        RecordProperty(write.name, painted.m_count);
        EXPECT_GE(painted.m_count, MinimumShownPerSecond) << write.name;
        EXPECT_EQ(CensusFaults(*live), "") << write.name;
    }
    EXPECT_EQ(TakeBoxes(), QStringList{});
}
