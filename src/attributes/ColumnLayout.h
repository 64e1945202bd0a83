#pragma once
// The geometry of the column tree: where each column lies and where an item's texts are drawn
// and may be clicked. Kept apart from the painting so the cut and hit rules can be checked.

#include <QPoint>
#include <QRect>
#include <vector>

class ColumnLayout {
public:
    static constexpr int MaxColumns = 16;
    // Left inset of the texts of the second and further columns.
    static constexpr int TextInset = 9;

    // Takes at most the first MaxColumns widths; negative widths count as 0.
    void SetWidths(const std::vector<int>& widths);

    int Count() const { return static_cast<int>(m_widths.size()); }
    int Width(int column) const { return m_widths[column]; }
    int Left(int column) const;
    int Total() const { return m_total; }
    int FirstWidth() const { return m_widths.empty() ? 0 : m_widths[0]; }

    // The first column's box: from the item's text left edge (textBox) as wide as the first text
    // plus 4, but ending 4 px before the first column's end.
    QRect FirstBox(const QRect& textBox, int firstTextWidth) const;
    // Where the first text is drawn inside its box.
    static QRect FirstTextRect(const QRect& firstBox);
    // Where the text of column m (1 or more) is drawn on the row of textBox.
    QRect ColumnTextRect(int column, const QRect& textBox) const;

    // Whether a click at x on an item whose text starts at textLeft may select it: only on the
    // first column's text.
    bool AcceptsClick(int x, int textLeft, int firstTextWidth) const;

private:
    std::vector<int> m_widths;
    int m_total = 0;
};
