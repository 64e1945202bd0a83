#pragma once
// Counts the paint events of the widgets it filters: the frames a live view has shown.

#include <QEvent>
#include <QObject>

class PaintCounter : public QObject {
public:
    int Paints() const { return m_paints; }
    void Reset() { m_paints = 0; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    int m_paints = 0;
};
