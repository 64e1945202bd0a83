#pragma once
// Draws the histogram window's curves on the palette's base colour (white in a light theme):
// dark blue for a single channel, red, green and blue for a colour stream, with each channel's
// summary over them when asked and always in the tool tip.

#include "live/CHistFrame.h"

#include <QWidget>

class CHistView : public QWidget {
    Q_OBJECT

public:
    explicit CHistView(CHistFrame& frame);

    // "min 0 max 255 mean 127.5", one line per channel, each starting with its colour's
    // letter for a colour stream; empty while nothing was counted.
    static QString SummaryText(const CHistFrame::Picture& picture);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CHistFrame& m_frame;
    CHistFrame::Picture m_painted; // what the last paint drew, for the tool tip
};
