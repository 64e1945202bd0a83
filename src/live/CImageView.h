#pragma once
// The live window's picture: the display image drawn one to one and centred on black, or
// stretched over the whole view, with the frame's ancillary bytes in red when asked.

#include "camlib/Records.h"
#include "live/DisplayImage.h"
#include "live/FrameConverter.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <string>

class CImageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `bandHelpers`: threads beside the window thread that convert large frames in bands.
    explicit CImageView(QWidget* parent, unsigned bandHelpers = FrameConverter::DefaultHelpers());

    // Converts a good frame into the display image and asks for a repaint. Runs under the
    // live window's lock; the record is only read.
    void DisplayFrame(const camlib::FrameRecord& record);

    const DisplayImage& Image() const { return m_image; }
    const std::string& AncillaryText() const { return m_ancillaryText; }

    ConversionOptions& Options() { return m_options; }
    const ConversionOptions& Options() const { return m_options; }
    bool IsStretched() const { return m_stretch; }
    void SetStretched(bool on);

    // The image's top-left corner when drawn one to one, and the scrolling size, in pixels.
    QPoint DrawOffset() const { return m_offset; }
    QSize ScrollSize() const { return m_scrollSize; }
    // The image's size one to one: one camera pixel on each device pixel, whatever the screen's
    // scale, so in the view's own pixels the camera's size over the device pixel ratio.
    QSize ShownSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Layout();
    void WrapImage();

    FrameConverter m_converter;
    DisplayImage m_image;
    QImage m_painted; // shares m_image's pixels, in the layout Qt draws without converting
    std::string m_ancillaryText;
    ConversionOptions m_options;
    bool m_stretch = false;
    QPoint m_offset;
    QSize m_scrollSize;
    QFont m_font;
};
