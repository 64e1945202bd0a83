#pragma once
// Base of the attribute editors: a small form with the attribute's name, the value controls of
// the subclass and the apply (check mark) and reload (circular arrows) buttons. Nothing in an
// editor talks to the camera; the buttons ask the listener.

#include <QWidget>
#include <string>

class CValueViewListener;
class QLabel;
class QPushButton;

class CValueView : public QWidget {
    Q_OBJECT

public:
    // Control ids of every template, used as the controls' object names.
    static constexpr int NameId = 1001;
    static constexpr int ApplyId = 1003;
    static constexpr int ReloadId = 1004;

    explicit CValueView(QWidget* parent = nullptr);

    // Builds the form in rect of parent; false when it cannot.
    bool Create(CValueViewListener* listener, const QRect& rect, QWidget* parent);
    virtual void SetName(const std::string& name);

protected:
    // The subclass's controls, laid out in dialog units as its template gives them.
    virtual void BuildControls() = 0;

    // A control on the form at x, y, width, height in dialog units, named after its id.
    void Place(QWidget* control, int id, int x, int y, int width, int height);
    void AddNameLabel(int x, int y, int width, int height);
    // The apply and reload buttons at the given x positions (dialog units), 12 × 12 at y 4.
    void AddButtons(int applyX, int reloadX);
    void RequestAction(bool apply);
    QLabel* NameLabel() const { return m_name; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* ReloadButton() const { return m_reload; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    CValueViewListener* m_listener = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_reload = nullptr;
};
