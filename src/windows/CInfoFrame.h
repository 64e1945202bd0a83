#pragma once

#include "windows/CChildFrame.h"

// The fixed-size window that shows a camera's identity as it was described.
class CInfoFrame : public CChildFrame {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Information;
    CInfoFrame(FrameHost& host, const camlib::CameraDescription& description);

    static constexpr int FrameWidth = 300;
    static constexpr int FrameHeight = 200;
};
