#pragma once
// What the camera setup export and load need of the main frame: the camera's record, opening
// and closing the camera by the registry's rules, its live stream, the error box and the file
// dialogs.

#include "camlib/ErrorCode.h"
#include "camlib/Records.h"

#include <cstdint>

class PausableStream;
class Prompts;
class QString;
class QWidget;

class ExportHost {
public:
    virtual ~ExportHost() = default;
    // nullptr when the camera has no record.
    virtual const camlib::CameraDescription* CameraDescriptionOf(uint32_t uniqueId) = 0;
    // The open camera's handle, nullptr while it is closed.
    virtual camlib::CameraHandle CameraHandleOf(uint32_t uniqueId) = 0;
    // Whether a live view, controls, events or serial I/O window of the camera is open.
    virtual bool HasCameraWindow(uint32_t uniqueId) = 0;
    virtual camlib::ErrorCode EnsureCameraOpen(uint32_t uniqueId) = 0;
    virtual camlib::ErrorCode ReleaseCamera(uint32_t uniqueId) = 0;
    // Whether the open camera may be written to (not opened for reading only).
    virtual bool HasFullAccess(uint32_t uniqueId) = 0;
    // The camera's live stream, nullptr when it has no live window.
    virtual PausableStream* LiveStreamOf(uint32_t uniqueId) = 0;
    // A setup was loaded into the camera: the windows that show its values read them again.
    virtual void SetupLoaded(uint32_t uniqueId) = 0;
    virtual void ShowError(const QString& text, uint32_t code) = 0;
    virtual Prompts& GetPrompts() = 0;
    // The window that owns the file dialogs.
    virtual QWidget* DialogOwner() = 0;
};
