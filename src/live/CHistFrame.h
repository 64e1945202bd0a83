#pragma once
// The histogram window: a fixed 234 x 104 curve of the 256-bin histogram of a camera's
// stream, fed by the live window with every good frame it handles.

#include "live/Histogram.h"
#include "windows/CChildFrame.h"

#include <QSize>
#include <mutex>

class CHistView;

class CHistFrame : public CChildFrame {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 234;
    static constexpr int ClientHeight = 104;

    explicit CHistFrame(FrameHost& host);
    bool Create(const camlib::CameraDescription& description);

    // Counts the frame into the bins and asks for a repaint. Called by the live window.
    void UpdateHistogram(const camlib::FrameRecord& record);
    // The curve for a client area of `client`; false while an update holds the bins, so
    // that a paint is skipped rather than kept waiting.
    bool TraceCurve(QSize client, HistogramCurve& curve);

private:
    // Guards m_bins between an update and a paint. An update takes it inside the live window's
    // ring lock (ring first, then this one); the paint only tries it, so it never waits.
    std::mutex m_lock;
    HistogramBins m_bins{};
    CHistView* m_view = nullptr;
};
