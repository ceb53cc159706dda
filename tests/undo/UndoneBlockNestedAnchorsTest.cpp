// A deleted block that held an object whose own text holds the anchor of another frame (a shape
// in a text box, in a grouped box, in a table's cell): undone, the inner frame names its anchor's
// line again, the one the outer object brought back; redone and undone again, the same.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "docmodel/KVCellContainer.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTableCell.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {
using layout_test::Layout;

// The objects whose own text will hold the inner shape's anchor. The two box cases are anchored
// inside the first paragraph, while the table stands in a paragraph of its own, so the test picks
// the block's end by this value.
enum class Outer { TextBox, GroupedBox, Table };

const char* Name(Outer o)
{
    switch (o) {
    case Outer::TextBox: return "text box";
    case Outer::GroupedBox: return "text box in a group";
    case Outer::Table: return "table cell";
    }
    return "?";
}

// The inner frame, sized and put on page 1 but not anchored yet; the test gives it its anchor
// through InsertAnchoredObject.
KVFrame* Shape(Layout& l)
{
    KVFrame* shape = l.doc.NewFrame(frame_kind::kRectangle);
    shape->SetRect(RECT{1000, 1000, 1600, 1400}, TRUE);
    shape->SetPage(l.Page(1), 0);
    return shape;
}

// Builds a text box whose first line reads "box". The characters go in at indexes 0, 1 and 2,
// ahead of any node the new line already has, and the line is marked for layout because its nodes
// were changed directly.
KVFrame* TextBox(Layout& l)
{
    KVFrame* box = l.doc.CreateTextFrame(l.Page(1), RECT{1000, 1000, 3000, 1800});
    KVLine* line = box->GetLineList()->GetHead();
    const std::u16string text = u"box";
    for (size_t i = 0; i < text.size(); ++i)
        line->EnsureNodes().InsertAt(static_cast<int>(i), KVCharNode{node_kind::kText, 0, 0, text[i]});
    line->MarkForLayout();
    return box;
}

// Gathers the lines of a frame's own text, then goes down through group members and table cells,
// since a box inside a group is reached only by way of the group. A null frame adds nothing, and
// the depth limit ends the recursion below level 8.
void AddLinesOf(KVFrame* frame, std::set<const KVLine*>& lines, int depth = 0)
{
    auto add = [&lines](const KVLineList* list) {
        for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l))
            lines.insert(l);
    };
    if (!frame || depth > 8)
        return;
    if (frame->HoldsLines())
        add(frame->GetLineList());
    if (frame->m_kind == frame_kind::kGroup)
        for (KVFrame* m = frame->GetMemberList()->GetHead(); m; m = frame->GetMemberList()->GetNext(m))
            AddLinesOf(m, lines, depth + 1);
    if (frame->m_kind == frame_kind::kTable)
        if (const KVCellContainer* table = CellContainerOf(frame))
            table->VisitCells([&](CTableCell*, KVFrame* cell) { AddLinesOf(cell, lines, depth + 1); });
}

// The anchored frames that do not name the line holding their anchor, found without reading a
// line that is not in the document.
std::u16string Misplaced(Layout& l)
{
    // Holds addresses only, so a frame's anchor line can be looked up here without being read.
    std::set<const KVLine*> lines;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
        lines.insert(line);
    KVFrameList* anchored = l.doc.GetAnchoredFrameList();
    for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f))
        AddLinesOf(f, lines);
    std::u16string misplaced;
    for (KVFrame* f = anchored->GetHead(); f; f = anchored->GetNext(f)) {
        const KVLine* at = f->m_pAnchorLine;
        // The order of the tests matters: the lookup in the set must come before any read through
        // the pointer, which may name a freed line, and the index must be checked before the node
        // is fetched.
        const bool named = at && lines.count(at) && f->m_anchorIndex < at->GetNodeCount() &&
                           at->GetNode(f->m_anchorIndex)->IsObjectAnchor() &&
                           at->GetNode(f->m_anchorIndex)->value == f->m_frameNumber;
        // Each misplaced frame adds the last digit of its kind, so an empty string means none is
        // misplaced and a failure shows which kinds are.
        if (!named)
            misplaced += static_cast<char16_t>(u'0' + f->m_kind % 10);
    }
    return misplaced;
}

TEST(UndoneBlockNestedAnchors, AFrameAnchoredInTheTextOfAnObjectPutBackNamesItsLine)
{
    for (Outer outer : {Outer::TextBox, Outer::GroupedBox, Outer::Table}) {
        SCOPED_TRACE(Name(outer));
        Layout l{20000, 40000};
        KVKivOp* op = l.doc.m_kivOp.get();
        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = op;
        KVLine* first = l.AddParagraph(u"abcd");
        KVLine* inner = nullptr;
        if (outer == Outer::Table) {
            KVFrame* table = table_layout_test::AddTableParagraph(l, 1, 1, 600);
            inner = GetFrameTable(table)->GetFirstCell()->m_pFrame->GetLineList()->GetHead();
            l.AddParagraph(u"efgh");
        } else {
            KVFrame* box = TextBox(l);
            inner = box->GetLineList()->GetHead();
            KVFrame* object = box;
            if (outer == Outer::GroupedBox) {
                // The group is what gets anchored in the paragraph; the box with the inner anchor
                // is only its member.
                object = l.doc.NewFrame(frame_kind::kGroup);
                object->GetMemberList()->AddTail(box);
                object->SetRect(box->m_rect, TRUE);
                object->SetPage(l.Page(1), 5);
            }
            ASSERT_NE(op->InsertAnchoredObject(first, 2, object, FALSE, KVFrame::kNoOrder), nullptr);
        }
        ASSERT_NE(op->InsertAnchoredObject(inner, 1, Shape(l), FALSE, KVFrame::kNoOrder), nullptr);
        l.LayOut();
        // Drops the insertions from the history, so that the first undo below takes back the block
        // deletion.
        l.doc.GetUndoManager()->Clear();
        const int frames = l.doc.GetAnchoredFrameList()->GetCount();
        ASSERT_EQ(Misplaced(l), u"");

        // The block from "b" to the next line's second character, the outer object inside it.
        KVLine* to = outer == Outer::Table ? GetNextLineInFlow(GetNextLineInFlow(l.First())) : l.First();
        // For the boxes the line's nodes are a, b, anchor, c, d, and the block from 1 to 4 takes
        // b, the anchor and c. For the table it runs from "b" through the table's paragraph up to
        // "f" in the third line.
        caret->SetAnchor(l.First(), 1);
        caret->SetPos(to, outer == Outer::Table ? 1 : 4, caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(TRUE));
        l.LayOut();
        EXPECT_LT(l.doc.GetAnchoredFrameList()->GetCount(), frames);

        for (const char* step : {"undone", "redone", "undone again"}) {
            SCOPED_TRACE(step);
            const bool redo = std::string(step) == "redone";
            ASSERT_TRUE(redo ? l.doc.GetUndoManager()->Redo(op) : l.doc.GetUndoManager()->Undo(op));
            l.LayOut();
            EXPECT_EQ(Misplaced(l), u"") << "every frame names the line of its anchor";
            // After the redo the objects are out again, so the full count is expected only after
            // an undo.
            if (!redo) {
                EXPECT_EQ(l.doc.GetAnchoredFrameList()->GetCount(), frames);
            }
        }
    }
}

}  // namespace
