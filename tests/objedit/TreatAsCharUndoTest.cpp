// A frame switched between floating and placed as a character, by the view's command or by a
// floating frame dropped into the text, is one undo step: undo gives the saved file of before
// back byte for byte, redo the file of after, in a row of such steps and after edits made
// around the frame were taken back.
#include <string>
#include <utility>
#include <vector>

#include "tests/objedit/PointerEditingTestSupport.h"

#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "editing/DropMarker.h"
#include "undo/KVUndoTreatAsChar.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

namespace {

constexpr UINT kTreatAsCharCommand = 4504;

class TreatAsCharUndo : public PointerEditing {
protected:
    void SetUp() override
    {
        PointerEditing::SetUp();
        StartOver();
    }
    void TearDown() override
    {
        DropMarker() = DropMarkerState{};
        Op().m_selection->RemoveAll(FALSE);
        PointerEditing::TearDown();
    }

    // No frames over the text, none selected.
    void StartOver()
    {
        Op().m_selection->RemoveAll(FALSE);
        RemoveFloatingObjects();
        LayOutAfresh();
    }
    // The text laid out from its first line, as a drop and its undo leave it, and the lines
    // left waiting for layout laid out as the idle view does; the history goes.
    void LayOutAfresh()
    {
        KVLine* last = Doc()->GetFirstTextLine();
        while (KVLine* next = GetNextLineInFlow(last))
            last = next;
        Doc()->RelayoutAfterEdit(Doc()->GetFirstTextLine(), last, edit_kind::kAttributes, 7, &Op());
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            if ((l->m_flags[2] & line_flag::kNeedsLayout) && l->GetNodeCount() > 0)
                Doc()->ReflowParagraphsFrom(l);
        Settle();
        SetSelectTool(Op());
        Undo().Clear();
    }

    // A floating rectangle over the text of page 1, drawn with the tool; the drawing is not
    // part of the history.
    KVFrame* Floating(POINT a = POINT{1500, 1700}, POINT b = POINT{2600, 2500})
    {
        KVFrame* frame = DrawRectangle(a, b);
        EXPECT_NE(frame, nullptr);
        if (frame) {
            EXPECT_FALSE(frame->IsPlacedInText());
        }
        LayOutAfresh();
        return frame;
    }
    // A rectangle placed in the second line of the text after its third character.
    KVFrame* InText()
    {
        KVFrame* frame = Doc()->NewFrame(frame_kind::kRectangle);
        frame->SetRect(RECT{0, 0, 300, 200}, TRUE);
        KVLine* line = GetNextLineInFlow(Doc()->GetFirstTextLine());
        EXPECT_NE(Op().InsertAnchoredObject(line, 3, frame, TRUE, KVFrame::kNoOrder), nullptr);
        LayOutAfresh();
        return frame;
    }

    void SelectOnly(KVFrame* frame)
    {
        Op().m_selection->RemoveAll(FALSE);
        Op().m_selection->AddTail(frame);
    }
    // The view's command "글자처럼 취급/해제" on the frame.
    void ToggleByCommand(KVFrame* frame)
    {
        SelectOnly(frame);
        View()->SendMessage(WM_COMMAND, kTreatAsCharCommand, 0);
        Settle();
    }
    // The floating frame dropped into the text before the character at offset of the line.
    int Drop(KVFrame* frame, KVLine* line, int offset)
    {
        SelectOnly(frame);
        DropMarker().line = line;
        DropMarker().offset = static_cast<WORD>(offset);
        const int result = Op().DropObjectIntoText(nullptr, frame);
        DropMarker() = DropMarkerState{};
        Settle();
        return result;
    }

    // The file keeps the caret's place and attribute: saved with the caret at the start of the
    // text, whatever edit left it elsewhere.
    Streams SavedAtHome(const char* name)
    {
        SetTextTool(Op(), View(), FALSE);
        Caret().SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret, TRUE);
        SetSelectTool(Op());
        return SavedCopy(name);
    }
    // The edit just made is one step under 8362: undo gives `before`, redo the file as the edit
    // left it, and a second undo `before` again.
    void ExpectOneStepThatUndoesAndRedoes(int steps, const Streams& before, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(UndoSteps(), steps + 1);
        ASSERT_EQ(Undo().GetUndoStack().top->code, kUndoTreatAsCharCode);
        const Streams after = SavedCopy("after.mlv");
        ASSERT_TRUE(Undo().Undo(&Op()));
        ExpectSame(before, SavedCopy("undone.mlv"), "after undo");
        ASSERT_TRUE(Undo().Redo(&Op()));
        ExpectSame(after, SavedCopy("redone.mlv"), "after redo");
        ASSERT_TRUE(Undo().Undo(&Op()));
        ExpectSame(before, SavedCopy("undone-again.mlv"), "after a second undo");
    }

    // The line and offset of the frame's anchor node in the body text.
    std::pair<KVLine*, int> NodeOf(const KVFrame* frame)
    {
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->kind == node_kind::kAnchor && l->GetNode(i)->value == frame->m_frameNumber)
                    return {l, i};
        return {nullptr, -1};
    }
    // The first line of the paragraph counted from 0.
    KVLine* ParagraphStart(int n)
    {
        KVLine* line = Doc()->GetFirstTextLine();
        for (int i = 0; i < n && line; line = GetNextLineInFlow(line))
            if (line->IsParagraphEnd())
                ++i;
        return line;
    }
    KVLine* BodyLine(int n)
    {
        KVLine* line = Doc()->GetFirstTextLine();
        for (int i = 0; i < n && line; ++i)
            line = GetNextLineInFlow(line);
        return line;
    }
};

}  // namespace

TEST_F(TreatAsCharUndo, AFloatingFrameMadeACharacterByTheCommandIsOneStep)
{
    KVFrame* frame = Floating();
    ASSERT_NE(frame, nullptr);
    const RECT floating = frame->m_rect;
    const Streams before = SavedCopy("before.mlv");
    const int steps = UndoSteps();
    ToggleByCommand(frame);
    ASSERT_TRUE(frame->IsPlacedInText());
    EXPECT_EQ(frame->m_textMargins.left, 57) << "a frame without margins gets 1 mm";
    ExpectOneStepThatUndoesAndRedoes(steps, before, "made a character");
    EXPECT_FALSE(frame->IsPlacedInText());
    EXPECT_EQ(frame->m_rect.left, floating.left);
    EXPECT_EQ(frame->m_rect.top, floating.top);
    EXPECT_EQ(frame->m_textMargins.left, 0);
    EXPECT_EQ(Op().m_selection->GetHeadObject(), frame) << "the frame stays selected";
}

TEST_F(TreatAsCharUndo, AFrameReleasedByTheCommandIsOneStep)
{
    KVFrame* frame = InText();
    const auto [line, offset] = NodeOf(frame);
    ASSERT_NE(line, nullptr);
    const Streams before = SavedCopy("before.mlv");
    const int steps = UndoSteps();
    ToggleByCommand(frame);
    ASSERT_FALSE(frame->IsPlacedInText());
    ExpectOneStepThatUndoesAndRedoes(steps, before, "released");
    EXPECT_TRUE(frame->IsPlacedInText());
    EXPECT_EQ(NodeOf(frame), std::make_pair(line, offset));
    EXPECT_EQ(Caret().m_mode, caret_mode::kObjects) << "the caret stands before it again";
    EXPECT_EQ(Op().m_selection->GetHeadObject(), frame);
}

// Dropped before, on and after the line of its floating anchor, and on a line further down: the
// anchor node moves from where it floated to the drop place and back.
TEST_F(TreatAsCharUndo, AFloatingFrameDroppedIntoTheTextIsOneStep)
{
    struct DropCase {
        int line;    // body line, counted from 0
        int offset;  // before this character
    };
    for (auto [lineNumber, offset] : std::initializer_list<DropCase>{{0, 0}, {0, 5}, {1, 2}, {3, 4}}) {
        SCOPED_TRACE(testing::Message() << "line " << lineNumber << " offset " << offset);
        KVFrame* frame = Floating();
        ASSERT_NE(frame, nullptr);
        const auto floatedAt = NodeOf(frame);
        ASSERT_NE(floatedAt.first, nullptr) << "a floating frame has its anchor node";
        KVFrameList* list = Doc()->GetAnchoredFrameList();
        const int count = list->GetCount();
        KVLine* line = BodyLine(lineNumber);
        ASSERT_NE(line, nullptr);
        ASSERT_GT(line->GetNodeCount(), offset);
        // What it lands before: the character there, or the one after its own floating node.
        const bool own = line->GetNode(offset)->kind == node_kind::kAnchor &&
                         line->GetNode(offset)->value == frame->m_frameNumber;
        const KVCharNode target = *line->GetNode(own ? offset + 1 : offset);
        const Streams before = SavedCopy("before.mlv");
        const int steps = UndoSteps();
        ASSERT_EQ(Drop(frame, line, offset), 1);
        ASSERT_TRUE(frame->IsPlacedInText());
        const auto [placedLine, placedAt] = NodeOf(frame);
        ASSERT_NE(placedLine, nullptr);
        ASSERT_LT(placedAt + 1, placedLine->GetNodeCount());
        EXPECT_EQ(placedLine->GetNode(placedAt + 1)->value, target.value) << "right before the drop place";
        EXPECT_EQ(list->GetCount(), count);
        ExpectOneStepThatUndoesAndRedoes(steps, before, "dropped");
        EXPECT_FALSE(frame->IsPlacedInText());
        EXPECT_EQ(NodeOf(frame), floatedAt);
        StartOver();
    }
}

// Dropped after a character of a ruby group, the node takes a copy of that character's
// attribute without the grouping, new to the table: undo takes it out of the stored table again
// and redo puts it back.
TEST_F(TreatAsCharUndo, ADropBesideARubyCharacterGivesTheAttributeTableBack)
{
    KVFrame* frame = Floating();
    ASSERT_NE(frame, nullptr);
    KVLine* line = BodyLine(1);
    KVTextAttArray* atts = Doc()->m_textAtts.get();
    KVTextAtt ruby = atts->GetAttOrDefault(line->GetNode(2)->attIndex);
    ruby.textColor = RGB(10, 20, 30);
    ruby.rubyFlags = 0x1 | 0x4 | 0x8;
    line->m_pNodes->ElementAt(2).attIndex = static_cast<WORD>(atts->FindOrAdd(ruby));
    line->MarkForLayout();
    LayOutAfresh();
    const INT_PTR count = atts->GetSize();
    const Streams before = SavedCopy("before.mlv");
    const int steps = UndoSteps();
    ASSERT_EQ(Drop(frame, line, 3), 1);
    EXPECT_EQ(atts->GetSize(), count + 1) << "the node's attribute without the ruby grouping";
    ExpectOneStepThatUndoesAndRedoes(steps, before, "dropped beside a ruby character");
    EXPECT_EQ(atts->GetSize(), count);
}

// One frame dropped into the text, released by the command, made a character again; another
// released. Each is one step; undo walks back through every saved state and redo forward.
TEST_F(TreatAsCharUndo, SeveralStepsInARowUndoAndRedoThroughEveryState)
{
    KVFrame* floating = Floating();
    ASSERT_NE(floating, nullptr);
    KVFrame* inText = InText();
    std::vector<Streams> states{SavedCopy("state-0.mlv")};
    const std::vector<std::pair<KVFrame*, bool>> steps{
        {floating, true}, {floating, false}, {floating, false}, {inText, false}};
    for (const auto& [frame, drop] : steps) {
        if (drop)
            ASSERT_EQ(Drop(frame, BodyLine(1), 6), 1);
        else
            ToggleByCommand(frame);
        states.push_back(SavedCopy(("state-" + std::to_string(states.size()) + ".mlv").c_str()));
    }
    ASSERT_EQ(UndoSteps(), static_cast<int>(steps.size()));
    EXPECT_TRUE(floating->IsPlacedInText());
    EXPECT_FALSE(inText->IsPlacedInText());
    for (size_t i = steps.size(); i > 0; --i) {
        ASSERT_TRUE(Undo().Undo(&Op())) << i;
        ExpectSame(states[i - 1], SavedCopy("undone.mlv"), ("undone to state " + std::to_string(i - 1)).c_str());
    }
    EXPECT_FALSE(Undo().CanUndo());
    for (size_t i = 1; i <= steps.size(); ++i) {
        ASSERT_TRUE(Undo().Redo(&Op())) << i;
        ExpectSame(states[i], SavedCopy("redone.mlv"), ("redone to state " + std::to_string(i)).c_str());
    }
}

// Characters typed before the frame's node and a paragraph typed above it move the node; once
// those edits are undone the frame's own undo still finds its places and gives the file back.
TEST_F(TreatAsCharUndo, UndoAfterTheTextAroundTheFrameChangedAndChangedBack)
{
    for (bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "by the command");
        // Low enough on the page to stand over a later paragraph than the first.
        KVFrame* frame = Floating(POINT{1500, 4500}, POINT{2600, 5300});
        ASSERT_NE(frame, nullptr);
        const Streams before = SavedAtHome("before.mlv");
        if (drop)
            ASSERT_EQ(Drop(frame, ParagraphStart(2), 4), 1);
        else
            ToggleByCommand(frame);
        ASSERT_TRUE(frame->IsPlacedInText());
        const auto [line, offset] = NodeOf(frame);
        ASSERT_NE(line, nullptr);
        KVTextPosInfo was;
        ASSERT_TRUE(was.Set(Doc(), LineHolder(line), line, offset));
        ASSERT_GT(was.paragraphIndex, 0u);
        ASSERT_GT(was.charOffset, 1u);
        // Two characters typed before the node, then a paragraph of its own typed at the start
        // of the text.
        SetTextTool(Op(), View(), FALSE);
        Caret().SetPos(line, offset, caret_mode::kCaret, TRUE);
        Caret().InsertTextRun(u'a', 1, TRUE);
        Caret().InsertTextRun(u'b', 1, TRUE);
        Caret().SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret, TRUE);
        Caret().InsertTextRun(u'c', 1, TRUE);
        Caret().InsertTextRun(13, 1, TRUE);
        Settle();
        const auto [moved, at] = NodeOf(frame);
        KVTextPosInfo now;
        ASSERT_TRUE(now.Set(Doc(), LineHolder(moved), moved, at));
        EXPECT_EQ(now.paragraphIndex, was.paragraphIndex + 1);
        EXPECT_EQ(now.charOffset, was.charOffset + 2);
        ASSERT_GT(UndoSteps(), 1);
        while (UndoSteps() > 1)
            ASSERT_TRUE(Undo().Undo(&Op()));
        ASSERT_EQ(Undo().GetUndoStack().top->code, kUndoTreatAsCharCode);
        const auto [back, backAt] = NodeOf(frame);
        KVTextPosInfo again;
        ASSERT_TRUE(again.Set(Doc(), LineHolder(back), back, backAt));
        EXPECT_EQ(again.paragraphIndex, was.paragraphIndex);
        EXPECT_EQ(again.charOffset, was.charOffset);
        ASSERT_TRUE(Undo().Undo(&Op()));
        ExpectSame(before, SavedAtHome("undone.mlv"), "the switch undone");
        EXPECT_FALSE(frame->IsPlacedInText());
        StartOver();
    }
}

// The frame taken out of the document by another way than the history: the step cannot be
// undone, and the history is then given up by the view.
TEST_F(TreatAsCharUndo, AStepWhoseFrameIsGoneCannotBeUndone)
{
    KVFrame* frame = Floating();
    ASSERT_NE(frame, nullptr);
    ToggleByCommand(frame);
    ASSERT_EQ(Undo().GetUndoStack().top->code, kUndoTreatAsCharCode);
    Op().m_selection->RemoveAll(FALSE);
    ASSERT_NE(NodeOf(frame).first, nullptr);
    frame->DetachFromText();
    Doc()->GetAnchoredFrameList()->UnlinkAndDelete(frame);
    EXPECT_FALSE(Undo().Undo(&Op()));
    EXPECT_TRUE(Undo().CanUndo()) << "the step stays for the view's command to clear";
    Undo().Clear();
    LayOutAfresh();
}
