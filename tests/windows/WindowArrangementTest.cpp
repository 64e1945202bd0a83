#include "windows/WindowArrangement.h"

#include <gtest/gtest.h>

namespace {

using Window = WindowArrangement::Window;
constexpr int Step = 20;
constexpr QSize Unlimited(16777215, 16777215);

Window Fixed(int width, int height)
{
    return {QSize(width, height), QSize(width, height), QSize(width, height)};
}

Window Sizable(int width, int height, QSize minimum = QSize(100, 150))
{
    return {QSize(width, height), minimum, Unlimited};
}

// Whether a click on some point of each window's caption reaches it, the later windows lying
// over the earlier ones and `kept` over all.
bool EveryCaptionShows(const std::vector<QRect>& rects, int kept = -1)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        bool shows = false;
        for (int x = rects[i].left(); x <= rects[i].right() && !shows; ++x) {
            const QPoint point(x, rects[i].top() + Step / 2);
            shows = true;
            for (size_t j = 0; j < rects.size(); ++j) {
                const bool above = int(j) == kept ? int(i) != kept : j > i && int(i) != kept;
                if (above && rects[j].contains(point))
                    shows = false;
            }
        }
        if (!shows)
            return false;
    }
    return true;
}

bool AllInside(const QSize& area, const std::vector<QRect>& rects)
{
    for (const QRect& rect : rects) {
        if (!QRect(QPoint(0, 0), area).contains(rect))
            return false;
    }
    return true;
}

TEST(WindowArrangement, TileSharesTheAreaAmongWindowsThatCanBeSized)
{
    const auto four =
        WindowArrangement::TileLayout({800, 600}, std::vector<Window>(4, Sizable(50, 50)), Step);
    ASSERT_TRUE(four);
    EXPECT_EQ(*four, (std::vector<QRect>{
                         {0, 0, 400, 300}, {400, 0, 400, 300}, {0, 300, 400, 300}, {400, 300, 400, 300}}));
    // Three: the last row's window takes the whole width; a division's remainder goes to the
    // last cell of a row.
    const auto three =
        WindowArrangement::TileLayout({801, 601}, std::vector<Window>(3, Sizable(50, 50)), Step);
    ASSERT_TRUE(three);
    EXPECT_EQ(*three, (std::vector<QRect>{{0, 0, 400, 300}, {400, 0, 401, 300}, {0, 300, 801, 301}}));
    // A window's own limits hold.
    const auto limited = WindowArrangement::TileLayout(
        {800, 600}, {Sizable(50, 50), {QSize(50, 50), QSize(10, 10), QSize(300, 200)}}, Step);
    ASSERT_TRUE(limited);
    EXPECT_EQ((*limited)[1], QRect(400, 0, 300, 200));
}

TEST(WindowArrangement, TiledWindowsOfAFixedSizeKeepItAndOverlapWithTheirCaptionsShowing)
{
    // The camera list, two serial windows, an events window and two views, as in a 1600 x 1000
    // screen's main window.
    const QSize area(1360, 790);
    const std::vector<Window> windows{Fixed(220, 300), Fixed(610, 420),   Fixed(610, 420),
                                      Fixed(450, 310), Sizable(800, 600), Sizable(1360, 1024)};
    const auto rects = WindowArrangement::TileLayout(area, windows, Step, 0);
    ASSERT_TRUE(rects);
    EXPECT_TRUE(AllInside(area, *rects));
    EXPECT_TRUE(EveryCaptionShows(*rects, 0));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*rects)[i].size(), windows[i].size) << i;
    // Nothing lies under the window kept on top.
    for (size_t i = 1; i < rects->size(); ++i)
        EXPECT_FALSE((*rects)[i].intersects((*rects)[0])) << i;
}

TEST(WindowArrangement, WindowsThatNoGridHoldsInsideAreNotTiled)
{
    EXPECT_FALSE(WindowArrangement::TileLayout({600, 400}, {Fixed(610, 420)}, Step));
    // Six overlap down one column, each caption below the one before; thirty cannot.
    EXPECT_TRUE(WindowArrangement::TileLayout({870, 612}, std::vector<Window>(6, Fixed(610, 420)), Step));
    EXPECT_FALSE(WindowArrangement::TileLayout({870, 612}, std::vector<Window>(30, Fixed(610, 420)), Step));
    EXPECT_TRUE(WindowArrangement::TileLayout({870, 612}, {}, Step));
}

TEST(WindowArrangement, CascadeStepsDownWithEveryCaptionShowingAndEndsInside)
{
    const QRect domain(220, 0, 650, 612);
    const std::vector<Window> windows{Fixed(300, 200), Fixed(610, 420), Sizable(1360, 1024),
                                      Sizable(400, 300, QSize(400, 350)), Fixed(610, 310)};
    const std::vector<QRect> rects = WindowArrangement::CascadeLayout(domain, windows, Step);
    ASSERT_EQ(rects.size(), windows.size());
    EXPECT_TRUE(EveryCaptionShows(rects));
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].top(), int(i) * Step) << i;
        EXPECT_TRUE(domain.contains(rects[i])) << i;
    }
    EXPECT_EQ(rects[0], QRect(220, 0, 300, 200));
    EXPECT_EQ(rects[1], QRect(240, 20, 610, 420));
    // The large view is made smaller to end inside; a window keeps its minimum.
    EXPECT_EQ(rects[2], QRect(260, 40, 610, 572));
    EXPECT_EQ(rects[3], QRect(280, 60, 400, 350));
    // A fixed window too wide for its place is moved left, not made smaller.
    EXPECT_EQ(rects[4], QRect(260, 80, 610, 310));
}

TEST(WindowArrangement, ALongCascadeGoesOnInANewColumn)
{
    const QRect domain(0, 0, 1000, 400);
    // Ten places down a column of a domain 400 high: half of it in steps of 20.
    const std::vector<QRect> rects =
        WindowArrangement::CascadeLayout(domain, std::vector<Window>(14, Fixed(200, 150)), Step);
    EXPECT_TRUE(EveryCaptionShows(rects));
    EXPECT_EQ(rects[9].topLeft(), QPoint(180, 180));
    EXPECT_EQ(rects[10].topLeft(), QPoint(9 * Step + WindowArrangement::RevealedSteps * Step, 0));
    for (const QRect& rect : rects)
        EXPECT_TRUE(domain.contains(rect));
}

} // namespace
