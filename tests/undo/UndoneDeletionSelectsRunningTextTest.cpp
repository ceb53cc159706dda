// An undone deletion selects the text it put back as running text, whatever block the caret held
// before: a column block left over from an Alt-drag made the next typing over the restored text
// delete the column's span instead, in a note area the note's number mark with it.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

std::u16string AllText(const Layout& t)
{
    std::u16string all;
    for (const std::u16string& line : t.Texts())
        all += line;
    return all;
}

TEST(UndoneDeletionSelectsRunningText, TypingOverTheRestoredTextReplacesJustThatText)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetAnchor(line, 1);
    caret->SetPos(line, 3, caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    t.LayOut();
    ASSERT_EQ(AllText(t), u"ad|");

    // A column block over the whole line, as an Alt-drag makes it.
    line = t.doc.GetCaret()->m_line;
    caret->SetAnchor(line, 0);
    caret->SetPos(line, 1, caret_mode::kBlock);
    caret->m_columnBlock = 1;
    caret->m_columnX1 = 0;
    caret->m_columnX2 = 8000;

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    ASSERT_EQ(AllText(t), u"abcd|");
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret->m_columnBlock, 0);

    ASSERT_NE(caret->InsertChar(u'x', 0, 0, TRUE, 4), 0);
    t.LayOut();
    EXPECT_EQ(AllText(t), u"axd|");
}

}  // namespace
