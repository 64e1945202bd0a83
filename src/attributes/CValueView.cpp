/*
 * Creates the editor widget that fits an attribute's type and gives it the parts the editors
 * share: name label, apply and reload buttons, and Enter handling. ForType constructs the subclass
 * and Build lays it out; Attach must follow before a load, since it supplies the library, handle
 * and attribute name. Button clicks and Enter end in RequestAction, which only notifies the
 * listener and touches no camera itself.
 */
#include "attributes/CValueView.h"

#include "attributes/ButtonBitmaps.h"
#include "attributes/CCmdValueView.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CFloatValueView.h"
#include "attributes/CIntValueView.h"
#include "attributes/CStringValueView.h"
#include "attributes/CValueViewListener.h"
#include "windows/DialogUnits.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// In dialog units, not pixels; Place converts them.
constexpr int ButtonY = 4;
constexpr int ButtonSize = 12;
} // namespace

std::unique_ptr<CValueView> CValueView::ForType(uint32_t type, CValueViewListener* listener,
                                                const QRect& rect, QWidget* parent)
{
    std::unique_ptr<CValueView> editor;
    switch (type) {
    case camlib::AttributeTypeCommand:
        editor = std::make_unique<CCmdValueView>();
        break;
    case camlib::AttributeTypeString:
        editor = std::make_unique<CStringValueView>();
        break;
    case camlib::AttributeTypeEnum:
        editor = std::make_unique<CEnumValueView>();
        break;
    case camlib::AttributeTypeBoolean:
        editor = std::make_unique<CEnumValueView>(CEnumValueView::Kind::Boolean);
        break;
    case camlib::AttributeTypeUint32:
        editor = std::make_unique<CUintValueView>();
        break;
    case camlib::AttributeTypeFloat32:
        editor = std::make_unique<CFloatValueView>();
        break;
    case camlib::AttributeTypeInt64:
        editor = std::make_unique<CSintValueView>();
        break;
    default:
        // Leaves before Build, so an unsupported type adds no widget to the parent.
        return nullptr;
    }
    // Build runs after construction because it calls the virtual BuildControls, which a base
    // constructor could not dispatch to the subclass.
    editor->Build(listener, rect, parent);
    // The Qt parent also deletes its children, so the returned pointer must be released or
    // destroyed before the parent is.
    return editor;
}

void CValueView::Build(CValueViewListener* listener, const QRect& rect, QWidget* parent)
{
    m_listener = listener;
    setParent(parent);
    setGeometry(rect);
    BuildControls();
    // Comes last: setParent hides a widget, and showing the form now also shows the children
    // BuildControls has just added.
    show();
}

void CValueView::Attach(camlib::CameraLibrary& library, camlib::CameraHandle handle, const std::string& name)
{
    // Only the address is kept, so the library must outlive the editor's use of it.
    m_library = &library;
    m_handle = handle;
    m_attribute = name;
    SetName(name);
}

void CValueView::SetName(const std::string& name)
{
    if (!m_name)
        return;
    // The label keeps its template's width: a longer name ends in an ellipsis, and the whole
    // name is in its tip.
    const QString text = QString::fromStdString(name);
    // Cut to the label's width at this moment, so the label must already be placed; a later resize
    // does not cut the text again.
    m_name->setText(m_name->fontMetrics().elidedText(text, Qt::ElideRight, m_name->width()));
    m_name->setToolTip(text);
    // Screen readers call the value controls after the attribute; a drop-down list they name
    // only after the label that is its buddy.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == m_name || control == m_apply || control == m_reload)
            continue;
        control->setAccessibleName(text);
        if (qobject_cast<QComboBox*>(control))
            m_name->setBuddy(control);
    }
}

void CValueView::Place(QWidget* control, int id, int x, int y, int width, int height)
{
    control->setParent(this);
    // The id becomes the decimal object name, so ApplyId gives "1003".
    control->setObjectName(QString::number(id));
    control->setGeometry(DialogUnits(*this).Rect(x, y, width, height));
}

void CValueView::AddNameLabel(int x, int y, int width, int height)
{
    m_name = new QLabel(this);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Place(m_name, NameId, x, y, width, height);
}

void CValueView::AddButtons(int applyX, int reloadX)
{
    m_apply = new QPushButton(this);
    m_apply->setAccessibleName(tr("Apply"));
    m_apply->setToolTip(tr("Write the value to the camera"));
    Place(m_apply, ApplyId, applyX, ButtonY, ButtonSize, ButtonSize);
    connect(m_apply, &QPushButton::clicked, this, [this] { RequestAction(true); });

    m_reload = new QPushButton(this);
    m_reload->setAccessibleName(tr("Reload"));
    m_reload->setToolTip(tr("Read the value from the camera again"));
    Place(m_reload, ReloadId, reloadX, ButtonY, ButtonSize, ButtonSize);
    connect(m_reload, &QPushButton::clicked, this, [this] { RequestAction(false); });
    PaintButtonBitmaps();
}

void CValueView::PaintButtonBitmaps()
{
    // A palette change can arrive when no buttons exist. Testing one is enough, as AddButtons
    // creates both.
    if (!m_apply)
        return;
    m_apply->setIcon(ApplyBitmap(m_apply->palette()));
    m_reload->setIcon(ReloadBitmap(m_reload->palette()));
}

void CValueView::changeEvent(QEvent* event)
{
    // A theme changed while the editor is shown: the pictures follow the new button colours.
    if (event->type() == QEvent::PaletteChange)
        PaintButtonBitmaps();
    QWidget::changeEvent(event);
}

void CValueView::RequestAction(bool apply)
{
    // An editor built without a listener ignores its buttons and Enter.
    if (m_listener)
        m_listener->OnValueAction(apply);
}

void CValueView::keyPressEvent(QKeyEvent* event)
{
    // Apply is the form's default button: Enter anywhere in the form applies.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RequestAction(true);
        // Skipping the base handler leaves the event accepted, so Enter does not travel on to the
        // parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}
