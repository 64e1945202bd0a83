/*
 * Plays a GigE Vision camera on one interface of a peer network, for tests to talk to. The
 * constructor opens its sockets inside the peer's namespace and starts a thread in Serve, which
 * passes plausible command packets to Answer. Answer works on the address, privilege and
 * controller under m_mutex and sends through Reply, which takes the same mutex by way of Address,
 * so the lock has to be released first. When the set-up fails no thread starts and Running stays
 * false.
 */
#include "GvcpResponder.h"

#include "camlib/aravis/GvcpLink.h"
#include "camlib/aravis/GvcpWire.h"

#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstring>

namespace camlib::aravis::test {
namespace {

using gvcp::BigEndian16;
using gvcp::BigEndian32;
using gvcp::HeaderSize;

constexpr uint16_t DiscoveryCommand = 0x0002;
constexpr uint16_t ForceIpCommand = 0x0004;
constexpr uint16_t ReadRegisterCommand = 0x0080;
constexpr uint16_t WriteRegisterCommand = 0x0082;
constexpr uint32_t ControlPrivilegeRegister = 0x0a00;
constexpr uint32_t InterfaceConfigurationRegister = 0x0014;
constexpr uint32_t ExclusiveAccess = 0x1;
// Persistent IP and DHCP off, link-local on, as a camera fresh from its box.
constexpr uint32_t ConfigSupported = 0x7;
constexpr uint32_t ConfigCurrent = 0x4;
constexpr int PollMs = 50;

// Writes just the header: payloadSize is a promise, and the caller must append or resize to
// exactly that many bytes before sending.
std::vector<unsigned char> Ack(uint16_t status, uint16_t command, uint16_t requestId, size_t payloadSize)
{
    std::vector<unsigned char> packet;
    gvcp::Put16(packet, status);
    gvcp::Put16(packet, command);
    gvcp::Put16(packet, static_cast<uint16_t>(payloadSize));
    gvcp::Put16(packet, requestId);
    return packet;
}

// Expects the packet to be zeroed and long enough already. Longer text is cut at `span`, and text
// that fills the span has no zero behind it.
void PutText(std::vector<unsigned char>& packet, size_t offset, const std::string& text, size_t span)
{
    std::memcpy(packet.data() + offset, text.data(), std::min(text.size(), span));
}

// Addresses are kept in network byte order throughout, so the bytes are copied unswapped, unlike
// register values, which go through Put32.
void PutAddress(std::vector<unsigned char>& packet, size_t offset, uint32_t address)
{
    std::memcpy(packet.data() + offset, &address, sizeof address);
}

uint32_t ReadAddress(const unsigned char* bytes)
{
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

} // namespace

GvcpResponder::GvcpResponder(PeerNetwork& network, const std::string& interfaceName, Identity identity,
                             uint32_t address, uint32_t mask)
    : m_interfaceName(interfaceName), m_identity(std::move(identity)), m_address(address), m_mask(mask)
{
    // Stays false also when the thread cannot enter the peer's namespace, because the work below
    // is then not run at all.
    bool ready = false;
    network.InPeer([&] {
        m_interfaceIndex = static_cast<int>(if_nametoindex(m_interfaceName.c_str()));
        m_socket = std::make_unique<UdpSocket>();
        m_control = std::make_unique<UdpSocket>();
        const int on = 1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(gvcp::Port);
        // The interface index is 0 when no interface has that name. The options must be set before
        // the bind, as SO_REUSEADDR has no effect on a bind already made.
        ready = m_interfaceIndex != 0 && m_socket->IsOpen() && m_control->IsOpen() &&
                setsockopt(m_socket->Fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                setsockopt(m_socket->Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                bind(m_socket->Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    });
    if (!ready)
        return;
    m_running = true;
    m_thread = std::thread([this] { Serve(); });
}

GvcpResponder::~GvcpResponder()
{
    // Serve sees the flag after at most one poll timeout of 50 ms once it is idle. The join must
    // come before the members go, as the thread uses the sockets and the mutex.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

uint32_t GvcpResponder::Address() const
{
    std::scoped_lock lock(m_mutex);
    return m_address;
}

void GvcpResponder::SetControlledBy(uint32_t host)
{
    std::scoped_lock lock(m_mutex);
    // 0x2 lacks the ExclusiveAccess bit, so other hosts can still read and write registers, but
    // any privilege other than 0 makes FORCEIP fail. A host of 0 gives the camera free again.
    m_privilege = host != 0 ? 0x2 : 0;
    m_controller = host;
}

void GvcpResponder::Serve()
{
    std::array<unsigned char, 1024> buffer{};
    while (!m_stopping) {
        pollfd waiting{m_socket->Fd(), POLLIN, 0};
        // A timeout (0) and an error (-1) both lead back to the test of m_stopping.
        if (poll(&waiting, 1, PollMs) <= 0)
            continue;
        sockaddr_in source{};
        socklen_t length = sizeof source;
        const ssize_t received = recvfrom(m_socket->Fd(), buffer.data(), buffer.size(), 0,
                                          reinterpret_cast<sockaddr*>(&source), &length);
        // The cast keeps the comparison signed, so a failed recvfrom (-1) is dropped. The minimum
        // size also keeps `size - HeaderSize` in Answer from wrapping round.
        if (received >= ssize_t(HeaderSize) && buffer[0] == gvcp::CommandKey)
            Answer(buffer.data(), size_t(received), source.sin_addr.s_addr, ntohs(source.sin_port));
    }
}

void GvcpResponder::Reply(const std::vector<unsigned char>& packet, uint32_t to, uint16_t port)
{
    // On the link, from the camera's own address: a camera answers where the command came
    // from, whatever its subnet says.
    SendOnLink(m_socket->Fd(), packet, to, port, m_interfaceIndex, Address());
}

bool GvcpResponder::TakeAddress(uint32_t address, uint32_t mask)
{
    ifreq request{};
    // The request starts zeroed and one byte less than the field is copied, so the name stays
    // terminated.
    std::strncpy(request.ifr_name, m_interfaceName.c_str(), IFNAMSIZ - 1);
    auto* value = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
    value->sin_family = AF_INET;
    value->sin_addr.s_addr = address;
    // The address goes first because Linux gives the interface a default mask along with it; a
    // mask set earlier would be lost.
    if (ioctl(m_control->Fd(), SIOCSIFADDR, &request) != 0)
        return false;
    // The netmask shares its storage with the address in ifreq, so the same request serves again
    // with its name and family kept.
    value->sin_addr.s_addr = mask;
    return ioctl(m_control->Fd(), SIOCSIFNETMASK, &request) == 0;
}

void GvcpResponder::Answer(const unsigned char* packet, size_t size, uint32_t from, uint16_t port)
{
    const uint16_t command = BigEndian16(packet + 2);
    // The smaller of the length claimed and the bytes received: a header claiming 8 with 4 behind
    // it gives 4, which is one register to read.
    const size_t length = std::min<size_t>(BigEndian16(packet + 4), size - HeaderSize);
    const uint16_t requestId = BigEndian16(packet + 6);
    const bool ackRequired = (packet[1] & gvcp::AckRequired) != 0;
    const unsigned char* payload = packet + HeaderSize;
    std::unique_lock lock(m_mutex);
    // Holds for reads and writes. Discovery is answered whoever is in control, and FORCEIP has a
    // stricter test of its own.
    const bool deniedToSender = (m_privilege & ExclusiveAccess) != 0 && from != m_controller;
    switch (command) {
    case DiscoveryCommand: {
        std::vector<unsigned char> ack = Ack(gvcp::StatusSuccess, DiscoveryCommand + 1, requestId, 248);
        ack.resize(HeaderSize + 248, 0);
        unsigned char* body = ack.data() + HeaderSize;
        body[1] = 2; // GigE Vision 2.0
        std::memcpy(body + 10, m_identity.mac.data(), m_identity.mac.size());
        const uint32_t options[] = {ConfigSupported, ConfigCurrent};
        for (size_t i = 0; i < 2; ++i) {
            std::vector<unsigned char> word;
            // Put32 gives big-endian bytes: 0x7 becomes 00 00 00 07 at body offset 16, and 0x4
            // goes to offset 20.
            gvcp::Put32(word, options[i]);
            std::memcpy(body + 16 + 4 * i, word.data(), 4);
        }
        PutAddress(ack, HeaderSize + 36, m_address);
        PutAddress(ack, HeaderSize + 52, m_mask);
        PutAddress(ack, HeaderSize + 68, m_gateway);
        PutText(ack, HeaderSize + 72, m_identity.vendor, 32);
        PutText(ack, HeaderSize + 104, m_identity.model, 32);
        PutText(ack, HeaderSize + 216, m_identity.serial, 16);
        lock.unlock();
        Reply(ack, from, port);
        return;
    }
    case ReadRegisterCommand: {
        if (deniedToSender) {
            lock.unlock();
            Reply(Ack(gvcp::StatusAccessDenied, command + 1, requestId, 0), from, port);
            return;
        }
        std::vector<unsigned char> values;
        // Four bytes per register address; a length of 10 reads two registers and ignores the last
        // 2 bytes.
        for (size_t at = 0; at + 4 <= length; at += 4) {
            const uint32_t address = BigEndian32(payload + at);
            // Registers not modelled here read as 0, with a success status.
            gvcp::Put32(values, address == ControlPrivilegeRegister         ? m_privilege
                                : address == InterfaceConfigurationRegister ? ConfigCurrent
                                                                            : 0);
        }
        std::vector<unsigned char> ack = Ack(gvcp::StatusSuccess, command + 1, requestId, values.size());
        ack.insert(ack.end(), values.begin(), values.end());
        lock.unlock();
        Reply(ack, from, port);
        return;
    }
    case WriteRegisterCommand: {
        uint16_t written = 0;
        // Pairs of address and value, 8 bytes each. Pairs for other registers change nothing but
        // are counted; a denied sender gets a count of 0.
        for (size_t at = 0; at + 8 <= length && !deniedToSender; at += 8, ++written) {
            if (BigEndian32(payload + at) == ControlPrivilegeRegister) {
                // Writing 0 gives up control and forgets the controller; any other value left by
                // the mask makes the sender the controller.
                m_privilege = BigEndian32(payload + at + 4) & 0x3;
                m_controller = m_privilege != 0 ? from : 0;
            }
        }
        std::vector<unsigned char> ack =
            Ack(deniedToSender ? gvcp::StatusAccessDenied : gvcp::StatusSuccess, command + 1, requestId, 4);
        gvcp::Put16(ack, 0);
        gvcp::Put16(ack, written);
        lock.unlock();
        Reply(ack, from, port);
        return;
    }
    case ForceIpCommand: {
        // 56 is the end of the last field read below, the gateway at 52 to 55.
        if (length < 56 || std::memcmp(payload + 2, m_identity.mac.data(), m_identity.mac.size()) != 0)
            return; // for another camera
        // Counts refused requests too, but not those for another MAC.
        ++m_forced;
        const uint32_t address = ReadAddress(payload + 20);
        const uint32_t mask = ReadAddress(payload + 36);
        uint16_t status = gvcp::StatusSuccess;
        // No camera lets its address go from under the host that controls it.
        if (m_privilege != 0)
            status = gvcp::StatusAccessDenied;
        else if (address == 0 || !TakeAddress(address, mask))
            status = 0x8002; // invalid parameter
        // Stored before the reply, since Reply asks Address for its source: a success leaves from
        // the new address, a refusal from the old one.
        if (status == gvcp::StatusSuccess) {
            m_address = address;
            m_mask = mask;
            m_gateway = ReadAddress(payload + 52);
        }
        lock.unlock();
        if (ackRequired)
            Reply(Ack(status, command + 1, requestId, 0), from, port);
        return;
    }
    default:
        return;
    }
}

} // namespace camlib::aravis::test
