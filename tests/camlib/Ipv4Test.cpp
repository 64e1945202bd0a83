// Addresses and subnets as the IP configuration checks them.

#include "camlib/Ipv4.h"

#include <gtest/gtest.h>

namespace camlib::ipv4 {
namespace {

// The result is dereferenced without a test, so text must be a well-formed quad; malformed text
// goes to Parse directly.
uint32_t A(const char* text)
{
    return *Parse(text);
}

TEST(Ipv4, ParsesDottedQuadsAndNothingElse)
{
    EXPECT_EQ(Format(A("192.168.1.20")), "192.168.1.20");
    // The first quad lands in the top byte: 192 is c0, 168 is a8, 1 is 01 and 20 is 14.
    EXPECT_EQ(ToHost(A("192.168.1.20")), 0xc0a80114u);
    for (const char* bad : {"", "192.168.1", "192.168.1.256", "192.168.1.20 ", " 192.168.1.20", "192.168.1.x",
                            "1.2.3.4.5", "0x1.2.3.4", "192.168.001.020.1"})
        EXPECT_FALSE(Parse(bad)) << '"' << bad << '"';
}

TEST(Ipv4, MasksAreContiguousOnes)
{
    for (const char* mask :
         {"255.255.255.0", "255.255.0.0", "255.255.255.252", "255.255.255.255", "128.0.0.0"})
        EXPECT_TRUE(IsNetmask(A(mask))) << mask;
    for (const char* mask : {"0.0.0.0", "255.0.255.0", "255.255.255.1", "0.255.255.255"})
        EXPECT_FALSE(IsNetmask(A(mask))) << mask;
}

TEST(Ipv4, SubnetsKnowTheirHostAddresses)
{
    // The subnet is built from a host's own address: Format keeps the .1, while Network clears the
    // last byte and Broadcast fills it.
    const Subnet subnet{A("192.168.50.1"), A("255.255.255.0")};
    EXPECT_EQ(subnet.PrefixLength(), 24);
    EXPECT_EQ(subnet.Format(), "192.168.50.1/24");
    EXPECT_EQ(Format(subnet.Network()), "192.168.50.0");
    EXPECT_EQ(Format(subnet.Broadcast()), "192.168.50.255");
    EXPECT_TRUE(subnet.IsHostAddress(A("192.168.50.77")));
    EXPECT_TRUE(subnet.IsHostAddress(A("192.168.50.254")));
    EXPECT_FALSE(subnet.IsHostAddress(A("192.168.50.0"))) << "the network";
    EXPECT_FALSE(subnet.IsHostAddress(A("192.168.50.255"))) << "the broadcast";
    EXPECT_FALSE(subnet.IsHostAddress(A("192.168.51.7"))) << "another subnet";
    // A point-to-point /31 has two hosts and neither network nor broadcast address.
    const Subnet pair{A("10.0.0.0"), A("255.255.255.254")};
    EXPECT_TRUE(pair.IsHostAddress(A("10.0.0.0")));
    EXPECT_TRUE(pair.IsHostAddress(A("10.0.0.1")));
}

} // namespace
} // namespace camlib::ipv4
