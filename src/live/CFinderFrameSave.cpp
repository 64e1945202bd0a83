#include "live/CFinderFrame.h"

// Saving is not available in this build: say so instead of pretending, and give a held
// frame back to the stream.

void CFinderFrame::OnFrameGrabbed(camlib::FrameRecord* frame)
{
    ReportError("Failed to save the grabbed frame!", 0);
    ReturnGrabbedFrame(frame);
}

void CFinderFrame::OnSaveBitmap()
{
    ReportError("Failed to save the grabbed frame!", 0);
}
