#include "objedit/KVBlockDragDrop.h"

#include "app/CKivView.h"
#include "app/ProcessFlags.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPosInfo.h"
#include "editing/DropMarker.h"
#include "editing/KVCaret.h"
#include "editing/KVClipData.h"
#include "editing/KVTextPos.h"
#include "editing/LineHolder.h"
#include "editing/TextFlow.h"
#include "objedit/KVPageNavigation.h"
#include "objedit/KVPointerHitTest.h"
#include "objedit/KVTextMouseHandler.h"
#include "objedit/KVViewArea.h"
#include "objedit/ObjectEditing.h"
#include "undo/KVUndoManager.h"

namespace {
constexpr UINT kTextCursor = 294;
constexpr UINT kMoveCursor = 289;
constexpr UINT kCopyCursor = 288;
constexpr UINT kNoDropCursor = 303;
constexpr int kFitTextWidthOption = 14;

// provisional: KVKivOp::ViewFromPoint (the view window under a point, which a drop into another
// view posts 1035-1037 to) comes with the shell's several views; until then the target is this
// view when the point lies in its client area, and a drop outside it drops nothing.
bool InsideClient(const KVKivOp& op, POINT p)
{
    RECT client{};
    return op.m_view && op.m_view->GetViewClientRect(&client) && PtInRect(&client, p);
}

void EndDrag()
{
    KVTextMouseState& s = TextMouseState();
    s.cellDrag = 0;
    s.state = KVTextMouseState::kIdle;
}

bool HasNoteAnchor(const KVCaret& caret)
{
    return caret.BlockHasFieldKind(node_kind::kNote, node_flag::kFootnoteAnchor) ||
           caret.BlockHasFieldKind(node_kind::kNote, node_flag::kEndnoteAnchor);
}

// The block highlight goes and the caret stands at the drop position.
void CaretToDropPosition(KVKivOp& op, KVLine* line, int offset)
{
    if (op.m_document)
        op.m_document->InvalidateView();
    op.m_caret->m_columnBlock = 0;
    op.m_caret->SetPos(line, offset, caret_mode::kCaret, TRUE);
    op.m_caret->Update();
}

// Where a place after a removed block of the same flow stands once the block is gone.
void ShiftPastRemovedBlock(KVTextPosInfo& drop, const KVTextPosInfo& start, const KVTextPosInfo& end)
{
    const bool sameFlow = drop.holderKind == start.holderKind && drop.noteNumber == start.noteNumber &&
                          (drop.holderKind == frame_kind::kBodyText || drop.frameNumber == start.frameNumber);
    if (!sameFlow)
        return;
    const bool after = drop.paragraphIndex > end.paragraphIndex ||
                       (drop.paragraphIndex == end.paragraphIndex && drop.charOffset >= end.charOffset);
    if (!after)
        return;
    if (drop.paragraphIndex == end.paragraphIndex) {
        drop.charOffset = start.charOffset + (drop.charOffset - end.charOffset);
        drop.paragraphIndex = start.paragraphIndex;
    } else {
        drop.paragraphIndex -= end.paragraphIndex - start.paragraphIndex;
    }
}
}  // namespace

BOOL BlockDragCopies(const KVKivOp& op, UINT keys)
{
    const KVCaret* caret = op.m_caret;
    if (keys & kPointerCtrl)
        return TRUE;
    if (!caret)
        return FALSE;
    return caret->m_columnBlock ||
           (caret->m_anchorLine && caret->m_line && caret->m_anchorLine->m_noteNumber != caret->m_line->m_noteNumber);
}

void DragBlockOverView(KVKivOp& op, CDC* dc, POINT point, UINT keys)
{
    KVTextMouseState& s = TextMouseState();
    const LONG mx = op.m_options.Get(kFitTextWidthOption) == 1 ? 0 : op.m_dpiX / 8;
    const LONG my = op.m_dpiY / 8;
    const bool inView = InsideClient(op, point);
    if (!inView)
        op.EraseDropMarker();
    if (inView && !PointInViewArea(op, point, mx, my)) {
        op.EraseDropMarker();
        const POINT out{point.x > mx ? point.x + mx : point.x - mx, point.y > my ? point.y + my : point.y - my};
        AutoScrollAt(op, dc, out, op.m_dpiX / 8, op.m_dpiY / 8, FALSE);
        RefreshPointer();
    }
    KVFrame* object = HitTestObject(op, point, FALSE);
    if (!object) {
        SetPointerCursor(kTextCursor);
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        return;
    }
    if (s.cellDrag) {
        if (object->m_kind != frame_kind::kCellText) {
            SetPointerCursor(kTextCursor);
            op.EraseDropMarker();
            return;
        }
        SetPointerCursor(kMoveCursor);
    } else {
        if (!op.m_caret->IsColumnBlockBalanced())
            return;
        if (!inView) {
            op.EraseDropMarker();
            SetPointerCursor(kNoDropCursor);
            return;
        }
        SetPointerCursor(BlockDragCopies(op, keys) ? kCopyCursor : kMoveCursor);
    }
    op.TrackDropMarker(op.m_view, point);
}

void DropBlockAtPointer(KVKivOp& op, CDC* dc, POINT point, UINT keys)
{
    KVTextMouseState& s = TextMouseState();
    if (!InsideClient(op, point)) {
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        EndDrag();
        return;
    }
    SetPointerCursor(kTextCursor);
    if (s.cellDrag) {
        // What a drop of whole rows or columns should do is not settled: nothing happens.
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        EndDrag();
        return;
    }
    if (op.m_caret->IsColumnBlockBalanced()) {
        if (BlockDragCopies(op, keys))
            keys |= kPointerCtrl;
        DropDraggedBlock(op, dc, keys);
    }
    DropMarker().line = nullptr;
    EndDrag();
}

int DropDraggedBlock(KVKivOp& op, CDC* /*dc*/, UINT& keys)
{
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    DropMarkerState& marker = DropMarker();
    if (!doc || !caret)
        return 0;
    if ((doc->m_flags & kivdoc_flags::kReadOnly) && !g_documentBusy) {
        marker.line = nullptr;
        return 0;
    }
    if (marker.line && !KVTextPos(marker.line, marker.offset).IsValid())
        marker.line = nullptr;
    if (!marker.shown || !marker.line)
        return 0;
    op.EraseDropMarker();
    KVLine* dropLine = marker.line;
    int dropOffset = marker.offset;
    KVFrame* holder = LineHolder(dropLine);
    if (!holder || caret->m_mode != caret_mode::kBlock || !caret->m_anchorLine || !caret->m_line)
        return 0;
    const BOOL copy = (keys & kPointerCtrl) != 0;

    KVLine* first = caret->m_anchorLine;
    int firstOffset = caret->m_anchorOffset;
    KVLine* last = caret->m_line;
    int lastOffset = caret->m_offset;
    OrderTextPositions(first, firstOffset, last, lastOffset);
    if (firstOffset == 0)
        firstOffset = first->GetFirstTextOffset(nullptr);

    // Note anchors cannot travel into notes, headers, frames or cells: such a drop, like one
    // into the block itself, only moves the caret.
    const bool intoNoteOrHolder = dropLine->m_noteNumber != 0 || holder->m_kind != frame_kind::kBodyText;
    if ((!copy && intoNoteOrHolder && HasNoteAnchor(*caret)) ||
        op.IsDropOutsideBlock(first, last, firstOffset, lastOffset, dropLine, dropOffset, copy) == 0) {
        CaretToDropPosition(op, dropLine, dropOffset);
        marker.line = nullptr;
        return 0;
    }

    KVClipData* clip = op.CopySelectionForDrag();
    if (!clip) {
        marker.line = nullptr;
        return 0;
    }
    KVUndoManager* undo = doc->GetUndoManager();
    const int grouping = undo ? undo->SetGrouping(1) : 0;
    int result = 0;
    bool placed = true;
    bool removed = false;
    if (!copy) {
        // The drop place is kept as paragraph and offset, which survive the removal.
        KVTextPosInfo drop;
        KVTextPosInfo start;
        KVTextPosInfo end;
        placed = drop.Set(doc, holder, dropLine, dropOffset) && start.Set(doc, LineHolder(first), first, firstOffset) &&
                 end.Set(doc, LineHolder(last), last, lastOffset);
        if (placed) {
            caret->SetAnchor(first, firstOffset);
            caret->SetPos(last, lastOffset, caret_mode::kBlock);
            placed = removed = caret->DeleteChar(TRUE, TRUE) != 0;
        }
        KVTextPos at;
        if (placed) {
            ShiftPastRemovedBlock(drop, start, end);
            placed = drop.Resolve(doc, &at, 1) && at.m_line;
        }
        if (placed) {
            marker.line = at.m_line;
            marker.offset = static_cast<WORD>(at.m_offset);
        }
    }
    // A move tells the drop that its removal is in the open undo step.
    if (placed)
        result = op.DropClipData(clip, TRUE, copy, copy ? nullptr : clip);
    if (undo)
        undo->SetGrouping(grouping);
    if (removed && !result && undo)
        undo->Undo(&op);  // the block comes back rather than being lost
    delete clip;
    if (caret->m_columnBlock && caret->m_line) {
        caret->m_columnBlock = 0;
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret, TRUE);
        caret->Update();
    }
    caret->LoadCharAttr();
    doc->InvalidateView();
    if (result)
        doc->SetModifiedFlag(TRUE);
    marker.line = nullptr;
    return result;
}
