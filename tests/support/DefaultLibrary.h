/*
 * Gives tests a complete camera library that holds no state, so its answers do not depend on the
 * order of calls. Lookups of cameras, attribute values and registers fail with ErrNotFound, while
 * starting, ending or feeding a stream fails with ErrBadSequence. Failing calls leave their output
 * arguments unwritten, so callers must look at the code before the result. Bayer interpolation is
 * the one operation that does real work.
 */
#pragma once
// A camera library that answers every call with a default: no cameras, no attributes, an
// idle stream, and success for what only sets things up or tears them down. A test's fake
// derives from it and overrides only the operations it scripts.

#include "camlib/CameraLibrary.h"
#include "camlib/InterpolateBayer.h"

// Listeners and frames passed in are not kept and no callback is ever called from here. A fake
// that scripts events must override the add and remove methods and store the callback with its
// context itself.
class DefaultLibrary : public camlib::CameraLibrary {
public:
    using ErrorCode = camlib::ErrorCode;
    using Handle = camlib::CameraHandle;

    ErrorCode StartLibrary() override { return camlib::ErrSuccess; }
    ErrorCode StopLibrary() override { return camlib::ErrSuccess; }
    ErrorCode AddLinkListener(camlib::LinkCallback, uint32_t, void*) override { return camlib::ErrSuccess; }
    ErrorCode RemoveLinkListener(camlib::LinkCallback, uint32_t) override { return camlib::ErrSuccess; }
    // The entry array is left untouched. The count of connected cameras is optional, so null is
    // allowed for it.
    uint32_t ListCameras(camlib::CameraListEntry*, uint32_t, uint32_t* connected) override
    {
        if (connected)
            *connected = 0;
        return 0;
    }
    ErrorCode DescribeCamera(uint32_t, camlib::CameraDescription*, uint32_t) override
    {
        return camlib::ErrNotFound;
    }
    ErrorCode DescribeCameraAt(uint32_t, camlib::CameraListEntry*, void*) override
    {
        return camlib::ErrNotFound;
    }
    // No handle is written. A fake that offers a camera should override this along with the
    // listing and describing methods, so that they agree on which cameras exist.
    ErrorCode OpenCamera(uint32_t, uint32_t, Handle*) override { return camlib::ErrNotFound; }
    ErrorCode CloseCamera(Handle) override { return camlib::ErrSuccess; }
    ErrorCode AddEventListener(Handle, camlib::EventCallback, void*) override { return camlib::ErrSuccess; }
    ErrorCode RemoveEventListener(Handle, camlib::EventCallback) override { return camlib::ErrSuccess; }

    // Both outputs are written without a null check, so callers must pass real pointers. The null
    // name array goes with a count of 0, so a loop over the count never reads it.
    ErrorCode ListAttributes(Handle, const char* const** names, uint32_t* count) override
    {
        *names = nullptr;
        *count = 0;
        return camlib::ErrSuccess;
    }
    ErrorCode GetAttributeInfo(Handle, const char*, camlib::AttributeInfo*) override
    {
        return camlib::ErrNotFound;
    }
    // These two checks succeed for any name, even though GetAttributeInfo finds none. Code that
    // checks first therefore still reaches the getter or setter that a fake overrides.
    ErrorCode CheckAttributeAvailable(Handle, const char*) override { return camlib::ErrSuccess; }
    ErrorCode CheckAttributeValue(Handle, const char*) override { return camlib::ErrSuccess; }
    // Neither the text buffer nor the size is written, so a caller that ignores the error reads
    // whatever it had there before.
    ErrorCode GetEnumChoices(Handle, const char*, char*, uint32_t, uint32_t*) override
    {
        return camlib::ErrNotFound;
    }
    ErrorCode GetUintRange(Handle, const char*, uint32_t*, uint32_t*) override { return camlib::ErrNotFound; }
    ErrorCode GetFloatRange(Handle, const char*, float*, float*) override { return camlib::ErrNotFound; }
    ErrorCode GetInt64Range(Handle, const char*, int64_t*, int64_t*) override { return camlib::ErrNotFound; }
    ErrorCode RunCommand(Handle, const char*) override { return camlib::ErrNotFound; }

    ErrorCode GetStringValue(Handle, const char*, char*, uint32_t, uint32_t*) override
    {
        return camlib::ErrNotFound;
    }
    ErrorCode SetStringValue(Handle, const char*, const char*) override { return camlib::ErrNotFound; }
    ErrorCode GetEnumValue(Handle, const char*, char*, uint32_t, uint32_t*) override
    {
        return camlib::ErrNotFound;
    }
    ErrorCode SetEnumValue(Handle, const char*, const char*) override { return camlib::ErrNotFound; }
    ErrorCode GetUintValue(Handle, const char*, uint32_t*) override { return camlib::ErrNotFound; }
    ErrorCode SetUintValue(Handle, const char*, uint32_t) override { return camlib::ErrNotFound; }
    ErrorCode GetFloatValue(Handle, const char*, float*) override { return camlib::ErrNotFound; }
    ErrorCode SetFloatValue(Handle, const char*, float) override { return camlib::ErrNotFound; }
    ErrorCode GetInt64Value(Handle, const char*, int64_t*) override { return camlib::ErrNotFound; }
    ErrorCode SetInt64Value(Handle, const char*, int64_t) override { return camlib::ErrNotFound; }
    ErrorCode GetBoolValue(Handle, const char*, bool*) override { return camlib::ErrNotFound; }
    ErrorCode SetBoolValue(Handle, const char*, bool) override { return camlib::ErrNotFound; }

    // Capture can neither start nor end here, which agrees with QueryCapture reporting it as not
    // started. A fake that streams has to override these together, or its answers contradict each
    // other.
    ErrorCode StartCapture(Handle) override { return camlib::ErrBadSequence; }
    ErrorCode EndCapture(Handle) override { return camlib::ErrBadSequence; }
    ErrorCode GetStreamStatistics(Handle, camlib::StreamStatistics*) override
    {
        return camlib::ErrBadSequence;
    }
    // The query itself succeeds: an idle stream is a valid answer, not an error. The flag is
    // written without a null check.
    ErrorCode QueryCapture(Handle, bool* started) override
    {
        *started = false;
        return camlib::ErrSuccess;
    }
    // The frame is refused and not kept, so its done callback will not come and the caller must
    // not wait for it.
    ErrorCode QueueFrame(Handle, camlib::FrameRecord*, camlib::FrameDoneCallback) override
    {
        return camlib::ErrBadSequence;
    }
    // Clearing succeeds because QueueFrame takes no frame, which leaves none to hand back.
    ErrorCode ClearFrameQueue(Handle) override { return camlib::ErrSuccess; }
    ErrorCode NegotiatePacketSize(Handle, uint32_t) override { return camlib::ErrSuccess; }
    // The one shared implementation, as every real backend uses.
    ErrorCode InterpolateBayer(const camlib::FrameRecord* frame, void* red, void* green, void* blue,
                               uint32_t pixelPadding, uint32_t linePadding) override
    {
        // The frame is dereferenced unchecked, so it must not be null. No handle is involved, so
        // this works without an open camera.
        return camlib::InterpolateBayerFrame(*frame, red, green, blue, pixelPadding, linePadding);
    }
    // Neither the values nor the last output argument is written. The same holds for the last
    // argument of WriteRegisters.
    ErrorCode ReadRegisters(Handle, uint32_t, const uint32_t*, uint32_t*, uint32_t*) override
    {
        return camlib::ErrNotFound;
    }
    ErrorCode WriteRegisters(Handle, uint32_t, const uint32_t*, const uint32_t*, uint32_t*) override
    {
        return camlib::ErrNotFound;
    }
};
