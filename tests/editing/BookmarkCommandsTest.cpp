/*
 * Runs the bookmark commands on a one-line document and checks the line, the bookmark list and the
 * caret against each other. A bookmark lives in two places: an entry with an id in the list, and a
 * pair of marks in the line. The marks are nodes of their own, so each one shifts the offsets
 * behind it by one. Undo and redo have to change both places together.
 */
#include "editing/BookmarkUndoRecord.h"

#include <gtest/gtest.h>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// Draws the line as text, with [ for a bookmark node whose flags are 1 and ] for one with other
// flags. Code 10 is left out, so expected strings hold just letters and marks.
std::u16string Marks(const KVLine* line)
{
    std::u16string shown;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode& node = *line->GetNode(i);
        if (node.kind == node_kind::kBookmark)
            shown.push_back(node.flags == 1 ? u'[' : u']');
        else if (node.Code() != 10)
            shown.push_back(static_cast<char16_t>(node.Code()));
    }
    return shown;
}

// The bookmark command: the bookmark joins the list under the next id, then its marks go in.
KVBookmark* AddBookmark(Layout& t, const CString& name)
{
    KVBkMkArray* list = t.doc.m_typesetInfo->m_bookmarks;
    KVBookmark* bookmark = list->AddNew(name);
    EXPECT_TRUE(InsertBookmarkAtCaret(list, bookmark->m_id, t.doc.m_kivOp.get()));
    return bookmark;
}

}  // namespace

TEST(BookmarkCommands, ABookmarkAtTheCaretIsTwoAdjacentMarksAndGoingToItPutsTheCaretBetween)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    AddBookmark(t, u"here");
    EXPECT_EQ(Marks(line), u"ab[]cd");
    EXPECT_TRUE(line->m_flags[0] & line_flag::kHasBookmarks);
    caret->SetPos(line, 0, caret_mode::kCaret);
    ASSERT_TRUE(t.doc.m_typesetInfo->m_bookmarks->GoTo(t.doc.m_kivOp.get(), u"here"));
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
    EXPECT_EQ(caret->m_line, line);
    // The letters a and b take 0 and 1 and the opening mark takes 2, so 3 lies between the marks.
    EXPECT_EQ(caret->m_offset, 3);
    EXPECT_FALSE(t.doc.m_typesetInfo->m_bookmarks->GoTo(t.doc.m_kivOp.get(), u"nowhere"));
}

TEST(BookmarkCommands, ABookmarkOverABlockOnOneLineSelectsExactlyTheBlock)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 1);
    AddBookmark(t, u"block");
    EXPECT_EQ(Marks(line), u"a[bcd]ef");
    caret->SetPos(line, 0, caret_mode::kCaret);
    ASSERT_TRUE(t.doc.m_typesetInfo->m_bookmarks->GoTo(t.doc.m_kivOp.get(), u"block"));
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    // The opening mark went in at 1 and pushed bcd to 2 through 4, so the block runs from 2 to 5
    // with both marks outside it.
    EXPECT_EQ(caret->m_anchorOffset, 2);
    EXPECT_EQ(caret->m_offset, 5);
}

TEST(BookmarkCommands, DeletingABookmarksMarksRemovesItAndUndoRestoresBoth)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    KVBookmark* bookmark = AddBookmark(t, u"mark");
    const WORD id = bookmark->m_id;
    KVBkMkArray* list = t.doc.m_typesetInfo->m_bookmarks;
    ASSERT_TRUE(list->Delete(t.doc.m_kivOp.get(), id));
    // RemoveById hands the entry to the caller, who frees it. The checks after the undo therefore
    // look the bookmark up by its saved id instead of using the old pointer.
    delete list->RemoveById(id);
    EXPECT_EQ(Marks(line), u"abcd");
    EXPECT_EQ(list->GetSize(), 0);
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Marks(line), u"a[]bcd");
    ASSERT_NE(list->FindById(id), nullptr);
    EXPECT_EQ(list->FindById(id)->m_name, CString(u"mark"));
    EXPECT_TRUE(list->GoTo(t.doc.m_kivOp.get(), u"mark"));
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Marks(line), u"abcd");
    EXPECT_EQ(list->FindById(id), nullptr);
}

TEST(BookmarkCommands, UndoOfSettingABookmarkTakesItsMarksAndItsEntryRedoGivesThemBack)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 3, caret_mode::kCaret);
    const WORD id = AddBookmark(t, u"set")->m_id;
    KVBkMkArray* list = t.doc.m_typesetInfo->m_bookmarks;
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Marks(line), u"abcd");
    EXPECT_EQ(list->FindById(id), nullptr);
    // With the marks at 3 and 4 gone, offset 3 is again the place before d.
    EXPECT_EQ(t.doc.GetCaret()->m_offset, 3);
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Marks(line), u"abc[]d");
    EXPECT_NE(list->FindById(id), nullptr);
    // A later bookmark never takes the id again.
    EXPECT_NE(list->AddNew(u"next")->m_id, id);
}

TEST(BookmarkCommands, ADeletedBlockTakesTheBookmarksItEnclosesAndUndoGivesThemBack)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 4, caret_mode::kBlock);
    caret->SetAnchor(line, 2);
    const WORD inside = AddBookmark(t, u"inside")->m_id;
    // The line is now ab[cd]ef, where the first pair of marks has moved f from 5 to 7.
    caret->SetPos(line, 8, caret_mode::kBlock);
    caret->SetAnchor(line, 7);
    const WORD across = AddBookmark(t, u"across")->m_id;
    ASSERT_EQ(Marks(line), u"ab[cd]e[f]");
    KVBkMkArray* list = t.doc.m_typesetInfo->m_bookmarks;
    // The block "b[cd]e[" holds both marks of one bookmark and the first mark of the other.
    caret->SetPos(line, 8, caret_mode::kBlock);
    caret->SetAnchor(line, 1);
    // Nodes 1 to 7 are in the block. The pair around cd goes with the text, but the opening mark
    // at 7 has its partner outside and is kept, so the second bookmark still has a range.
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    EXPECT_EQ(Marks(line), u"a[f]");
    EXPECT_EQ(list->FindById(inside), nullptr);
    ASSERT_NE(list->FindById(across), nullptr);
    KVTextRange range;
    EXPECT_TRUE(t.doc.FindBookmarkRange(across, &range));
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    // The mark whose partner stayed outside now stands before the block.
    EXPECT_EQ(Marks(line), u"a[b[cd]ef]");
    ASSERT_NE(list->FindById(inside), nullptr);
    EXPECT_TRUE(list->GoTo(t.doc.m_kivOp.get(), u"inside"));
    // In a[b[cd]ef] the inner opening mark is at 3, c and d at 4 and 5, and the closing mark at 6.
    EXPECT_EQ(caret->m_anchorOffset, 4);
    EXPECT_EQ(caret->m_offset, 6);
    // The redo starts from a line whose outer mark stands before the block, not inside it, and
    // must still end at the same text.
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Marks(line), u"a[f]");
    EXPECT_EQ(list->FindById(inside), nullptr);
    EXPECT_NE(list->FindById(across), nullptr);
}
