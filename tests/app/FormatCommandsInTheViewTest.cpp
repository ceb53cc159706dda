// Format commands as a user gives them: a command id sent to the view reaches its handler
// through the command map, changes the selected text as one undo step, and the update handlers
// show the state.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/ui/Ime.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Sends command ids to the view of a new document holding "bold text" and compares text
// attributes, tool state and undo count before and after. Check and Enabled send the same ids down
// the command route as update requests, so they report what a menu would show at that moment.
// SelectFirst gives the commands a block to work on, and 57643 and 57644 undo and redo them. The
// document flags and view fields that tests set by hand are set back before they end.
class FormatCommandsInTheView : public OnANewDocument {
protected:
    FormatCommandsInTheView() : OnANewDocument(u"bold text") {}
    void SelectFirst(int count)
    {
        // The caret goes to the start before the anchor is set, then moves on in block mode. A
        // count of 4 covers offsets 0 to 3, the word "bold", and leaves the space at 4 outside.
        KVLine* line = P().Doc()->GetFirstTextLine();
        Caret()->SetPos(line, 0, caret_mode::kCaret);
        Caret()->SetAnchor(line, 0);
        Caret()->SetPos(line, count, caret_mode::kBlock);
    }
    WORD ShapeAt(int offset)
    {
        // The line is fetched anew on each call, so no line pointer has to outlive a command that
        // changes the text.
        KVLine* line = P().Doc()->GetFirstTextLine();
        return P().Doc()->m_textAtts->GetAttOrDefault(line->GetNode(offset)->attIndex).shape;
    }
    int Check(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        // Gives 1 or 0 as the handler set it, and -1 when no handler set a check, so expecting 0
        // also proves that one answered.
        return ui.m_check.value_or(-1);
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        // An untouched state counts as enabled: FALSE proves that a handler disabled the command,
        // TRUE only that none did.
        return ui.m_enabled.value_or(TRUE);
    }
};

TEST_F(FormatCommandsInTheView, BoldTogglesTheBlockAsOneUndoStep)
{
    SelectFirst(4);
    // Undo steps are compared with this count rather than with a fixed number, so steps already on
    // the stack do not matter.
    const int steps = P().Doc()->GetUndoManager()->GetUndoStack().count;
    Command(4202);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ShapeAt(i) & 0x8000) << i;
    EXPECT_FALSE(ShapeAt(4) & 0x8000);
    EXPECT_EQ(Check(4202), 1);
    EXPECT_EQ(Check(4201), 0);
    EXPECT_EQ(P().Doc()->GetUndoManager()->GetUndoStack().count, steps + 1);
    Command(57643);
    EXPECT_FALSE(ShapeAt(0) & 0x8000);
    // After the undo the block is plain again, so the first command below turns bold on and the
    // second finds it on and clears it.
    SelectFirst(4);
    Command(4202);
    Command(4202);
    EXPECT_FALSE(ShapeAt(0) & 0x8000) << "the second bold command turns bold off again";
}

TEST_F(FormatCommandsInTheView, HangingIndentPutsTheFollowingLinesUnderTheCaretAsOneUndoStep)
{
    CKivDoc* doc = P().Doc();
    KVLine* line = doc->GetFirstTextLine();
    // Offset 5 is the "t" that starts the second word, so its x is the width of "bold ".
    Caret()->SetPos(line, 5, caret_mode::kCaret);
    const LONG x = doc->GetCharX(line, 5);
    // With x at 0 both indent checks would hold even if the command did nothing.
    ASSERT_GT(x, 0);
    const int steps = doc->GetUndoManager()->GetUndoStack().count;
    Command(7100);
    const KVParaAtt& att = doc->m_paraAtts->GetAt(doc->GetFirstTextLine()->m_paraAtt);
    // The first indent counts from the left one: were x 600, the lines after the first would start
    // at 600 and the first at 600 - 600 = 0.
    EXPECT_EQ(att.leftIndent, x);
    EXPECT_EQ(att.firstIndent, -x) << "the first line stays where it was";
    EXPECT_EQ(doc->GetUndoManager()->GetUndoStack().count, steps + 1);
    Command(57643);
    EXPECT_EQ(doc->m_paraAtts->GetAt(doc->GetFirstTextLine()->m_paraAtt).leftIndent, 0);
}

TEST_F(FormatCommandsInTheView, VerticalTextFormsMarkTheBlockAndShowTheirState)
{
    auto form = [&](int offset) {
        KVLine* line = P().Doc()->GetFirstTextLine();
        return P().Doc()->m_textAtts->GetAttOrDefault(line->GetNode(offset)->attIndex).dateOption17;
    };
    SelectFirst(4);
    // Before any command 4336 is the checked form; the gather command must move the check to 4335,
    // not add a second one.
    EXPECT_EQ(Check(4336), 1);
    Command(4335);  // gather
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(form(i) & 0x40) << i;
    EXPECT_FALSE(form(4) & 0x40);
    EXPECT_EQ(Check(4335), 1);
    EXPECT_EQ(Check(4336), 0);
    Command(57643);
    EXPECT_FALSE(form(0) & 0x40) << "one undo step takes it back";
    // Set and cleared by mask, so the document's other flags stay as they were.
    P().Doc()->m_flags |= kivdoc_flags::kReadOnly;
    EXPECT_FALSE(Enabled(4337));
    P().Doc()->m_flags &= ~kivdoc_flags::kReadOnly;
}

TEST_F(FormatCommandsInTheView, InputModeCommandsSetTheJapaneseConversionModeAndTheStateFollows)
{
    CKivView* view = View();
    Command(8873);
    EXPECT_EQ(view->m_imeSelectedMode, 2);
    EXPECT_EQ(view->m_imeForcedChange, 1) << "a Korean input method only keeps the choice";
    // Cleared so that the 1 left by the first command is not taken for a result of the Japanese
    // part.
    view->m_imeForcedChange = 0;

    const LONG kind = view->m_imeInputKind;
    view->m_imeInputKind = 2;  // Japanese
    view->m_imeModeKind = 2;
    view->m_imeModeLanguage = view->m_imeLanguage;
    Command(8872);  // full-width katakana
    // A context that was got must be released again, which is done before the checks that follow.
    HIMC context = ImmGetContext(view->m_hWnd);
    ASSERT_NE(context, nullptr);
    DWORD conversion = 0;
    ImmGetConversionStatus(context, &conversion, nullptr);
    ImmReleaseContext(view->m_hWnd, context);
    EXPECT_EQ(conversion, 0xBu);
    // The notification comes through the message loop, so the loop has to run before the view's
    // mode state can be checked.
    EXPECT_TRUE(RunUntil([&] { return view->m_imeForcedChange == 0; }, 2000)) << "the notification arrives";
    EXPECT_EQ(view->m_imeModeState, 1);
    view->m_imeInputKind = kind;
}

TEST_F(FormatCommandsInTheView, EscapeEndsTheBlockThenTheDrawingTool)
{
    SelectFirst(4);
    // Set by hand so that a single Escape has both a block and a pending drag to end.
    View()->GetKivOp()->m_pendingDrag = 1;
    Command(32768);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
    EXPECT_EQ(View()->GetKivOp()->m_pendingDrag, 0);
    EXPECT_EQ(View()->GetKivOp()->m_tool, 1) << "the text tool stays";
    Command(5015);  // the line tool
    Command(32768);
    EXPECT_EQ(View()->GetKivOp()->m_tool, 0) << "a drawing tool goes back to the select tool";
    // Goes back to the text tool, the one in use when the test began.
    Command(5002);
}

TEST_F(FormatCommandsInTheView, DrawingToolCommandsKeepTheToolAndTheLastShapeCommandToggles)
{
    Command(5015);
    // Given twice to show that a tool's own command does not toggle: the tool stays 3.
    Command(5015);
    EXPECT_EQ(View()->GetKivOp()->m_tool, 3);
    EXPECT_EQ(Check(5015), 1);
    Command(5003);  // locks the last drawing tool
    EXPECT_EQ(View()->GetKivOp()->m_tool, 3);
    // The same command with the same tool 3 now has another result, so the lock decides and not
    // the tool alone.
    Command(5003);  // a locked drawing tool: back to the select tool
    EXPECT_EQ(View()->GetKivOp()->m_tool, 0);
    Command(5002);
    EXPECT_EQ(View()->GetKivOp()->m_tool, 1);
}

TEST_F(FormatCommandsInTheView, AlignmentCommandsAndTheDispatcherShareTheAlignment)
{
    Command(5128);
    EXPECT_EQ(Check(5128), 1);
    EXPECT_EQ(Check(5126), 0);
    Command(5130);  // distributed, reached only through the dispatcher
    // The check has to leave 5128 although the two commands arrive by different ways, which holds
    // only if both write one alignment.
    EXPECT_EQ(Check(5130), 1);
    EXPECT_EQ(Check(5128), 0);
}

TEST_F(FormatCommandsInTheView, AReadOnlyDocumentDisablesEditingButNotCaretMoves)
{
    P().Doc()->m_flags |= kivdoc_flags::kReadOnly;
    EXPECT_FALSE(Enabled(5015));
    EXPECT_FALSE(Enabled(5126));
    EXPECT_FALSE(Enabled(5109));
    EXPECT_FALSE(Enabled(4202));
    // These two are the caret moves; they must stay enabled under the flag that disables the four
    // commands above.
    EXPECT_TRUE(Enabled(5100));
    EXPECT_TRUE(Enabled(5118));
    P().Doc()->m_flags &= ~kivdoc_flags::kReadOnly;
}

TEST_F(FormatCommandsInTheView, TheLineSpacingPresetsCheckTheCurrentSpacing)
{
    Command(4313);  // 120 %
    EXPECT_EQ(Check(4313), 1);
    EXPECT_EQ(Check(4312), 0);
    Command(8007);
    // The check follows the spacing in force, not the last preset chosen: 120 + 5 = 125 no longer
    // matches 120.
    EXPECT_EQ(Check(4313), 0) << "one step larger is 125 %";
}
TEST_F(FormatCommandsInTheView, VerticalWritingOfTheBodyIsOneUndoStep)
{
    KVKivOp* op = View()->GetKivOp();
    ASSERT_EQ(op->IsVerticalWriting(), 0);
    const int steps = P().Doc()->GetUndoManager()->GetUndoStack().count;
    // Queued before the command, because the question comes up while the command is still running.
    P().boxes.Answer(IDOK);  // the question before the body text turns
    Command(4334);
    EXPECT_EQ(op->IsVerticalWriting(), 1);
    EXPECT_EQ(P().Doc()->GetUndoManager()->GetUndoStack().count, steps + 1);
    Command(57643);
    EXPECT_EQ(op->IsVerticalWriting(), 0);
    Command(57644);
    EXPECT_EQ(op->IsVerticalWriting(), 1);
}

TEST_F(FormatCommandsInTheView, CaseCommandsConvertTheWordAtTheCaret)
{
    // No block is set and the caret stands inside "bold", so the command has to find both ends of
    // the word itself.
    Caret()->SetPos(P().Doc()->GetFirstTextLine(), 1, caret_mode::kCaret);
    EXPECT_TRUE(Enabled(4105));
    Command(4105);
    KVLine* line = P().Doc()->GetFirstTextLine();
    std::u16string text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
    // "bold text" has 9 characters; the cut leaves out whatever nodes the line holds after them.
    // The second word must stay in small letters.
    EXPECT_EQ(text.substr(0, 9), u"BOLD text");
    EXPECT_TRUE(P().Doc()->IsModified());
}
}  // namespace
