#pragma once

#include "camlib/Records.h"
#include "windows/CChildFrame.h"
#include "windows/WindowKinds.h"

#include <QPointer>
#include <array>

// The registry's entry of one camera the user asked for.
struct CameraRecord {
    camlib::CameraHandle handle = nullptr;
    // Taken once; the camera's windows keep a reference to it for their titles.
    camlib::CameraDescription description{};
    bool fullAccess = false;

    // The one window of each kind, by WindowKind, owned by the window system; emptied when it ends.
    std::array<QPointer<CChildFrame>, WindowKindCount> windows;

    CChildFrame* Window(WindowKind kind) const { return windows[IndexOf(kind)]; }
    // The window of a class (CFinderFrame, CCtrlFrame, ...), or null.
    template <typename Frame> Frame* Window() const { return static_cast<Frame*>(Window(Frame::Type)); }

    // Whether a window that works with the camera's handle is open.
    bool UsesCamera() const
    {
        for (const WindowKindRow& row : WindowKinds) {
            if (row.usesCamera && Window(row.kind))
                return true;
        }
        return false;
    }
    bool HasWindows() const
    {
        for (const auto& window : windows) {
            if (window)
                return true;
        }
        return false;
    }
};
