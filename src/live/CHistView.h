#pragma once
// Draws the histogram window's curve in dark blue on white.

#include <QWidget>

class CHistFrame;

class CHistView : public QWidget {
    Q_OBJECT

public:
    explicit CHistView(CHistFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CHistFrame& m_frame;
};
