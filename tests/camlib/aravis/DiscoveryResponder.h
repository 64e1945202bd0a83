#pragma once
// Plays GigE Vision devices' side of discovery for tests: a socket on the discovery port that
// answers every discovery command reaching it with what a script gives, as a flood of
// made-up cameras or a peer that sends junk before its answer would.

#include "camlib/aravis/UdpSocket.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace camlib::aravis::test {

class DiscoveryResponder {
public:
    using Packet = std::vector<unsigned char>;
    // The answers to one discovery command with its request id, sent in order.
    using Script = std::function<std::vector<Packet>(uint16_t requestId)>;

    struct Identity {
        std::string vendor;
        std::string model;
        std::string serial;
        uint32_t address = 0; // the current address the answer claims, network byte order
        uint64_t mac = 0;
    };

    // `listen`: the address (network byte order) whose discovery port takes the commands;
    // 255.255.255.255 takes the broadcasts, beside any peer that listens there too.
    // `unreachables`: ICMP "port unreachable" errors for the asker's request sent before the
    // answers, as any host on the path could send them.
    DiscoveryResponder(uint32_t listen, Script script, int unreachables = 0);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // Binds and starts answering; the reason when it cannot.
    std::string Start();
    int Commands() const { return m_commands; }

    // A discovery acknowledge for the identity.
    static Packet Ack(uint16_t requestId, const Identity& identity);
    // Datagrams that are no answer to the request: other commands, other ids, cut short.
    static std::vector<Packet> Junk(uint16_t requestId, size_t count);

private:
    void Run();
    void SendUnreachable(const unsigned char* command, size_t size, const sockaddr_in& asker) const;

    const uint32_t m_listen;
    const Script m_script;
    const int m_unreachables;
    UdpSocket m_socket;
    UdpSocket m_sender;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_commands{0};
    std::thread m_thread;
};

} // namespace camlib::aravis::test
