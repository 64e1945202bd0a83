/*
 * Stands between the application and the simulated cameras as a complete camera library, so the
 * code under test needs no change to be observed. Each override forwards its call and passes the
 * outcome through a single recording method, which fills two sets guarded by one mutex. Tests read
 * those sets through Keys and Answered and empty them with Clear between steps. The sets keep
 * neither order nor number of calls, only which distinct keys and answers occurred.
 */
#pragma once
// Passes every call on to the simulated cameras and remembers which operation was called,
// for which attribute, and what it answered. The sweep learns from it which operations a
// path calls, and proves that each failure it injects was really met.

#include "camlib/sim/SimulatedLibrary.h"

#include <compare>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// An operation, narrowed to one attribute for the operations that take a name.
struct CallKey {
    // The name of the library method as written in the forwarding code, such as "GetUintValue"; a
    // key built by hand must match it letter for letter.
    std::string operation;
    // Empty for operations that take no attribute name. In a question to Answered, empty also
    // means any attribute.
    std::string attribute;

    // Orders by operation and then by attribute, which std::set needs; keys of one operation
    // therefore stand next to each other. The defaulted form supplies equality as well.
    auto operator<=>(const CallKey&) const = default;
    // Gives "OpenCamera" for a key without an attribute and "SetUintValue(Width)" for one with it.
    std::string Text() const { return attribute.empty() ? operation : operation + "(" + attribute + ")"; }
};

// May be called from several threads at once as far as its own record goes, since each access to
// the sets takes the lock; calls into the target are not serialised here.
class RecordingLibrary final : public camlib::CameraLibrary {
public:
    // Keeps a reference and owns nothing, so the target must outlive this object. HardeningApp
    // ensures that by declaring its simulated library before the recording one, since members are
    // destroyed in reverse order.
    explicit RecordingLibrary(camlib::sim::SimulatedLibrary& target) : m_target(target) {}

    // The keys called since the last Clear, and whether one of them answered `code` (a key
    // without an attribute stands for the operation with any attribute).
    std::set<CallKey> Keys() const;
    // Codes add up until Clear: if a key first answered success and later a failure, this is true
    // for both codes, so it cannot tell which answer came last.
    bool Answered(const CallKey& key, uint32_t code) const;
    void Clear();

    camlib::ErrorCode StartLibrary() override;
    camlib::ErrorCode StopLibrary() override;
    camlib::ErrorCode AddLinkListener(camlib::LinkCallback callback, uint32_t kind, void* context) override;
    camlib::ErrorCode RemoveLinkListener(camlib::LinkCallback callback, uint32_t kind) override;
    // The one override that returns a count instead of an error code; it is recorded with
    // ErrSuccess.
    uint32_t ListCameras(camlib::CameraListEntry* entries, uint32_t capacity, uint32_t* connected) override;
    camlib::ErrorCode DescribeCamera(uint32_t uniqueId, camlib::CameraDescription* description,
                                     uint32_t size) override;
    camlib::ErrorCode DescribeCameraAt(uint32_t ipAddress, camlib::CameraListEntry* entry,
                                       void* none) override;
    camlib::ErrorCode OpenCamera(uint32_t uniqueId, uint32_t mode, camlib::CameraHandle* handle) override;
    camlib::ErrorCode CloseCamera(camlib::CameraHandle handle) override;
    // The callback is handed on unwrapped, so events do not pass through the record.
    camlib::ErrorCode AddEventListener(camlib::CameraHandle handle, camlib::EventCallback callback,
                                       void* context) override;
    camlib::ErrorCode RemoveEventListener(camlib::CameraHandle handle,
                                          camlib::EventCallback callback) override;
    camlib::ErrorCode ListAttributes(camlib::CameraHandle handle, const char* const** names,
                                     uint32_t* count) override;
    camlib::ErrorCode GetAttributeInfo(camlib::CameraHandle handle, const char* name,
                                       camlib::AttributeInfo* info) override;
    camlib::ErrorCode CheckAttributeAvailable(camlib::CameraHandle handle, const char* name) override;
    camlib::ErrorCode CheckAttributeValue(camlib::CameraHandle handle, const char* name) override;
    camlib::ErrorCode GetEnumChoices(camlib::CameraHandle handle, const char* name, char* buffer,
                                     uint32_t size, uint32_t* none) override;
    camlib::ErrorCode GetUintRange(camlib::CameraHandle handle, const char* name, uint32_t* min,
                                   uint32_t* max) override;
    camlib::ErrorCode GetFloatRange(camlib::CameraHandle handle, const char* name, float* min,
                                    float* max) override;
    camlib::ErrorCode GetInt64Range(camlib::CameraHandle handle, const char* name, int64_t* min,
                                    int64_t* max) override;
    camlib::ErrorCode RunCommand(camlib::CameraHandle handle, const char* name) override;
    camlib::ErrorCode GetStringValue(camlib::CameraHandle handle, const char* name, char* buffer,
                                     uint32_t size, uint32_t* none) override;
    camlib::ErrorCode SetStringValue(camlib::CameraHandle handle, const char* name,
                                     const char* value) override;
    camlib::ErrorCode GetEnumValue(camlib::CameraHandle handle, const char* name, char* buffer, uint32_t size,
                                   uint32_t* none) override;
    camlib::ErrorCode SetEnumValue(camlib::CameraHandle handle, const char* name, const char* value) override;
    camlib::ErrorCode GetUintValue(camlib::CameraHandle handle, const char* name, uint32_t* value) override;
    camlib::ErrorCode SetUintValue(camlib::CameraHandle handle, const char* name, uint32_t value) override;
    camlib::ErrorCode GetFloatValue(camlib::CameraHandle handle, const char* name, float* value) override;
    camlib::ErrorCode SetFloatValue(camlib::CameraHandle handle, const char* name, float value) override;
    camlib::ErrorCode GetInt64Value(camlib::CameraHandle handle, const char* name, int64_t* value) override;
    camlib::ErrorCode SetInt64Value(camlib::CameraHandle handle, const char* name, int64_t value) override;
    camlib::ErrorCode GetBoolValue(camlib::CameraHandle handle, const char* name, bool* value) override;
    camlib::ErrorCode SetBoolValue(camlib::CameraHandle handle, const char* name, bool value) override;
    camlib::ErrorCode StartCapture(camlib::CameraHandle handle) override;
    camlib::ErrorCode EndCapture(camlib::CameraHandle handle) override;
    camlib::ErrorCode GetStreamStatistics(camlib::CameraHandle handle,
                                          camlib::StreamStatistics* statistics) override;
    camlib::ErrorCode QueryCapture(camlib::CameraHandle handle, bool* started) override;
    // The frame record and its completion callback also go straight to the target; only the answer
    // to queueing is noted.
    camlib::ErrorCode QueueFrame(camlib::CameraHandle handle, camlib::FrameRecord* frame,
                                 camlib::FrameDoneCallback callback) override;
    camlib::ErrorCode ClearFrameQueue(camlib::CameraHandle handle) override;
    camlib::ErrorCode NegotiatePacketSize(camlib::CameraHandle handle, uint32_t largestPacket) override;
    camlib::ErrorCode InterpolateBayer(const camlib::FrameRecord* frame, void* red, void* green, void* blue,
                                       uint32_t pixelPadding, uint32_t linePadding) override;
    camlib::ErrorCode ReadRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                    uint32_t* values, uint32_t* none) override;
    camlib::ErrorCode WriteRegisters(camlib::CameraHandle handle, uint32_t count, const uint32_t* addresses,
                                     const uint32_t* values, uint32_t* none) override;

private:
    // Takes the answer by value, so the target call is over before the lock is taken. `attribute`
    // may be null, `operation` may not, since a std::string is built from it.
    camlib::ErrorCode Note(const char* operation, const char* attribute, camlib::ErrorCode result);

    camlib::sim::SimulatedLibrary& m_target;
    // Guards both sets below; mutable so that the const queries can lock it.
    mutable std::mutex m_lock;
    // Holds a key once, however often it was called and whatever it answered.
    std::set<CallKey> m_keys;
    // Holds one entry for each different code a key answered, so a key may appear here several
    // times: "SetUintValue(Width)" that succeeded once and failed once has two entries, but one in
    // m_keys.
    std::set<std::pair<CallKey, uint32_t>> m_answers;
};
