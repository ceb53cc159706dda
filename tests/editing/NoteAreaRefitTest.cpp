// After an edit in a note's text the note area is fitted to its text: the area is found again
// after the layout, which can take it away.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/LineNodes.h"
#include "layout/NoteAreas.h"
#include "layout/TextRedraw.h"
#include "tests/editing/RedrawTestSupport.h"

namespace {

using redraw_test::ViewedDocument;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

ViewedDocument* g_shown = nullptr;

}  // namespace

// A note whose text had moved on to the next page's area, its anchor's line waiting for layout:
// painting the edited note at once lays the first page out, which draws the note back into an
// area of its own and removes the emptied one, the area the edit was made in. The refit that
// follows the edit read that freed area (the random-use run of seed 2121, an undone paragraph
// change in a footnote); it refits the area that holds the note now.
TEST(NoteAreaRefit, AnAreaThePaintingOfTheEditTakesAwayIsFoundAgain)
{
    ViewedDocument t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.Show();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    KVFrame* firstArea = t.Page(1)->GetNoteArea();
    ASSERT_NE(firstArea, nullptr);

    // The note's text moves on to an area of the next page.
    KVFrame* nextBody = t.doc.InsertPage(t.doc.GetPageCount(), FALSE);
    ASSERT_NE(nextBody, nullptr);
    RECT r;
    GetNewNoteAreaRect(&t.doc, nextBody, &r);
    KVFrame* nextArea = CreateFootnoteAreaFrame(&t.doc, nextBody, r);
    ASSERT_NE(nextArea, nullptr);
    LinkNoteArea(nextBody, nextArea);
    ASSERT_TRUE(AppendHolderLines(nextArea, firstArea));
    RemoveNoteArea(&t.doc, firstArea, nextArea);
    KVLine* note = t.doc.FindNoteText(1, 1);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(HolderOf(note), nextArea);
    t.doc.ReflowFrom(note, nullptr, TRUE);
    ASSERT_NE(note->m_position, KVLine::kUnplaced);
    caret->SetPos(note, 1, caret_mode::kCaret);
    line->MarkForLayout();

    g_shown = &t;
    ViewPaintServices().paintRectNow = [](KVViewPort*, KVPage*, const RECT&) { g_shown->Paint(700, 1000, 1, 2); };
    t.doc.RelayoutAfterEdit(note, note, 0, redraw_flag::kPaintNow, t.doc.m_kivOp.get());
    g_shown = nullptr;

    KVFrame* area = t.Page(1)->GetNoteArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(HolderOf(note), area);
    // The emptied area of page 2 is gone, and with it the page, which held nothing else.
    EXPECT_EQ(t.Pages(), 1);
    EXPECT_NE(note->m_position, KVLine::kUnplaced);
}
