#pragma once
// The histogram window: curves of the 256-bin histogram of a camera's stream, fed by the live
// window with every good frame it handles. It opens with a 234 x 104 client area, which the
// user may enlarge; a grey or mosaic stream draws one dark blue curve, a colour stream red,
// green and blue ones. The context menu switches to a log scale and shows each channel's
// least, largest and mean value over the curves; the tool tip always tells them.

#include "live/Histogram.h"
#include "windows/CChildFrame.h"

#include <QSize>
#include <mutex>

class CHistView;
class QAction;
class QMenu;

class CHistFrame : public CChildFrame {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Histogram;
    static constexpr int ClientWidth = 234;
    static constexpr int ClientHeight = 104;

    // What a paint draws: the curves, on one scale, and each channel's summary.
    struct Picture {
        int channels = 0;
        std::array<HistogramCurve, 3> curves;
        std::array<BinSummary, 3> summaries;
    };

    CHistFrame(FrameHost& host, const camlib::CameraDescription& description);

    // Counts the frame into the bins and asks for a repaint. Called by the live window.
    void UpdateHistogram(const camlib::FrameRecord& record);
    // The same with the bins the live window counted as it showed the frame.
    void ShowCounts(const HistogramChannels& channels);
    // The picture for a client area of `client`; false while an update holds the bins, so
    // that a paint is skipped rather than kept waiting.
    bool TracePicture(QSize client, Picture& picture);

    bool IsLogScale() const { return m_logScale; }
    void SetLogScale(bool on);
    bool IsShowingSummary() const { return m_showSummary; }
    void SetShowingSummary(bool on);
    // "Log scale" and "Show min, max and mean".
    QMenu* ContextMenu() const { return m_menu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenu();

    // Guards m_channels between an update and a paint. An update takes it inside the live
    // window's ring lock (ring first, then this one); the paint only tries it, so it never waits.
    std::mutex m_lock;
    HistogramChannels m_channels;
    bool m_logScale = false;
    bool m_showSummary = false;
    CHistView* m_view = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_logItem = nullptr;
    QAction* m_summaryItem = nullptr;
};
