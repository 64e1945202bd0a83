#include "attributes/CAttrTreeView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CColumnTreeView.h"
#include "attributes/ColumnLayout.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

TEST(ColumnLayout, FirstTextEndsFourPixelsBeforeItsColumnAndOthersTwo)
{
    ColumnLayout layout;
    layout.SetWidths({100, 50, 30});
    EXPECT_EQ(layout.Total(), 180);
    EXPECT_EQ(layout.Left(2), 150);

    const QRect textBox(QPoint(20, 10), QPoint(179, 25));
    // A short text: the box is its width plus 4, the text 2 px inside it.
    const QRect shortBox = layout.FirstBox(textBox, 30);
    EXPECT_EQ(shortBox.left(), 20);
    EXPECT_EQ(shortBox.right() + 1, 54);
    // A long text: the box ends 4 px before the column's end.
    const QRect longBox = layout.FirstBox(textBox, 500);
    EXPECT_EQ(longBox.right() + 1, 96);
    const QRect text = ColumnLayout::FirstTextRect(longBox);
    EXPECT_EQ(text.left(), 22);
    EXPECT_EQ(text.right() + 1, 94);
    EXPECT_EQ(text.top(), 11);
    EXPECT_EQ(text.bottom(), 24);

    const QRect second = layout.ColumnTextRect(1, textBox);
    EXPECT_EQ(second.left(), 100 + ColumnLayout::TextInset);
    EXPECT_EQ(second.right() + 1, 148);
    EXPECT_EQ(layout.ColumnTextRect(2, textBox).right() + 1, 178);
}

TEST(ColumnLayout, OnlySixteenColumnsCount)
{
    ColumnLayout layout;
    layout.SetWidths(std::vector<int>(20, 10));
    EXPECT_EQ(layout.Count(), ColumnLayout::MaxColumns);
    EXPECT_EQ(layout.Total(), 160);
}

TEST(ColumnLayout, ClicksCountOnlyOnTheFirstText)
{
    ColumnLayout layout;
    layout.SetWidths({100, 100});
    struct Case {
        int x;
        bool accepted;
    };
    // Text from 20, 40 px wide: accepted up to 20 + 40 + 6, and never past the first column.
    for (const Case& c : {Case{19, false}, Case{20, true}, Case{65, true}, Case{66, false}, Case{150, false}})
        EXPECT_EQ(layout.AcceptsClick(c.x, 20, 40), c.accepted) << c.x;
    EXPECT_FALSE(layout.AcceptsClick(99 + 1, 90, 200));
}

class ColumnTreeViewTest : public ::testing::Test {
protected:
    CColumnTreeView view;

    void SetUp() override
    {
        view.InsertColumn(0, "A", Qt::AlignCenter, 150);
        view.InsertColumn(1, "B", Qt::AlignCenter, 100);
        view.resize(400, 300);
        view.show();
        view.UpdateColumns();
        QApplication::processEvents();
    }

    void Click(const QPoint& point)
    {
        QWidget* target = view.Tree()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, point, target->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, target->mapToGlobal(point), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

TEST_F(ColumnTreeViewTest, NarrowColumnsDoNotScrollAndWideOnesMoveHeaderAndTreeTogether)
{
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.Tree()->x(), 0);

    view.Header()->resizeSection(1, 600); // a divider drag
    EXPECT_EQ(view.Layout().Total(), 750);
    EXPECT_EQ(view.Tree()->Layout().Width(1), 600);
    const int client = view.viewport()->width();
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 750 - client);

    view.horizontalScrollBar()->setValue(120);
    EXPECT_EQ(view.Header()->x(), -120);
    EXPECT_EQ(view.Tree()->x(), -120);
    EXPECT_EQ(view.Tree()->width(), client + 120);
    view.horizontalScrollBar()->setValue(100000);
    EXPECT_EQ(view.Tree()->x(), -(750 - client));

    view.Header()->resizeSection(1, 10); // columns fit again: back to 0
    EXPECT_EQ(view.ScrollPosition(), 0);
    EXPECT_EQ(view.Tree()->x(), 0);
}

TEST_F(ColumnTreeViewTest, HeaderHasRoomForOneLineOfText)
{
    EXPECT_EQ(view.HeaderHeight(), QFontMetrics(view.Tree()->font()).height() + 7);
    EXPECT_EQ(view.Header()->height(), view.HeaderHeight());
}

TEST_F(ColumnTreeViewTest, AnItemIsSelectedOnlyByClickingItsFirstText)
{
    auto* first = new QTreeWidgetItem(view.Tree(), QStringList{"Gain\t12"});
    auto* second = new QTreeWidgetItem(view.Tree(), QStringList{"Width\t640"});
    view.Tree()->setCurrentItem(first);
    const QRect box = view.Tree()->TextBox(second);
    const int y = box.center().y();

    Click(QPoint(200, y)); // on the value column
    EXPECT_EQ(view.Tree()->currentItem(), first);
    Click(QPoint(box.left() + view.Tree()->FirstTextWidth(second) + 20, y)); // right of the name
    EXPECT_EQ(view.Tree()->currentItem(), first);
    Click(QPoint(box.left() + 3, y));
    EXPECT_EQ(view.Tree()->currentItem(), second);
}

// The control window's tree: columns split 60/40 of the width less 15, and dividers that the
// user drags with the mouse.
class AttrTreeViewTest : public ::testing::Test {
protected:
    QWidget parent;
    CAttrTreeView* view = new CAttrTreeView(nullptr, &parent, 4108);

    void SetUp() override
    {
        parent.resize(600, 400);
        view->setGeometry(0, 0, 415, 300);
        parent.show();
        QApplication::processEvents();
    }

    int Width(int column) const { return view->Header()->sectionSize(column); }

    // Presses on the divider after the first column, moves by dx in steps and releases, as a
    // hand on the mouse does. Returns the first column's width the tree painted halfway.
    int DragFirstDivider(int dx)
    {
        QWidget* header = view->Header()->viewport();
        const QPoint start(Width(0) - 1, view->Header()->height() / 2);
        QTest::mousePress(header, Qt::LeftButton, {}, start);
        int halfway = 0;
        constexpr int Steps = 4;
        for (int i = 1; i <= Steps; ++i) {
            QTest::mouseMove(header, start + QPoint(dx * i / Steps, 0));
            if (i == Steps / 2)
                halfway = view->Tree()->Layout().Width(0);
        }
        QTest::mouseRelease(header, Qt::LeftButton, {}, start + QPoint(dx, 0));
        QApplication::processEvents();
        return halfway;
    }
};

TEST_F(AttrTreeViewTest, ColumnsSplitSixtyFortyOfTheWidthLessTheSlack)
{
    EXPECT_EQ(view->viewport()->width(), 415);
    EXPECT_EQ(Width(0), 240); // floor(0.6 x 400)
    EXPECT_EQ(Width(1), 160);
    EXPECT_EQ(view->Tree()->Layout().Width(0), 240);
}

TEST_F(AttrTreeViewTest, DividerDragsWithTheMouseLastUntilTheNextResize)
{
    // Wider than the view: the columns follow the pointer, and the scroll bar that appears
    // does not take the new width back.
    EXPECT_EQ(DragFirstDivider(60), 270);
    EXPECT_EQ(Width(0), 300);
    EXPECT_EQ(view->Tree()->Layout().Width(0), 300);
    EXPECT_EQ(view->Layout().Total(), 460);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);

    EXPECT_EQ(DragFirstDivider(-100), 250);
    EXPECT_EQ(Width(0), 200);
    EXPECT_EQ(Width(1), 160);
    EXPECT_EQ(view->Tree()->Layout().Width(0), 200);

    view->resize(415, 200); // only lower: the user's widths stay
    QApplication::processEvents();
    EXPECT_EQ(Width(0), 200);
    view->resize(515, 200); // wider: the split is made anew
    QApplication::processEvents();
    EXPECT_EQ(Width(0), 300);
    EXPECT_EQ(Width(1), 200);
}

} // namespace
