#pragma once

#include <QWidget>

// A plain pane in the palette's window colour that hosts another widget (the controls window's editors).
class CContainerView : public QWidget {
    Q_OBJECT

public:
    // Shown in `parent` at 0, 0, width x height, with the control id.
    CContainerView(QWidget* parent, int width, int height, int id);

protected:
    void paintEvent(QPaintEvent* event) override;
};
