// A text block that holds the anchor of an object, dragged and dropped elsewhere in the text:
// the dropped anchor names a frame of the document, anchored where the node stands, with all
// its content (a group's members, a text box's lines); and one undo gives the text and the
// frames back as they were, one redo the drop again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVClipData.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/ObjectEditing.h"
#include "editing/DropMarker.h"
#include "objedit/KVBlockDragDrop.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

enum class Object { TextBox, Group, Shape, BoxWithShape };

const char* Name(Object o)
{
    switch (o) {
    case Object::TextBox: return "text box";
    case Object::Group: return "group";
    case Object::Shape: return "shape";
    case Object::BoxWithShape: return "text box with a shape in its text";
    }
    return "?";
}

// A text frame on page 1 whose one paragraph reads `text`.
KVFrame* TextBox(Layout& l, LONG top, const std::u16string& text)
{
    KVFrame* box = l.doc.CreateTextFrame(l.Page(1), RECT{1000, top, 3000, top + 800});
    KVLine* line = box->GetLineList()->GetHead();
    for (size_t i = 0; i < text.size(); ++i)
        line->EnsureNodes().InsertAt(static_cast<int>(i), KVCharNode{node_kind::kText, 0, 0, text[i]});
    line->MarkForLayout();
    return box;
}

KVFrame* Shape(Layout& l)
{
    KVFrame* shape = l.doc.NewFrame(frame_kind::kRectangle);
    shape->SetRect(RECT{1000, 1000, 1600, 1400}, TRUE);
    shape->SetPage(l.Page(1), 0);
    return shape;
}

KVFrame* MakeObject(Layout& l, Object kind)
{
    switch (kind) {
    case Object::TextBox:
        return TextBox(l, 1000, u"box");
    case Object::Shape:
        return Shape(l);
    case Object::BoxWithShape: {
        KVFrame* box = TextBox(l, 1000, u"box");
        l.doc.m_kivOp->InsertAnchoredObject(box->GetLineList()->GetHead(), 1, Shape(l), FALSE, KVFrame::kNoOrder);
        return box;
    }
    case Object::Group: {
        // A text box and its caption below it, as an imported captioned box comes.
        KVFrame* group = l.doc.NewFrame(frame_kind::kGroup);
        group->GetMemberList()->AddTail(TextBox(l, 1000, u"box"));
        group->GetMemberList()->AddTail(TextBox(l, 1800, u"caption"));
        group->SetRect(RECT{1000, 1000, 3000, 2600}, TRUE);
        group->SetPage(l.Page(1), 5);
        return group;
    }
    }
    return nullptr;
}

std::u16string Content(const KVFrameList* anchored, const KVFrame* frame);

// Lines as text, '/' after each line, '|' for a paragraph end and every anchor as the content
// of the frame it names; a frame missing from the anchored frames, or anchored elsewhere than
// at its node, shows as '?'.
std::u16string LinesText(const KVFrameList* anchored, const KVLineList* lines)
{
    std::u16string s;
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* n = line->GetNode(i);
            if (!KVClipData::IsObjectNode(*n)) {
                s += n->Code() == 10 ? u'|' : static_cast<char16_t>(n->Code());
                continue;
            }
            KVFrame* f = anchored ? anchored->FindByNumber(n->value) : nullptr;
            s += f && f->m_pAnchorLine == line && f->m_anchorIndex == i ? Content(anchored, f) : u"?";
        }
        s += u'/';
    }
    return s;
}

// What a frame holds, members and lines, for comparing one state of the document with another.
std::u16string Content(const KVFrameList* anchored, const KVFrame* frame)
{
    std::u16string s = u"(" + std::u16string(1, static_cast<char16_t>(u'0' + frame->m_kind % 10));
    if (const KVFrameList* members = frame->m_kind == frame_kind::kGroup ? frame->GetMemberList() : nullptr)
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            s += u" " + Content(anchored, m);
    if (frame->HoldsLines())
        s += u" " + LinesText(anchored, frame->GetLineList());
    return s + u")";
}

struct DroppedObjects : ::testing::Test {
    std::unique_ptr<Layout> layout;
    KVCaret* caret = nullptr;
    KVKivOp* op = nullptr;

    // Each case starts from a new empty document.
    Layout& Fresh()
    {
        layout = std::make_unique<Layout>(20000, 40000);
        caret = layout->doc.GetCaret();
        caret->m_context = layout->doc.m_kivOp.get();
        op = layout->doc.m_kivOp.get();
        return *layout;
    }
    void TearDown() override { DropMarker() = DropMarkerState{}; }

    std::u16string Describe()
    {
        return LinesText(layout->doc.GetAnchoredFrameList(), layout->Body(1)->GetLineList());
    }
    int AnchoredCount() { return layout->doc.GetAnchoredFrameList()->GetCount(); }

    // The block (from, to) of the first line dragged to (line, offset) of the first line.
    int Drag(int from, int to, int offset, bool copy)
    {
        caret->SetAnchor(layout->First(), from);
        caret->SetPos(layout->First(), to, caret_mode::kBlock);
        DropMarkerState& marker = DropMarker();
        marker.line = layout->First();
        marker.offset = static_cast<WORD>(offset);
        marker.shown = 1;
        UINT keys = copy ? kPointerCtrl : 0;
        return DropDraggedBlock(*op, nullptr, keys);
    }
};

TEST_F(DroppedObjects, ADroppedBlockBringsTheFramesOfItsAnchorsAndUndoAndRedoGiveBothStatesBack)
{
    struct Case {
        Object object;
        int anchorAt;        // where the object's node stands in "abcd|"
        int from, to;        // the dragged block
        int dropAt;          // the drop place before the drag
        bool copy;
    };
    for (auto [object, anchorAt, from, to, dropAt, copy] : std::initializer_list<Case>{
             {Object::Group, 2, 1, 4, 5, false},
             {Object::Group, 2, 1, 4, 5, true},
             {Object::Group, 0, 0, 3, 4, false},  // the block from the line's start, as imported
             {Object::Group, 0, 0, 3, 4, true},
             {Object::TextBox, 2, 1, 4, 5, false},
             {Object::TextBox, 2, 1, 4, 5, true},
             {Object::TextBox, 4, 3, 5, 0, false},  // dropped before the block
             {Object::Shape, 2, 1, 4, 5, false},
             {Object::Shape, 2, 1, 4, 5, true},
             {Object::BoxWithShape, 2, 1, 4, 5, false},
             {Object::BoxWithShape, 2, 1, 4, 5, true},
         }) {
        SCOPED_TRACE(::testing::Message() << Name(object) << " at " << anchorAt << ", block " << from << "-" << to
                                          << " to " << dropAt << (copy ? ", copied" : ", moved"));
        Layout& l = Fresh();
        caret->SetPos(l.AddParagraph(u"abcd"), 0, caret_mode::kCaret);
        ASSERT_NE(op->InsertAnchoredObject(l.First(), anchorAt, MakeObject(l, object), FALSE, KVFrame::kNoOrder),
                  nullptr);
        l.LayOut();
        const std::u16string before = Describe();
        const int framesBefore = AnchoredCount();
        ASSERT_EQ(before.find(u'?'), std::u16string::npos) << "the fixture's anchor names its frame";

        ASSERT_EQ(Drag(from, to, dropAt, copy), 1);
        const std::u16string dropped = Describe();
        EXPECT_EQ(dropped.find(u'?'), std::u16string::npos) << "every anchor has its frame: " << ::testing::PrintToString(dropped);
        const int framesAfter = AnchoredCount();
        EXPECT_EQ(framesAfter, framesBefore + (copy ? framesBefore : 0)) << "no frame without its anchor";

        ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op)) << "the drop is one step";
        EXPECT_EQ(Describe(), before);
        EXPECT_EQ(AnchoredCount(), framesBefore);

        ASSERT_TRUE(l.doc.GetUndoManager()->Redo(op));
        EXPECT_EQ(Describe(), dropped);
        EXPECT_EQ(AnchoredCount(), framesAfter);

        ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
        EXPECT_EQ(Describe(), before) << "undone again";
        EXPECT_EQ(AnchoredCount(), framesBefore);
    }
}

}  // namespace

namespace {
// A column block holding an anchor, dropped row by row: the row that goes into a line takes
// its frame along; one that a line without characters takes nothing of (a line an edit emptied,
// before the layout drops it) leaves no frame behind naming it.
TEST_F(DroppedObjects, AColumnBlocksRowsTakeTheirFramesAlongOrNoneAtAll)
{
    struct Case {
        bool emptyTarget;  // the drop line holds no characters
        int copies;        // the frames the drop adds
    };
    for (auto [emptyTarget, copies] : std::initializer_list<Case>{{false, 1}, {true, 0}}) {
        SCOPED_TRACE(emptyTarget ? "onto a line without characters" : "into lines of text");
        Layout& l = Fresh();
        for (const char16_t* text : {u"abcd", u"efgh", u"ijkl"})
            l.AddParagraph(text);
        ASSERT_NE(op->InsertAnchoredObject(l.First(), 1, Shape(l), FALSE, KVFrame::kNoOrder), nullptr);
        l.LayOut();
        KVLine* one = l.First();
        KVLine* two = GetNextLineInFlow(one);
        KVLine* target = emptyTarget ? GetNextLineInFlow(two) : two;
        ASSERT_NE(target, nullptr);
        if (emptyTarget)
            target->m_pNodes->RemoveAt(0, target->GetNodeCount());
        l.doc.GetUndoManager()->Clear();
        const std::u16string before = Describe();

        caret->SetPos(two, 3, caret_mode::kBlock);
        caret->SetAnchor(one, 1);
        caret->m_columnBlock = 1;
        caret->m_columnX1 = l.doc.GetCharX(one, 1);
        caret->m_columnX2 = l.doc.GetCharX(one, 3);
        std::unique_ptr<KVClipData> clip(op->CopySelectionForDrag());
        ASSERT_NE(clip, nullptr);
        DropMarker().line = target;
        DropMarker().offset = static_cast<WORD>(emptyTarget ? 0 : target->GetNodeCount() - 1);
        ASSERT_EQ(op->DropClipData(clip.get(), TRUE, TRUE, nullptr), 1);
        clip.reset();
        DropMarker() = DropMarkerState{};
        EXPECT_EQ(Describe().find(u'?'), std::u16string::npos) << ::testing::PrintToString(Describe());
        EXPECT_EQ(AnchoredCount(), 1 + copies) << "no frame without its anchor";
        std::vector<const KVLine*> lines;
        for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
            lines.push_back(line);
        for (KVFrame* f = l.doc.GetAnchoredFrameList()->GetHead(); f; f = l.doc.GetAnchoredFrameList()->GetNext(f))
            EXPECT_NE(std::find(lines.begin(), lines.end(), f->m_pAnchorLine), lines.end())
                << "frame " << f->m_frameNumber << " names a line of the text";
        if (emptyTarget)
            continue;  // the emptied line is gone: there is no text as it was to come back to
        ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
        EXPECT_EQ(Describe(), before);
        EXPECT_EQ(AnchoredCount(), 1);
    }
}
}  // namespace
