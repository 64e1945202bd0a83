/*
 * Tests typed messages carried as Qt events, either sent for an immediate answer or posted for
 * later. A Receiver sorts incoming events by trying each message type's From, answers one of them
 * and records the contents of three others. Posted messages reach it only when the test calls
 * sendPostedEvents, which stands in for a running event loop. The relay test posts from other
 * threads, but the receiver's lists are still touched only by the test's own thread.
 */
#include "core/Messages.h"
#include "core/MessageRelay.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {
// Keeps what it was sent or posted, and answers "CtrlRefresh" as the controls window does.
class Receiver : public QObject {
public:
    std::vector<uint32_t> removals;
    std::vector<QString> reports;
    std::vector<std::pair<uint32_t, uint32_t>> links;

protected:
    // From yields null for a foreign event, so the first match handles it, and anything unknown
    // goes on to QObject.
    bool event(QEvent* event) override
    {
        if (auto* refresh = msg::CtrlRefresh::From(event))
            refresh->SetResult(1);
        else if (const auto* removal = msg::CameraRemoval::From(event))
            removals.push_back(removal->UniqueId());
        else if (const auto* report = msg::ErrorReport::From(event))
            reports.push_back(report->Text());
        else if (const auto* link = msg::OrvixCameraEvent::From(event))
            links.emplace_back(link->Kind(), link->UniqueId());
        else
            return QObject::event(event);
        return true;
    }
};
} // namespace

TEST(Messages, FifteenDistinctRegisteredTypes)
{
    const std::set<int> types = {
        msg::CtrlRefresh::Id,   msg::CameraEvent::Id,       msg::LiveStart::Id,
        msg::LiveStop::Id,      msg::LiveHist::Id,          msg::LiveErr::Id,
        msg::LiveGrabbed::Id,   msg::OrvixCameraEvent::Id,  msg::CameraAction::Id,
        msg::CameraRemoval::Id, msg::ChildEvent::Id,        msg::ErrorReport::Id,
        msg::WarningReport::Id, msg::CommandForwarding::Id, msg::CommandGetHandle::Id,
    };
    // A set drops duplicates, so two types sharing a number would make this 14 or less.
    EXPECT_EQ(types.size(), 15u);
    EXPECT_GE(*types.begin(), int(QEvent::User));
}

TEST(Messages, FromTakesOnlyItsOwnMessage)
{
    msg::CameraAction action(7, 12);
    EXPECT_EQ(msg::CameraAction::From(&action), &action);
    EXPECT_EQ(msg::CameraRemoval::From(&action), nullptr);
    // The base type accepts any of its messages, here one of a derived type.
    EXPECT_EQ(msg::WindowMessage::From(&action), &action);
    // An event that only borrows a message's number is not that message.
    QEvent stranger(msg::CameraAction::Id);
    // The number matches but the object is a plain QEvent, so a cast made on the number alone
    // would be wrong.
    EXPECT_EQ(msg::CameraAction::From(&stranger), nullptr);
    EXPECT_EQ(msg::WindowMessage::From(&stranger), nullptr);
    EXPECT_EQ(msg::CameraAction::From(nullptr), nullptr);
}

TEST(Messages, SendAnswersAtOncePostWaitsForTheEventLoop)
{
    Receiver receiver;
    EXPECT_EQ(msg::Send<msg::CtrlRefresh>(&receiver), 1);
    // No receiver gives 0, which differs from the 1 that the receiver answers.
    EXPECT_EQ(msg::Send<msg::CtrlRefresh>(nullptr), 0);

    msg::Post<msg::CameraRemoval>(&receiver, 500u);
    msg::Post<msg::CameraRemoval>(nullptr, 501u); // dropped, and freed
    {
        // The text is the message's own: the sender's copy may go at once.
        const QString text = QStringLiteral("Failed to talk to %1").arg(QStringLiteral("the camera"));
        msg::Post<msg::ErrorReport>(&receiver, text, 0u);
    }
    // Nothing may arrive during Post itself.
    EXPECT_TRUE(receiver.removals.empty());
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.removals, std::vector<uint32_t>{500});
    EXPECT_EQ(receiver.reports, std::vector<QString>{"Failed to talk to the camera"});
}

TEST(Messages, RelayPostsFromAnyThreadUntilClosed)
{
    Receiver receiver;
    MessageRelay relay(&receiver);
    // Joining before Close makes certain that the first message is posted while the relay is open.
    std::thread([&] { relay.Post<msg::OrvixCameraEvent>(1u, 42u); }).join();
    relay.Close();
    // Posted after Close, so kind 2 must be missing from the links below.
    std::thread([&] { relay.Post<msg::OrvixCameraEvent>(2u, 42u); }).join();
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.links, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 42}}));
}
