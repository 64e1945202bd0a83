#pragma once
// Builds a camera's window of each kind: the one place that knows every window class and
// what each is made from.

#include "camlib/CameraLibrary.h"
#include "windows/WindowKinds.h"

#include <cstdint>
#include <memory>

class CChildFrame;
class FrameHost;
struct CameraRecord;

// A new window, not shown yet, or why there is none: the box's text (marked for translation)
// and code.
struct NewWindow {
    std::unique_ptr<CChildFrame> window;
    const char* failure = nullptr;
    uint32_t code = 0;
};

// The window of `kind` for the record's camera, open already when the kind uses it.
NewWindow MakeWindow(WindowKind kind, FrameHost& host, camlib::CameraLibrary& library,
                     const CameraRecord& record);
