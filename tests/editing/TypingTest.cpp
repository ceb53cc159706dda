// Typing, deleting and undoing at the caret of a laid-out document whose characters measure by
// a fixed rule, without a window.
#include <gtest/gtest.h>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "editing/KeyStrokes.h"
#include "platform/ui/Controls.h"
#include "tests/layout/LayoutFixture.h"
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

namespace {
TEST_F(Typing, ASpaceAtTheStartOfASoftWrappedLineGoesUpAtTheEndOfTheLineAbove)
{
    // Words of nine letters and a space: four to a line of 4000 twips.
    std::u16string text;
    for (int i = 0; i < 6; ++i)
        text += std::u16string(9, static_cast<char16_t>(u'a' + i)) + u' ';
    Type(text);
    ASSERT_GE(l.Texts().size(), 2u);
    KVLine* second = GetNextLineInFlow(l.First());
    ASSERT_EQ(second->GetNode(0)->Code(), u'e');
    caret->SetPos(second, 0, caret_mode::kCaret, TRUE);
    Type(u" ");
    const std::u16string first = l.Texts()[0];
    EXPECT_EQ(first.substr(first.size() - 2), u"  ") << "the space joined the line above";
    EXPECT_EQ(l.Texts()[1][0], u'e');
}

TEST_F(Typing, EnterOnAnEmptyNumberedItemTakesTheNumberAway)
{
    KVLine* line = l.First();
    line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, node_flag::kGenerated, 0, u'1'});
    line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kText, node_flag::kGenerated, 0, u'.'});
    line->m_bulletIndex = 1;
    l.LayOut();
    caret->SetPos(l.First(), 2, caret_mode::kCaret, TRUE);
    g_keyInputRunning = 1;
    caret->InsertTextRun(13, 1, TRUE);
    g_keyInputRunning = 0;
    EXPECT_EQ(All(), u"|") << "no new paragraph, no number";
    EXPECT_EQ(l.First()->m_bulletIndex, 0);
}

TEST_F(Typing, DeleteBeforeAnAnchoredObjectSelectsItAndASecondDeleteRemovesItForUndo)
{
    KVFrame* object = l.doc.NewFrame(frame_kind::kRectangle);
    object->m_rect = RECT{0, 0, 500, 500};
    object->m_flags[1] = 1;  // placed as a character
    object->SetPage(l.Page(1), 0);
    l.doc.GetAnchoredFrameList()->AddTail(object);
    Type(u"ab");
    KVLine* line = l.First();
    line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, object->m_frameNumber});
    line->m_flags[0] |= line_flag::kHasAnchors;
    l.LayOut();
    caret->SetPos(l.First(), 1, caret_mode::kCaret, TRUE);
    const int beeps = GetMessageBeepCount();
    EXPECT_FALSE(caret->DeleteChar(TRUE, TRUE));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock) << "the object is selected";
    EXPECT_TRUE(caret->DeleteChar(TRUE, TRUE));
    EXPECT_EQ(All(), u"ab|");
    ASSERT_NE(Undo().GetUndoStack().top, nullptr);
    EXPECT_EQ(Undo().GetUndoStack().top->code, undo_code::kDeleteBlock);
    ASSERT_TRUE(Undo().Undo(l.doc.m_kivOp.get()));
    EXPECT_EQ(l.First()->GetNode(1)->kind, node_kind::kAnchor);
}
}  // namespace

namespace {
TEST_F(Typing, KeysMoveTheCaretAndExtendTheBlockInDocumentOrder)
{
    // Two lines of one paragraph, then a second paragraph.
    Type(u"aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeee\rfg");
    KVLine* first = l.First();
    KVLine* second = GetNextLineInFlow(first);
    KVLine* third = GetNextLineInFlow(second);
    ASSERT_NE(third, nullptr);
    struct Step {
        UINT key;
        KVLine* line;
        int offset;
    };
    caret->SetPos(first, 3, caret_mode::kCaret, TRUE);
    CaretGoalColumn() = -1;
    const Step steps[] = {
        {39, first, 4},                          // Right
        {37, first, 3},                          // Left
        {40, second, 3},                         // Down keeps the column
        {40, third, 2},                          // ... down to a shorter line: its end
        {38, second, 3},                         // Up takes the goal column back
        {36, second, 0},                         // Home
        {35, second, second->GetNodeCount() - 1},  // End: before the paragraph mark
        {39, third, 0},                          // Right over the paragraph end
    };
    for (const Step& s : steps) {
        caret->OnKeyDown(s.key, 1);
        EXPECT_EQ(caret->m_line, s.line) << s.key;
        EXPECT_EQ(caret->m_offset, s.offset) << s.key;
    }
    // Extending backwards past the start keeps anchor before caret.
    caret->SetPos(second, 2, caret_mode::kCaret, TRUE);
    l.doc.m_kivOp->m_extendSelection = 1;
    caret->OnKeyDown(39, 1);
    caret->OnKeyDown(38, 1);
    l.doc.m_kivOp->m_extendSelection = 0;
    ASSERT_EQ(caret->m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret->m_anchorLine, first);
    EXPECT_EQ(caret->m_line, second);
    EXPECT_EQ(caret->m_offset, 2) << "the anchor moved to the block's first end, the caret stays at its last";
}
}  // namespace

namespace {
// Keys after an undo start a step of their own: the steps left to redo were recorded on the text
// before the undo, and the new keys, taken into an older step, left them to be redone on text
// that had changed (a redone run of typing then went in past the document's last paragraph end).
TEST_F(Typing, KeysAfterAnUndoAreANewStepAndLeaveNothingToRedo)
{
    struct Case {
        const char* name;
        char16_t undoneKey;   // typed after the first key and undone
        char16_t keyAfter;    // what goes on from the first key once the undo is done
        const char16_t* textAfter;
    };
    for (auto [name, undoneKey, keyAfter, textAfter] : std::initializer_list<Case>{
             {"Backspace again", u'q', 8, u"x|"},
             {"typing again", 8, u'c', u"xyzc|"},
         }) {
        Layout d{4000, 20000};
        d.AddParagraph(u"");
        d.LayOut();
        KVCaret* c = d.doc.GetCaret();
        c->m_context = d.doc.m_kivOp.get();
        c->SetPos(d.First(), 0, caret_mode::kCaret, TRUE);
        for (char16_t ch : std::u16string(u"xyz"))
            c->InsertTextRun(ch, 1, TRUE);
        KVUndoManager& undo = *d.doc.GetUndoManager();
        // The first step: Backspace (the z) or the typing of xyz itself.
        if (keyAfter == 8)
            c->InsertTextRun(8, 1, TRUE);
        c->InsertTextRun(undoneKey, 1, TRUE);
        ASSERT_TRUE(undo.Undo(d.doc.m_kivOp.get())) << name;
        ASSERT_TRUE(undo.CanRedo()) << name;
        const int steps = undo.GetUndoStack().count;
        c->InsertTextRun(keyAfter, 1, TRUE);
        auto all = [&] {
            std::u16string text;
            for (const std::u16string& t : d.Texts())
                text += t;
            return text;
        };
        EXPECT_EQ(all(), textAfter) << name;
        EXPECT_FALSE(undo.CanRedo()) << name;
        EXPECT_EQ(undo.GetUndoStack().count, steps + 1) << name;
        // The new key alone is taken back first.
        ASSERT_TRUE(undo.Undo(d.doc.m_kivOp.get())) << name;
        EXPECT_EQ(all(), keyAfter == 8 ? u"xy|" : u"xyz|") << name;
    }
}
}  // namespace
