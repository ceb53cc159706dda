// Typing, deleting and undoing at the caret of a laid-out document whose characters measure by
// a fixed rule, without a window.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "editing/KVCaret.h"
#include "editing/KeyStrokes.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoManager.h"
#include "undo/KVUndoTextRecords.h"

namespace {
using layout_test::Layout;

// A document 4000 twips wide (Latin letters of the default size are 100 twips wide) holding one
// empty paragraph, laid out, with the caret at its start.
struct Typing : ::testing::Test {
    Layout l{4000, 20000};
    KVCaret* caret = nullptr;

    void SetUp() override
    {
        l.AddParagraph(u"");
        l.LayOut();
        caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    }
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            caret->InsertTextRun(c, 1, TRUE);
    }
    std::u16string All() const
    {
        std::u16string all;
        for (const std::u16string& t : l.Texts())
            all += t;
        return all;
    }
    KVUndoManager& Undo() { return *l.doc.GetUndoManager(); }
};

TEST_F(Typing, CharactersGoInAtTheCaretAndTheCaretFollows)
{
    Type(u"abc");
    EXPECT_EQ(All(), u"abc|");
    EXPECT_EQ(caret->m_offset, 3);
    caret->SetPos(l.First(), 1, caret_mode::kCaret);
    Type(u"X");
    EXPECT_EQ(All(), u"aXbc|");
}

TEST_F(Typing, EnterSplitsTheParagraph)
{
    Type(u"ab");
    caret->InsertTextRun(13, 1, TRUE);
    Type(u"cd");
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"ab|", u"cd|"}));
    EXPECT_TRUE(l.First()->IsParagraphEnd());
}

TEST_F(Typing, ARunOfTypingIsOneUndoStepAndUndoRestoresTheText)
{
    Type(u"hello");
    ASSERT_EQ(Undo().GetUndoStack().count, 1);
    ASSERT_TRUE(Undo().Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(All(), u"|");
    ASSERT_TRUE(Undo().Redo(l.doc.m_kivOp.get()));
    EXPECT_EQ(All(), u"hello|");
}

TEST_F(Typing, BackspaceAndDeleteRemoveCharacters)
{
    Type(u"abcd");
    caret->InsertTextRun(8, 1, TRUE);
    EXPECT_EQ(All(), u"abc|");
    caret->SetPos(l.First(), 0, caret_mode::kCaret);
    caret->DeleteChar(TRUE, TRUE);
    EXPECT_EQ(All(), u"bc|");
}
}  // namespace
