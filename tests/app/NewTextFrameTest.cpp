// A new text frame goes in at the caret. Switching to the master pages hides the caret and leaves
// it nowhere, though it still names the body line it stood on: a text frame made then was
// anchored in that body line and listed with the master pages' frames, where neither page set
// finds it, and its undo left it in place and gave its number back to the frame counter.
#include <gtest/gtest.h>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kMasterPages = 4244;
constexpr UINT kNewTextFrame = 4521;
constexpr UINT kTextTool = 5002;
constexpr UINT kUndo = 57643, kRedo = 57644;

class NewTextFrame : public OnANewDocument {
protected:
    INT_PTR BodyFrames() { return Doc()->m_bodyFrames ? Doc()->m_bodyFrames->GetCount() : 0; }
    INT_PTR MasterFrames() { return Doc()->m_masterFrames ? Doc()->m_masterFrames->GetCount() : 0; }
};

TEST_F(NewTextFrame, IsMadeAtACaretInTheTextAndTakenByItsUndo)
{
    const DWORD counter = Doc()->m_frameCounter;
    const INT_PTR frames = BodyFrames();
    Command(kNewTextFrame);
    ASSERT_EQ(BodyFrames(), frames + 1);
    EXPECT_EQ(Doc()->m_frameCounter, counter + 1);
    Command(kUndo);
    EXPECT_EQ(BodyFrames(), frames);
    EXPECT_EQ(Doc()->m_frameCounter, counter);
}

// The new frame starts as small as a character and grows with what is typed into it: its text
// was left unlaid, so typed characters went in but the frame kept its first size and showed none.
TEST_F(NewTextFrame, GrowsWithTheTextTypedIntoIt)
{
    Command(kNewTextFrame);
    KVLine* text = Caret()->m_line;
    KVFrame* frame = text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_kind, frame_kind::kTextFrame);
    EXPECT_NE(text->m_position, KVLine::kUnplaced);
    const LONG width = frame->m_rect.right - frame->m_rect.left;
    TypeLatin("abcdefgh");
    EXPECT_EQ(frame->GetFirstLine()->GetNodeCount(), 9);
    EXPECT_NE(frame->GetFirstLine()->m_position, KVLine::kUnplaced);
    EXPECT_GT(frame->m_rect.right - frame->m_rect.left, width);
}

// The text tool shows the caret again where it stood, which on the master pages was the body line
// of the page set not shown: it stays nowhere there (random use, seed 7812).
TEST_F(NewTextFrame, IsNotMadeWhenTheMasterPagesLeftTheCaretNowhere)
{
    for (const bool textToolChosen : {false, true}) {
        SCOPED_TRACE(textToolChosen ? "the text tool chosen on the master pages" : "straight after the switch");
        Command(kMasterPages);
        ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kEditingMaster);
        if (textToolChosen)
            Command(kTextTool);
        ASSERT_EQ(Caret()->m_mode, caret_mode::kNone);
        ASSERT_NE(Caret()->m_line, nullptr);
        const DWORD counter = Doc()->m_frameCounter;
        const INT_PTR bodyFrames = BodyFrames(), masterFrames = MasterFrames();
        Command(kNewTextFrame);
        EXPECT_EQ(Doc()->m_frameCounter, counter);
        EXPECT_EQ(BodyFrames(), bodyFrames);
        EXPECT_EQ(MasterFrames(), masterFrames);
        Command(kMasterPages);
    }
}

// Objects selected by a drag leave the caret where it stood, on the paragraph end too: the frame,
// made after the caret's object, went in after the paragraph end and began a line past the end
// of the text, which stayed, empty, after the frame's undo and took what was typed next, which
// the saved file does not hold (random use, seed 7402).
TEST_F(NewTextFrame, MadeWhileObjectsAreSelectedGoesInBeforeTheParagraphEnd)
{
    KVLine* line = Caret()->m_line;
    ASSERT_NE(line, nullptr);
    const int end = line->GetNodeCount() - 1;
    ASSERT_TRUE(line->GetNode(end)->IsLineFeed());
    Caret()->SetPos(line, end, caret_mode::kObjects);
    Command(kNewTextFrame);
    KVFrame* frame = Doc()->m_bodyFrames ? Doc()->m_bodyFrames->GetTail() : nullptr;
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_pAnchorLine, line);
    EXPECT_EQ(frame->m_anchorIndex, end);
    EXPECT_TRUE(line->GetLastNode()->IsLineFeed()) << "the paragraph still ends the line";
    EXPECT_EQ(line->m_pOwner->GetNext(line), nullptr) << "no line after the end of the text";
}

// A redone step shows one of the two: the frame it put back selected with no caret, or the caret
// in the text it typed again with nothing selected. After the redone frame a caret was drawn in
// it beside its selection marks, and after the text typed into it was redone the marks stayed.
TEST_F(NewTextFrame, ItsRedoAndTheRedoOfItsTextShowEitherTheSelectionOrTheCaret)
{
    Command(kNewTextFrame);
    KVLine* text = Caret()->m_line;
    KVFrame* frame = text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
    ASSERT_NE(frame, nullptr);
    TypeLatin("abc");
    Command(kUndo);
    Command(kUndo);
    ASSERT_FALSE(Doc()->FindFrameById(frame->m_frameNumber));

    Command(kRedo);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kObjects);
    EXPECT_EQ(Op()->m_selection->GetCount(), 1);
    EXPECT_FALSE(Caret()->m_systemCaretShown) << "no caret beside the selected frame";

    Command(kRedo);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
    EXPECT_EQ(Op()->m_selection->GetCount(), 0) << "the frame is no longer selected";
    EXPECT_TRUE(Caret()->m_systemCaretShown);
    ASSERT_NE(Caret()->m_line, nullptr);
    EXPECT_EQ(Caret()->m_line->m_pOwner->m_pOwnerFrame, frame);
}
}  // namespace
