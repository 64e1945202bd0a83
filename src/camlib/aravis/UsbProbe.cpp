/*
 * Check claims the control interface for the length of one call and makes two memory reads: the
 * manifest table's address, then the size its first entry states. Only that size is judged, and
 * the description itself is not fetched. The handle is given back on return, so the interface is
 * free for the open that follows.
 */
#include "camlib/aravis/UsbProbe.h"

#include "camlib/aravis/U3vWire.h"
#include "camlib/aravis/UsbCameraHandle.h"

#include <libusb.h>

#include <array>
#include <cstring>

namespace camlib::aravis {
namespace {

using u3v::CommandMagic;
using u3v::HeaderSize;
using u3v::Little;
using u3v::PutLittle;
constexpr uint16_t RequestAck = 0x4000;
constexpr uint16_t ReadMemory = 0x0800;
constexpr uint16_t ReadMemoryAck = 0x0801;
constexpr uint64_t ManifestTableRegister = 0x01d0;
// For a table at 0x1000 the size is read at 0x1018.
constexpr uint64_t EntrySizeOffset = 8 + 16; // past the entry count, to the first entry's size

// Pairs each command with its acknowledge by a running request id. It borrows the handle, which
// must outlive it.
class Control {
public:
    Control(libusb_device_handle* handle, uint8_t endpoint, unsigned timeoutMs)
        : m_handle(handle), m_endpoint(endpoint), m_timeout(timeoutMs)
    {
    }

    // One READMEM of `size` bytes (at most 64); ErrTimeout when unanswered, ErrCameraFault
    // for an acknowledge that is not the one asked for.
    ErrorCode Read(uint64_t address, uint16_t size, unsigned char* out)
    {
        // The 12 bytes after the header are the address (8), two bytes left at zero and the byte
        // count (2); the length field below states the same 12.
        std::array<unsigned char, HeaderSize + 12> command{};
        PutLittle(&command[0], CommandMagic, 4);
        PutLittle(&command[4], RequestAck, 2);
        PutLittle(&command[6], ReadMemory, 2);
        PutLittle(&command[8], 12, 2);
        PutLittle(&command[10], ++m_id, 2);
        PutLittle(&command[12], address, 8);
        PutLittle(&command[22], size, 2);
        int sent = 0;
        // Any failure to send counts as unanswered, not just a timeout.
        if (libusb_bulk_transfer(m_handle, m_endpoint | LIBUSB_ENDPOINT_OUT, command.data(),
                                 static_cast<int>(command.size()), &sent, m_timeout) != LIBUSB_SUCCESS)
            return ErrTimeout;
        std::array<unsigned char, 1024> ack{};
        int received = 0;
        const int result = libusb_bulk_transfer(m_handle, m_endpoint | LIBUSB_ENDPOINT_IN, ack.data(),
                                                static_cast<int>(ack.size()), &received, m_timeout);
        if (result == LIBUSB_ERROR_TIMEOUT)
            return ErrTimeout;
        // The received length is compared first, so the fields behind it are bytes that really
        // arrived: 20 for a read of 8. The id turns away a late answer to an earlier request.
        if (result != LIBUSB_SUCCESS || static_cast<size_t>(received) != HeaderSize + size ||
            Little(&ack[0], 4) != CommandMagic || Little(&ack[4], 2) != 0 ||
            Little(&ack[6], 2) != ReadMemoryAck || Little(&ack[8], 2) != size || Little(&ack[10], 2) != m_id)
            return ErrCameraFault;
        std::memcpy(out, &ack[HeaderSize], size);
        return ErrSuccess;
    }

private:
    libusb_device_handle* const m_handle;
    const uint8_t m_endpoint;
    const unsigned m_timeout;
    uint16_t m_id = 0;
};

ErrorCode CheckDescription(Control& control)
{
    unsigned char bytes[8] = {};
    if (ErrorCode error = control.Read(ManifestTableRegister, 8, bytes); error != ErrSuccess)
        return error;
    const uint64_t table = Little(bytes, 8);
    // The buffer is used again, which is fine as the table's address has been taken out of it.
    if (ErrorCode error = control.Read(table + EntrySizeOffset, 8, bytes); error != ErrSuccess)
        return error;
    // A description of exactly 64 MiB still passes.
    return Little(bytes, 8) > UsbProbe::MaxDescriptionSize ? ErrResources : ErrSuccess;
}

} // namespace

ErrorCode UsbProbe::Check(const std::string& vendor, const std::string& model, const std::string& serial,
                          std::chrono::milliseconds bound)
{
    const UsbCameraHandle camera(vendor, model, serial, UsbCameraHandle::ControlInterface);
    switch (camera.Result()) {
    case UsbCameraHandle::Outcome::Held:
        return ErrAccessDenied;
    case UsbCameraHandle::Outcome::Absent:
        return ErrNotFound;
    case UsbCameraHandle::Outcome::Failed:
        return ErrCameraFault;
    case UsbCameraHandle::Outcome::Claimed:
        break;
    }
    // The bound holds for each transfer, and two reads make four of them, so 250 ms can add up to
    // a second. It must be above zero, because libusb takes 0 as no limit.
    Control control(camera.Get(), camera.Endpoint(), static_cast<unsigned>(bound.count()));
    return CheckDescription(control);
}

} // namespace camlib::aravis
