#include "live/CHistFrame.h"

#include "live/CHistView.h"

CHistFrame::CHistFrame(FrameHost& host) : CChildFrame(host)
{
    // Caption and close box only: the window cannot be resized, minimised or maximised.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

bool CHistFrame::Create(const camlib::CameraDescription& description)
{
    if (!CreateChild(description, ChildKind::Histogram))
        return false;
    m_view = new CHistView(*this);
    m_view->setFixedSize(ClientWidth, ClientHeight);
    setWidget(m_view);
    ensurePolished();
    const QMargins frame = contentsMargins();
    setFixedSize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    return true;
}

void CHistFrame::UpdateHistogram(const camlib::FrameRecord& record)
{
    {
        const std::scoped_lock lock(m_lock);
        CountHistogram(record, m_bins);
    }
    if (m_view)
        m_view->update();
}

bool CHistFrame::TraceCurve(QSize client, HistogramCurve& curve)
{
    const std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock)
        return false;
    curve = TraceHistogram(m_bins, client.width(), client.height());
    return true;
}
