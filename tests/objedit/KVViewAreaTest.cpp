#include "objedit/KVViewArea.h"

#include <gtest/gtest.h>

#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

using objedit_test::FakeServices;
using objedit_test::FakeView;

struct ViewContext {
    FakeServices services;
    FakeView view;
    KVKivOp op;

    ViewContext()
    {
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 96;
        view.op = &op;
        op.m_view = view.AsView();
    }
};

TEST(ViewArea, PointsAgainstTheClientRectangle)
{
    ViewContext c;  // client 0,0 - 240,320
    struct Case {
        POINT point;
        int dx, dy;
        BOOL inside;
    };
    for (auto [point, dx, dy, inside] : std::initializer_list<Case>{
             {{0, 0}, 0, 0, TRUE},
             {{239, 319}, 0, 0, TRUE},
             {{240, 100}, 0, 0, FALSE},
             {{5, 100}, 10, 0, FALSE},
             {{10, 100}, 10, 0, TRUE},
             {{100, 315}, 0, 10, FALSE},
         }) {
        EXPECT_EQ(PointInViewArea(c.op, point, dx, dy), inside) << point.x << "," << point.y << " " << dx;
    }
}

TEST(ViewArea, TheBandSaysHowFarOutsideAPointIs)
{
    ViewContext c;
    struct Case {
        POINT point;
        BOOL inside;
        int band;  // -1: left as it was
    };
    for (auto [point, inside, band] : std::initializer_list<Case>{
             {{100, 100}, TRUE, -1},
             {{-10, 100}, FALSE, 1},
             {{-40, 100}, FALSE, 2},
             {{100, 349}, FALSE, 1},
             {{100, 350}, FALSE, 2},
         }) {
        int got = -1;
        EXPECT_EQ(PointInViewArea(c.op, point, 30, 30, &got), inside) << point.x << "," << point.y;
        EXPECT_EQ(got, band) << point.x << "," << point.y;
    }
}

TEST(ViewArea, WithoutAViewNothingIsInside)
{
    KVKivOp op;
    int band = -1;
    EXPECT_FALSE(PointInViewArea(op, POINT{0, 0}, 0, 0));
    EXPECT_FALSE(PointInViewArea(op, POINT{0, 0}, 0, 0, &band));
    EXPECT_EQ(band, -1);
    EXPECT_FALSE(PointInFrameWindowArea(op, POINT{0, 0}, 0, 0));
}

TEST(ViewArea, TheFrameWindowAreaReachesOverTheMainWindow)
{
    ViewContext c;
    // The view (client 268 high) lies 26 pixels below the main window's top and ends 26 above
    // its bottom: the main window covers client y -26 .. 294.
    c.view.client = RECT{0, 0, 240, 268};
    struct Case {
        POINT point;
        int d;
        BOOL inside;
    };
    for (auto [point, d, inside] : std::initializer_list<Case>{
             {{100, -20}, 0, TRUE},
             {{100, -27}, 0, FALSE},
             {{100, 293}, 0, TRUE},
             {{100, 294}, 0, FALSE},
             {{100, -20}, 10, FALSE},
         }) {
        EXPECT_EQ(PointInFrameWindowArea(c.op, point, d, d), inside) << point.y << " " << d;
    }
}

TEST(ViewArea, RectanglesAgainstTheVisiblePartOfAPage)
{
    ViewContext c;
    KVPage page;
    page.m_pageNumber = 1;
    c.op.m_pageOrigins->SetAt(1, POINT{0, 0});
    c.op.m_originX = 1500;  // visible page area: x 1500..5100, y 3000..7800
    c.op.m_originY = 3000;
    struct Case {
        RECT rect;
        int visibility;
    };
    for (auto [rect, visibility] : std::initializer_list<Case>{
             {{2000, 4000, 3000, 5000}, rect_visibility::kVisible},
             {{0, 0, 1000, 2999}, rect_visibility::kAbove},
             {{0, 7801, 1000, 9000}, rect_visibility::kBelow},
             {{0, 4000, 1499, 5000}, rect_visibility::kLeft},
             {{5101, 4000, 6000, 5000}, rect_visibility::kRight},
             {{0, 0, 1499, 2999}, rect_visibility::kAbove},  // above wins over left
             {{0, 2000, 1500, 3000}, rect_visibility::kVisible},  // touching counts
         }) {
        EXPECT_EQ(RectVisibility(c.op, &page, rect), visibility) << rect.left << "," << rect.top;
    }
}

}  // namespace
