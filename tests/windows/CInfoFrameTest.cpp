/*
 * Checks what the information window shows for a camera: its title, fixed size, field texts, uncut
 * labels and caption tooltip, and separately the text for each interface type. The fields are read
 * from the finished widget tree, so the test covers the path from the description to the screen.
 */
#include "windows/CInfoFrame.h"
#include "windows/CInfoView.h"

#include "CutLabels.h"
#include "FakeFrameHost.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QLineEdit>
#include <QToolTip>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The edits are found by object name, which is their number in decimal. The marker text tells a
// field that does not exist from one that is empty.
QString Field(QWidget* frame, int id)
{
    auto* edit = frame->findChild<QLineEdit*>(QString::number(id));
    return edit ? edit->text() : QStringLiteral("<missing>");
}
} // namespace

TEST(InfoFrame, ShowsTheDescriptionOnce)
{
    FakeFrameHost host;
    camlib::CameraDescription description{};
    // The largest 32-bit value: formatted as signed it would read -1. The interface id below is
    // beyond the signed range as well.
    description.uniqueId = 4294967295u;
    std::strcpy(description.serialNumber, "02-2130A-16001");
    std::strcpy(description.partNumber, "VX-1360M");
    std::strcpy(description.displayName, "Bench mono");
    description.interfaceId = 3232235777u;
    description.interfaceType = camlib::InterfaceFireWire;

    auto* frame = new CInfoFrame(host, description);
    frame->ShowAndActivate(QIcon());
    EXPECT_EQ(frame->windowTitle(), "02-2130A-16001 (Bench mono) - Information");
    EXPECT_EQ(frame->size(), QSize(CInfoFrame::FrameWidth, CInfoFrame::FrameHeight));
    EXPECT_EQ(Field(frame, 1000), "4294967295");
    EXPECT_EQ(Field(frame, 1002), "02-2130A-16001");
    EXPECT_EQ(Field(frame, 1001), "VX-1360M");
    EXPECT_EQ(Field(frame, 1004), "Firewire");
    EXPECT_EQ(Field(frame, 1005), "3232235777");
    EXPECT_EQ(CutLabels(*frame), QStringList());

    // The fixed width cuts the caption; its tip is the whole title, and only the caption's.
    const auto tipAt = [frame](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, frame->mapToGlobal(point));
        QCoreApplication::sendEvent(frame, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The middle is asked first, because a tip left showing from the caption would make this check
    // fail.
    EXPECT_EQ(tipAt(QPoint(frame->width() / 2, frame->height() / 2)), QString());
    EXPECT_EQ(tipAt(QPoint(frame->width() / 3, frame->contentsMargins().top() / 2)), frame->windowTitle());
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(InfoFrame, InterfaceTypeTexts)
{
    EXPECT_EQ(CInfoView::InterfaceText(1), "Firewire");
    // Everything but FireWire and USB3 falls back to this text, including 0 and numbers that stand
    // for no known type.
    for (uint32_t type : {0u, 2u, 77u, 0xFFFFFFFFu})
        EXPECT_EQ(CInfoView::InterfaceText(type), "Giga-Ethernet") << type;
    EXPECT_EQ(CInfoView::InterfaceText(camlib::InterfaceUsb3), "USB3 Vision");
}
