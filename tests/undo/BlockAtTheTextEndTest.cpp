// The paragraph end that ends the text stays when a block reaching it is deleted or typed over:
// an undone format change that took the paragraph end along selects its range again with the
// block ending before that end, and a block that reaches behind it anyway leaves it in place.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoTextRecords.h"

using layout_test::Layout;

namespace {

// The text of every line, paragraph ends as '|'.
std::u16string AllText(const Layout& t)
{
    std::u16string all;
    for (const std::u16string& line : t.Texts())
        all += line;
    return all;
}

TEST(BlockAtTheTextEnd, AnUndoneFormatChangeSelectsItsRangeUpToTheParagraphEndNotPastIt)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    // A spacing change at the caret changes the whole paragraph's characters, its end with them.
    KVUndoManager* undo = t.doc.GetUndoManager();
    KVUndoAttrChange* record = CreateAttrChangeUndo(undo, &t.doc, line, line, 1, line->GetNodeCount());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(undo->Push(undo_code::kCharAttr, record), 1);
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    KVCaret* caret = t.doc.GetCaret();
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret->m_line, line);
    EXPECT_EQ(caret->m_offset, line->GetNodeCount() - 1) << "the block ends before the text's paragraph end";
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    t.LayOut();
    EXPECT_EQ(AllText(t), u"a|");
}

TEST(BlockAtTheTextEnd, ABlockReachingBehindTheLastParagraphEndLeavesItInPlace)
{
    struct Case {
        int from;  // the block's start on the line; it ends behind the paragraph end
        const char16_t* left;
    };
    for (const Case c : {Case{1, u"a|"}, Case{0, u"|"}, Case{4, u"abcd|"}}) {
        Layout t(9000, 12000);
        KVLine* line = t.AddParagraph(u"abcd");
        t.LayOut();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetAnchor(line, c.from);
        caret->SetPos(line, line->GetNodeCount(), caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(TRUE)) << c.from;
        t.LayOut();
        EXPECT_EQ(AllText(t), c.left) << c.from;
        EXPECT_LT(caret->m_offset, caret->m_line->GetNodeCount()) << c.from;
    }
}

}  // namespace
