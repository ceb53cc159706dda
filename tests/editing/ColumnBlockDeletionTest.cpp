// A column block deleted, and typed over: the caret is left at the block's first end, which
// follows the characters the column took out of its line.
#include <gtest/gtest.h>

#include "docmodel/ActiveDocument.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

struct ColumnBlockCase {
    int anchorOffset;  // in the first line; the caret stands in the second at offset 3
    int caretAfter;
    std::vector<std::u16string> typed;  // the lines once 'x' is typed over the block
};

// The column of the second and third characters of two lines; the block's first end anywhere on
// its line, as a Shift+press in the strip left of the text leaves it.
TEST(ColumnBlockDeletion, TheCaretFollowsTheCharactersTheColumnTookOutOfTheFirstLine)
{
    for (const auto& [anchorOffset, caretAfter, typed] : std::initializer_list<ColumnBlockCase>{
             {0, 0, {u"xad|", u"eh|"}},
             {1, 1, {u"axd|", u"eh|"}},
             {2, 1, {u"axd|", u"eh|"}},
             {3, 1, {u"axd|", u"eh|"}},
             {4, 2, {u"adx|", u"eh|"}}}) {
        Layout l{20000, 40000};
        for (const char16_t* text : {u"abcd", u"efgh"})
            l.AddParagraph(text);
        l.LayOut();
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        KVLine* one = l.First();
        KVLine* two = GetNextLineInFlow(one);
        caret->SetPos(two, 3, caret_mode::kBlock);
        caret->SetAnchor(one, anchorOffset);
        caret->m_columnBlock = 1;
        caret->m_columnX1 = l.doc.GetCharX(one, 1);
        caret->m_columnX2 = l.doc.GetCharX(one, 3);
        ASSERT_EQ(caret->DeleteBlock(TRUE), 1) << anchorOffset;
        EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"ad|", u"eh|"})) << anchorOffset;
        EXPECT_EQ(caret->m_line, l.First()) << anchorOffset;
        EXPECT_EQ(caret->m_offset, caretAfter) << anchorOffset;
        EXPECT_EQ(caret->m_mode, caret_mode::kCaret) << anchorOffset;
        ASSERT_EQ(caret->InsertChar('x', 0, 0, TRUE, 0), 1) << anchorOffset;
        EXPECT_EQ(l.Texts(), typed) << anchorOffset;
    }
}

// The random-use run's case: one line of two syllables, the block from the first syllable's end
// to the line's start; the caret stood past the line's feed and the typed character made a
// paragraph without one, which the saved file's text left out.
TEST(ColumnBlockDeletion, TypingOverAColumnReachingTheLinesStartKeepsTheFeedLast)
{
    Layout l{20000, 40000};
    l.AddParagraph(u"가각");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    KVLine* line = l.First();
    caret->SetPos(line, 2, caret_mode::kBlock);
    caret->SetAnchor(line, 1);
    caret->m_columnBlock = 1;
    caret->m_columnX1 = l.doc.GetCharX(line, 2);
    caret->m_columnX2 = -12;
    ASSERT_EQ(caret->InsertChar('t', 0, 0, TRUE, 0), 1);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"t|"}));
}

}  // namespace

// A caret placed where a column block stood (undo places one) is no column block, whatever the
// block left behind: its old anchor names no line any more once the layout removes an emptied
// line, and typing there read it (found by the random-use run: a page break typed after an undo
// read the freed anchor line).
TEST(ColumnBlockDeletion, ACaretLeftFromAColumnBlockDoesNotReadItsOldAnchor)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"abcd");
    KVLine* second = t.AddParagraph(u"efgh");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetAnchor(first, 1);
    caret->SetPos(second, 3, caret_mode::kBlock);
    caret->m_columnBlock = 1;
    caret->SetPos(second, 0, caret_mode::kCaret);
    first->m_pNodes->RemoveAll();
    ASSERT_TRUE(RemoveEmptyLine(first, caret, FALSE));
    EXPECT_TRUE(caret->IsColumnBlockBalanced());
    EXPECT_TRUE(caret->CanEditHere(FALSE));
}
