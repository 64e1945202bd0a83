#pragma once
// This host's side of a GigE Vision network, read from the kernel: the IPv4 interfaces with
// their subnets, MTUs and link speeds, the ARP table, and the limit of a socket's receive
// buffer. Each read is a few system calls; nothing here waits for the network.

#include "camlib/NetworkSetup.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace camlib::aravis {

// Every interface that is up and has an IPv4 address, loopback included (a camera simulator
// may live there), one entry per address.
std::vector<HostInterface> ListHostInterfaces();

// The interface whose subnet holds `address`, the narrowest when several do.
std::optional<HostInterface> InterfaceOnSubnet(const std::vector<HostInterface>& interfaces,
                                               uint32_t address);

struct ArpEntry {
    uint32_t address = 0;
    bool complete = false; // a host answered for it
    std::string device;
};
// The lines of /proc/net/arp: "IP address  HW type  Flags  HW address  Mask  Device".
std::vector<ArpEntry> ParseArpTable(std::string_view text);
std::vector<ArpEntry> ReadArpTable();

// net.core.rmem_max, the largest receive buffer a socket may ask for; -1 when unreadable.
int64_t ReadReceiveBufferLimit();

// This process's UDP socket bound to `port`, as the kernel keeps it.
struct SocketState {
    int64_t receiveBuffer = -1; // bytes the kernel gave it
    uint64_t drops = 0;         // datagrams dropped because that buffer was full
};
std::optional<SocketState> FindUdpSocket(uint16_t port);

// Whether this process may open packet sockets, through which Aravis then takes its streams
// past the UDP socket's buffer.
bool CanOpenPacketSockets();

// The MTU of the route to `address` (network byte order), as the kernel knows it: the
// interface's, or less once a router has said so; 0 when there is no route.
uint32_t PathMtu(uint32_t address);
// The local address the host sends to `remote` from: 0 when no route reaches it.
uint32_t LocalAddressFor(uint32_t remote);

} // namespace camlib::aravis
