#pragma once
// What the emulated USB3 Vision camera is behind its endpoints: the technology agnostic and
// USB3 Vision bootstrap registers (ABRM, SBRM, SIRM, EIRM), the manifest that points at the
// camera's GenICam description, the camera's own feature registers and the picture it
// streams. Little-endian throughout, as USB3 Vision is. Thread-safe: the control channel
// writes while the stream and event channels read.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace u3v {

// GenCP status codes the control channel answers with.
enum Status : uint16_t {
    StatusSuccess = 0x0000,
    StatusNotImplemented = 0x8001,
    StatusInvalidParameter = 0x8002,
    StatusInvalidAddress = 0x8003,
    StatusWriteProtect = 0x8004,
    StatusAccessDenied = 0x8006,
};

// Where the maps live in the camera's address space.
inline constexpr uint64_t SbrmAddress = 0x20000;
inline constexpr uint64_t SirmAddress = 0x30000;
inline constexpr uint64_t EirmAddress = 0x32000;
inline constexpr uint64_t ManifestAddress = 0x40000;
inline constexpr uint64_t FeatureAddress = 0x50000;
inline constexpr uint64_t DescriptionAddress = 0x100000;

inline constexpr uint32_t MaxTransfer = 1024; // the longest command and acknowledge
inline constexpr uint32_t LeaderSize = 52;
inline constexpr uint32_t TrailerSize = 32;
inline constexpr uint16_t ExposureEndEvent = 0x9001;
inline constexpr uint16_t TestEvent = 0x4fff;

struct Identity {
    std::string vendor = "Vistrel Test";
    std::string model = "U3V Emulator";
    std::string serial = "U3V0001";
};

// What one frame is made of, fixed when acquisition starts.
struct FrameShape {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    uint32_t pixelFormat = 0;
    uint64_t payloadSize = 0;
};

// The host's split of a payload into bulk transfers (SIRM).
struct TransferPlan {
    uint32_t payloadTransfer = 0;
    uint32_t payloadCount = 0;
    uint32_t final1 = 0;
    uint32_t final2 = 0;
};

// What a control channel write changed that the other channels must act on.
enum class Change {
    None,
    StreamEnabled,
    StreamDisabled,
    AcquisitionStarted,
    AcquisitionStopped,
    EventsEnabled,
    EventsDisabled,
    TestEvent,
    SoftwareTrigger
};

class CameraModel {
public:
    // `manifestSize`: the description size the manifest claims, 0 for the real one.
    CameraModel(Identity identity, uint64_t manifestSize);

    // A READMEM: the bytes, or a status.
    Status Read(uint64_t address, uint32_t size, std::vector<unsigned char>& out);
    // A WRITEMEM; `change` tells what the write set going.
    Status Write(uint64_t address, const unsigned char* data, uint32_t size, Change& change);
    // Writes that take the sensor a while (a PENDING_ACK is due first).
    static bool IsSlowWrite(uint64_t address);

    bool StreamEnabled() const;
    bool Acquiring() const;
    bool EventsEnabled() const;
    bool EventNotificationOn() const;
    double FrameRate() const;
    FrameShape StartShape() const;
    TransferPlan Plan() const;
    uint64_t Timestamp() const;

    // Draws frame `number` of `shape` into `pixels` (payloadSize bytes).
    static void Draw(const FrameShape& shape, uint64_t number, std::vector<unsigned char>& pixels);
    static const std::string& Description();

private:
    uint32_t U32(uint64_t address) const;
    void SetU32(uint64_t address, uint32_t value);
    uint64_t PayloadSize() const;
    void Refresh(); // the registers computed from others

    const Identity m_identity;
    mutable std::mutex m_mutex;
    std::vector<unsigned char> m_memory; // everything up to the description
    FrameShape m_shape;
    bool m_acquiring = false;
};

} // namespace u3v
