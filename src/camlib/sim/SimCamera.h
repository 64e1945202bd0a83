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

    const SimCameraSpec& Spec() const { return spec_; }
    uint32_t UniqueId() const { return spec_.uniqueId; }
    bool IsConnected() const { return connected_; }
    // Plugging powers the camera up with the catalogue's values; unplugging stops it.
    void Plug();
    void Unplug();

    const std::vector<const char*>& AttributeNames() const { return attributes_.Names(); }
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
    bool IsAcquiring() const { return acquiring_; }
    // The camera loses its controller: acquisition ends without an event.
    void StopAcquisition() { acquiring_ = false; }
    BayerPattern Pattern() const { return spec_.bayerPattern; }
    // Counts a frame the sensor made and returns its number; a single or multi-frame
    // acquisition ends with its last frame.
    uint32_t NextFrame();
    void CountDelivered() { ++delivered_; }
    void CountDropped() { ++dropped_; }
    // Ticks of the camera's clock, TimeStampFrequency a second.
    uint64_t Ticks() const;

    // The status of the next frames, as a test asked; ErrSuccess when none is queued.
    void QueueFrameStatus(ErrorCode status) { statuses_.push_back(status); }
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
    void ReceiveSerial(std::string_view bytes) { serial_.Receive(bytes); }
    void SetTransmitReady(bool ready) { serial_.SetTransmitReady(ready); }
    void SetSerialDevice(SerialDevice device) { serialDevice_ = std::move(device); }
    const SerialDevice& Device() const { return serialDevice_; }

private:
    ErrorCode Writable(const char* name, AttributeType type, SimAttributeSpec** item);
    void UpdateComputed(SimAttributeSpec& item) const;
    float Temperature() const;
    void Raise(uint32_t id, uint32_t data0 = 0);

    SimCameraSpec spec_;
    SimAttributes attributes_;
    SimSerialPort serial_;
    SerialDevice serialDevice_;
    std::map<uint32_t, uint32_t> registers_;
    bool connected_ = false;
    bool acquiring_ = false;
    uint32_t framesLeft_ = 0; // 0: acquire until stopped
    uint32_t produced_ = 0;
    uint32_t delivered_ = 0;
    uint32_t dropped_ = 0;
    Clock::time_point clockOrigin_;
    Clock::time_point poweredUp_;
    std::deque<ErrorCode> statuses_;
    std::vector<CameraEventRecord> raised_;
};

} // namespace camlib::sim
