// The streams on the host's links, summed per link and capped at equal shares of it.

#include "core/LinkLoad.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LinkLoad, SumsTheStreamsOfALinkAndSharesItEqually)
{
    LinkLoad links;
    QObject first, second, elsewhere;
    double firstCap = 0, secondCap = 0, elsewhereCap = 0;
    links.Report(&first, {"eth1", 1000, 80e6, [&](double bytes) { return firstCap = bytes, true; }});
    links.Report(&second, {"eth1", 1000, 60e6, [&](double bytes) { return secondCap = bytes, true; }});
    links.Report(&elsewhere, {"eth2", 1000, 10e6, [&](double bytes) { return elsewhereCap = bytes, true; }});
    const LinkLoad::Sum sum = links.On("eth1");
    EXPECT_EQ(sum.streams, 2);
    EXPECT_DOUBLE_EQ(sum.bytesPerSecond, 140e6);
    EXPECT_EQ(sum.linkMbps, 1000);

    EXPECT_EQ(links.Share("eth1"), 2);
    EXPECT_DOUBLE_EQ(firstCap, 1000 * 125000.0 * LinkLoad::UsableShare / 2);
    EXPECT_DOUBLE_EQ(secondCap, firstCap);
    EXPECT_EQ(elsewhereCap, 0) << "another link's stream keeps its rate";

    // A report replaces the last; a stream forgotten, or whose view is gone, counts no more.
    links.Report(&first, {"eth1", 1000, 50e6, {}});
    EXPECT_DOUBLE_EQ(links.On("eth1").bytesPerSecond, 110e6);
    links.Forget(&first);
    EXPECT_EQ(links.On("eth1").streams, 1);
    auto gone = std::make_unique<QObject>();
    links.Report(gone.get(), {"eth1", 1000, 5e6, [](double) { return true; }});
    gone.reset();
    EXPECT_EQ(links.On("eth1").streams, 1);
    EXPECT_EQ(links.Share("eth1"), 1);
}

TEST(LinkLoad, ALinkOfUnknownSpeedIsNotShared)
{
    LinkLoad links;
    QObject view;
    bool capped = false;
    links.Report(&view, {"veth0", -1, 1e6, [&](double) { return capped = true; }});
    EXPECT_EQ(links.Share("veth0"), 0);
    EXPECT_FALSE(capped);
}

} // namespace
