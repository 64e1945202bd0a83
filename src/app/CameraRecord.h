#pragma once

#include "camlib/Records.h"

class CChildFrame;

// The main frame's registry entry of one camera the user asked for.
struct CameraRecord {
    camlib::CameraHandle handle = nullptr;
    // Taken once; the camera's windows keep a reference to it for their titles.
    camlib::CameraDescription description{};
    bool fullAccess = false;

    // The one window of each kind, owned by the window system; emptied when it ends.
    CChildFrame* live = nullptr;
    CChildFrame* info = nullptr;
    CChildFrame* histogram = nullptr;
    CChildFrame* controls = nullptr;
    CChildFrame* events = nullptr;
    CChildFrame* serial = nullptr;

    // Whether a window that works with the camera's handle is open.
    bool UsesCamera() const { return live || controls || events || serial; }
    bool HasWindows() const { return UsesCamera() || info || histogram; }
};
