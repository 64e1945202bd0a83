#pragma once
// Tells when a USB3 Vision camera (device class 0xEF) arrives or leaves, through libusb's
// hotplug events on a libusb context and a thread of its own, so that the device list is
// scanned again at once rather than at the next periodic scan. Where libusb has no hotplug
// support, nothing is told and the periodic scans remain.

#include <atomic>
#include <functional>
#include <thread>

struct libusb_context;

namespace camlib::aravis {

class UsbHotplug {
public:
    // `changed` runs on the hotplug thread, after any USB3 Vision camera came or went.
    explicit UsbHotplug(std::function<void()> changed);
    ~UsbHotplug();
    UsbHotplug(const UsbHotplug&) = delete;
    UsbHotplug& operator=(const UsbHotplug&) = delete;

    bool Active() const { return m_thread.joinable(); }

private:
    void Run();

    const std::function<void()> m_changed;
    libusb_context* m_context = nullptr;
    int m_handle = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace camlib::aravis
