#include "attributes/ColumnLayout.h"

#include <algorithm>

namespace {
constexpr int FirstBoxPadding = 4;  // box width beyond the first text
constexpr int FirstColumnGap = 4;   // the first box ends this far before its column's end
constexpr int FirstTextMarginX = 2; // the first text's margin inside its box
constexpr int TextMarginY = 1;      // every text's margin above and below
constexpr int ColumnRightGap = 2;   // further texts end this far before their column's end
constexpr int ClickSlack = 6;       // a click may land this far past the first text's start + width
} // namespace

void ColumnLayout::SetWidths(const std::vector<int>& widths)
{
    m_widths.assign(widths.begin(), widths.begin() + std::min<size_t>(widths.size(), MaxColumns));
    m_total = 0;
    for (int& width : m_widths) {
        width = std::max(width, 0);
        m_total += width;
    }
}

int ColumnLayout::Left(int column) const
{
    int left = 0;
    for (int i = 0; i < column && i < Count(); ++i)
        left += m_widths[i];
    return left;
}

QRect ColumnLayout::FirstBox(const QRect& textBox, int firstTextWidth) const
{
    // Right edges here are exclusive, as the cut rules count them.
    const int right =
        std::min(textBox.left() + firstTextWidth + FirstBoxPadding, FirstWidth() - FirstColumnGap);
    return QRect(QPoint(textBox.left(), textBox.top()), QPoint(right - 1, textBox.bottom()));
}

QRect ColumnLayout::FirstTextRect(const QRect& firstBox)
{
    return firstBox.adjusted(FirstTextMarginX, TextMarginY, -FirstTextMarginX, -TextMarginY);
}

QRect ColumnLayout::ColumnTextRect(int column, const QRect& textBox) const
{
    const int left = Left(column);
    return QRect(QPoint(left + TextInset, textBox.top() + TextMarginY),
                 QPoint(left + Width(column) - ColumnRightGap - 1, textBox.bottom() - TextMarginY));
}

bool ColumnLayout::AcceptsClick(int x, int textLeft, int firstTextWidth) const
{
    return x >= textLeft && x < FirstWidth() && x < textLeft + firstTextWidth + ClickSlack;
}
