/*
 * Checks where header and footer areas stand on laid-out pages and which pages receive them. The
 * tests lay out body text, have EditHeaderFooter create the areas on page 1, then change text,
 * pages or settings and compare rectangles in twips. Footnote areas are tied in as well, since
 * they sit above the footer and move with its top edge. An area whose text changes must first be
 * reflowed and then refitted, because its rectangle follows from its laid-out lines.
 */
#include "layout/HeaderFooterAreas.h"

#include <gtest/gtest.h>

#include "docmodel/KVPagination.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteAreas.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// The style's own line: its larger size, the line gap of that size and its paragraph spacing.
LONG OneLineOf(CKivDoc& doc, const KVLine* line)
{
    const KVParaAtt& para = doc.m_paraAtts->GetAttOrDefault(line->m_paraAtt);
    // The first node's attributes stand for the whole line, so the result holds only for a line
    // set in one size.
    const KVTextAtt& text = doc.m_textAtts->GetAttOrDefault(line->GetNode(0)->attIndex);
    const int size = std::max(text.sizeWide, text.sizeLatin);
    return size + para.GetLineGapForHeight(size) + para.spaceAfter + para.spaceBefore;
}

// A second line typed into an area: one more paragraph of the area's style.
KVLine* AddAreaLine(KVFrame* area, const std::u16string& text)
{
    // The area must already hold a line with at least one node, since the new line borrows its
    // character, paragraph and style settings.
    const KVLine* first = area->GetFirstLine();
    auto* line = new KVLine;
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, first->GetNode(0)->attIndex, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, first->GetNode(0)->attIndex, 10});
    line->m_paraAtt = first->m_paraAtt;
    line->m_styleNumber = first->m_styleNumber;
    // The line has no position yet; the caller has to reflow the area before any rectangle is
    // compared.
    line->m_position = KVLine::kUnplaced;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_flags[2] |= line_flag::kNeedsLayout;
    area->GetLineList()->AddTail(line);
    return line;
}

}  // namespace

TEST(HeaderFooterAreas, AHeaderOnAnEmptyPageIsOneLineOfItsStyleAtItsDistanceAsWideAsTheBody)
{
    Layout t(9000, 12000);
    t.AddParagraph(u"body");
    t.LayOut();
    ASSERT_EQ(t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kHeader), 1);
    KVFrame* header = t.Page(1)->GetHeaderArea();
    ASSERT_NE(header, nullptr);
    const RECT body = t.Body(1)->m_rect;
    const LONG D = t.Page(1)->m_header->m_distance;
    EXPECT_EQ(D, 1134);
    EXPECT_EQ(header->m_rect.top, D);
    // The expected height is worked out from the attributes rather than read from the line, so a
    // wrong layout cannot confirm itself.
    EXPECT_EQ(header->m_rect.bottom - header->m_rect.top, OneLineOf(t.doc, header->GetFirstLine()));
    EXPECT_EQ(header->m_rect.left, body.left);
    EXPECT_EQ(header->m_rect.right, body.right);
    EXPECT_EQ(header->m_outerMargins.top, D);
    // Its style centres at the middle and right-aligns at the right edge.
    const KVParaAtt& para = t.doc.m_paraAtts->GetAttOrDefault(header->GetFirstLine()->m_paraAtt);
    EXPECT_EQ(para.tabKind[0], tab_kind::kCentre);
    // Half of the body width of 9000; the right tab below stands at the full width.
    EXPECT_EQ(para.tabPos[0], 4500);
    EXPECT_EQ(para.tabKind[1], tab_kind::kRight);
    EXPECT_EQ(para.tabPos[1], 9000);
    const KVStyleAtt* style = t.doc.m_styles->FindByNumber(header->GetFirstLine()->m_styleNumber);
    ASSERT_NE(style, nullptr);
    // The style itself must carry the tab stops too, not just the paragraph attributes the line
    // uses.
    EXPECT_EQ(style->m_para.att.tabPos[1], 9000);
    // The caret went into it and the header is shown.
    EXPECT_EQ(t.doc.GetCaret()->m_line, header->GetFirstLine());
    EXPECT_EQ(t.doc.m_kivOp->m_options.Get(7), 1);
}

TEST(HeaderFooterAreas, AFooterGrowsUpwardWithASecondLineAndTheBottomNoteAreaFollows)
{
    Layout t(9000, 14000);
    t.AddParagraph(u"body");
    t.LayOut();
    KVPage* page = t.Page(1);
    ASSERT_EQ(t.doc.m_kivOp->EditHeaderFooter(page, header_footer::kFooter), 1);
    KVFrame* footer = page->GetFooterArea();
    ASSERT_NE(footer, nullptr);
    const RECT before = footer->m_rect;
    // The footer's lower edge is fixed by the paper height and its distance, which leaves growth
    // only the upward direction.
    EXPECT_EQ(before.bottom, page->m_paper->m_height - page->m_footer->m_distance);
    // A note area at the foot of the body, above the footer.
    RECT r;
    GetNewNoteAreaRect(&t.doc, t.Body(1), &r);
    KVFrame* notes = CreateFootnoteAreaWithText(&t.doc, t.Body(1), r, 1, 1);
    LinkNoteArea(t.Body(1), notes);
    // Puts the note area against the footer before its position is recorded, so that the later
    // shift comes from the footer's growth alone.
    page->AlignNoteAreasToFooter(footer->m_rect.top - footer->m_outerMargins.top);
    const LONG notesHeight = notes->m_rect.bottom - notes->m_rect.top;
    const LONG notesBottom = notes->m_rect.bottom;

    AddAreaLine(footer, u"second");
    t.doc.ReflowFrame(footer);
    // Refitting comes after the reflow because it needs the new line in place; it also moves the
    // note area, with no further alignment call here.
    t.doc.RefitPageArea(footer);
    // Coordinates grow downward, so a top edge that moved up gives a positive difference.
    const LONG grown = before.top - footer->m_rect.top;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(footer->m_rect.bottom, before.bottom);
    // The note area moves as a whole: its height stays and its bottom rises by exactly what the
    // footer gained.
    EXPECT_EQ(notes->m_rect.bottom - notes->m_rect.top, notesHeight);
    EXPECT_EQ(notes->m_rect.bottom, notesBottom - grown);

    // Deleting the line shrinks it back.
    footer->GetLineList()->UnlinkAndDelete(footer->GetLastLine());
    t.doc.ReflowFrame(footer);
    t.doc.RefitPageArea(footer);
    EXPECT_EQ(footer->m_rect.top, before.top);
    EXPECT_EQ(footer->m_rect.bottom, before.bottom);
}

TEST(HeaderFooterAreas, RemovingTheFooterLetsTheNoteAreasDropBackToTheirBodyFrames)
{
    Layout t(9000, 14000);
    t.AddParagraph(u"body");
    t.LayOut();
    KVPage* page = t.Page(1);
    t.doc.m_kivOp->EditHeaderFooter(page, header_footer::kFooter);
    KVFrame* footer = page->GetFooterArea();
    ASSERT_NE(footer, nullptr);
    // The footer must reach up into the body frame; otherwise the note area could end at the
    // body's bottom from the start and the removal would show nothing.
    ASSERT_LT(footer->m_rect.top, t.Body(1)->m_rect.bottom);
    RECT r;
    GetNewNoteAreaRect(&t.doc, t.Body(1), &r);
    EXPECT_LE(r.bottom, footer->m_rect.top - GetSeparatorAllowance(page->m_footer));
    KVFrame* notes = CreateFootnoteAreaWithText(&t.doc, t.Body(1), r, 1, 1);
    LinkNoteArea(t.Body(1), notes);
    t.doc.RemoveHeaderFooterFromPages(1, 1, header_footer::kFooter, header_footer::kEveryPage);
    EXPECT_EQ(page->GetFooterArea(), nullptr);
    // No layout runs in between: the removal itself has to lower the note area.
    EXPECT_EQ(notes->m_rect.bottom, t.Body(1)->m_rect.bottom);
}

TEST(HeaderFooterAreas, PageParityByTheOddEvenSetting)
{
    KVPagination apart;
    apart.m_arrangement = 1;
    apart.m_defaultDefChoice = 1;  // odd pages
    KVPagination even;
    even.m_arrangement = 1;
    // Left at its defaults, it keeps odd and even pages together, so no page matches a parity, yet
    // every page passes.
    KVPagination together;
    struct Case {
        const KVPagination* pagination;
        int page;
        BYTE parity;
        BOOL matches, passes;
    };
    // Only parity 1 restricts anything. Page 2 under the odd setting fails with parity 1 but
    // passes with 0 or 0xFF, though it matches in none of the three rows. A null pagination
    // behaves like pages kept together.
    for (auto [p, page, parity, matches, passes] : std::initializer_list<Case>{
             {&apart, 1, 1, TRUE, TRUE},
             {&apart, 2, 1, FALSE, FALSE},
             {&apart, 2, 0, FALSE, TRUE},
             {&apart, 2, 0xFF, FALSE, TRUE},
             {&even, 2, 1, TRUE, TRUE},
             {&even, 3, 1, FALSE, FALSE},
             {&together, 2, 1, FALSE, TRUE},
             {nullptr, 1, 1, FALSE, TRUE}}) {
        EXPECT_EQ(MatchesPageParity(p, page), matches) << page << " " << int(parity);
        EXPECT_EQ(PagePassesParity(p, page, parity), passes) << page << " " << int(parity);
    }
}

TEST(HeaderFooterAreas, AHeaderAppliedWithAParityGoesOnlyToThePagesOfThatParity)
{
    Layout t(9000, 1500);
    for (int i = 0; i < 12; ++i)
        t.AddParagraph(u"body");
    t.LayOut();
    // Three pages are needed so that both an even and an odd page follow the source page.
    ASSERT_EQ(t.Pages(), 3);
    t.doc.m_pagination->m_arrangement = 1;
    t.doc.m_pagination->m_defaultDefChoice = 1;
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kHeader);
    // Both pages get the same request with parity 1; the odd setting turns page 2 away and lets
    // page 3 through.
    for (int n = 2; n <= 3; ++n)
        t.doc.SetHeaderFooter(n, t.Page(1), header_footer::kHeader, 1);
    EXPECT_EQ(t.Page(2)->GetHeaderArea(), nullptr);
    ASSERT_NE(t.Page(3)->GetHeaderArea(), nullptr);
    // Page 3 owns a frame of its own at the same height, not a second reference to page 1's.
    EXPECT_NE(t.Page(3)->GetHeaderArea(), t.Page(1)->GetHeaderArea());
    EXPECT_EQ(t.Page(3)->GetHeaderArea()->m_rect.top, t.Page(1)->GetHeaderArea()->m_rect.top);
    // The document has only three pages, so a copy to page 9 reports 0.
    EXPECT_EQ(t.doc.CopyHeaderFooterToPage(9, t.Page(1), header_footer::kHeader), 0);
}

TEST(HeaderFooterAreas, ANewPageTakesItsNeighboursAreas)
{
    Layout t(9000, 12000);
    t.AddParagraph(u"body");
    t.LayOut();
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kBoth);
    // The new page becomes page 2 and has both areas at once, without a call to copy them.
    t.doc.InsertPage(1, FALSE);
    ASSERT_EQ(t.Pages(), 2);
    ASSERT_NE(t.Page(2)->GetHeaderArea(), nullptr);
    ASSERT_NE(t.Page(2)->GetFooterArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetFooterArea()->m_rect.top, t.Page(1)->GetFooterArea()->m_rect.top);
    EXPECT_EQ(t.Page(2)->m_footer->m_distance, t.Page(1)->m_footer->m_distance);
}

TEST(HeaderFooterAreas, VerticalWritingTurnsACopiedHeaderToTheRightEdge)
{
    Layout t(9000, 12000);
    t.AddParagraph(u"body");
    t.LayOut();
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kHeader);
    const RECT horizontal = t.Page(1)->GetHeaderArea()->m_rect;
    t.doc.InsertPage(1, FALSE);
    // The inserted page came with a horizontal header; it has to go so that the copy below builds
    // a new one.
    t.Page(2)->GetHeaderArea()->RemoveAndDelete();
    // Set before the copy, which takes the direction of the target page and not that of the
    // source.
    t.Page(2)->m_pageDef->vertical = 1;
    ASSERT_EQ(t.doc.CopyHeaderFooterToPage(2, t.Page(1), header_footer::kHeader), 1);
    const KVFrame* turned = t.Page(2)->GetHeaderArea();
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->m_direction, 1);
    EXPECT_EQ(turned->m_rect.right, t.Page(2)->m_paper->m_width - t.Page(2)->m_header->m_distance);
    // The sides swap: the height of the horizontal header becomes the width of the turned one, and
    // its distance now counts from the paper's right edge.
    EXPECT_EQ(turned->m_rect.right - turned->m_rect.left, horizontal.bottom - horizontal.top);
    EXPECT_EQ(turned->m_rect.top, t.Page(2)->m_pageDef->topMargin);
}
