/*
 * Receives a camera's event datagrams on a thread of its own and passes the parsed events to a
 * callback in batches. Open builds the channel, whose constructor binds the socket, and then
 * starts Run; the destructor raises m_stopping and joins. The callback runs on the receiving
 * thread, so a slow one holds up reception, and it must not destroy the channel, since a thread
 * cannot join itself.
 */
#include "camlib/aravis/MessageChannel.h"

#include "camlib/aravis/EventBudget.h"
#include "camlib/aravis/EventPacket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace camlib::aravis {
namespace {

// How often the thread looks whether to stop while nothing comes.
constexpr int PollMs = 50;
// A packet larger than any GVCP datagram counts as malformed.
constexpr size_t MaxPacket = 1500;
// Events handed on in one call at most.
constexpr size_t MaxBatch = 256;

} // namespace

std::unique_ptr<MessageChannel> MessageChannel::Open(uint32_t localAddress, uint32_t cameraAddress,
                                                     Delivery delivery)
{
    std::unique_ptr<MessageChannel> channel(
        new MessageChannel(localAddress, cameraAddress, std::move(delivery)));
    // Port 0 marks a socket that could not be bound, as the kernel never assigns it. No thread
    // exists yet at this point.
    if (channel->m_port == 0)
        return nullptr;
    // Started after construction, so Run finds the socket and addresses ready. The raw pointer
    // stays valid because the destructor joins before the members go.
    channel->m_thread = std::thread([raw = channel.get()] { raw->Run(); });
    return channel;
}

MessageChannel::MessageChannel(uint32_t localAddress, uint32_t cameraAddress, Delivery delivery)
    : m_localAddress(localAddress), m_cameraAddress(cameraAddress), m_delivery(std::move(delivery))
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = localAddress;
    socklen_t length = sizeof local;
    // `local` leaves the port at 0, which asks the kernel for a free one; getsockname then tells
    // which it gave.
    if (m_socket.IsOpen() &&
        bind(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
        getsockname(m_socket.Fd(), reinterpret_cast<sockaddr*>(&local), &length) == 0)
        m_port = ntohs(local.sin_port);
}

MessageChannel::~MessageChannel()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void MessageChannel::Run()
{
    std::array<unsigned char, MaxPacket> packet{};
    std::vector<CameraEventRecord> batch;
    batch.reserve(MaxBatch);
    EventBudget budget(MaxEventsPerSecond);
    while (!m_stopping) {
        pollfd waiting{m_socket.Fd(), POLLIN, 0};
        // With events in hand poll does not wait, so a batch goes out as soon as the socket runs
        // dry.
        const bool more = poll(&waiting, 1, batch.empty() ? PollMs : 0) > 0;
        if (!more || batch.size() >= MaxBatch) {
            if (!batch.empty())
                m_delivery(batch.data(), static_cast<uint32_t>(batch.size()));
            batch.clear();
            continue;
        }
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        // MSG_TRUNC returns the datagram's real length: one of 1600 bytes reports 1600, although
        // 1500 were copied, and is dropped below.
        const ssize_t received =
            recvfrom(m_socket.Fd(), packet.data(), packet.size(), MSG_TRUNC | MSG_DONTWAIT,
                     reinterpret_cast<sockaddr*>(&source), &sourceLength);
        // Only the camera may speak on its channel, and only in whole packets.
        if (received <= 0 || static_cast<size_t>(received) > packet.size() || source.sin_family != AF_INET ||
            source.sin_addr.s_addr != m_cameraAddress)
            continue;
        const size_t before = batch.size();
        const auto command =
            EventPacket::Parse(packet.data(), static_cast<size_t>(received), batch, MaxBatch);
        if (!command)
            continue;
        // Cuts off the newest events beyond the budget: with 10 before, 4 parsed and 3 granted, 13
        // stay.
        batch.resize(before + budget.Take(batch.size() - before));
        if (command->ackRequired) {
            const auto ack = EventPacket::Ack(*command);
            sendto(m_socket.Fd(), ack.data(), ack.size(), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&source), sourceLength);
        }
    }
}

} // namespace camlib::aravis
