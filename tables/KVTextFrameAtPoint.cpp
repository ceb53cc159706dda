/*
 * Finds the frame under a page point: the text frame that can take a frame put there, or the
 * object set in the text. FindTextFrameAtPoint tries the floating frames, then the page's own
 * lists, then settles for the page's first text. Each search makes its own InlineWalk, which goes
 * from lines to the objects anchored in them, and from tables to their cells, until the innermost
 * match. Its visited set lasts for that one search. The searches can also change the document:
 * content is prepared on the way, and ObjectIn removes anchors whose frame is gone.
 */
#include "tables/KVTextFrameAtPoint.h"

#include <unordered_set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {

// Passed to HitTest by ObjectIn alone, so that a near miss still picks an object; the text frame
// searches pass 0.
constexpr int kInlineObjectTolerance = 60;
constexpr BYTE kSplitPartBits = line_flag::kSplitTableBefore | line_flag::kSplitTableAfter;

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

// One walk of inline objects: the frame being placed is left out, and each object's content is
// looked into once, so a damaged document whose objects anchor each other cannot loop.
class InlineWalk {
public:
    InlineWalk(CKivDoc* doc, KVKivOp* op, KVFrame* placed) : m_doc(doc), m_op(op), m_placed(placed) {}

    // The text frame placed as a character under the point inside the holder, or null.
    KVFrame* TextFrameIn(KVFrame* holder, POINT point)
    {
        // holder must not be null here, since LinesOnFirstVisit uses it unchecked. A null list can
        // also mean that the holder was looked into before; the callers then take the holder
        // itself.
        KVLineList* lines = LinesOnFirstVisit(holder);
        if (!lines)
            return nullptr;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
            if (!IsPlaced(line) || !(line->m_flags[0] & line_flag::kHasAnchors))
                continue;
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode* node = line->GetNode(i);
                if (!node->IsObjectAnchor())
                    continue;
                KVFrame* object = m_doc->FindFrameById(node->value, holder);
                // An anchor whose frame is gone is passed over here and left in the line; only
                // ObjectIn removes it.
                if (!object || object == m_placed || !object->IsPlacedInText())
                    continue;
                if (KVFrame* found = TextFrameOfObject(holder, line, object, point))
                    return found;
            }
        }
        return nullptr;
    }

    // The text frame of the table's cell under the point (or the text frame placed in it).
    KVFrame* CellTextFrameAt(KVFrame* table, POINT point)
    {
        CTable* content = TableOf(table);
        if (!content)
            return nullptr;
        for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                KVFrame* frame = cell->m_pFrame;
                if (!frame || frame == m_placed || !frame->HitTest(point, 0) || !frame->GetFirstLine())
                    continue;
                KVFrame* inner = TextFrameIn(frame, point);
                return inner ? inner : frame;
            }
        return nullptr;
    }

    // Returns the innermost object. For a picture in a cell of an inline table the path is
    // ObjectIn, ObjectInTable, then ObjectIn on the cell's frame; a point on the cell's plain text
    // finds nothing inside and gives the table.
    KVFrame* ObjectIn(KVFrame* holder, POINT point)
    {
        if (!holder || !holder->HoldsLines())
            return nullptr;
        KVLineList* lines = LinesOnFirstVisit(holder);
        if (!lines)
            return nullptr;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
            if (!IsPlaced(line))
                continue;
            int i = 0;
            while (i < line->GetNodeCount()) {
                const KVCharNode* node = line->GetNode(i);
                if (!node->IsObjectAnchor()) {
                    ++i;
                    continue;
                }
                KVFrame* object = m_doc->FindFrameById(node->value, holder);
                if (!object) {
                    // The frame is gone: its node goes, and the next one moves up to this index.
                    line->RemoveNodes(i, 1);
                    // The line has lost a node, so it is marked for layout. i stays put: with
                    // nodes A, dead, B and i at 1, B is read next at index 1.
                    line->MarkForLayout();
                    continue;
                }
                ++i;
                if (!object->HitTest(point, kInlineObjectTolerance))
                    continue;
                if (object->m_kind == frame_kind::kTable) {
                    KVFrame* inner = ObjectInTable(object, point);
                    return inner ? inner : object;
                }
                if (!object->HoldsLines() || !object->GetFirstLine())
                    return object;
                KVFrame* inner = ObjectIn(object, point);
                return inner ? inner : object;
            }
        }
        return nullptr;
    }

    // Cells are not hit-tested themselves; the objects in their lines are. Null means no object
    // was hit, and ObjectIn then answers with the table.
    KVFrame* ObjectInTable(KVFrame* table, POINT point)
    {
        CTable* content = TableOf(table);
        if (!content || !FirstVisit(table))
            return nullptr;
        for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                KVFrame* found = ObjectIn(cell->m_pFrame, point);
                if (found && found != cell->m_pFrame)
                    return found;
            }
        return nullptr;
    }

private:
    static CTable* TableOf(KVFrame* frame)
    {
        if (!frame || frame->m_kind != frame_kind::kTable)
            return nullptr;
        frame->PrepareContent();
        return dynamic_cast<CTable*>(frame->m_pContent);
    }

    // insert reports true only for a frame not yet in the set, so a cycle of A in B in A ends at
    // the second A.
    bool FirstVisit(const KVFrame* frame) { return m_visited.insert(frame).second; }
    // The holder's lines, laid out, the first time the walk looks into it; null after that.
    KVLineList* LinesOnFirstVisit(KVFrame* holder)
    {
        if (!FirstVisit(holder))
            return nullptr;
        holder->PrepareContent();
        return holder->GetLineList();
    }

    // A table is tried by its own rectangle first. If no cell is found and the holder is body
    // text, the point may still belong to a cell when it lies in the table's band, or when the
    // table's line is alone in its list and carries either split bit.
    KVFrame* TextFrameOfObject(KVFrame* holder, const KVLine* line, KVFrame* object, POINT point)
    {
        if (object->m_kind == frame_kind::kTable) {
            if (object->HitTest(point, 0)) {
                KVFrame* cell = CellTextFrameAt(object, point);
                if (cell && cell != object)
                    return cell;
            }
            if (holder->m_kind != frame_kind::kBodyText)
                return nullptr;
            const bool onlyLine = line->m_pOwner && line->m_pOwner->GetCount() == 1;
            if (KVFrame::IsInTableBand(object, holder, point) || (onlyLine && (line->m_flags[1] & kSplitPartBits))) {
                KVFrame* cell = FindCellAtPoint(m_op, object, m_placed, point);
                if (cell && cell != holder)
                    return cell;
            }
            return nullptr;
        }
        if (object->HoldsLines() && object->HitTest(point, 0)) {
            KVFrame* inner = TextFrameIn(object, point);
            return inner ? inner : object;
        }
        return nullptr;
    }

    CKivDoc* m_doc;
    KVKivOp* m_op;
    KVFrame* m_placed;
    std::unordered_set<const KVFrame*> m_visited;
};

// The floating-frame list of the document that the page's frames float in.
KVFrameList* FloatingListOf(const CKivDoc* doc, const KVPage* page)
{
    if (!doc || !page || !page->m_owner)
        return nullptr;
    return page->m_owner == doc->m_masterPages.get() ? doc->m_masterFrames.get() : doc->m_bodyFrames.get();
}

bool ListContains(const KVFrameList* list, const KVFrame* frame)
{
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f == frame)
            return true;
    return false;
}

}  // namespace

KVFrame* FindTextFrameAtPoint(KVKivOp& op, KVPage* page, KVFrame* placed, POINT pagePoint, BOOL ownListOnly)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !page)
        return nullptr;
    InlineWalk walk(doc, &op, placed);

    if (!ownListOnly) {
        if (KVFrameList* floating = FloatingListOf(doc, page)) {
            // From the front of the stacking order to the back; only what lies behind the frame
            // being placed can take it.
            bool behind = !placed || !ListContains(floating, placed);
            // With A, P, B from back to front and P being placed, the walk meets B first and skips
            // it, P sets behind, and A can then take it. If P is not in this list, behind starts
            // true and B is a candidate as well.
            for (KVFrame* frame = floating->GetTail(); frame; frame = floating->GetPrev(frame)) {
                if (frame == placed) {
                    behind = true;
                    continue;
                }
                if (!behind || frame->m_pPage != page)
                    continue;
                if (frame->m_rect.left == pagePoint.x && frame->m_rect.top == pagePoint.y)
                    continue;
                if (!frame->HitTest(pagePoint, 0))
                    continue;
                if (frame->m_kind == frame_kind::kTable) {
                    // If no cell is found the loop goes on to the frames behind, whereas a text
                    // frame that is hit ends the search.
                    KVFrame* cell = walk.CellTextFrameAt(frame, pagePoint);
                    if (cell && cell != frame)
                        return cell;
                } else if (frame->HoldsLines()) {
                    KVFrame* inner = walk.TextFrameIn(frame, pagePoint);
                    return inner ? inner : frame;
                }
            }
        }
    }

    // These lists are walked from the head, not from the tail as above, and the object list comes
    // first. placed is skipped, but its place in the order does not matter here.
    for (KVFrameList* list : {page->m_objectList, page->m_bodyList}) {
        if (!list)
            continue;
        for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame)) {
            if (frame == placed)
                continue;
            if (frame->HoldsLines() && frame->GetFirstLine() && frame->HitTestTextHolder(pagePoint, 0)) {
                KVFrame* inner = walk.TextFrameIn(frame, pagePoint);
                return inner ? inner : frame;
            }
            if (!ownListOnly && frame->m_kind == frame_kind::kTable && frame->HitTest(pagePoint, 0)) {
                KVFrame* cell = walk.CellTextFrameAt(frame, pagePoint);
                if (cell && cell != frame)
                    return cell;
            }
        }
    }

    // No frame above took the point. The frame that holds the page's first line is the answer,
    // else the page's first frame, so a non-null result does not prove a hit.
    if (KVLine* line = page->GetFirstLine())
        if (line->m_pOwner && line->m_pOwner->m_pOwnerFrame)
            return line->m_pOwner->m_pOwnerFrame;
    return page->GetFirstFrame();
}

KVFrame* FindInlineObjectAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* holder, POINT pagePoint)
{
    if (!doc || !holder)
        return nullptr;
    // op is stored but ObjectIn does not use it, and a null placed leaves no frame out.
    return InlineWalk(doc, op, nullptr).ObjectIn(holder, pagePoint);
}

KVFrame* FindInlineObjectInTableAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* table, POINT pagePoint)
{
    if (!doc || !table)
        return nullptr;
    return InlineWalk(doc, op, nullptr).ObjectInTable(table, pagePoint);
}
