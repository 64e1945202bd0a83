/*
 * Translates Aravis and GLib error reports into ErrorCode by plain lookup: the error's domain
 * picks the table, the code picks the entry, and whatever has no entry becomes a camera fault.
 * Nothing is kept or freed, so a GError still belongs to the caller.
 */
#include "camlib/aravis/AravisErrors.h"

#include <arv.h>

namespace camlib::aravis {
namespace {

// Several causes share one result, so the exact Aravis code cannot be recovered from what is
// returned.
ErrorCode FromDeviceError(int code)
{
    switch (code) {
    case ARV_DEVICE_ERROR_WRONG_FEATURE:
        return ErrWrongType;
    case ARV_DEVICE_ERROR_FEATURE_NOT_FOUND:
    case ARV_DEVICE_ERROR_NOT_FOUND:
        return ErrNotFound;
    case ARV_DEVICE_ERROR_NOT_CONNECTED:
        return ErrUnplugged;
    case ARV_DEVICE_ERROR_TIMEOUT:
        return ErrTimeout;
    case ARV_DEVICE_ERROR_INVALID_PARAMETER:
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_PARAMETER:
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_INVALID_ADDRESS:
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_BAD_ALIGNMENT:
        return ErrBadParameter;
    case ARV_DEVICE_ERROR_GENICAM_NOT_FOUND:
        return ErrInternalFault;
    case ARV_DEVICE_ERROR_NO_STREAM_CHANNEL:
        return ErrResources;
    // Refusals that come from the camera's present state or from who controls it; a plain access
    // denial keeps its own code below.
    case ARV_DEVICE_ERROR_NOT_CONTROLLER:
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_WRITE_PROTECT:
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_BUSY:
        return ErrForbidden;
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_ACCESS_DENIED:
        return ErrAccessDenied;
    case ARV_DEVICE_ERROR_PROTOCOL_ERROR_NOT_IMPLEMENTED:
        return ErrUnavailable;
    default:
        return ErrCameraFault;
    }
}

// An unknown enum entry or a wrong length counts as a value out of range, like a number beyond its
// limits.
ErrorCode FromGenicamError(int code)
{
    switch (code) {
    case ARV_GC_ERROR_OUT_OF_RANGE:
    case ARV_GC_ERROR_ENUM_ENTRY_NOT_FOUND:
    case ARV_GC_ERROR_INVALID_LENGTH:
        return ErrOutOfRange;
    case ARV_GC_ERROR_NODE_NOT_FOUND:
        return ErrNotFound;
    case ARV_GC_ERROR_READ_ONLY:
        return ErrForbidden;
    case ARV_GC_ERROR_EMPTY_ENUMERATION:
    case ARV_GC_ERROR_NO_EVENT_IMPLEMENTATION:
        return ErrUnavailable;
    case ARV_GC_ERROR_SET_FROM_STRING_UNDEFINED:
    case ARV_GC_ERROR_GET_AS_STRING_UNDEFINED:
        return ErrWrongType;
    case ARV_GC_ERROR_NO_DEVICE_SET:
        return ErrInternalFault;
    default:
        return ErrCameraFault;
    }
}

} // namespace

ErrorCode ErrorFromGError(const GError* error)
{
    if (error == nullptr)
        return ErrSuccess;
    // Codes are numbered separately in each domain, so the same number means different things in
    // the two tables and the domain has to be checked first.
    if (error->domain == ARV_DEVICE_ERROR)
        return FromDeviceError(error->code);
    if (error->domain == ARV_GC_ERROR)
        return FromGenicamError(error->code);
    return ErrCameraFault;
}

ErrorCode ErrorFromBufferStatus(int status)
{
    switch (status) {
    case ARV_BUFFER_STATUS_SUCCESS:
        return ErrSuccess;
    // A buffer given back unfilled or aborted is a cancellation, not a fault of the camera.
    case ARV_BUFFER_STATUS_CLEARED:
    case ARV_BUFFER_STATUS_ABORTED:
        return ErrCancelled;
    case ARV_BUFFER_STATUS_TIMEOUT:
        return ErrTimeout;
    // A buffer still being filled is treated like one with missing packets: part of its image is
    // not there.
    case ARV_BUFFER_STATUS_MISSING_PACKETS:
    case ARV_BUFFER_STATUS_FILLING:
        return ErrDataMissing;
    case ARV_BUFFER_STATUS_WRONG_PACKET_ID:
        return ErrDataLost;
    case ARV_BUFFER_STATUS_SIZE_MISMATCH:
        return ErrBufferTooSmall;
    default:
        return ErrCameraFault;
    }
}

} // namespace camlib::aravis
