// The IP configuration's check of a typed address against the camera's link, and the words
// for a camera this host cannot reach.

#include "discovery/IpEntry.h"
#include "camlib/Ipv4.h"
#include "discovery/NetworkWords.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result unchecked, so it takes only literals that are known to be valid
// dotted addresses. Link calls it while the file's constants are set up, before a test runs that
// could report a bad one.
uint32_t A(const char* text)
{
    return *camlib::ipv4::Parse(text);
}

// A /24 link on which this host holds .1. The refusals in the table follow from that: .0 is the
// network, .255 the broadcast address and .1 is taken, which leaves .2 to .254 for the camera.
const camlib::HostInterface Link{"vhA", 4, A("192.168.50.1"), A("255.255.255.0"), 1500, 10000};

struct EntryCase {
    const char* address;
    const char* mask;
    const char* gateway;
    const char* problem; // a piece of the refusal; empty when the entry is good
};

TEST(IpEntry, RefusesEveryAddressTheCameraCouldNotHaveOnItsLink)
{
    const EntryCase cases[] = {
        {"192.168.50.77", "255.255.255.0", "", ""},
        {" 192.168.50.77 ", "255.255.255.0", "192.168.50.254", ""},
        {"192.168.50.77", "255.255.255.128", "", ""},
        {"192.168.50", "255.255.255.0", "", "is not an IPv4 address"},
        {"192.168.50.300", "255.255.255.0", "", "is not an IPv4 address"},
        {"192.168.50.77", "255.0.255.0", "", "is not a subnet mask"},
        {"192.168.50.77", "0.0.0.0", "", "is not a subnet mask"},
        {"10.50.0.7", "255.255.255.0", "", "lies outside 192.168.50.1/24 on vhA"},
        {"192.168.50.0", "255.255.255.0", "", "is the network address of 192.168.50.1/24"},
        {"192.168.50.255", "255.255.255.0", "", "is the broadcast address of 192.168.50.1/24"},
        {"192.168.50.1", "255.255.255.0", "", "this host's own address on vhA"},
        {"192.168.50.127", "255.255.255.128", "", "is not a host address with the mask 255.255.255.128"},
        {"192.168.50.77", "255.255.255.0", "192.168.51.1", "is not another host of the camera's subnet"},
        {"192.168.50.77", "255.255.255.0", "192.168.50.77", "is not another host of the camera's subnet"},
        {"192.168.50.77", "255.255.255.0", "gateway", "is not an IPv4 address"},
    };
    for (const EntryCase& test : cases) {
        const IpEntry entry =
            IpEntry::Check(Link, QString::fromLatin1(test.address), QString::fromLatin1(test.mask),
                           QString::fromLatin1(test.gateway));
        const std::string where = std::string(test.address) + " / " + test.mask + " / " + test.gateway;
        // Every text contains the empty string, so a good row needs its own branch: contains()
        // would accept any refusal there. All good rows enter .77, the padded one included, so one
        // address serves for the comparison.
        if (*test.problem == '\0') {
            EXPECT_TRUE(entry.problem.isEmpty()) << where << ": " << entry.problem.toStdString();
            EXPECT_EQ(entry.address, A("192.168.50.77")) << where;
        } else {
            EXPECT_TRUE(entry.problem.contains(QString::fromLatin1(test.problem)))
                << where << ": " << entry.problem.toStdString();
        }
    }
    // The table compares only the address of a good entry; this one also checks that mask and
    // gateway are handed back.
    const IpEntry routed = IpEntry::Check(Link, QStringLiteral("192.168.50.77"),
                                          QStringLiteral("255.255.255.0"), QStringLiteral("192.168.50.254"));
    EXPECT_EQ(routed.mask, A("255.255.255.0"));
    EXPECT_EQ(routed.gateway, A("192.168.50.254"));
}

TEST(NetworkWords, SayWhyACameraCannotBeReached)
{
    camlib::CameraPlace place;
    place.gigE = true;
    place.address = A("172.20.0.9");
    // The loopback interface is in the list on purpose: the sentence expected below names vhA and
    // vhB but not lo.
    place.interfaces = {
        Link, {"vhB", 5, A("10.50.0.1"), A("255.255.255.0")}, {"lo", 1, A("127.0.0.1"), A("255.0.0.0")}};
    EXPECT_EQ(UnreachableText(place).toStdString(),
              "The camera's address 172.20.0.9 lies outside the subnets of this host's interfaces "
              "(192.168.50.1/24 on vhA, 10.50.0.1/24 on vhB), so this host cannot talk to it.");
    EXPECT_EQ(SchemesText(camlib::IpConfigDhcp | camlib::IpConfigLinkLocal), "DHCP, link-local");
}

} // namespace
