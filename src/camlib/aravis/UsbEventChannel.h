#pragma once
// The events of a USB3 Vision camera, which Aravis 0.8 does not read: GenCP EVENT commands
// on the camera's event interface, read through a libusb handle of our own on a thread of
// ours, their lengths checked, and handed on in batches at a bounded rate, as the GigE
// Vision message channel does. The camera sends them once its event interface is enabled
// (EIRM), which the owner does.

#include "camlib/Records.h"
#include "camlib/aravis/UsbCameraHandle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace camlib::aravis {

class UsbEventChannel {
public:
    using Delivery = std::function<void(const CameraEventRecord* events, uint32_t count)>;

    static constexpr uint32_t MaxEventsPerSecond = 20000;

    // Null when the camera has no event interface we may claim.
    static std::unique_ptr<UsbEventChannel> Open(const std::string& vendor, const std::string& model,
                                                 const std::string& serial, Delivery delivery);
    ~UsbEventChannel();
    UsbEventChannel(const UsbEventChannel&) = delete;
    UsbEventChannel& operator=(const UsbEventChannel&) = delete;

    // Appends the events of one EVENT command to `events`, those beyond `room` dropped; how
    // many it held, or nothing for a packet that is not a well-formed EVENT command. An
    // event's data words are the first 16 bytes of its data as little-endian words, zero
    // where the data is shorter.
    static std::optional<size_t> Parse(const unsigned char* packet, size_t size,
                                       std::vector<CameraEventRecord>& events, size_t room);

private:
    UsbEventChannel(std::unique_ptr<UsbCameraHandle> camera, Delivery delivery);
    void Run();

    const std::unique_ptr<UsbCameraHandle> m_camera;
    const Delivery m_delivery;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace camlib::aravis
