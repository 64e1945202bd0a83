#pragma once
// "Load the camera's setup from a file": the counterpart of the export, reading its
// "Name = Value" lines back into the camera.

#include "camlib/CameraLibrary.h"

class ExportHost;

// Asks for the file, reads it, opens the camera if needed, applies the lines, closes the
// camera again unless one of its windows still works with it, and ends with one box that
// sums up what was applied and lists every line that was not.
void LoadCameraSetup(ExportHost& host, camlib::CameraLibrary& library, uint32_t uniqueId);
