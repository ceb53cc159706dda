/*
 * Paints whole pages through the shared fixture and checks single pixels of the paper's outline,
 * shadow and corner marks. Positions come from the fixture's own mapping for the same zoom, so
 * they hold only for the image painted last.
 */
#include <gtest/gtest.h>

#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kBlack = qRgb(0, 0, 0);
}

TEST(PageDraw, PagesOfTheVisibleRangeAndOneEachSideAreOutlined)
{
    Painted p(9000, 14000, 96, 10);
    // Seven pages at 10 percent zoom fit in one image; the height check below keeps the pixel
    // reads inside it.
    for (int i = 0; i < 6; ++i)
        p.doc.InsertPage(p.Pages(), FALSE);
    ASSERT_EQ(p.Pages(), 7);
    p.Paint(200, 1200, 3, 5);
    for (int n = 1; n <= 7; ++n) {
        const RECT r = p.PaperRect(n);
        ASSERT_LT(r.bottom, p.image.height()) << n;
        // Pages 3 to 5 are visible, so 2 to 6 are outlined while 1 and 7 stay white.
        const bool painted = n >= 2 && n <= 6;
        EXPECT_EQ(p.At(r.left, r.top) == kBlack, painted) << "page " << n;
        EXPECT_EQ(p.At(r.right - 1, (r.top + r.bottom) / 2) == kBlack, painted) << "page " << n;
    }
}

TEST(PageDraw, ThePaperHasAShadowBelowAndRightAndCornerMarksAtTheBody)
{
    Painted p(9000, 14000, 96, 50);
    p.Paint(700, 700);
    const RECT P = p.PaperRect(1);
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(p.At((P.left + P.right) / 2, P.bottom + 1), grey);
    EXPECT_EQ(p.At(P.right + 1, (P.top + P.bottom) / 2), grey);
    // Light grey corner marks point away from the body rectangle's top-left corner.
    const KVPageDef& def = *p.Page(1)->m_pageDef;
    const RECT B = p.PaintedRect(1, RECT{def.leftMargin, def.topMargin, 0, 0});
    EXPECT_EQ(p.At(B.left, B.top - 3), qRgb(192, 192, 192));
    EXPECT_EQ(p.At(B.left - 3, B.top), qRgb(192, 192, 192));
    // With the body frame outlined instead (view option 20) the marks go.
    p.doc.m_kivOp->m_options.Set(20, 1);
    // Painting starts a new white image, so no marks remain from the first pass.
    p.Paint(700, 700);
    EXPECT_EQ(p.At(B.left, B.top - 3), qRgb(255, 255, 255));
}
