/*
 * Holds the histogram's bins between the live window, which fills them, and the view, which paints
 * them. An update counts a frame or copies ready counts under the lock, then asks the view to
 * repaint; the paint calls back into TracePicture() for curves and summaries. The menu's two
 * switches only change how the same bins are shown, so they repaint without counting again.
 */
#include "live/CHistFrame.h"

#include "live/CHistView.h"

#include <QContextMenuEvent>
#include <QMenu>

// Caption and close box only: the window is never minimised or maximised, only enlarged.
CHistFrame::CHistFrame(FrameHost& host, const camlib::CameraDescription& description)
    : CChildFrame(host, description, ChildKind::Histogram, CaptionAndCloseBox)
{
    m_view = new CHistView(*this);
    m_view->setMinimumSize(ClientWidth, ClientHeight);
    setWidget(m_view);
    BuildMenu();
    // The style may set the margins only when the widget is polished, so this comes before they
    // are read. Margins of 4 left and right would make the window 234 + 4 + 4 = 242 wide.
    ensurePolished();
    const QMargins frame = contentsMargins();
    const QSize initial(ClientWidth + frame.left() + frame.right(),
                        ClientHeight + frame.top() + frame.bottom());
    setMinimumSize(initial);
    resize(initial);
}

void CHistFrame::UpdateHistogram(const camlib::FrameRecord& record)
{
    {
        const std::scoped_lock lock(m_lock);
        CountChannels(record, m_channels);
    }
    if (m_view)
        m_view->update();
}

void CHistFrame::ShowCounts(const HistogramChannels& channels)
{
    {
        const std::scoped_lock lock(m_lock);
        m_channels = channels;
    }
    if (m_view)
        m_view->update();
}

bool CHistFrame::TracePicture(QSize client, Picture& picture)
{
    // On failure the caller's picture is left as it was. The update holding the lock asks for a
    // repaint once it has released it, so a skipped paint is made good.
    const std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock)
        return false;
    // A format that counts nothing still draws its one curve, flat on the bottom edge.
    picture.channels = std::max(m_channels.count, 1);
    // One scale for all channels, so their heights compare.
    uint32_t fullest = 0;
    // With fullest bins of 400, 100 and 50, all three curves are traced against 400.
    for (int channel = 0; channel < picture.channels; ++channel)
        fullest = std::max(fullest, FullestBin(m_channels.bins[channel]));
    for (int channel = 0; channel < picture.channels; ++channel) {
        const HistogramBins& bins = m_channels.bins[channel];
        picture.curves[channel] = TraceHistogram(bins, client.width(), client.height(), fullest, m_logScale);
        picture.summaries[channel] = SummariseBins(bins);
    }
    return true;
}

void CHistFrame::SetLogScale(bool on)
{
    m_logScale = on;
    if (m_view)
        m_view->update();
}

void CHistFrame::SetShowingSummary(bool on)
{
    m_showSummary = on;
    if (m_view)
        m_view->update();
}

void CHistFrame::BuildMenu()
{
    m_menu = new QMenu(this);
    m_logItem = m_menu->addAction(tr("Log scale"));
    m_logItem->setCheckable(true);
    // Connected to triggered, which setChecked() does not emit, so setting the ticks in
    // contextMenuEvent() does not call the setters back.
    connect(m_logItem, &QAction::triggered, this, &CHistFrame::SetLogScale);
    m_summaryItem = m_menu->addAction(tr("Show min, max and mean"));
    m_summaryItem->setCheckable(true);
    connect(m_summaryItem, &QAction::triggered, this, &CHistFrame::SetShowingSummary);
}

void CHistFrame::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_menu)
        return CChildFrame::contextMenuEvent(event);
    // The ticks are set from the flags at each opening, since the setters change the flags without
    // touching the menu.
    m_logItem->setChecked(m_logScale);
    m_summaryItem->setChecked(m_showSummary);
    // Like the live window's, the menu does not block.
    m_menu->popup(event->globalPos());
}
