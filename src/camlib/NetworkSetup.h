#pragma once
// What a library offers beyond the camera access interface for GigE Vision cameras on a
// network: where a camera sits against this host's interfaces, its IP configuration (a
// temporary address forced by MAC, the persistent address and the choice of DHCP, link-local
// or persistent), and what its stream knows of why frames are lost. A library that has
// GigE Vision cameras implements it beside CameraLibrary; NetworkSetupOf finds it.
//
// Addresses are IPv4 in network byte order. The members marked "waits" talk to the network
// and may take a second or two: never call them on the window thread without a wait that
// keeps the windows going.

#include "camlib/CameraLibrary.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace camlib {

// The IP configuration schemes of a GigE Vision camera, as bits of its current and supported
// configuration. Link-local is always on; the two others are tried before it.
inline constexpr uint32_t IpConfigPersistent = 1;
inline constexpr uint32_t IpConfigDhcp = 2;
inline constexpr uint32_t IpConfigLinkLocal = 4;

struct HostInterface {
    std::string name; // "eth0"
    int index = 0;    // the kernel's interface index
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t mtu = 0;       // bytes, 0 when unknown
    int64_t speedMbps = -1; // megabits a second, -1 when the link does not tell
};

// Where a listed GigE Vision camera sits, from the last scan: cheap to ask.
struct CameraPlace {
    bool gigE = false; // the rest is empty for other cameras
    uint32_t address = 0;
    std::string mac; // "00:11:22:33:44:55", empty when unknown
    // The camera's address lies in the subnet of one of this host's interfaces, or it was
    // found by a lookup that it answered: the host can talk to it.
    bool reachable = false;
    HostInterface host; // the interface on that subnet; empty when unreachable
    // Every interface of this host, for saying why a camera is unreachable.
    std::vector<HostInterface> interfaces;
};

// What the camera itself tells of its network settings, from a discovery made now.
struct CameraNetwork {
    std::array<uint8_t, 6> mac{};
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    uint32_t configSupported = 0; // IpConfig bits
    uint32_t configCurrent = 0;   // IpConfig bits of the schemes enabled now
    HostInterface host;           // the interface whose link the camera answered on
};

// The settings a camera keeps across power cycles.
struct PersistentIp {
    uint32_t address = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;
    // IpConfigPersistent, IpConfigDhcp or IpConfigLinkLocal: the scheme it starts with.
    uint32_t scheme = IpConfigLinkLocal;
};

// What the host and the camera's stream know that may explain lost frames. Sizes in bytes,
// -1 (or 0 for the unsigned counts) where nothing is known.
struct StreamDiagnosis {
    HostInterface host;             // the interface the stream comes in on
    uint32_t packetSize = 0;        // the camera's stream packet size, IP header included
    uint32_t payloadSize = 0;       // bytes of one frame
    double framesPerSecond = 0;     // as the camera sends them, lost ones counted
    int64_t throughputLimit = -1;   // the camera's DeviceLinkThroughputLimit, bytes a second
    bool plainSocket = false;       // the stream comes through a UDP socket's buffer
    int64_t socketBuffer = -1;      // that socket's receive buffer as the kernel gave it
    int64_t socketBufferLimit = -1; // net.core.rmem_max
    uint64_t socketDrops = 0;       // datagrams the kernel dropped for a full buffer
    bool resendSupported = false;   // the camera sends lost packets again when asked
    uint64_t resendRequests = 0;    // packets asked for again
    uint64_t resentPackets = 0;     // of those, the ones that came
    uint64_t missingPackets = 0;    // packets that never came
    uint64_t bufferUnderruns = 0;   // packets that came while no buffer was free for their frame
};

class NetworkSetup {
public:
    virtual ~NetworkSetup() = default;

    // ErrNotFound for a camera not listed.
    virtual ErrorCode LocateCamera(uint32_t uniqueId, CameraPlace* place) = 0;
    // Waits. Asks the camera by a broadcast discovery on every interface of this host, so a
    // camera outside the host's subnets answers too. ErrNotFound when it does not answer.
    virtual ErrorCode InspectNetwork(uint32_t uniqueId, CameraNetwork* network) = 0;
    // Waits. Whether anything answers at `address` on the camera's link: a camera's
    // discovery answer or the kernel's ARP table. `inUse` out.
    virtual ErrorCode CheckAddressInUse(uint32_t uniqueId, uint32_t address, bool* inUse) = 0;
    // Waits. A free address of the subnet of the host's interface on the camera's link, for a
    // temporary one: none that the host, a listed camera or the ARP table has, and none that
    // answers. ErrNotFound when the subnet has none.
    virtual ErrorCode SuggestAddress(uint32_t uniqueId, uint32_t* address) = 0;
    // Waits. Gives the camera a temporary address by GigE Vision's FORCEIP, addressed by its
    // MAC and broadcast on its link, and waits for its acknowledge from the new address.
    // ErrAccessDenied when a host controls the camera (this program included); ErrTimeout
    // when no acknowledge came; ErrCameraFault when the camera refused.
    virtual ErrorCode ForceIp(uint32_t uniqueId, uint32_t address, uint32_t mask, uint32_t gateway) = 0;
    // Waits. The persistent settings, read or written through the camera's features under
    // control of it: ErrAccessDenied when another host controls it.
    virtual ErrorCode ReadPersistentIp(uint32_t uniqueId, PersistentIp* settings) = 0;
    virtual ErrorCode WritePersistentIp(uint32_t uniqueId, const PersistentIp& settings) = 0;

    // The stream of an open camera, what its host and its counters tell now. ErrBadSequence
    // when it does not stream.
    virtual ErrorCode DiagnoseStream(CameraHandle handle, StreamDiagnosis* diagnosis) = 0;
    // Caps an open camera's stream at about `bytesPerSecond`, so that cameras share a link:
    // its DeviceLinkThroughputLimit where it has one, else its inter-packet delay (GevSCPD),
    // which spreads its packets over the link. ErrNotFound when it has neither.
    virtual ErrorCode CapThroughput(CameraHandle handle, double bytesPerSecond) = 0;
};

// The library's network set-up, or null when it has none.
inline NetworkSetup* NetworkSetupOf(CameraLibrary& library)
{
    return dynamic_cast<NetworkSetup*>(&library);
}

} // namespace camlib
