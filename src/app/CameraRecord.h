#pragma once

#include "camlib/Records.h"

#include <QPointer>

class CCtrlFrame;
class CEventsFrame;
class CFinderFrame;
class CHistFrame;
class CInfoFrame;
class CSerialFrame;

// The main frame's registry entry of one camera the user asked for.
struct CameraRecord {
    camlib::CameraHandle handle = nullptr;
    // Taken once; the camera's windows keep a reference to it for their titles.
    camlib::CameraDescription description{};
    bool fullAccess = false;

    // The one window of each kind, owned by the window system; emptied when it ends.
    QPointer<CFinderFrame> live;
    QPointer<CInfoFrame> info;
    QPointer<CHistFrame> histogram;
    QPointer<CCtrlFrame> controls;
    QPointer<CEventsFrame> events;
    QPointer<CSerialFrame> serial;

    // Whether a window that works with the camera's handle is open.
    bool UsesCamera() const
    {
        return !live.isNull() || !controls.isNull() || !events.isNull() || !serial.isNull();
    }
    bool HasWindows() const { return UsesCamera() || !info.isNull() || !histogram.isNull(); }
};
