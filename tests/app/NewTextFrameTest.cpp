// A new text frame goes in at the caret. Switching to the master pages hides the caret and leaves
// it nowhere, though it still names the body line it stood on: a text frame made then was
// anchored in that body line and listed with the master pages' frames, where neither page set
// finds it, and its undo left it in place and gave its number back to the frame counter.
#include <gtest/gtest.h>

#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kMasterPages = 4244;
constexpr UINT kNewTextFrame = 4521;
constexpr UINT kUndo = 57643;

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

TEST_F(NewTextFrame, IsNotMadeWhenTheMasterPagesLeftTheCaretNowhere)
{
    Command(kMasterPages);
    ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kEditingMaster);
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

}  // namespace
