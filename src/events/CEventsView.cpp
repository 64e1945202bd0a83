/*
 * Builds the events form at fixed positions given in dialog units, which are converted to pixels
 * for each control. Only the Clear button is connected here.
 */
#include "events/CEventsView.h"

#include "windows/DialogUnits.h"
#include "windows/LogList.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int FormWidth = 291;
constexpr int FormHeight = 169;

// The number becomes the object name, by which the control can be found with findChild.
void Place(QWidget* control, int id, int x, int y, int width, int height)
{
    control->setObjectName(QString::number(id));
    control->setGeometry(DialogUnits(*control).Rect(x, y, width, height));
}
} // namespace

CEventsView::CEventsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("eventsview"));
    const DialogUnits units(*this);
    resize(units.X(FormWidth), units.Y(FormHeight));

    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("Events"));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PrepareLogList(*m_list);
    Place(m_list, 1020, 7, 7, 277, 137);

    m_clear = new QPushButton(tr("Clear"), this);
    Place(m_clear, 1021, 12, 146, 50, 14);
    m_pause = new QPushButton(tr("Pause"), this);
    Place(m_pause, 1022, 65, 146, 50, 14);
    m_save = new QPushButton(tr("Save log..."), this);
    Place(m_save, 1026, 118, 146, 50, 14);
    m_autoScroll = new QCheckBox(tr("Auto-scroll"), this);
    // Two units lower than the buttons because it is four units less high: both have their middle
    // at 153.
    Place(m_autoScroll, 1023, 232, 148, 50, 10);
    // The form's width suits a narrower font: a longer text grows leftwards from the right edge.
    const int grown = std::max(m_autoScroll->width(), m_autoScroll->sizeHint().width());
    // QRect::right() is left + width - 1, hence the + 1. A box at x 400 and 80 wide has right()
    // 479; grown to 100 it starts at 380 and still ends at 479. Extra height goes downwards.
    m_autoScroll->setGeometry(m_autoScroll->geometry().right() + 1 - grown, m_autoScroll->y(), grown,
                              std::max(m_autoScroll->height(), m_autoScroll->sizeHint().height()));

    // Removes the rows only: events still waiting in the frame's inbox and the clock's reference
    // are unaffected.
    connect(m_clear, &QPushButton::clicked, m_list, &QListWidget::clear);
}
