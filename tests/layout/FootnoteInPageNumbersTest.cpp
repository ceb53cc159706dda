// Footnotes numbered through the whole document still keep an in-page number (1 for the first
// note of each page) in their anchor and in their text's mark: text the layout moves across pages
// takes the numbers of its new page, also when an undo puts a deleted block back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/NoteNumbering.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/FootnoteNumbers.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Footnotes;
using layout_test::Layout;

namespace {

// The page of the body line holding footnote anchor `number` (the edits may make the lines anew).
KVPage* PageOfNote(Layout& t, int number)
{
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (IsFootnoteAnchor(*l->GetNode(i)) && static_cast<int>(l->GetNode(i)->value & 0xFFFF) == number)
                return l->GetPage();
    return nullptr;
}

KVLine* Filler(const std::u16string& text)
{
    auto* line = new KVLine;
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_position = KVLine::kUnplaced;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_flags[2] = line_flag::kNeedsLayout;
    return line;
}

// A paragraph, one with footnote 1 on page 1, and paragraphs put in after it until the one with
// footnote 2 stands first on page 2; the last of those paragraphs.
KVLine* TwoNotesOnTwoPages(Layout& t, KVLine** first, KVLine** second, BYTE placement = 1)
{
    t.doc.m_typesetInfo->m_footnote->m_placement = placement;  // 1: numbered through the document
    t.AddParagraph(u"zero");
    *first = t.AddParagraph(u"one");
    *second = t.AddParagraph(u"two");
    t.LayOut();
    t.doc.GetCaret()->SetPos(*first, 1, caret_mode::kCaret);
    EXPECT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.doc.GetCaret()->SetPos(*second, 1, caret_mode::kCaret);
    EXPECT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVLine* last = *first;
    for (int i = 0; i < 40 && (*second)->GetPage() == (*first)->GetPage(); ++i) {
        KVLine* line = Filler(u"filler");
        last->m_pOwner->InsertAfter(last, line);
        last = line;
        t.LayOut();
    }
    return last;
}

}  // namespace

TEST(FootnoteInPageNumbers, AnUndoneBlockDeletionGivesTheNotesAfterItTheNumbersOfTheirPages)
{
    Layout t(9000, 1500);
    KVLine* first = nullptr;
    KVLine* second = nullptr;
    KVLine* lastFiller = TwoNotesOnTwoPages(t, &first, &second);
    ASSERT_NE(second->GetPage(), first->GetPage());
    // As the layout of typed text leaves them: every note first on its page.
    RenumberFootnotes(&t.doc, t.First(), nullptr, 0, 1, 1);
    const std::vector<std::tuple<int, int, int>> before{{1, 1, 1}, {2, 1, 1}};
    ASSERT_EQ(Footnotes(t), before);

    // The block takes footnote 1's paragraph and the fillers: footnote 2 comes up onto page 1.
    KVCaret* caret = t.doc.GetCaret();
    caret->SetAnchor(first, 0);
    caret->SetPos(lastFiller, lastFiller->GetNodeCount(), caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    t.LayOut();
    ASSERT_EQ(t.doc.GetFootnoteCount(), 1);
    ASSERT_EQ(PageOfNote(t, 1), t.Page(1));

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    ASSERT_EQ(t.doc.GetFootnoteCount(), 2);
    // What the undo left waiting is laid out on demand, as the view and the save do.
    t.doc.m_kivOp->ReflowToPage(t.Pages(), FALSE);
    ASSERT_NE(PageOfNote(t, 2), t.Page(1));
    EXPECT_EQ(Footnotes(t), before);
}

// However the notes are numbered: the in-page numbers show when they restart on every page.
TEST(FootnoteInPageNumbers, TheLayoutOnDemandGivesTheNotesItMovesTheNumbersOfTheirPages)
{
    for (const BYTE placement : {BYTE{1}, BYTE{0}}) {
        SCOPED_TRACE(placement ? "numbered through the document" : "numbered page by page");
        Layout t(9000, 1500);
        KVLine* first = nullptr;
        KVLine* second = nullptr;
        TwoNotesOnTwoPages(t, &first, &second, placement);
        ASSERT_NE(second->GetPage(), first->GetPage());
        // Numbered while footnote 2 still stood on page 1; the text from page 1 on waits for layout.
        RenumberFootnotes(&t.doc, t.First(), nullptr, 0, 1, 1);
        RenumberFootnotes(&t.doc, second, nullptr, 0, 2, 2);
        for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
            l->MarkForLayout();
        t.doc.m_pendingLayoutPage = 1;

        t.doc.m_kivOp->ReflowToPage(t.Pages(), FALSE);
        EXPECT_EQ(t.doc.m_pendingLayoutPage, 0);
        EXPECT_EQ(Footnotes(t), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 1, 1}}));
    }
}
