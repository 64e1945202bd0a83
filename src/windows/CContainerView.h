#pragma once

#include <QWidget>

// A plain pane in the palette's window colour that hosts another widget (the controls window's editors).
class CContainerView : public QWidget {
    Q_OBJECT

public:
    explicit CContainerView(QWidget* parent = nullptr);
    bool Create(QWidget* parent, int width, int height, int id);

protected:
    void paintEvent(QPaintEvent* event) override;
};
