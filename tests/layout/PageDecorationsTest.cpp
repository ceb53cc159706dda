// The layers of a page that are not text: page numbers, crop marks, guide lines and column
// separators, on the pixels of a painted page.
#include <gtest/gtest.h>

#include "docmodel/KVPagination.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);

// The horizontal extent of the inked pixels in a band of rows inside the paper's outline.
std::pair<int, int> InkSpan(const QImage& image, const RECT& paper, int top, int bottom, bool (*ink)(QRgb))
{
    int left = image.width(), right = -1;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = paper.left + 2; x < paper.right - 2; ++x)
            if (ink(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// Text and lines, not the white paper nor the light grey corner marks.
bool IsDark(QRgb c) { return qGray(c) < 160; }

// Page numbers on every page at the bottom, aligned as asked, shown.
void NumberPages(Painted& p, BYTE alignment, bool underlined)
{
    KVPageNumberInfo info;
    info.options = underlined ? 5 : 1;
    info.alignment = alignment;
    info.verticalPlace = 2;
    info.SetPrefix(u"");
    info.SetSuffix(u"");
    p.doc.m_pagination->ApplyInfo(info, TRUE);
}
}  // namespace

TEST(PageDecorations, AnOutsidePageNumberIsLeftOnEvenAndRightOnOddPages)
{
    Painted p(9000, 14000, 96, 50);
    p.doc.InsertPage(1, FALSE);
    p.doc.InsertPage(2, FALSE);
    ASSERT_EQ(p.Pages(), 3);
    NumberPages(p, 3, false);
    p.Paint(500, 2000, 1, 3);
    for (int n : {2, 3}) {
        const RECT P = p.PaperRect(n);
        const KVPageDef& def = *p.Page(n)->m_pageDef;
        const int below = P.bottom - p.Context(n).TwipsToDeviceY(def.bottomMargin);
        const auto [left, right] = InkSpan(p.image, P, below, P.bottom - 2, IsDark);
        ASSERT_LE(left, right) << "no number on page " << n;
        const int middle = (P.left + P.right) / 2;
        if (n == 2)
            EXPECT_LT(right, middle) << "page 2 numbers at the left";
        else
            EXPECT_GT(left, middle) << "page 3 numbers at the right";
    }
}

TEST(PageDecorations, AnUnderlinedPageNumberIsAtLeastTwentyMillimetresWide)
{
    Painted p(9000, 14000, 96, 100);
    NumberPages(p, 1, true);
    p.Paint(900, 1200);
    const RECT P = p.PaperRect(1);
    const KVPageDef& def = *p.Page(1)->m_pageDef;
    const int below = P.bottom - p.Context(1).TwipsToDeviceY(def.bottomMargin);
    const auto [left, right] = InkSpan(p.image, P, below, P.bottom - 2, IsDark);
    ASSERT_LE(left, right);
    // 20 mm at 96 dpi is 76 pixels; the underline spans the whole box.
    EXPECT_GE(right - left + 1, p.Context(1).TwipsToDeviceX(1134) - 1);
}

TEST(PageDecorations, CropMarksNeedTheirBitAndAMarginRectangle)
{
    struct Case {
        WORD option;
        RECT margins;
        bool marks;
    };
    for (auto [option, margins, marks] : std::initializer_list<Case>{
             {1, {1000, 1000, 1000, 1000}, true}, {1, {0, 0, 0, 0}, false}, {0, {1000, 1000, 1000, 1000}, false}}) {
        Painted p(9000, 14000, 96, 50);
        p.Page(1)->m_paper->m_option = option;
        p.Page(1)->m_paper->m_margins = margins;
        p.doc.m_kivOp->m_options.Set(20, 1);  // no light grey body corners in the way
        p.Paint(500, 700);
        const RECT at = p.PaintedRect(1, RECT{1000, 1000, 1001, 1001});
        const RECT around = {at.left - 8, at.top - 8, at.left + 9, at.top + 9};
        const int grey = p.Count(around, [](QRgb c) { return c == qRgb(128, 128, 128); });
        EXPECT_EQ(grey > 0, marks) << option << " " << margins.left;
    }
}

TEST(PageDecorations, OnlyGuidesInsideThePageAreDrawn)
{
    Painted p(9000, 14000, 96, 50);
    KVPage* page = p.Page(1);
    page->m_horizontalGuides.count = 2;
    page->m_horizontalGuides.pos[0] = 3000;
    page->m_horizontalGuides.pos[1] = page->m_paper->m_height;  // at the bottom: not drawn
    p.doc.m_kivOp->m_options.Set(17, 1);
    p.Paint(500, 800);
    const RECT P = p.PaperRect(1);
    const int y = p.PaintedRect(1, RECT{0, 3000, 0, 3000}).top;
    const int red = p.Count(RECT{P.left, y, P.right, y + 2}, [](QRgb c) { return c == qRgb(255, 0, 0); });
    EXPECT_GT(red, (P.right - P.left) / 3);  // a checkerboard row
    EXPECT_EQ(p.Count(RECT{P.left, P.bottom - 1, P.right, P.bottom + 3}, [](QRgb c) { return c == qRgb(255, 0, 0); }), 0);
    // Without view option 17 there are none.
    p.doc.m_kivOp->m_options.Set(17, 0);
    p.Paint(500, 800);
    EXPECT_EQ(p.Count(RECT{P.left, y, P.right, y + 2}, [](QRgb c) { return c == qRgb(255, 0, 0); }), 0);
}

TEST(PageDecorations, ColumnSeparatorsRunDownBetweenTheColumns)
{
    Painted p(9000, 14000, 96, 50);
    KVPageDef& def = *p.Page(1)->m_pageDef;
    const RECT paper = {0, 0, p.Page(1)->m_paper->m_width, p.Page(1)->m_paper->m_height};
    def.SetColumnCount(paper, 1, 2, 400);
    def.columnLineStyle = 1;
    def.columnLineWidth = 15;
    def.columnLineColor = 0x00FF00;
    p.Paint(500, 800);
    POINT a, b;
    ASSERT_TRUE(def.GetColumnSeparator(0, 0, SIZE{paper.right, paper.bottom}, a, b));
    const RECT line = p.PaintedRect(1, RECT{a.x, (a.y + b.y) / 2, a.x + 1, (a.y + b.y) / 2 + 1});
    const int green = p.Count(RECT{line.left - 2, line.top - 2, line.left + 3, line.top + 3},
                              [](QRgb c) { return c == qRgb(0, 255, 0); });
    EXPECT_GT(green, 0);
    (void)kWhite;
}
