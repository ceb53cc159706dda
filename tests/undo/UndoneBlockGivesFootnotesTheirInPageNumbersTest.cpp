// Footnotes keep an in-page number in their anchors and in their texts' marks, also when they are
// numbered through the document. A block that takes a page's text with its page break and a
// footnote brings the next page's footnotes up onto that page; undone, the text goes back and the
// layout puts those footnotes on their own page again. The undo numbers the anchors before that
// layout, while every restored line still stands on the first page, so each footnote after the
// block must get back the in-page number it had, not the count of its place on that page.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/NoteNumbering.h"
#include "tests/editing/PagedText.h"
#include "tests/layout/FootnoteNumbers.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Footnotes;
using layout_test::Layout;

namespace {

using Notes = layout_test::FootnoteNumbers;

struct Case {
    const char* name;
    bool masterPages;  // the text stands on the master pages, which are being edited
    BYTE placement;    // 1: numbered through the document, 0: numbered again on every page
    bool redoFirst;    // the deletion is undone, redone and undone again
    bool stale;        // the in-page numbers are not those of the pages (a layout that moved footnotes
                       // numbered through the document leaves them as they were)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UndoneBlockFootnotes : public ::testing::TestWithParam<Case> {};

TEST_P(UndoneBlockFootnotes, TakeTheInPageNumbersTheyHadBack)
{
    const Case& c = GetParam();
    Layout t(9000, 12000);
    if (c.masterPages) {
        std::swap(t.doc.m_bodyPages, t.doc.m_masterPages);
        t.doc.m_flags |= kivdoc_flags::kEditingMaster;
    }
    t.doc.m_typesetInfo->m_footnote->m_placement = c.placement;
    KVPageArray* pages = t.doc.GetPageArray();
    editing_test::PagedText paged(*pages->GetAt(0));
    KVLine* first = paged.Add(u"ab", true);
    KVLine* second = paged.Add(u"cd", false);
    t.doc.ReflowFrom(first, nullptr, TRUE);
    ASSERT_EQ(pages->GetSize(), 2);
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    for (auto [line, offset] : {std::pair{first, 1}, std::pair{second, 1}, std::pair{second, 3}}) {
        caret->SetPos(line, offset, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        t.doc.ReflowFrom(first, nullptr, TRUE);
    }
    ASSERT_EQ(Footnotes(t), (Notes{{1, 1, 1}, {2, 1, 1}, {3, 2, 2}}));
    if (c.stale)
        GiveFootnoteInPageNumbers(&t.doc, t.First(), 0, {1, 2, 1});
    const Notes before = c.stale ? Notes{{1, 1, 1}, {2, 2, 2}, {3, 1, 1}} : Notes{{1, 1, 1}, {2, 1, 1}, {3, 2, 2}};
    ASSERT_EQ(Footnotes(t), before);
    t.doc.GetUndoManager()->Clear();

    // The first page's paragraph, its page break and footnote 1 go: the second page's text comes
    // up onto the first page.
    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);  // Delete over the block
    ASSERT_EQ(t.First()->GetPage(), pages->GetAt(0));
    ASSERT_EQ(Footnotes(t), (Notes{{1, 1, 1}, {2, 2, 2}}));

    KVUndoManager* undo = t.doc.GetUndoManager();
    if (c.redoFirst) {
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
        ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
        t.doc.ReflowFrom(t.First(), nullptr, TRUE);
        ASSERT_EQ(Footnotes(t), (Notes{{1, 1, 1}, {2, 2, 2}}));
    }
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    // What the undo left waiting is laid out, as the view and the save do.
    t.doc.m_kivOp->ReflowToPage(t.doc.GetPageCount(), FALSE);
    t.doc.ReflowFrom(t.First(), nullptr, TRUE);
    ASSERT_NE(t.doc.FindNoteText(1, 2), nullptr);
    ASSERT_NE(t.doc.FindNoteText(1, 2)->GetPage(), pages->GetAt(0));
    EXPECT_EQ(Footnotes(t), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, UndoneBlockFootnotes,
    ::testing::Values(Case{"body_through_the_document", false, 1, false, false},
                      Case{"master_through_the_document", true, 1, false, false},
                      Case{"master_through_the_document_after_a_redo", true, 1, true, false},
                      Case{"body_through_the_document_numbered_off_their_pages", false, 1, false, true},
                      Case{"master_through_the_document_numbered_off_their_pages", true, 1, false, true},
                      Case{"body_page_by_page", false, 0, false, false},
                      Case{"master_page_by_page", true, 0, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
