// A line break typed in a table cell, with characters round it, makes the cell's text a line
// longer, and its row grows when the text no longer fits. Undone to the start, the row is as
// tall as it was before the typing: a row taller than its text (a drawn table's rows are as tall
// as the drag made them) neither keeps the grown height nor shrinks to its text. The random-use
// run, undone to the start, saved a drawn table's first row shorter, the table's top lower and
// its anchor line less high.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using tables_test::TableBlock;

// What is typed at the start of the cell's text: characters in turn, 0 moving the caret one
// place on, which ends the run of typing that one undo record holds, as an arrow key does.
struct TypingCase {
    const char* what;
    std::u16string keys;
};

void Type(KVCaret* caret, const std::u16string& keys, const std::string& what)
{
    for (char16_t key : keys) {
        if (key == 0)
            caret->SetPos(caret->m_line, caret->m_offset + 1, caret_mode::kCaret);
        else
            ASSERT_EQ(caret->InsertChar(key, 0, 0, TRUE, 0), 1) << what;
    }
}

void UndoAll(KVUndoManager* undo, KVKivOp* op, const std::string& what)
{
    for (int i = 0; undo->CanUndo() && i < 20; ++i)
        ASSERT_EQ(undo->Undo(op), 1) << what;
    EXPECT_FALSE(undo->CanUndo()) << what;
}

void RedoAll(KVUndoManager* undo, KVKivOp* op, const std::string& what)
{
    for (int i = 0; undo->CanRedo() && i < 20; ++i)
        ASSERT_EQ(undo->Redo(op), 1) << what;
    EXPECT_FALSE(undo->CanRedo()) << what;
}

TEST(UndoneLineBreakInACell, GivesTheRowTheHeightItHadBeforeTheTyping)
{
    const TypingCase cases[] = {
        {"a line break and three characters", u"\x0bwxy"},
        {"a line break and a character, more after a caret move", std::u16string(u"\x0bw\0xy", 5)},
        {"characters, then a line break and a character", u"wx\x0by"},
    };
    // The cell's one line of text needs 320: rows taller than that by more than the second line
    // needs, by less, and just as tall.
    for (LONG rowHeight : {900, 500, 320}) {
        for (const TypingCase& c : cases) {
            const std::string what = std::string(c.what) + ", a row " + std::to_string(rowHeight) + " high";
            TableBlock t(2, 2, rowHeight);
            KVFrame* cell = t.Cell(0, 0)->m_pFrame;
            // The cell's text laid out, as it is once the view has shown it.
            t.doc.ReflowFrame(cell);
            const LONG before = cell->GetHeight();
            ASSERT_EQ(before, rowHeight) << what;
            const RECT tableBefore = t.table->m_rect;
            ASSERT_NE(t.table->m_pAnchorLine, nullptr) << what;
            const LONG anchorHeight = t.table->m_pAnchorLine->m_height;
            KVUndoManager* undo = t.doc.GetUndoManager();
            undo->Clear();
            t.doc.GetCaret()->SetPos(cell->GetFirstLine(), 0, caret_mode::kCaret);
            Type(t.doc.GetCaret(), c.keys, what);
            const LONG typed = cell->GetHeight();
            EXPECT_GE(typed, before) << what;

            UndoAll(undo, &t.op, what);
            EXPECT_EQ(cell->GetHeight(), before) << what;
            EXPECT_TRUE(t.table->m_rect == tableBefore)
                << what << ": top " << tableBefore.top << " now " << t.table->m_rect.top << ", bottom "
                << tableBefore.bottom << " now " << t.table->m_rect.bottom;
            EXPECT_EQ(t.table->m_pAnchorLine->m_height, anchorHeight) << what;

            // Redone, the row grows as the typing made it; undone again, it is back.
            RedoAll(undo, &t.op, what);
            EXPECT_EQ(cell->GetHeight(), typed) << what << ": redone";
            UndoAll(undo, &t.op, what);
            EXPECT_EQ(cell->GetHeight(), before) << what << ": undone again";
            EXPECT_TRUE(t.table->m_rect == tableBefore) << what << ": undone again";
        }
    }
}

}  // namespace
