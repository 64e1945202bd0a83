#pragma once
// The fixed-layout records that cross the camera access interface. Their sizes and
// offsets are part of the interface: every backend fills them byte for byte alike.

#include "camlib/PixelFormats.h" // ImageFormat, the codes of FrameRecord::format

#include <cstddef>
#include <cstdint>

namespace camlib {

using CameraHandle = void*;

// A camera's full description, filled by DescribeCamera.
struct CameraDescription {
    uint32_t reserved0;
    uint32_t uniqueId;
    char displayName[64];
    char partNumber[32];
    char serialNumber[64];
    uint32_t reserved1;
    uint32_t interfaceId;
    uint32_t interfaceType; // 1 = FireWire, anything else = Gigabit Ethernet
};
static_assert(sizeof(CameraDescription) == 180);
static_assert(offsetof(CameraDescription, uniqueId) == 4);
static_assert(offsetof(CameraDescription, displayName) == 8);
static_assert(offsetof(CameraDescription, partNumber) == 72);
static_assert(offsetof(CameraDescription, serialNumber) == 104);
static_assert(offsetof(CameraDescription, interfaceId) == 172);
static_assert(offsetof(CameraDescription, interfaceType) == 176);

inline constexpr uint32_t InterfaceFireWire = 1;
inline constexpr uint32_t InterfaceGigE = 2;
// Not read by the windows as anything but "not FireWire"; the information window names it.
inline constexpr uint32_t InterfaceUsb3 = 3;

// The short entry filled by ListCameras and DescribeCameraAt.
struct CameraListEntry {
    uint32_t uniqueId;
    char serialNumber[52];
    char displayName[32];
};
static_assert(sizeof(CameraListEntry) == 88);
static_assert(offsetof(CameraListEntry, serialNumber) == 4);
static_assert(offsetof(CameraListEntry, displayName) == 56);

enum AttributeType : uint32_t {
    AttributeTypeUnknown = 0,
    AttributeTypeCommand = 1,
    AttributeTypeString = 3,
    AttributeTypeEnum = 4,
    AttributeTypeUint32 = 5,
    AttributeTypeFloat32 = 6,
    AttributeTypeInt64 = 7,
    AttributeTypeBoolean = 8,
};

inline constexpr uint32_t AttributeFlagRead = 1;
inline constexpr uint32_t AttributeFlagWrite = 2;
inline constexpr uint32_t AttributeFlagVolatile = 4;

// Filled by GetAttributeInfo; the texts belong to the library and are read at once.
struct AttributeInfo {
    uint32_t type;
    uint32_t flags;
    const char* category;
    const char* impact;
    uint8_t reserved[16];
};
static_assert(sizeof(AttributeInfo) == 40);
static_assert(offsetof(AttributeInfo, category) == 8);
static_assert(offsetof(AttributeInfo, impact) == 16);
static_assert(offsetof(AttributeInfo, reserved) == 24);

// Colour-filter order of a Bayer frame, counted from the top-left pixel. Only the
// backends and InterpolateBayer read it; the program carries it untouched.
enum BayerPattern : uint32_t {
    BayerRGGB = 0,
    BayerGBRG = 1,
    BayerGRBG = 2,
    BayerBGGR = 3,
};

// One frame: buffers and context set by the program, the rest by the library on completion.
struct FrameRecord {
    void* imageBuffer;
    uint32_t imageBufferSize;
    uint32_t padding0;
    void* ancillaryBuffer;
    uint32_t ancillaryBufferSize;
    uint32_t padding1;
    void* context[4];
    uint8_t reserved0[32];
    uint32_t status;
    uint32_t imageSize;
    uint32_t ancillarySize;
    uint32_t width;
    uint32_t height;
    uint32_t regionX;
    uint32_t regionY;
    uint32_t format;
    uint32_t bitDepth;
    uint32_t frameCount;
    uint32_t timestampLo;
    uint32_t timestampHi;
    uint32_t bayerPattern;
    uint8_t reserved1[132];
};
static_assert(sizeof(FrameRecord) == 280);
static_assert(offsetof(FrameRecord, imageBufferSize) == 8);
static_assert(offsetof(FrameRecord, ancillaryBuffer) == 16);
static_assert(offsetof(FrameRecord, ancillaryBufferSize) == 24);
static_assert(offsetof(FrameRecord, context) == 32);
static_assert(offsetof(FrameRecord, reserved0) == 64);
static_assert(offsetof(FrameRecord, status) == 96);
static_assert(offsetof(FrameRecord, imageSize) == 100);
static_assert(offsetof(FrameRecord, ancillarySize) == 104);
static_assert(offsetof(FrameRecord, width) == 108);
static_assert(offsetof(FrameRecord, height) == 112);
static_assert(offsetof(FrameRecord, regionX) == 116);
static_assert(offsetof(FrameRecord, format) == 124);
static_assert(offsetof(FrameRecord, bitDepth) == 128);
static_assert(offsetof(FrameRecord, frameCount) == 132);
static_assert(offsetof(FrameRecord, reserved1) == 148);

// What a capture stream counted since StartCapture. Not one of the fixed records: only the
// program's statistics read it.
struct StreamStatistics {
    uint64_t completed = 0;  // frames handed back whole
    uint64_t incomplete = 0; // frames handed back with data missing or another failure
    uint64_t lost = 0;       // frames the camera sent while no record was queued to take them
};

// One event a camera raised, delivered in contiguous arrays.
struct CameraEventRecord {
    uint32_t eventId;
    uint32_t timestampLo;
    uint32_t timestampHi;
    uint32_t data[4];
    uint8_t reserved[12];
};
static_assert(sizeof(CameraEventRecord) == 40);
static_assert(offsetof(CameraEventRecord, timestampLo) == 4);
static_assert(offsetof(CameraEventRecord, timestampHi) == 8);
static_assert(offsetof(CameraEventRecord, data) == 12);
static_assert(offsetof(CameraEventRecord, reserved) == 28);

inline constexpr uint32_t LinkPlugged = 1;
inline constexpr uint32_t LinkUnplugged = 2;

inline constexpr uint32_t AccessFull = 4;
inline constexpr uint32_t AccessReadOnly = 2;

// Callbacks keep their C shapes; they run on the library's own threads.
using LinkCallback = void (*)(void* context, uint32_t ignored, uint32_t kind, uint32_t uniqueId);
using EventCallback = void (*)(void* context, CameraHandle camera, const CameraEventRecord* records,
                               uint32_t count);
using FrameDoneCallback = void (*)(FrameRecord* frame);

} // namespace camlib
