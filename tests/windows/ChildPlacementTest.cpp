#include "windows/ChildPlacement.h"

#include <QRect>
#include <gtest/gtest.h>

namespace {

TEST(ChildPlacement, CascadesFromTheTopLeftAndWrapsBeforeLeavingTheArea)
{
    const QSize area(400, 300);
    const QSize window(300, 230);
    // Places where the window fits: 0, 20, 40 and 60 along the diagonal (60 + 230 <= 300).
    struct Case {
        std::vector<QPoint> taken;
        QPoint expected;
    };
    const Case cases[] = {
        {{}, {0, 0}},
        {{{0, 0}}, {20, 20}},
        {{{0, 0}, {20, 20}, {40, 40}}, {60, 60}},
        {{{0, 0}, {40, 40}}, {20, 20}},                   // a window that went frees its place
        {{{0, 0}, {20, 20}, {40, 40}, {60, 60}}, {0, 0}}, // all held: from the first again
        {{{0, 0}, {20, 20}, {40, 40}, {60, 60}, {0, 0}}, {20, 20}},
        {{{5, 7}, {300, 10}}, {0, 0}}, // windows elsewhere hold no place
    };
    for (const Case& c : cases) {
        const QPoint place = ChildPlacement::Cascaded(area, window, c.taken, 20);
        EXPECT_EQ(place, c.expected) << c.taken.size();
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(QRect(place, window)));
    }
}

TEST(ChildPlacement, AWindowLargerThanTheAreaGoesToTheCorner)
{
    for (const QSize window : {QSize(401, 100), QSize(100, 301), QSize(800, 600)}) {
        EXPECT_EQ(ChildPlacement::Cascaded({400, 300}, window, {{0, 0}}, 20), QPoint(0, 0));
        EXPECT_EQ(ChildPlacement::Centred({400, 300}, window).x(), window.width() > 400 ? 0 : 150);
    }
    EXPECT_EQ(ChildPlacement::Cascaded({400, 300}, {400, 300}, {{0, 0}}, 20), QPoint(0, 0));
    EXPECT_EQ(ChildPlacement::Centred({400, 300}, {200, 100}), QPoint(100, 100));
    EXPECT_EQ(ChildPlacement::Centred({400, 300}, {800, 600}), QPoint(0, 0));
}

TEST(ChildPlacement, CascadeBesideTheCameraListWhereThereIsRoom)
{
    const std::vector<QRect> list{QRect(0, 0, 220, 300)};
    EXPECT_EQ(ChildPlacement::Cascaded({1000, 700}, {400, 350}, {{0, 0}}, 20, list), QPoint(220, 0));
    EXPECT_EQ(ChildPlacement::Cascaded({1000, 700}, {400, 350}, {{0, 0}, {220, 0}}, 20, list),
              QPoint(240, 20));
    // No room beside it: the whole area, from its corner.
    EXPECT_EQ(ChildPlacement::Cascaded({600, 700}, {400, 350}, {{0, 0}}, 20, list), QPoint(20, 20));
    EXPECT_EQ(ChildPlacement::Cascaded({600, 300}, {700, 350}, {{0, 0}}, 20, list), QPoint(0, 0));
    // Every place beside it held: a free place over the list comes before one over another window.
    EXPECT_EQ(ChildPlacement::Cascaded({640, 500}, {400, 350}, {{0, 0}, {220, 0}, {240, 20}}, 20, list),
              QPoint(20, 20));
    const std::vector<QPoint> everywhere{{0, 0},     {20, 20},   {40, 40},   {60, 60}, {80, 80},
                                         {100, 100}, {120, 120}, {140, 140}, {220, 0}, {240, 20}};
    EXPECT_EQ(ChildPlacement::Cascaded({640, 500}, {400, 350}, everywhere, 20, list), QPoint(220, 0));
}

} // namespace

TEST(ChildPlacement, ATopLevelWindowIsCutAndMovedIntoTheScreenThatShowsMostOfIt)
{
    const std::vector<QRect> screens = {QRect(0, 0, 1600, 1000), QRect(1600, 0, 1024, 768)};
    struct Case {
        QRect window, kept;
    };
    const Case cases[] = {
        {QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},         // fits: unchanged
        {QRect(0, 0, 1000000000, 1000000000), QRect(0, 0, 1600, 1000)}, // larger than any screen
        {QRect(1500, 700, 800, 600), QRect(1600, 168, 800, 600)},       // mostly on the second
        {QRect(-300, -50, 800, 600), QRect(0, 0, 800, 600)},            // partly off the left
        {QRect(5000, 5000, 800, 600), QRect()},                         // on a screen gone since
        {QRect(100, 100, 0, 0), QRect()},                               // nothing to show
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildPlacement::WithinScreens(c.window, QMargins(), screens), c.kept)
            << c.window.x() << "," << c.window.y();
    // The frame, caption and all, stays on the screen too.
    EXPECT_EQ(ChildPlacement::WithinScreens(QRect(0, 0, 5000, 5000), QMargins(2, 20, 2, 2), screens),
              QRect(2, 20, 1596, 978));
    EXPECT_EQ(ChildPlacement::WithinScreens(QRect(10, 0, 800, 600), QMargins(2, 20, 2, 2), screens),
              QRect(10, 20, 800, 600));
}
