/*
 * Checks where points and page rectangles lie relative to the visible area of a view. The fixture
 * gives each test its own edit context at a fixed scale but borrows the running program's view, so
 * limits are worked out from the client rectangle found at set-up instead of being fixed numbers.
 * The point tests use client coordinates; the rectangle test turns the client size into page
 * units.
 */
#include "docmodel/KVViewArea.h"

#include <gtest/gtest.h>

#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "tests/app/ProgramFixture.h"

namespace {

// An edit context of its own at 100 % and 96 dpi, in the program's view window.
class ViewArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app_test::TheProgram().started);
        // The view may not exist yet when the program has started, so the set-up waits for it
        // before using the pointer.
        ASSERT_TRUE(app_test::RunUntil([] { return app_test::TheProgram().View() != nullptr; }));
        op.m_zoom = 100;
        // At 96 dots per inch and 100 percent a pixel is 1440 / 96 = 15 twips, the factor used for
        // the page rectangles below.
        op.m_dpiX = op.m_dpiY = 96;
        op.m_view = app_test::TheProgram().View();
        ASSERT_TRUE(op.m_view->GetViewClientRect(&client));
        // With the corner at 0, 0 the right and bottom values are also the width and height, as
        // the tests take them.
        ASSERT_EQ(client.left, 0);
        ASSERT_EQ(client.top, 0);
    }
    KVKivOp op;
    RECT client{};
};

TEST_F(ViewArea, PointsAgainstTheClientRectangle)
{
    const LONG W = client.right, H = client.bottom;
    struct Case {
        POINT point;
        int dx, dy;
        BOOL inside;
    };
    // Left and top belong to the area, right and bottom do not: W - 1 is inside, W is not. The two
    // distances shrink it on each side, so with dx 10 the first column inside is 10.
    for (auto [point, dx, dy, inside] : std::initializer_list<Case>{
             {{0, 0}, 0, 0, TRUE},
             {{W - 1, H - 1}, 0, 0, TRUE},
             {{W, 100}, 0, 0, FALSE},
             {{5, 100}, 10, 0, FALSE},
             {{10, 100}, 10, 0, TRUE},
             {{100, H - 5}, 0, 10, FALSE},
         }) {
        EXPECT_EQ(PointInViewArea(op, point, dx, dy), inside) << point.x << "," << point.y << " " << dx;
    }
}

TEST_F(ViewArea, TheBandSaysHowFarOutsideAPointIs)
{
    const LONG H = client.bottom;
    struct Case {
        POINT point;
        BOOL inside;
        int band;  // -1: left as it was
    };
    for (auto [point, inside, band] : std::initializer_list<Case>{
             {{100, 100}, TRUE, -1},
             {{-10, 100}, FALSE, 1},
             {{-40, 100}, FALSE, 2},
             {{100, H + 29}, FALSE, 1},
             {{100, H + 30}, FALSE, 2},
         }) {
        // The start value -1 shows that a point inside leaves the band untouched, so callers must
        // not read it in that case.
        int got = -1;
        // Below the window the first band covers 30 rows, H to H + 29, and H + 30 is the first row
        // of the second.
        EXPECT_EQ(PointInViewArea(op, point, 30, 30, &got), inside) << point.x << "," << point.y;
        EXPECT_EQ(got, band) << point.x << "," << point.y;
    }
}

// A suite name of its own is needed, since googletest does not allow TEST and TEST_F in one suite.
// Point 0, 0 would be inside if there were a view.
TEST(ViewAreaWithoutView, NothingIsInside)
{
    KVKivOp op;
    int band = -1;
    EXPECT_FALSE(PointInViewArea(op, POINT{0, 0}, 0, 0));
    EXPECT_FALSE(PointInViewArea(op, POINT{0, 0}, 0, 0, &band));
    EXPECT_EQ(band, -1);
    EXPECT_FALSE(PointInFrameWindowArea(op, POINT{0, 0}, 0, 0));
}

TEST_F(ViewArea, TheFrameWindowAreaReachesOverTheMainWindow)
{
    // The main window reaches above and below the view by as much as its window rectangle
    // stands out over the view's.
    RECT window{}, main{};
    ASSERT_TRUE(op.m_view->GetViewWindowRect(&window));
    ASSERT_TRUE(CKivView::GetMainWindowRect(&main));
    // Both limits are turned into client coordinates. With a main window from 100 to 900, a view
    // window from 200 to 850 and a client height of 650, they are -100 and 650 + 900 - 850 = 700.
    const LONG top = main.top - window.top;
    const LONG bottom = client.bottom + main.bottom - window.bottom;
    struct Case {
        POINT point;
        int d;
        BOOL inside;
    };
    for (auto [point, d, inside] : std::initializer_list<Case>{
             {{100, top}, 0, TRUE},
             {{100, top - 1}, 0, FALSE},
             {{100, bottom - 1}, 0, TRUE},
             {{100, bottom}, 0, FALSE},
             {{100, top + 5}, 10, FALSE},
         }) {
        EXPECT_EQ(PointInFrameWindowArea(op, point, d, d), inside) << point.y << " " << d;
    }
}

TEST_F(ViewArea, RectanglesAgainstTheVisiblePartOfAPage)
{
    KVPage page;
    page.m_pageNumber = 1;
    // The origin is looked up by page number, so the entry must match the number given to the
    // page.
    op.m_pageOrigins->SetAt(1, POINT{0, 0});
    op.m_originX = 1500;  // visible page area: x 1500..1500 + 15 W, y 3000..3000 + 15 H
    op.m_originY = 3000;
    const LONG right = 1500 + 15 * client.right, bottom = 3000 + 15 * client.bottom;
    struct Case {
        RECT rect;
        int visibility;
    };
    // Rectangles are placed one unit beyond an edge, such as 2999 against the top 3000, because
    // sharing the edge itself already counts as visible.
    for (auto [rect, visibility] : std::initializer_list<Case>{
             {{2000, 4000, 3000, 5000}, rect_visibility::kVisible},
             {{0, 0, 1000, 2999}, rect_visibility::kAbove},
             {{0, bottom + 1, 1000, bottom + 2000}, rect_visibility::kBelow},
             {{0, 4000, 1499, 5000}, rect_visibility::kLeft},
             {{right + 1, 4000, right + 900, 5000}, rect_visibility::kRight},
             {{0, 0, 1499, 2999}, rect_visibility::kAbove},  // above wins over left
             {{0, 2000, 1500, 3000}, rect_visibility::kVisible},  // touching counts
         }) {
        EXPECT_EQ(RectVisibility(op, &page, rect), visibility) << rect.left << "," << rect.top;
    }
}

}  // namespace
