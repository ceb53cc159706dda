/*
 * Checks two questions put to a page: whether it counts as blank, and how much of the body is left
 * for text. Both tests build the page's contents by hand, adding frames directly to the lists
 * instead of running a layout.
 */
#include <gtest/gtest.h>

#include "docmodel/KVTypesetInfo.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

TEST(PageIsBlank, ByTextNotesAndFloatingFrames)
{
    Layout l(2000, 3000);
    KVPage* page = l.Page(1);
    EXPECT_TRUE(page->IsBlank(FALSE));
    // One line with only its paragraph end counts as no text when looking at the text.
    l.AddParagraph(u"");
    EXPECT_FALSE(page->IsBlank(FALSE));
    EXPECT_TRUE(page->IsBlank(TRUE));
    l.AddParagraph(u"a");
    EXPECT_FALSE(page->IsBlank(TRUE));
    // With the text gone again, only the floating frame can keep the page from being blank. It is
    // found through the document's anchored list and the page set on it.
    l.Body(1)->GetLineList()->DeleteAll();
    KVFrame* floating = l.doc.NewFrame(frame_kind::kTextFrame);
    floating->SetPage(page, 0);
    l.doc.GetAnchoredFrameList()->AddTail(floating);
    EXPECT_FALSE(page->IsBlank(TRUE));
}

TEST(PageTextArea, HeaderFooterAndNoteAreasNarrowTheBody)
{
    Layout l(2000, 3000);
    KVPage* page = l.Page(1);
    KVFrame* body = l.Body(1);
    const RECT r = body->m_rect;
    // Each area spans the body's width and overlaps its top or bottom edge.
    auto area = [&](BYTE kind, LONG top, LONG bottom) {
        KVFrame* f = l.doc.NewFrame(kind);
        f->SetRect(RECT{r.left, top, r.right, bottom}, TRUE);
        page->m_objectList->AddTail(f);
        return f;
    };
    area(frame_kind::kHeader, r.top - 100, r.top + 200);
    area(frame_kind::kFooter, r.bottom - 300, r.bottom + 100);
    area(frame_kind::kNoteArea, r.bottom - 800, r.bottom - 300);
    page->m_header->m_gap = 50;
    page->m_footer->m_gap = 60;
    RECT out{};
    page->GetTextArea(body, &out, FALSE);
    // The header reaches 200 into the body and its gap adds 50; the footer takes 300 plus 60. The
    // note area counts only when the last argument is TRUE.
    EXPECT_EQ(out.top, r.top + 250);
    EXPECT_EQ(out.bottom, r.bottom - 360);
    page->GetTextArea(body, &out, TRUE);
    EXPECT_EQ(out.bottom, r.bottom - 800 + l.doc.m_typesetInfo->m_footnote->m_gap);
    // Another frame keeps its rectangle.
    KVFrame* box = l.doc.NewFrame(frame_kind::kTextFrame);
    box->SetRect(RECT{0, 0, 500, 500}, TRUE);
    page->GetTextArea(box, &out, TRUE);
    EXPECT_EQ(out.bottom, 500);
    // The box was added to no list, so the test deletes it itself.
    delete box;
}

}  // namespace
