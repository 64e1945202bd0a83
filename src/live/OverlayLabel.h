#pragma once
// A line of text over the picture: the palette's window text on a translucent box of its window
// colour, so that it reads over any picture, in a light theme and in a dark one.

#include <QLabel>

class OverlayLabel : public QLabel {
    Q_OBJECT

public:
    // padding: the room around the text, in pixels, across and down.
    OverlayLabel(QWidget* parent, int paddingX, int paddingY);

protected:
    void paintEvent(QPaintEvent* event) override;
};
