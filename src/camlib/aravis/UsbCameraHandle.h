#pragma once
// A libusb handle of our own on a USB3 Vision camera, found by its manufacturer, product and
// serial strings as Aravis finds it, with one of its interfaces claimed: what the probe
// before an open and the event channel talk to the camera through, beside Aravis's handle.

#include <cstdint>
#include <string>

struct libusb_context;
struct libusb_device_handle;

namespace camlib::aravis {

class UsbCameraHandle {
public:
    // USB3 Vision interface protocols.
    static constexpr uint8_t ControlInterface = 0x00;
    static constexpr uint8_t EventInterface = 0x01;

    enum class Outcome { Claimed, Held, Absent, Failed };

    UsbCameraHandle(const std::string& vendor, const std::string& model, const std::string& serial,
                    uint8_t protocol);
    ~UsbCameraHandle();
    UsbCameraHandle(const UsbCameraHandle&) = delete;
    UsbCameraHandle& operator=(const UsbCameraHandle&) = delete;

    Outcome Result() const { return m_outcome; }
    libusb_device_handle* Get() const { return m_handle; }
    // The interface's first endpoint's number, without the direction bit.
    uint8_t Endpoint() const { return m_endpoint; }

private:
    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    int m_interface = -1;
    uint8_t m_endpoint = 0;
    Outcome m_outcome = Outcome::Absent;
};

} // namespace camlib::aravis
