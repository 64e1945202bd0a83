// Whatever arrives on a GigE Vision camera's message channel, or answers a register read of
// the watch: read as event commands, with a room for the events, and as read acknowledges.

#include "FuzzInput.h"
#include "camlib/aravis/EventPacket.h"
#include "camlib/aravis/GvcpClient.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const auto room = input.Take<uint8_t>();
    const auto requestId = input.Take<uint16_t>();
    const std::string_view received = input.TakeRest();
    // Exactly the bytes received, so that a read past the packet is caught.
    auto packet = std::make_unique<unsigned char[]>(received.size());
    std::memcpy(packet.get(), received.data(), received.size());

    std::vector<camlib::CameraEventRecord> events;
    const auto command = camlib::aravis::EventPacket::Parse(packet.get(), received.size(), events, room);
    Require(events.size() <= room, "no more events than the room given");
    Require(command || events.empty(), "a refused packet adds no event");
    if (command)
        camlib::aravis::EventPacket::Ack(*command);
    camlib::aravis::GvcpClient::ParseReadAck(packet.get(), received.size(), requestId);
    return 0;
}
