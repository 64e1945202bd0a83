#include "attributes/CColumnTreeView.h"

#include "attributes/CColumnTreeCtrl.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

namespace {
// The header is the height of a line of its text plus room for its frame.
constexpr int HeaderPadding = 7;
} // namespace

CColumnTreeView::CColumnTreeView(QWidget* parent) : QAbstractScrollArea(parent)
{
    OnCreate();
}

CColumnTreeView::~CColumnTreeView() = default;

void CColumnTreeView::OnCreate()
{
    if (tree_)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(LineStep);

    tree_ = new CColumnTreeCtrl(viewport());
    header_ = new QHeaderView(Qt::Horizontal, viewport());
    header_->setObjectName(QStringLiteral("1"));
    header_->setModel(&headerModel_);
    header_->setMinimumSectionSize(0);
    header_->setStretchLastSection(false);
    header_->setSectionsMovable(false);
    header_->setSectionsClickable(false);
    header_->setHighlightSections(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setFont(tree_->font());
    headerHeight_ = QFontMetrics(tree_->font()).height() + HeaderPadding;
    // A divider drag resizes the section on every mouse move, so the columns follow at once.
    connect(header_, &QHeaderView::sectionResized, this, &CColumnTreeView::OnHeaderChanged);
    UpdateColumns();
}

void CColumnTreeView::InsertColumn(int index, const QString& caption, Qt::Alignment alignment, int width)
{
    headerModel_.insertColumn(index);
    headerModel_.setHeaderData(index, Qt::Horizontal, caption);
    headerModel_.setHeaderData(index, Qt::Horizontal, QVariant::fromValue(alignment), Qt::TextAlignmentRole);
    header_->resizeSection(index, width);
}

void CColumnTreeView::UpdateColumns()
{
    std::vector<int> widths;
    for (int i = 0; i < header_->count() && i < ColumnLayout::MaxColumns; ++i)
        widths.push_back(header_->sectionSize(i));
    layout_.SetWidths(widths);
    tree_->SetLayout(layout_);
    UpdateScrollRange();
    PlaceChildren();
}

int CColumnTreeView::ScrollPosition() const
{
    return horizontalScrollBar()->value();
}

void CColumnTreeView::UpdateScrollRange()
{
    const int page = viewport()->width();
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(page);
    // Qt's range leaves out the page, so the position stays within 0 … total − page.
    bar->setRange(0, std::max(0, layout_.Total() - page));
}

void CColumnTreeView::PlaceChildren()
{
    if (!tree_)
        return;
    const QSize client = viewport()->size();
    const int shift = client.width() < layout_.Total() ? ScrollPosition() : 0;
    header_->setGeometry(-shift, 0, client.width() + shift, headerHeight_);
    tree_->setGeometry(-shift, headerHeight_, client.width() + shift, client.height() - headerHeight_);
}

bool CColumnTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        UpdateScrollRange();
        PlaceChildren();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CColumnTreeView::scrollContentsBy(int, int)
{
    PlaceChildren();
}

void CColumnTreeView::OnHeaderChanged()
{
    UpdateColumns();
    tree_->viewport()->update();
}
