#include "attributes/CValueView.h"

#include "attributes/ButtonBitmaps.h"
#include "attributes/CValueViewListener.h"
#include "windows/DialogUnits.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int ButtonY = 4;
constexpr int ButtonSize = 12;
} // namespace

CValueView::CValueView(QWidget* parent) : QWidget(parent)
{
}

bool CValueView::Create(CValueViewListener* listener, const QRect& rect, QWidget* parent)
{
    listener_ = listener;
    setParent(parent);
    setGeometry(rect);
    BuildControls();
    show();
    return true;
}

void CValueView::SetName(const std::string& name)
{
    if (name_)
        name_->setText(QString::fromStdString(name));
}

void CValueView::Place(QWidget* control, int id, int x, int y, int width, int height)
{
    control->setParent(this);
    control->setObjectName(QString::number(id));
    control->setGeometry(DialogX(x), DialogY(y), DialogX(width), DialogY(height));
}

void CValueView::AddNameLabel(int x, int y, int width, int height)
{
    name_ = new QLabel(this);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Place(name_, NameId, x, y, width, height);
}

void CValueView::AddButtons(int applyX, int reloadX)
{
    apply_ = new QPushButton(this);
    apply_->setIcon(ApplyBitmap());
    Place(apply_, ApplyId, applyX, ButtonY, ButtonSize, ButtonSize);
    connect(apply_, &QPushButton::clicked, this, [this] { RequestAction(true); });

    reload_ = new QPushButton(this);
    reload_->setIcon(ReloadBitmap());
    Place(reload_, ReloadId, reloadX, ButtonY, ButtonSize, ButtonSize);
    connect(reload_, &QPushButton::clicked, this, [this] { RequestAction(false); });
}

void CValueView::RequestAction(bool apply)
{
    if (listener_)
        listener_->OnValueAction(apply);
}

void CValueView::keyPressEvent(QKeyEvent* event)
{
    // Apply is the form's default button: Enter anywhere in the form applies.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        RequestAction(true);
        return;
    }
    QWidget::keyPressEvent(event);
}
