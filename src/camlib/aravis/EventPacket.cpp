/*
 * Turns a received packet into event records and builds the reply to it. Parse() checks the header
 * and the stated length before it reads any event, then follows one of two layouts, whose field
 * offsets depend on the extended id flag. The Command it returns carries what Ack() needs.
 */
#include "camlib/aravis/EventPacket.h"

#include "camlib/aravis/GvcpWire.h"

namespace camlib::aravis {
namespace {

using gvcp::BigEndian16;
using gvcp::BigEndian32;
using gvcp::HeaderSize;

constexpr unsigned char ExtendedIds = 0x10;
constexpr uint16_t EventCommand = 0x00c0;
constexpr uint16_t EventDataCommand = 0x00c2;
// One event's fields; block ids grow to 64 bits with extended ids.
constexpr size_t EventSize = 16;
constexpr size_t ExtendedEventSize = 24;
constexpr size_t DataWords = 4;

// The id and time every event has, wherever the layout puts the time.
CameraEventRecord ReadEvent(const unsigned char* event, bool extended)
{
    CameraEventRecord record{};
    record.eventId = BigEndian16(event + 2);
    // The longer block id of the extended layout pushes the time from byte 8 to byte 16.
    const unsigned char* timestamp = event + (extended ? 16 : 8);
    record.timestampHi = BigEndian32(timestamp);
    record.timestampLo = BigEndian32(timestamp + 4);
    return record;
}

// Up to four big-endian words of an event's data, zero beyond its end.
void ReadData(const unsigned char* data, size_t size, CameraEventRecord& record)
{
    // Relies on the words starting at zero. Five bytes 01 02 03 04 05 give 0x01020304, 0x05000000,
    // 0 and 0.
    for (size_t word = 0; word < DataWords; ++word) {
        for (size_t byte = 0; byte < 4; ++byte) {
            const size_t at = word * 4 + byte;
            record.data[word] = record.data[word] << 8 | (at < size ? data[at] : 0);
        }
    }
}

} // namespace

std::optional<EventPacket::Command> EventPacket::Parse(const unsigned char* packet, size_t size,
                                                       std::vector<CameraEventRecord>& events, size_t room)
{
    if (packet == nullptr || size < HeaderSize || packet[0] != gvcp::CommandKey)
        return std::nullopt;
    const uint16_t command = BigEndian16(packet + 2);
    const size_t length = BigEndian16(packet + 4);
    // The stated length must match the bytes received exactly, so later checks can rely on it
    // alone.
    if ((command != EventCommand && command != EventDataCommand) || length != size - HeaderSize)
        return std::nullopt;
    const bool extended = (packet[1] & ExtendedIds) != 0;
    const size_t eventSize = extended ? ExtendedEventSize : EventSize;
    const unsigned char* payload = packet + HeaderSize;

    if (command == EventCommand) {
        // Only whole events pass: in the plain layout 32 bytes are two events, while 40 are
        // refused.
        if (length == 0 || length % eventSize != 0)
            return std::nullopt;
        // `room` limits the total in `events`, including what was there before. Events dropped for
        // it do not stop the packet from being acknowledged.
        for (size_t offset = 0; offset < length && events.size() < room; offset += eventSize) {
            const unsigned char* event = payload + offset;
            CameraEventRecord record = ReadEvent(event, extended);
            // The extended block id fills bytes 8 to 15, and only its low 32 bits are kept.
            record.data[0] = extended ? BigEndian32(event + 12) : BigEndian16(event + 6); // block id
            record.data[1] = BigEndian16(event + 4);                                      // stream channel
            events.push_back(record);
        }
    } else {
        // An event without data is accepted; its four words are then zero.
        if (length < eventSize)
            return std::nullopt;
        CameraEventRecord record = ReadEvent(payload, extended);
        ReadData(payload + eventSize, length - eventSize, record);
        if (events.size() < room)
            events.push_back(record);
    }
    // An acknowledge's command is the request's plus one: 0x00c0 is answered with 0x00c1.
    return Command{static_cast<uint16_t>(command + 1), BigEndian16(packet + 6),
                   (packet[1] & gvcp::AckRequired) != 0};
}

// Written byte by byte in big-endian order: acknowledge 0x00c1 for request 0x1234 becomes 00 00 00
// c1 00 00 12 34.
std::array<unsigned char, EventPacket::AckSize> EventPacket::Ack(const Command& command)
{
    // Status 0 (success), the acknowledge's command, no payload, the command's id.
    return {0,
            0,
            static_cast<unsigned char>(command.ackCommand >> 8),
            static_cast<unsigned char>(command.ackCommand & 0xff),
            0,
            0,
            static_cast<unsigned char>(command.requestId >> 8),
            static_cast<unsigned char>(command.requestId & 0xff)};
}

} // namespace camlib::aravis
