#pragma once
// GigE Vision event commands as a camera sends them on its message channel: EVENT_CMD with
// one or more events, EVENTDATA_CMD with one event and the bytes that go with it. They come
// from the network, so every length and count is checked against the bytes received.

#include "camlib/Records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace camlib::aravis {

class EventPacket {
public:
    static constexpr size_t AckSize = 8;

    struct Command {
        uint16_t ackCommand;
        uint16_t requestId;
        bool ackRequired;
    };

    // Appends the packet's events to `events`, those beyond `room` dropped, and tells how to
    // acknowledge it; nothing for a packet that is not a well-formed event command.
    //
    // An event's data words are, for EVENTDATA_CMD, its first 16 bytes of data as four
    // big-endian words (zero where the data is shorter); for EVENT_CMD, its block id and its
    // stream channel.
    static std::optional<Command> Parse(const unsigned char* packet, size_t size,
                                        std::vector<CameraEventRecord>& events, size_t room);

    static std::array<unsigned char, AckSize> Ack(const Command& command);
};

} // namespace camlib::aravis
