#pragma once
// One simulated camera: its attributes and the rules between them (computed values,
// acquisition, values locked while acquiring), its clock, the frames its sensor makes,
// the events it raises and its registers. Threads and callbacks are the library's; every
// member here runs with the library's mutex held.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"
#include "camlib/sim/SimAttributes.h"
#include "camlib/sim/SimCameraSpec.h"
#include "camlib/sim/SimSerialPort.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace camlib::sim {

class SimCamera {
public:
    using Clock = std::chrono::steady_clock;
    using SerialDevice = std::function<std::string(std::string_view sent)>;

    // What the sensor delivers now.
    struct FrameShape {
        uint32_t format;
        uint32_t width;
        uint32_t height;
        uint32_t bitDepth;
        uint64_t bytes;
        bool ancillary;
        uint32_t exposure;
    };

    explicit SimCamera(SimCameraSpec item);

    const SimCameraSpec& Spec() const { return m_spec; }
    uint32_t UniqueId() const { return m_spec.uniqueId; }
    bool IsConnected() const { return m_connected; }
    // Plugging powers the camera up with the catalogue's values; unplugging stops it.
    void Plug();
    void Unplug();

    const std::vector<const char*>& AttributeNames() const { return m_attributes.Names(); }
    ErrorCode GetInfo(const char* name, AttributeInfo* info) const;
    ErrorCode CheckAvailable(const char* name) const;
    ErrorCode CheckValue(const char* name) const;
    ErrorCode GetChoices(const char* name, char* buffer, uint32_t size, uint32_t* length);
    ErrorCode GetIntegerRange(const char* name, AttributeType type, int64_t* min, int64_t* max);
    ErrorCode GetFloatRange(const char* name, float* min, float* max);
    ErrorCode Run(const char* name);
    ErrorCode GetText(const char* name, AttributeType type, char* buffer, uint32_t size, uint32_t* length);
    ErrorCode SetText(const char* name, AttributeType type, const char* value);
    ErrorCode GetInteger(const char* name, AttributeType type, int64_t* value);
    ErrorCode SetInteger(const char* name, AttributeType type, int64_t value);
    ErrorCode GetReal(const char* name, float* value);
    ErrorCode SetReal(const char* name, float value);
    // Sets PacketSize to the largest packet, brought into its range.
    void NegotiatePacketSize(uint32_t largest);

    FrameShape Shape() const;
    Clock::duration FramePeriod() const;
    bool IsAcquiring() const { return m_acquiring; }
    // The camera loses its controller: acquisition ends without an event.
    void StopAcquisition() { m_acquiring = false; }
    BayerPattern Pattern() const { return m_spec.bayerPattern; }
    // Counts a frame the sensor made and returns its number; a single or multi-frame
    // acquisition ends with its last frame.
    uint32_t NextFrame();
    void CountDelivered() { ++m_delivered; }
    void CountDropped() { ++m_dropped; }
    // Ticks of the camera's clock, TimeStampFrequency a second.
    uint64_t Ticks() const;

    // The status of the next frames, as a test asked; ErrSuccess when none is queued.
    void QueueFrameStatus(ErrorCode status) { m_statuses.push_back(status); }
    ErrorCode TakeFrameStatus();

    CameraEventRecord MakeEvent(uint32_t id, uint32_t data0, uint32_t data1 = 0) const;
    // Events the camera raised on commands since the last call.
    std::vector<CameraEventRecord> TakeRaisedEvents();
    // The steady events of a second: frame events while acquiring, else the temperature.
    std::vector<CameraEventRecord> SteadyEvents() const;

    // Whole calls: on failure nothing is read into `values` and nothing is written.
    ErrorCode ReadRegisters(uint32_t count, const uint32_t* addresses, uint32_t* values) const;
    // `sent` receives the bytes the serial port handed to its device.
    ErrorCode WriteRegisters(uint32_t count, const uint32_t* addresses, const uint32_t* values,
                             std::string* sent);
    void ReceiveSerial(std::string_view bytes) { m_serial.Receive(bytes); }
    void SetTransmitReady(bool ready) { m_serial.SetTransmitReady(ready); }
    void SetSerialDevice(SerialDevice device) { m_serialDevice = std::move(device); }
    const SerialDevice& Device() const { return m_serialDevice; }

private:
    ErrorCode Writable(const char* name, AttributeType type, SimAttributeSpec** item);
    void UpdateComputed(SimAttributeSpec& item) const;
    float Temperature() const;
    void Raise(uint32_t id, uint32_t data0 = 0);

    SimCameraSpec m_spec;
    SimAttributes m_attributes;
    SimSerialPort m_serial;
    SerialDevice m_serialDevice;
    std::map<uint32_t, uint32_t> m_registers;
    bool m_connected = false;
    bool m_acquiring = false;
    uint32_t m_framesLeft = 0; // 0: acquire until stopped
    uint32_t m_produced = 0;
    uint32_t m_delivered = 0;
    uint32_t m_dropped = 0;
    Clock::time_point m_clockOrigin;
    Clock::time_point m_poweredUp;
    std::deque<ErrorCode> m_statuses;
    std::vector<CameraEventRecord> m_raised;
};

} // namespace camlib::sim
