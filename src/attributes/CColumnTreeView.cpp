/*
 * Puts a separate header and a one-column tree inside a scroll area and keeps them aligned. The
 * header's section sizes are the source of the widths: UpdateColumns copies them into a
 * ColumnLayout, hands that to the tree, then renews the scroll range and the children's positions.
 * Divider drags arrive through OnHeaderChanged, while resizing and scrolling only move the
 * children.
 */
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
    if (m_tree)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(LineStep);

    m_tree = new CColumnTreeCtrl(viewport());
    m_header = new QHeaderView(Qt::Horizontal, viewport());
    m_header->setObjectName(QStringLiteral("1"));
    m_header->setModel(&m_headerModel);
    // Allows sections of width 0; otherwise the header would raise a small width to its style's
    // minimum.
    m_header->setMinimumSectionSize(0);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setFont(m_tree->font());
    m_headerHeight = QFontMetrics(m_tree->font()).height() + HeaderPadding;
    // A divider drag resizes the section on every mouse move, so the columns follow at once.
    connect(m_header, &QHeaderView::sectionResized, this, &CColumnTreeView::OnHeaderChanged);
    UpdateColumns();
}

void CColumnTreeView::InsertColumn(int index, const QString& caption, Qt::Alignment alignment, int width)
{
    // The new model column creates the header section, so it must come before the captions and the
    // resize.
    m_headerModel.insertColumn(index);
    m_headerModel.setHeaderData(index, Qt::Horizontal, caption);
    m_headerModel.setHeaderData(index, Qt::Horizontal, QVariant::fromValue(alignment), Qt::TextAlignmentRole);
    m_header->resizeSection(index, width);
}

void CColumnTreeView::UpdateColumns()
{
    std::vector<int> widths;
    // Sections past MaxColumns stay in the header but get no place in the layout.
    for (int i = 0; i < m_header->count() && i < ColumnLayout::MaxColumns; ++i)
        widths.push_back(m_header->sectionSize(i));
    m_layout.SetWidths(widths);
    m_tree->SetLayout(m_layout);
    // The range comes before the placement: narrowing it can pull the scroll position back, and
    // PlaceChildren reads that position.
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
    bar->setRange(0, std::max(0, m_layout.Total() - page));
}

void CColumnTreeView::PlaceChildren()
{
    if (!m_tree)
        return;
    const QSize client = viewport()->size();
    // Both children are shifted left and widened by the same amount, so their right edges stay at
    // the view's edge. With a view of 300, columns of 400 and position 50, they start at -50 and
    // are 350 wide.
    const int shift = client.width() < m_layout.Total() ? ScrollPosition() : 0;
    m_header->setGeometry(-shift, 0, client.width() + shift, m_headerHeight);
    m_tree->setGeometry(-shift, m_headerHeight, client.width() + shift, client.height() - m_headerHeight);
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
    // Scrolling moves the two child widgets, as the viewport has no contents of its own to shift.
    PlaceChildren();
}

void CColumnTreeView::OnHeaderChanged()
{
    UpdateColumns();
    m_tree->viewport()->update();
}
