// A GigE Vision discovery answer from any host on the network, as the probe of an address
// receives it: read into a camera's identity, then into the fixed text fields of the records
// the camera list shows.

#include "FuzzInput.h"
#include "camlib/Records.h"
#include "camlib/aravis/GvcpProbe.h"
#include "camlib/aravis/TextField.h"

#include <memory>

namespace {

template <size_t N> void CheckField(const std::string& text, char (&field)[N])
{
    camlib::aravis::CopyTextField(text, field, N);
    Require(strnlen(field, N) < N, "a text field keeps its terminating NUL");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const auto requestId = input.Take<uint16_t>();
    const std::string_view received = input.TakeRest();
    // Exactly the bytes received, so that a read past the packet is caught.
    auto packet = std::make_unique<unsigned char[]>(received.size());
    std::memcpy(packet.get(), received.data(), received.size());
    const auto identity = camlib::aravis::GvcpProbe::ParseAck(packet.get(), received.size(), requestId);
    if (!identity)
        return 0;
    // The list shows the vendor and model as the camera's name.
    const std::string name = identity->vendor + " " + identity->model;
    camlib::CameraListEntry entry{};
    CheckField(identity->serial, entry.serialNumber);
    CheckField(name, entry.displayName);
    camlib::CameraDescription description{};
    CheckField(name, description.displayName);
    CheckField(identity->model, description.partNumber);
    CheckField(identity->serial, description.serialNumber);
    return 0;
}
