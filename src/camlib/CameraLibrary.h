#pragma once
// The camera access interface: one member per library operation. Every member but
// ListCameras returns an ErrorCode (0 on success). Callbacks run on the library's own
// threads and must only hand their data to the window thread.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

#include <cstdint>

namespace camlib {

class CameraLibrary {
public:
    virtual ~CameraLibrary() = default;

    virtual ErrorCode StartLibrary() = 0;
    virtual ErrorCode StopLibrary() = 0;

    // kind: LinkPlugged or LinkUnplugged. A callback is registered once per kind.
    virtual ErrorCode AddLinkListener(LinkCallback callback, uint32_t kind, void* context) = 0;
    virtual ErrorCode RemoveLinkListener(LinkCallback callback, uint32_t kind) = 0;

    // Fills at most `capacity` entries and returns how many; `connected` receives the
    // number of cameras connected, which may be larger.
    virtual uint32_t ListCameras(CameraListEntry* entries, uint32_t capacity, uint32_t* connected) = 0;
    virtual ErrorCode DescribeCamera(uint32_t uniqueId, CameraDescription* description, uint32_t size) = 0;
    // ipAddress is in network byte order (first octet in the lowest-addressed byte).
    virtual ErrorCode DescribeCameraAt(uint32_t ipAddress, CameraListEntry* entry, void* none) = 0;

    // mode: AccessFull (4) or AccessReadOnly (2); 7 when the camera refuses the mode.
    virtual ErrorCode OpenCamera(uint32_t uniqueId, uint32_t mode, CameraHandle* handle) = 0;
    virtual ErrorCode CloseCamera(CameraHandle handle) = 0;

    virtual ErrorCode AddEventListener(CameraHandle handle, EventCallback callback, void* context) = 0;
    virtual ErrorCode RemoveEventListener(CameraHandle handle, EventCallback callback) = 0;

    // The array and its names belong to the library and stay valid until the next
    // ListAttributes on the same camera or its close.
    virtual ErrorCode ListAttributes(CameraHandle handle, const char* const** names, uint32_t* count) = 0;
    virtual ErrorCode GetAttributeInfo(CameraHandle handle, const char* name, AttributeInfo* info) = 0;
    virtual ErrorCode CheckAttributeAvailable(CameraHandle handle, const char* name) = 0;
    virtual ErrorCode CheckAttributeValue(CameraHandle handle, const char* name) = 0;
    // A NUL-terminated comma-separated list; `none` is an optional length out, passed null.
    virtual ErrorCode GetEnumChoices(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                     uint32_t* none) = 0;
    virtual ErrorCode GetUintRange(CameraHandle handle, const char* name, uint32_t* min, uint32_t* max) = 0;
    virtual ErrorCode GetFloatRange(CameraHandle handle, const char* name, float* min, float* max) = 0;
    virtual ErrorCode GetInt64Range(CameraHandle handle, const char* name, int64_t* min, int64_t* max) = 0;
    virtual ErrorCode RunCommand(CameraHandle handle, const char* name) = 0;

    virtual ErrorCode GetStringValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                     uint32_t* none) = 0;
    virtual ErrorCode SetStringValue(CameraHandle handle, const char* name, const char* value) = 0;
    virtual ErrorCode GetEnumValue(CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                   uint32_t* none) = 0;
    virtual ErrorCode SetEnumValue(CameraHandle handle, const char* name, const char* value) = 0;
    virtual ErrorCode GetUintValue(CameraHandle handle, const char* name, uint32_t* value) = 0;
    virtual ErrorCode SetUintValue(CameraHandle handle, const char* name, uint32_t value) = 0;
    virtual ErrorCode GetFloatValue(CameraHandle handle, const char* name, float* value) = 0;
    virtual ErrorCode SetFloatValue(CameraHandle handle, const char* name, float value) = 0;
    virtual ErrorCode GetInt64Value(CameraHandle handle, const char* name, int64_t* value) = 0;
    virtual ErrorCode SetInt64Value(CameraHandle handle, const char* name, int64_t value) = 0;
    virtual ErrorCode GetBoolValue(CameraHandle handle, const char* name, bool* value) = 0;
    virtual ErrorCode SetBoolValue(CameraHandle handle, const char* name, bool value) = 0;

    virtual ErrorCode StartCapture(CameraHandle handle) = 0;
    virtual ErrorCode EndCapture(CameraHandle handle) = 0;
    virtual ErrorCode QueryCapture(CameraHandle handle, bool* started) = 0;
    // The record is borrowed until `callback` hands it back once, with status and
    // geometry filled in. ClearFrameQueue completes every queued record with status 14.
    virtual ErrorCode QueueFrame(CameraHandle handle, FrameRecord* frame, FrameDoneCallback callback) = 0;
    virtual ErrorCode ClearFrameQueue(CameraHandle handle) = 0;
    virtual ErrorCode NegotiatePacketSize(CameraHandle handle, uint32_t largestPacket) = 0;
    // The counters of the capture running on this open since its StartCapture; ErrBadSequence
    // when none runs.
    virtual ErrorCode GetStreamStatistics(CameraHandle handle, StreamStatistics* statistics) = 0;

    // Demosaics a Bayer8 or Bayer16 record into interleaved outputs; see InterpolateBayer.h.
    virtual ErrorCode InterpolateBayer(const FrameRecord* frame, void* red, void* green, void* blue,
                                       uint32_t pixelPadding, uint32_t linePadding) = 0;

    virtual ErrorCode ReadRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                    uint32_t* values, uint32_t* none) = 0;
    virtual ErrorCode WriteRegisters(CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                     const uint32_t* values, uint32_t* none) = 0;
};

} // namespace camlib
