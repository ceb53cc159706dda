// An object placed in the text dragged with the pointer to another text position: it moves
// there as one undo step, undo gives the saved file back byte for byte and redo moves it again;
// a drop onto its own place leaves everything as it was, and Ctrl drops a copy.
#include <string>

#include "tests/objedit/PointerEditingTestSupport.h"

#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "editing/DropMarker.h"
#include "undo/KVUndoDrop.h"

using pointer_test::PointerEditing;
using pointer_test::Streams;

namespace {

class InlineObjectDrag : public PointerEditing {
protected:
    void SetUp() override
    {
        PointerEditing::SetUp();
        RemoveFloatingObjects();
        // A small rectangle placed in the second line of the text, after its third character.
        m_object = Doc()->NewFrame(frame_kind::kRectangle);
        m_object->SetRect(RECT{0, 0, 300, 200}, TRUE);
        KVLine* line = TextLine();
        ASSERT_NE(Op().InsertAnchoredObject(line, 3, m_object, TRUE, KVFrame::kNoOrder), nullptr);
        Doc()->RelayoutAfterEdit(line, line, edit_kind::kInserted, 7, &Op());
        // The text laid out afresh from its first line: the layout another test left behind is
        // not the one a drop and its undo give.
        KVLine* last = Doc()->GetFirstTextLine();
        while (KVLine* next = GetNextLineInFlow(last))
            last = next;
        Doc()->RelayoutAfterEdit(Doc()->GetFirstTextLine(), last, edit_kind::kAttributes, 7, &Op());
        Settle();
        SetSelectTool(Op());
        Undo().Clear();
        // Lines another test left waiting for layout would keep the drop marker away from the
        // text after them: they are laid out first, as the view does when it is idle.
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            if ((l->m_flags[2] & line_flag::kNeedsLayout) && l->GetNodeCount() > 0)
                Doc()->ReflowParagraphsFrom(l);
        Settle();
    }
    void TearDown() override
    {
        DropMarker() = DropMarkerState{};
        PointerEditing::TearDown();
    }

    KVLine* TextLine() { return GetNextLineInFlow(Doc()->GetFirstTextLine()); }
    KVPage* PageOf(KVLine* line) { return GetHolderPage(LineHolder(line)); }
    // The object's node: its line and offset in the text.
    std::pair<KVLine*, int> Node()
    {
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                if (l->GetNode(i)->kind == node_kind::kAnchor && l->GetNode(i)->value == m_object->m_frameNumber)
                    return {l, i};
        return {nullptr, -1};
    }
    // The middle of the object on the screen.
    POINT ObjectPoint()
    {
        Op().ScrollToTextPos(Node().first, Node().second, 0, 0);
        Settle();
        const RECT& r = m_object->m_rect;
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        PagePointToDevice(Op(), m_object->m_pPage, p);
        return p;
    }
    // The left edge of a character, where a drop goes before it.
    POINT BeforeChar(KVLine* line, int offset)
    {
        RECT r{};
        EXPECT_TRUE(Doc()->GetCharRangeRect(LineHolder(line), line, offset, offset + 1, &r));
        POINT p{r.left + 1, (r.top + r.bottom) / 2};
        PagePointToDevice(Op(), PageOf(line), p);
        return p;
    }
    std::u16string AllCodes()
    {
        std::u16string s;
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            s += Codes(l);
        return s;
    }
    std::u16string Codes(KVLine* line)
    {
        std::u16string s;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            s += line->GetNode(i)->kind == node_kind::kAnchor ? u'#' : static_cast<char16_t>(line->GetNode(i)->Code());
        return s;
    }

    KVFrame* m_object = nullptr;
};

}  // namespace

TEST_F(InlineObjectDrag, ItMovesToTheDropPlaceAsOneUndoStepAndUndoAndRedoReplayTheMove)
{
    const std::u16string text = Codes(TextLine());
    ASSERT_EQ(text[3], u'#');
    // Dragged to the place before the tenth character of the same line.
    const POINT from = ObjectPoint();
    const POINT to = BeforeChar(TextLine(), 10);
    const int steps = UndoSteps();
    Drag(from, to);
    auto [line, at] = Node();
    ASSERT_EQ(line, TextLine());
    EXPECT_EQ(at, 9) << "after the characters before the drop place, the node itself gone from before them";
    std::u16string moved = text;
    moved.erase(3, 1);
    moved.insert(9, 1, u'#');
    EXPECT_EQ(Codes(TextLine()), moved);
    ASSERT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(Undo().GetUndoStack().top->code, kUndoDropCode);
    EXPECT_EQ(Op().m_selection->GetHeadObject(), m_object) << "the dropped object stays selected";

    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(Codes(TextLine()), text);
    ASSERT_TRUE(Undo().Redo(&Op()));
    EXPECT_EQ(Codes(TextLine()), moved);
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(Codes(TextLine()), text);
}

TEST_F(InlineObjectDrag, ADropOntoAnotherLineUndoneAndRedoneGivesTheSavedFilesBack)
{
    const Streams before = Saved("inline-line-before.mlv");
    KVLine* first = Doc()->GetFirstTextLine();
    Drag(ObjectPoint(), BeforeChar(first, 2));
    auto [line, at] = Node();
    EXPECT_EQ(line, Doc()->GetFirstTextLine());
    EXPECT_EQ(at, 2);
    const Streams after = SavedCopy("inline-line-after.mlv");
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(Node().first, TextLine());
    EXPECT_EQ(Node().second, 3);
    ExpectSame(before, SavedCopy("inline-line-undone.mlv"), "undoing a drop onto another line");
    ASSERT_TRUE(Undo().Redo(&Op()));
    EXPECT_EQ(Node().first, Doc()->GetFirstTextLine());
    ExpectSame(after, SavedCopy("inline-line-redone.mlv"), "redoing a drop onto another line");
    ASSERT_TRUE(Undo().Undo(&Op()));
    ExpectSame(before, SavedCopy("inline-line-undone-again.mlv"), "undoing it again");
}

TEST_F(InlineObjectDrag, ADropRightBesideItselfChangesNothing)
{
    const std::u16string text = Codes(TextLine());
    const int steps = UndoSteps();
    // The place after the object's node is its own place too.
    Drag(ObjectPoint(), BeforeChar(TextLine(), 4));
    EXPECT_EQ(Codes(TextLine()), text);
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(InlineObjectDrag, WithCtrlACopyIsDroppedAndTheObjectStays)
{
    const std::u16string text = AllCodes();
    const int at = static_cast<int>(text.find(u'#'));
    Drag(ObjectPoint(), BeforeChar(TextLine(), 10), Qt::ControlModifier);
    const std::u16string now = AllCodes();
    EXPECT_EQ(std::count(now.begin(), now.end(), u'#'), 2);
    EXPECT_EQ(now[at], u'#');
    ASSERT_TRUE(Undo().Undo(&Op()));
    EXPECT_EQ(AllCodes(), text);
}

TEST_F(InlineObjectDrag, AClickPutsTheCaretAtItsAnchorInObjectMode)
{
    const POINT p = ObjectPoint();
    Press(p);
    Release(p);
    Settle();
    EXPECT_EQ(Op().m_selection->GetHeadObject(), m_object);
    EXPECT_EQ(Caret().m_mode, caret_mode::kObjects);
    EXPECT_EQ(Caret().m_line, Node().first);
    EXPECT_EQ(Caret().m_offset, Node().second);
}

// An object in the text whose node is found nowhere cannot be shown in its place: a click on it
// takes it out of the page instead of selecting it.
TEST_F(InlineObjectDrag, AClickOnAnObjectWhoseAnchorIsLostDeletesIt)
{
    const POINT p = ObjectPoint();
    ASSERT_NE(Node().first, nullptr);
    const DWORD real = m_object->m_frameNumber;
    m_object->m_frameNumber = Doc()->m_frameCounter + 1000;
    Press(p);
    Release(p);
    Settle();
    bool listed = false;
    for (KVFrame* f = Doc()->GetAnchoredFrameList()->GetHead(); f; f = Doc()->GetAnchoredFrameList()->GetNext(f))
        listed = listed || f == m_object;
    EXPECT_FALSE(listed);
    EXPECT_TRUE(Op().m_selection->IsEmpty());
    m_object = nullptr;
    // Its node went with it.
    for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            EXPECT_FALSE(l->GetNode(i)->kind == node_kind::kAnchor && l->GetNode(i)->value == real);
}
