/*
 * Gathers the nodes that stand for bookmarks, notes, objects and fields from lines, frames, pages
 * or a selection, and takes anchored frames out of the document. The collecting methods come down
 * to CollectLines, CollectList and CollectFrame, which call one another and pass along the target
 * arrays and a depth that bounds the recursion. The detaching functions unlink a frame from its
 * owner before it joins the target list. SaveRangeAttrIndexes reads the attribute indexes of a
 * range out, or puts them back in the same order.
 */
#include "docmodel/ControlNodes.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"

namespace {

// Frames anchored in frames nest at most this deep; a damaged document whose frame is anchored
// in its own text stops there instead of recursing for ever.
constexpr int kMaxNesting = KVFrameList::kMaxGroupDepth;

// The caller's arrays, not owned here. A null one means that kind is not wanted, and its nodes
// then do not count in the result either.
struct Outputs {
    KVCharNodeArray* bookmarks;
    KVCharNodeArray* notes;
    KVCharNodeArray* objects;
    KVCharNodeArray* fields;
};

bool Append(KVCharNodeArray* to, const KVCharNode& node)
{
    if (!to)
        return false;
    to->Add(node);
    return true;
}

// The flags are compared as whole values, so a note node with any other value is not collected.
bool IsNoteAnchor(const KVCharNode& node)
{
    return node.kind == node_kind::kNote &&
           (node.flags == node_flag::kFootnoteAnchor || node.flags == node_flag::kEndnoteAnchor);
}

// Declared ahead because lines lead to anchored frames and frames lead back to lines.
int CollectFrame(CKivDoc& doc, KVFrame* frame, const Outputs& out, int depth);

// True when at least one node was appended, here or in a frame anchored in these lines. Nodes come
// out in text order, with those of an anchored frame right after its anchor.
bool CollectLines(CKivDoc& doc, KVLineList* lines, const Outputs& out, int depth)
{
    if (!lines || depth > kMaxNesting)
        return false;
    bool any = false;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            if (node.IsObjectAnchor()) {
                any |= Append(out.objects, node);
                // The nested call gets no field array, so fields inside an anchored frame are left
                // out while bookmarks, notes and objects in it are still collected.
                if (KVFrame* anchored = doc.FindFrameById(node.value))
                    any |= CollectFrame(doc, anchored, Outputs{out.bookmarks, out.notes, out.objects, nullptr},
                                        depth + 1) != 0;
            } else if (node.kind == node_kind::kBookmark && node.flags != 0) {
                any |= Append(out.bookmarks, node);
            } else if (IsNoteAnchor(node)) {
                any |= Append(out.notes, node);
            } else if (node.kind == node_kind::kField && node.flags == 1) {
                any |= Append(out.fields, node);
            }
        }
    }
    return any;
}

int CollectList(CKivDoc& doc, KVFrameList* frames, const Outputs& out, int depth)
{
    if (!frames || depth > kMaxNesting)
        return 0;
    int any = 0;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame))
        any |= CollectFrame(doc, frame, out, depth);
    return any;
}

// Sends each kind of frame to the walk that fits it: line holders to their lines, tables to each
// cell's lines, groups to their members. Other kinds give 0. PrepareContent runs before the
// content of a frame is looked at.
int CollectFrame(CKivDoc& doc, KVFrame* frame, const Outputs& out, int depth)
{
    if (!frame || depth > kMaxNesting)
        return 0;
    if (frame->HoldsLines()) {
        frame->PrepareContent();
        return CollectLines(doc, frame->GetLineList(), out, depth) ? 1 : 0;
    }
    if (frame->m_kind == frame_kind::kTable) {
        frame->PrepareContent();
        const KVCellContainer* table = CellContainerOf(frame);
        int any = 0;
        if (table)
            table->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
                if (!cellFrame)
                    return;
                cellFrame->PrepareContent();
                any |= CollectLines(doc, cellFrame->GetLineList(), out, depth) ? 1 : 0;
            });
        return any;
    }
    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        // Groups nest without any anchor between them, so the depth must be counted here too.
        // Table cells keep their depth, as going deeper from them takes an anchor in their lines.
        return CollectList(doc, frame->GetMemberList(), out, depth + 1);
    }
    return 0;
}

}  // namespace

BOOL CKivDoc::CollectControlNodes(KVLineList* lines, KVCharNodeArray* bookmarkNodes,
                                  KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                  KVCharNodeArray* fieldNodes)
{
    return CollectLines(*this, lines, Outputs{bookmarkNodes, noteNodes, objectNodes, fieldNodes}, 0);
}

int CKivDoc::CollectFrameControlNodes(KVFrame* frame, KVCharNodeArray* bookmarkNodes,
                                      KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                      KVCharNodeArray* fieldNodes)
{
    return CollectFrame(*this, frame, Outputs{bookmarkNodes, noteNodes, objectNodes, fieldNodes}, 0);
}

int CKivDoc::CollectFrameListControlNodes(KVFrameList* frames, KVCharNodeArray* bookmarkNodes,
                                          KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                          KVCharNodeArray* fieldNodes)
{
    return CollectList(*this, frames, Outputs{bookmarkNodes, noteNodes, objectNodes, fieldNodes}, 0);
}

int CKivDoc::CollectSelectionControlNodes(KVSelectionSet* selection, KVCharNodeArray* bookmarkNodes,
                                          KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                          KVCharNodeArray* fieldNodes)
{
    if (!selection)
        return 0;
    int any = 0;
    for (KVSelectionNode* node = selection->GetHeadNode(); node; node = selection->GetNextNode(node)) {
        KVFrame* object = node->m_object;
        // Selected groups and other objects are passed over; only line holders and tables are
        // searched.
        if (object && (object->HoldsLines() || object->m_kind == frame_kind::kTable))
            any |= CollectFrameControlNodes(object, bookmarkNodes, noteNodes, objectNodes, fieldNodes);
    }
    return any;
}

int CKivDoc::CollectPageControlNodes(KVPage* page, KVCharNodeArray* bookmarkNodes,
                                     KVCharNodeArray* noteNodes, KVCharNodeArray* objectNodes,
                                     KVCharNodeArray* fieldNodes)
{
    if (!page)
        return 0;
    const int objects = CollectFrameListControlNodes(page->m_objectList, bookmarkNodes, noteNodes,
                                                     objectNodes, fieldNodes);
    const int body = CollectFrameListControlNodes(page->m_bodyList, bookmarkNodes, noteNodes,
                                                  objectNodes, fieldNodes);
    // Both lists are walked before the results are joined, so a hit among the objects does not cut
    // the body short. In the arrays the objects' nodes come before those of the body.
    return objects | body;
}

namespace {
void DeselectWithin(KVSelectionSet* selection, const KVFrame* frame)
{
    if (!selection)
        return;
    for (KVSelectionNode* n = selection->GetHeadNode(); n;) {
        // Fetched before the removal, after which n can no longer be used to go on.
        KVSelectionNode* next = selection->GetNextNode(n);
        if (n->m_object && n->m_object->LiesWithin(frame))
            selection->RemoveNode(n);
        n = next;
    }
}
}  // namespace

// Moves the frames anchored by these nodes from the document's anchored list to target. The result
// is 1 when at least one frame moved, not a count, and the nodes themselves stay as they are.
int CKivDoc::DetachInlineObjects(const KVCharNodeArray* nodes, KVFrameList* target)
{
    KVFrameList* anchored = GetAnchoredFrameList();
    if (!nodes || !target || !anchored)
        return 0;
    int moved = 0;
    for (int i = 0; i < nodes->Count(); ++i) {
        const KVCharNode& node = *nodes->NodeAt(i);
        if (!node.IsObjectAnchor())
            continue;
        KVFrame* frame = anchored->FindByNumber(node.value);
        // A group member found by the deep search stays with its group.
        if (!frame || frame->m_pOwner != anchored)
            continue;
        // A frame that leaves the document leaves the object selection too, with what lies
        // inside it: the selection does not own its objects, and the frame is freed with the
        // list it goes to, or with the undo record that keeps that list.
        KVSelectionSet* viewSelection = m_caret && m_caret->m_context ? m_caret->m_context->m_selection : nullptr;
        KVSelectionSet* ownSelection = m_kivOp ? m_kivOp->m_selection : nullptr;
        DeselectWithin(viewSelection, frame);
        // The view and the document's own operation may share one selection set, which then needs
        // only one pass.
        if (ownSelection != viewSelection)
            DeselectWithin(ownSelection, frame);
        anchored->Unlink(frame);
        target->AddFrame(frame, KVFrame::kNoOrder);
        moved = 1;
    }
    return moved;
}

// Parts of one table share its table id; a frame without a cell container matches nothing, not
// even another such frame.
BOOL AreSameTableParts(const KVFrame* a, const KVFrame* b)
{
    const KVCellContainer* first = CellContainerOf(a);
    const KVCellContainer* second = CellContainerOf(b);
    return first && second && first->GetTableId() == second->GetTableId();
}

// Removes the run of anchors from offset on that belong to parts of tableFrame's table, and moves
// those parts to target. The first node that is anything else ends the run. Returns how many parts
// were taken.
int DetachTablePartAnchors(KVLine* line, int offset, KVFrame* tableFrame, KVFrameList* target)
{
    if (!line || !tableFrame || !target)
        return 0;
    int taken = 0;
    while (line) {
        // The run may go on in the next line of the flow; empty lines are passed over in the same
        // way.
        if (offset >= line->GetNodeCount()) {
            line = GetNextLineInFlow(line);
            offset = 0;
            continue;
        }
        const KVCharNode& node = *line->GetNode(offset);
        if (!node.IsObjectAnchor())
            break;
        CKivDoc* doc = nullptr;
        KVFrame* part = nullptr;
        // The document is reached through the table's page, so a table on no page ends the run at
        // once.
        if (KVPage* page = tableFrame->m_pPage; page && page->m_owner)
            doc = page->m_owner->m_document;
        part = doc ? doc->FindFrameById(node.value) : nullptr;
        if (!part || !AreSameTableParts(part, tableFrame))
            break;
        // The next node moves up to the same offset, so offset is not advanced: anchors at 3 and 4
        // are both removed at 3.
        line->RemoveNodes(offset, 1);
        if (part->m_pOwner)
            part->m_pOwner->Unlink(part);
        // The anchor node is gone from the line, so the part must not go on pointing to it.
        part->m_pAnchorLine = nullptr;
        part->m_anchorIndex = 0;
        // Adding at the head turns the order round: parts met as A, B, C stand in target as C, B,
        // A.
        target->AddHead(part);
        ++taken;
    }
    return taken;
}

// Mode 0 fills indexes from the range and mode 1 writes them back. Both walk the same nodes in the
// same order, so the two calls match entry for entry as long as the range's text is the same.
int SaveRangeAttrIndexes(KVLine* firstLine, int firstOffset, KVLine* lastLine, int lastOffset,
                         CWordArray& indexes, int mode)
{
    if (!firstLine || !lastLine || (mode != 0 && mode != 1) || firstOffset < 0 ||
        firstOffset > firstLine->GetNodeCount() || lastOffset < 0 || lastOffset > lastLine->GetNodeCount())
        return 0;
    if (mode == 0)
        indexes.RemoveAll();
    INT_PTR next = 0;
    for (KVLine* line = firstLine; line; line = GetNextLineInFlow(line)) {
        const int from = line == firstLine ? firstOffset : 0;
        const int to = line == lastLine ? lastOffset : line->GetNodeCount();
        bool written = false;
        for (int i = from; i < to; ++i) {
            // Object anchors are skipped in both modes, so they neither take up an entry nor shift
            // the ones after them.
            if (line->GetNode(i)->IsObjectAnchor())
                continue;
            if (mode == 0) {
                indexes.Add(line->GetNode(i)->attIndex);
            } else if (next < indexes.GetSize()) {
                // When indexes runs out, the remaining nodes keep the attributes they have.
                line->m_pNodes->GetAt(i).attIndex = indexes[next++];
                written = true;
            }
        }
        // Only lines whose attributes were written need a new layout; mode 0 marks none.
        if (written)
            line->MarkForLayout();
        if (line == lastLine)
            return 1;
    }
    // The flow ended before lastLine came up; the lines on the way have been handled by then.
    return 0;
}
