// The events window of a GigE Vision camera: events sent on the fake camera's message channel
// from the camera's address (the fake camera sends none itself), well-formed ones among
// malformed ones, show in the window in order with their times.

#include "AravisProgram.h"
#include "EventPump.h"
#include "EventSender.h"
#include "core/ActionCodes.h"
#include "events/CEventsFrame.h"
#include "events/CEventsView.h"

#include <QListWidget>
#include <arpa/inet.h>

using namespace hardening;
using camlib::aravis::test::EventSender;

namespace {

class AravisEvents : public AravisProgram {
protected:
    AravisEvents() : AravisProgram("VS04") {}
};

QStringList Lines(const QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

} // namespace

TEST_F(AravisEvents, WellFormedEventsShowInOrderAndMalformedOnesAreDropped)
{
    StartProgram();
    Act(ID_CAMERA_EVENTS);
    auto* events = m_frame->FindRecord(m_uid)->Window<CEventsFrame>();
    ASSERT_NE(events, nullptr);
    in_addr camera{};
    inet_pton(AF_INET, "127.0.0.1", &camera);
    EventSender sender(camera.s_addr);
    ASSERT_TRUE(PumpEventsUntil([&] { return sender.FindChannel(); }, 2000));

    // The camera's clock ticks a billion times a second.
    EventSender::Packet garbled = EventSender::Events(2, {{9, 9}});
    garbled[5] += 4;
    sender.Send(EventSender::Events(1, {{10, 5'000'000'000}, {11, 6'000'000'000}}));
    sender.Send(garbled);
    sender.Send({0x42});
    sender.Send(EventSender::EventData(3, {12, 7'500'000'000}, {0, 0, 0, 1}));
    const QListWidget& list = *events->View()->List();
    ASSERT_TRUE(PumpEventsUntil([&] { return list.count() >= 3; }, 5000));
    PumpEvents(200);
    EXPECT_EQ(Lines(list), (QStringList{"      0.00 : 10 [0x00000000,0x00000000,0x00000000,0x00000000]",
                                        "      1.00 : 11 [0x00000000,0x00000000,0x00000000,0x00000000]",
                                        "      2.50 : 12 [0x00000001,0x00000000,0x00000000,0x00000000]"}));
    EXPECT_EQ(TakeBoxes(), QStringList{});
}
