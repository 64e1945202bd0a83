/*
 * Answers questions about the host's network by asking the kernel, through getifaddrs, ioctls,
 * /proc and socket options. The functions keep no state between calls, and a failure shows in the
 * result: an empty list, no value, 0, -1 or false. ListHostInterfaces gives the list that
 * InterfaceOnSubnet searches, and ReadArpTable feeds ParseArpTable. PathMtu and LocalAddressFor
 * both connect a UDP socket through ConnectTo and then read back what the kernel chose for that
 * route.
 */
#include "camlib/aravis/HostNetwork.h"

#include "camlib/Ipv4.h"
#include "camlib/aravis/UdpSocket.h"

#include "camlib/aravis/GvcpWire.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/if_ether.h>
#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace camlib::aravis {
namespace {

constexpr uint32_t ArpFlagComplete = 0x2;

uint32_t Mtu(int socket, const char* name)
{
    ifreq request{};
    // One byte less than the field, which was zeroed above, so that even a name cut short stays
    // terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return ioctl(socket, SIOCGIFMTU, &request) == 0 && request.ifr_mtu > 0 ? uint32_t(request.ifr_mtu) : 0;
}

// Through ethtool rather than sysfs: sysfs shows the interfaces of the namespace it was
// mounted in, the ioctl those of the caller's.
int64_t SpeedMbps(int socket, const char* name)
{
    ethtool_cmd command{};
    command.cmd = ETHTOOL_GSET;
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    // The kernel writes its answer through this pointer, so `command` has to outlive the ioctl.
    request.ifr_data = reinterpret_cast<char*>(&command);
    if (ioctl(socket, SIOCETHTOOL, &request) != 0)
        return -1;
    const uint32_t speed = ethtool_cmd_speed(&command);
    // SPEED_UNKNOWN is -1, which reads as 0xffffffff in an unsigned value. Both that and 0 become
    // -1, so a caller has one value to test for an unknown speed.
    return speed == 0 || speed == uint32_t(SPEED_UNKNOWN) ? -1 : int64_t(speed);
}

} // namespace

std::vector<HostInterface> ListHostInterfaces()
{
    std::vector<HostInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    // Serves just as a handle for the ioctls. When it cannot be opened, the interfaces are still
    // listed, with the MTU and speed left at their defaults.
    UdpSocket control;
    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        // getifaddrs may give an entry without an address, so the null test has to stand before
        // the family is read.
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET ||
            item->ifa_netmask == nullptr || (item->ifa_flags & IFF_UP) == 0)
            continue;
        HostInterface entry;
        entry.name = item->ifa_name;
        entry.index = static_cast<int>(if_nametoindex(item->ifa_name));
        entry.address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr;
        entry.mask = reinterpret_cast<const sockaddr_in*>(item->ifa_netmask)->sin_addr.s_addr;
        if (control.IsOpen()) {
            entry.mtu = Mtu(control.Fd(), item->ifa_name);
            entry.speedMbps = SpeedMbps(control.Fd(), item->ifa_name);
        }
        interfaces.push_back(std::move(entry));
    }
    freeifaddrs(list);
    return interfaces;
}

std::optional<HostInterface> InterfaceOnSubnet(const std::vector<HostInterface>& interfaces, uint32_t address)
{
    std::optional<HostInterface> best;
    for (const HostInterface& candidate : interfaces) {
        const ipv4::Subnet subnet{candidate.address, candidate.mask};
        if (!subnet.Contains(address))
            continue;
        if (!best || ipv4::ToHost(candidate.mask) > ipv4::ToHost(best->mask))
            best = candidate;
    }
    return best;
}

std::vector<ArpEntry> ParseArpTable(std::string_view text)
{
    std::vector<ArpEntry> entries;
    std::istringstream lines{std::string(text)};
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, flags, hardware, mask, device;
        // A line with fewer than six fields is skipped, and the rest of the table is still read.
        if (!(fields >> address >> type >> flags >> hardware >> mask >> device))
            continue;
        const auto parsed = ipv4::Parse(address);
        if (!parsed)
            continue;
        unsigned long flagBits = 0;
        try {
            // Base 16 takes the "0x" prefix, so "0x2" gives 2, a complete entry, and "0x0" an
            // incomplete one. stoul throws on text that is no number, which costs that line alone.
            flagBits = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        entries.push_back({*parsed, (flagBits & ArpFlagComplete) != 0, device});
    }
    return entries;
}

std::vector<ArpEntry> ReadArpTable()
{
    std::ifstream file("/proc/net/arp");
    std::stringstream text;
    // If the file cannot be opened nothing is copied, and parsing the empty text gives an empty
    // table.
    text << file.rdbuf();
    return ParseArpTable(text.str());
}

int64_t ReadReceiveBufferLimit()
{
    std::ifstream file("/proc/sys/net/core/rmem_max");
    int64_t limit = -1;
    // The stream's state decides, not the number: a failed conversion can leave 0 in `limit`.
    return file >> limit ? limit : -1;
}

std::optional<SocketState> FindUdpSocket(uint16_t port)
{
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return std::nullopt;
    std::optional<SocketState> found;
    while (const dirent* item = readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(item->d_name, &end, 10);
        // Passes over "." and "..", which are no numbers, and the descriptor that this listing
        // itself holds open.
        if (end == item->d_name || *end != '\0' || fd == dirfd(descriptors))
            continue;
        // Another thread may close and reuse a descriptor meanwhile: each check is harmless.
        int type = 0;
        socklen_t length = sizeof type;
        sockaddr_in local{};
        socklen_t localLength = sizeof local;
        // SO_TYPE fails on anything but a socket, so files and pipes drop out here. The port is
        // compared in network byte order, as getsockname gives it.
        if (getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM ||
            getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            local.sin_family != AF_INET || local.sin_port != htons(port))
            continue;
        std::array<uint32_t, SK_MEMINFO_VARS> memory{};
        socklen_t memoryLength = sizeof memory;
        if (getsockopt(int(fd), SOL_SOCKET, SO_MEMINFO, memory.data(), &memoryLength) != 0)
            continue;
        // The first match ends the search, even if several sockets share the port.
        found = SocketState{memory[SK_MEMINFO_RCVBUF], memory[SK_MEMINFO_DROPS]};
        break;
    }
    closedir(descriptors);
    return found;
}

bool CanOpenPacketSockets()
{
    // Opening one is the test itself, as the right to do so depends on the process's privileges
    // and its namespace. The socket is closed at once.
    const int fd = socket(PF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

namespace {

// A UDP socket connected to `remote`'s control port, which picks the route there.
bool ConnectTo(const UdpSocket& probe, uint32_t remote)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(gvcp::Port);
    peer.sin_addr.s_addr = remote;
    // No packet leaves the host: connect on a UDP socket just looks up the route and fixes the
    // local address.
    return probe.IsOpen() && connect(probe.Fd(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

} // namespace

uint32_t PathMtu(uint32_t address)
{
    UdpSocket probe;
    int mtu = 0;
    socklen_t length = sizeof mtu;
    // The kernel answers IP_MTU for a connected socket only, so ConnectTo has to come first.
    if (!ConnectTo(probe, address) || getsockopt(probe.Fd(), IPPROTO_IP, IP_MTU, &mtu, &length) != 0 ||
        mtu <= 0)
        return 0;
    return uint32_t(mtu);
}

uint32_t LocalAddressFor(uint32_t remote)
{
    UdpSocket probe;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // The socket was never bound; connecting made the kernel choose the source address that
    // getsockname reads here.
    const bool routed = ConnectTo(probe, remote) &&
                        getsockname(probe.Fd(), reinterpret_cast<sockaddr*>(&local), &length) == 0;
    return routed ? local.sin_addr.s_addr : 0;
}

} // namespace camlib::aravis
