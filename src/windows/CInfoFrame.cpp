#include "windows/CInfoFrame.h"

#include "windows/CInfoView.h"

CInfoFrame::CInfoFrame(FrameHost& host) : CChildFrame(host)
{
    // Caption and close box, but no sizing border and no minimise or maximise box.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

bool CInfoFrame::Create(const camlib::CameraDescription& description)
{
    if (!CreateChild(description, ChildKind::Information))
        return false;
    auto* view = new CInfoView(this);
    view->Fill(description);
    setWidget(view);
    FixFrameSize(FrameWidth, FrameHeight);
    return true;
}
