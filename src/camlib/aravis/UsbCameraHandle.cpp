/*
 * The constructor does all the work: it filters the bus by descriptors, opens what is left,
 * compares the three strings and claims the interface of the first match. The outcome is settled
 * when it returns, and a handle is kept only with Claimed. The destructor gives back interface,
 * handle and context in that order, as each depends on the next.
 */
#include "camlib/aravis/UsbCameraHandle.h"

#include "camlib/aravis/U3vWire.h"

#include <libusb.h>

namespace camlib::aravis {
namespace {

using u3v::MiscellaneousClass;

// Index 0 is USB's mark for a string the device does not have; it and a failed read both give an
// empty text, which matches only an empty search string.
std::string Text(libusb_device_handle* handle, uint8_t index)
{
    unsigned char text[256] = {};
    if (index == 0 || libusb_get_string_descriptor_ascii(handle, index, text, sizeof text) < 0)
        return {};
    return reinterpret_cast<const char*>(text);
}

// The number and first endpoint of the device's interface of this protocol, if it has one.
bool FindInterface(libusb_device* device, uint8_t protocol, int& number, uint8_t& endpoint)
{
    libusb_config_descriptor* config = nullptr;
    // This reads the first configuration by index, whichever one is active.
    if (libusb_get_config_descriptor(device, 0, &config) != LIBUSB_SUCCESS)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        for (int j = 0; j < config->interface[i].num_altsetting && !found; ++j) {
            const libusb_interface_descriptor& described = config->interface[i].altsetting[j];
            if (described.bInterfaceClass == MiscellaneousClass &&
                described.bInterfaceSubClass == u3v::InterfaceSubclass &&
                described.bInterfaceProtocol == protocol && described.bNumEndpoints > 0) {
                number = described.bInterfaceNumber;
                // The low four bits are the endpoint's number: 0x81, endpoint 1 inbound, becomes
                // 1, and whoever transfers adds the direction again.
                endpoint = described.endpoint[0].bEndpointAddress & 0x0f;
                found = true;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

} // namespace

UsbCameraHandle::UsbCameraHandle(const std::string& vendor, const std::string& model,
                                 const std::string& serial, uint8_t protocol)
{
    if (libusb_init(&m_context) != LIBUSB_SUCCESS) {
        m_context = nullptr;
        m_outcome = Outcome::Failed;
        return;
    }
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &devices);
    for (ssize_t i = 0; i < count && m_handle == nullptr; ++i) {
        libusb_device_descriptor descriptor{};
        int number = 0;
        uint8_t endpoint = 0;
        libusb_device_handle* handle = nullptr;
        // A device that cannot be opened is passed over like one that does not match, so if no
        // other matches the outcome stays Absent.
        if (libusb_get_device_descriptor(devices[i], &descriptor) != LIBUSB_SUCCESS ||
            descriptor.bDeviceClass != MiscellaneousClass ||
            !FindInterface(devices[i], protocol, number, endpoint) ||
            libusb_open(devices[i], &handle) != LIBUSB_SUCCESS)
            continue;
        // The strings can only be read through an open handle, so each candidate is opened before
        // it is compared.
        if (Text(handle, descriptor.iManufacturer) != vendor || Text(handle, descriptor.iProduct) != model ||
            Text(handle, descriptor.iSerialNumber) != serial) {
            libusb_close(handle);
            continue;
        }
        // A kernel driver bound to the interface is detached by the claim and attached again on
        // release; the claim's own result decides, so this one is not looked at.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        const int claimed = libusb_claim_interface(handle, number);
        if (claimed != LIBUSB_SUCCESS) {
            // Busy means that someone else has claimed the interface. The search ends here either
            // way, since the camera asked for has been found.
            m_outcome = claimed == LIBUSB_ERROR_BUSY ? Outcome::Held : Outcome::Failed;
            libusb_close(handle);
            break;
        }
        m_handle = handle;
        m_interface = number;
        m_endpoint = endpoint;
        m_outcome = Outcome::Claimed;
    }
    // Dropping the list's references leaves the opened device alive, because its handle holds a
    // reference of its own.
    if (count >= 0)
        libusb_free_device_list(devices, 1);
}

UsbCameraHandle::~UsbCameraHandle()
{
    if (m_handle != nullptr) {
        libusb_release_interface(m_handle, m_interface);
        libusb_close(m_handle);
    }
    if (m_context != nullptr)
        libusb_exit(m_context);
}

} // namespace camlib::aravis
