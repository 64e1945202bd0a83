#pragma once
// Base of the attribute editors: a small form with the attribute's name, the value controls of
// the subclass and the apply (check mark) and reload (circular arrows) buttons. Each editor
// reads and writes its own attribute, but only when asked: its buttons ask the listener, which
// does what goes around it (pausing the stream, reports, the tree) and calls Load or Apply.

#include "camlib/CameraLibrary.h"

#include <QWidget>
#include <memory>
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

    // Which read fills the editor: its first one, or a reload, which offers enumerations
    // smaller text buffers.
    enum class Fill { Creation, Reload };

    // What applying did with the camera, and the library's code.
    struct Applied {
        enum class Action { NoValue, RanCommand, WroteValue };
        Action action;
        camlib::ErrorCode code;
    };

    // The editor of an attribute type, shown in `rect` of `parent` and telling `listener` (or
    // nobody) of its buttons; null for a type without an editor. Attach it before loading.
    static std::unique_ptr<CValueView> ForType(uint32_t type, CValueViewListener* listener, const QRect& rect,
                                               QWidget* parent);
    // The attribute edited from here on; its name is shown.
    void Attach(camlib::CameraLibrary& library, camlib::CameraHandle handle, const std::string& name);
    virtual void SetName(const std::string& name);

    // Reads what the editor shows (the value, with its range or choices) and shows it; false at
    // the first failure. The reads all come first, so a failed one leaves the editor as it was.
    virtual bool Load(Fill fill) = 0;
    // Writes the value shown, or runs the command; NoValue when the editor has none to give.
    virtual Applied Apply() = 0;

protected:
    CValueView() = default;

    // The subclass's controls, laid out in dialog units as its template gives them.
    virtual void BuildControls() = 0;

    // A control on the form at x, y, width, height in dialog units, named after its id.
    void Place(QWidget* control, int id, int x, int y, int width, int height);
    void AddNameLabel(int x, int y, int width, int height);
    // The apply and reload buttons at the given x positions (dialog units), 12 × 12 at y 4.
    void AddButtons(int applyX, int reloadX);
    void RequestAction(bool apply);
    camlib::CameraLibrary& Library() const { return *m_library; }
    camlib::CameraHandle Handle() const { return m_handle; }
    const char* Attribute() const { return m_attribute.c_str(); }
    QLabel* NameLabel() const { return m_name; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* ReloadButton() const { return m_reload; }

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The form in rect of parent, with the subclass's controls.
    void Build(CValueViewListener* listener, const QRect& rect, QWidget* parent);
    void PaintButtonBitmaps();

    CValueViewListener* m_listener = nullptr;
    camlib::CameraLibrary* m_library = nullptr;
    camlib::CameraHandle m_handle = nullptr;
    std::string m_attribute;
    QLabel* m_name = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_reload = nullptr;
};
