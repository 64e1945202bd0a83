#include "windows/CContainerView.h"

#include <QPainter>

CContainerView::CContainerView(QWidget* parent, int width, int height, int id) : QWidget(parent)
{
    setObjectName(QStringLiteral("cntview"));
    // Only paintEvent paints the pane: no background erase before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setProperty("controlId", id);
    setGeometry(0, 0, width, height);
    show();
}

void CContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The palette's window colour: the light grey of a dialog in a light theme, and the
    // matching dark one, under light text, in a dark theme.
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
