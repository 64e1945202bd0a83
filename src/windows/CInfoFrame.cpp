/*
 * Fills a view from the description first, then fixes the frame, whose size also depends on the
 * form's controls.
 */
#include "windows/CInfoFrame.h"

#include "windows/CInfoView.h"

CInfoFrame::CInfoFrame(FrameHost& host, const camlib::CameraDescription& description)
    : CChildFrame(host, description, ChildKind::Information, CaptionAndCloseBox)
{
    auto* view = new CInfoView(this);
    view->Fill(description);
    setWidget(view);
    FixFrameSize(FrameWidth, FrameHeight);
}
