#include "objedit/KVBlockDragDrop.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewArea.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineHolder.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/DropMarker.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVTextMouseHandler.h"
#include "objedit/ObjectEditing.h"
#include "tables/KVPageNavigation.h"
#include "tables/KVPointerHitTest.h"
#include "undo/KVUndoDrop.h"

namespace {
constexpr UINT kTextCursor = 294;
constexpr UINT kMoveCursor = 289;
constexpr UINT kCopyCursor = 288;
constexpr UINT kNoDropCursor = 303;
constexpr int kFitTextWidthOption = 14;
constexpr BYTE kCaptionBits = 0x0C;
constexpr BYTE kHasCaption = 0x08;
constexpr BYTE kFieldBegin = 0x01;

bool InsideClient(const KVKivOp& op, POINT p)
{
    RECT client{};
    return op.m_view && op.m_view->GetViewClientRect(&client) && PtInRect(&client, p);
}

// A point of one view's client area in another's; FALSE when a window is missing.
bool PointInView(KVViewPort* from, KVViewPort* to, POINT& p)
{
    return from && to && from->GetSafeHwnd() && to->GetSafeHwnd() && ::ClientToScreen(from->GetSafeHwnd(), &p) &&
           ::ScreenToClient(to->GetSafeHwnd(), &p);
}

void PostViewMessage(KVViewPort* view, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (view && view->GetSafeHwnd())
        view->PostMessage(message, wParam, lParam);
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
// A drop position right after a field marker (other than a field's begin) moves back before it,
// so that what is dropped stays out of the field.
void SkipBackOverFieldMarker(const KVLine* line, int& offset)
{
    while (offset > 0 && offset <= line->GetNodeCount()) {
        const KVCharNode* node = line->GetNode(offset - 1);
        if (!node || node->kind != node_kind::kField || (node->flags & kFieldBegin))
            break;
        --offset;
    }
}

// A moved block takes along the bookmarks that lie wholly inside it: the drag's copy leaves
// every bookmark mark out, and removing the block keeps in place only the marks whose partner
// stays outside. The enclosed pairs go back into the copy where they stood, with their names,
// so that the drop makes them again at the new place.
void CarryEnclosedBookmarks(CKivDoc* doc, const KVCaret& caret, KVClipData* clip)
{
    KVBkMkArray* bookmarks = doc->m_typesetInfo ? doc->m_typesetInfo->m_bookmarks : nullptr;
    if (!bookmarks || !clip->m_bodyLines || caret.m_columnBlock)
        return;
    KVLine* a = caret.m_anchorLine;
    int ao = caret.m_anchorOffset;
    KVLine* b = caret.m_line;
    int bo = caret.m_offset;
    OrderTextPositions(a, ao, b, bo);
    struct Mark {
        int copyLine;
        int offset;  // in the copy without any mark
        KVCharNode node;
    };
    std::vector<Mark> marks;
    int copyLine = 0;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        const int from = l == a ? ao : 0;
        const int to = l == b ? bo : l->GetNodeCount();
        if (l == b && bo == 0)
            break;
        if (to > from) {
            int before = 0;
            for (int i = from; i < to; ++i)
                if (const KVCharNode* n = l->GetNode(i); n && n->kind == node_kind::kBookmark)
                    marks.push_back(Mark{copyLine, i - from - before++, *n});
            ++copyLine;
        }
        if (l == b)
            break;
    }
    auto has = [&](WORD id, BYTE flag) {
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return static_cast<WORD>(m.node.value & 0xFFFF) == id && (m.node.flags & flag);
        });
    };
    std::vector<KVLine*> lines;
    for (KVLine* l = clip->m_bodyLines->GetHead(); l; l = clip->m_bodyLines->GetNext(l))
        lines.push_back(l);
    int placed = 0, lastLine = -1;
    for (const Mark& m : marks) {
        const WORD id = static_cast<WORD>(m.node.value & 0xFFFF);
        const KVBookmark* bookmark = bookmarks->FindById(id);
        if (!bookmark || !has(id, 1) || !has(id, 2) || m.copyLine >= static_cast<int>(lines.size()))
            continue;
        if (m.copyLine != lastLine)
            placed = 0, lastLine = m.copyLine;
        KVLine* line = lines[static_cast<size_t>(m.copyLine)];
        const int at = std::min(m.offset + placed, line->GetNodeCount());
        line->EnsureNodes().InsertAt(at, m.node);
        ++placed;
        if (!clip->m_pBookmarks)
            clip->m_pBookmarks = std::make_unique<KVBkMkArray>();
        if (!clip->m_pBookmarks->FindById(id))
            clip->m_pBookmarks->Add(new KVBookmark(bookmark->m_id, bookmark->m_name));
    }
}

// The caret's block in text order; a block from the start of a line that holds objects starts
// at the line's first text.
void BlockEnds(const KVCaret& caret, KVLine*& first, int& firstOffset, KVLine*& last, int& lastOffset)
{
    first = caret.m_anchorLine;
    firstOffset = caret.m_anchorOffset;
    last = caret.m_line;
    lastOffset = caret.m_offset;
    OrderTextPositions(first, firstOffset, last, lastOffset);
    if (firstOffset == 0)
        firstOffset = first->GetFirstTextOffset(nullptr);
}

// The caret's block taken out of the text for a move: its copy (with the bookmarks that lie
// wholly inside it, and its notes with their texts) in new clip data, the block deleted with
// undo (the notes left behind are numbered again), and the drop marker carried across the
// removal. Null when the block could not be taken out; nothing is removed then.
KVClipData* CutTextBlock(KVKivOp& op)
{
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    DropMarkerState& marker = DropMarker();
    if (!caret->m_anchorLine || !caret->m_line || !marker.line)
        return nullptr;
    KVLine *first = nullptr, *last = nullptr;
    int firstOffset = 0, lastOffset = 0;
    BlockEnds(*caret, first, firstOffset, last, lastOffset);
    // The drop place is kept as paragraph and offset, which survive the removal.
    KVTextPosInfo drop;
    KVTextPosInfo start;
    KVTextPosInfo end;
    if (!drop.Set(doc, LineHolder(marker.line), marker.line, marker.offset) ||
        !start.Set(doc, LineHolder(first), first, firstOffset) || !end.Set(doc, LineHolder(last), last, lastOffset))
        return nullptr;
    KVClipData* clip = op.CopySelectionForDrag();
    if (!clip)
        return nullptr;
    CarryEnclosedBookmarks(doc, *caret, clip);
    caret->SetAnchor(first, firstOffset);
    caret->SetPos(last, lastOffset, caret_mode::kBlock);
    if (!caret->DeleteChar(TRUE, TRUE)) {
        delete clip;
        return nullptr;
    }
    ShiftPastRemovedBlock(drop, start, end);
    KVTextPos at;
    if (drop.Resolve(doc, &at, 1) && at.m_line) {
        marker.line = at.m_line;
        marker.offset = static_cast<WORD>(at.m_offset);
    } else {
        marker.line = nullptr;
    }
    doc->InvalidateView();
    return clip;
}

// The selected object the caret stands before moved (or copied) to the drop position.
int DropDraggedObject(KVKivOp& op, CDC* dc, KVLine* dropLine, int dropOffset, BOOL copy, KVUndoDrop* replay)
{
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    KVSelectionSet* selection = op.Selection();
    KVFrame* object = selection->GetHeadObject();
    KVLine* caretLine = caret->m_line;
    const int caretOffset = caret->m_offset;
    if (!object || caret->m_mode != caret_mode::kObjects || !caretLine)
        return 0;
    // Onto its own place, or into its own text, the object stays.
    if (!copy && dropLine == caretLine && (dropOffset == caretOffset || dropOffset == caretOffset + 1))
        return 0;
    if (doc->ObjectContainsLine(object, dropLine))
        return 0;
    SkipBackOverFieldMarker(dropLine, dropOffset);
    DropMarkerState& marker = DropMarker();
    marker.offset = static_cast<WORD>(dropOffset);
    if (!copy && (object->m_flags[1] & kCaptionBits) == kHasCaption && LineHolder(dropLine) != LineHolder(caretLine))
        return op.DropObjectIntoText(caretLine, object, replay);

    DrawSelectionMarks(op, dc, 0);
    doc->InvalidateSelectionSet(selection);
    KVUndoManager* undo = doc->GetUndoManager();
    std::unique_ptr<KVUndoDrop> made;
    KVUndoDrop* record = replay;
    if (!copy && !record && undo) {
        made = std::make_unique<KVUndoDrop>();
        record = made.get();
    }
    KVTextPosInfo drop;
    KVTextPosInfo source;
    const BOOL known = drop.Set(doc, LineHolder(dropLine), dropLine, dropOffset) &&
                       source.Set(doc, LineHolder(caretLine), caretLine, caretOffset);
    if (!copy && !known)
        return 0;
    KVClipData* clip = copy ? op.CopySelectionForDrag() : CutDraggedBlock(op);
    if (!clip)
        return 0;
    int result = 0;
    if (!copy) {
        // The drop position across the removal of the object's node and the relayout of its line.
        if (KVTextPosInfo::IsSameParagraph(drop, source) && drop.charOffset > source.charOffset)
            --drop.charOffset;
        if (record)
            record->m_source = source;
        doc->RelayoutAfterEdit(caretLine, caretLine, edit_kind::kRemoved, 7, &op);
        KVTextPos at;
        if (drop.Resolve(doc, &at, 1) && at.m_line) {
            marker.line = at.m_line;
            marker.offset = static_cast<WORD>(at.m_offset);
            result = op.DropClipData(clip, FALSE, FALSE, record);
        }
        if (!result) {
            // The object goes back where it was rather than being lost.
            KVTextPos back;
            if (source.Resolve(doc, &back, 1) && back.m_line)
                op.InsertAnchoredObject(back.m_line, back.m_offset, object, TRUE, KVFrame::kNoOrder);
            if (undo && !replay)
                undo->Clear();
        } else if (made && (made->m_kind != drop_kind::kObject || !undo->Push(kUndoDropCode, made.get()))) {
            undo->Clear();
        } else {
            made.release();
        }
    } else {
        result = op.DropClipData(clip, FALSE, TRUE, nullptr);
    }
    delete clip;
    // The dropped object is the selection, the caret before its node.
    selection->RemoveAll(FALSE);
    KVTextPos now(caret->m_line, caret->m_offset);
    const KVCharNode* node = now.IsValid() && caret->m_offset < caret->m_line->GetNodeCount() ? now.GetNode() : nullptr;
    KVFrame* dropped = node && KVClipData::IsObjectNode(*node) ? doc->FindFrameById(node->value) : nullptr;
    if (dropped) {
        caret->m_mode = caret_mode::kObjects;
        selection->AddTail(dropped);
        if (dropped->m_kind == frame_kind::kTable && op.DeselectTableBreaks())
            doc->GetUndoManager()->Clear();
        DrawSelectionMarks(op, dc, 1);
        doc->InvalidateFrame(dropped);
    } else {
        caret->m_mode = caret_mode::kNone;
    }
    doc->InvalidateView();
    if (result)
        doc->SetModifiedFlag(TRUE);
    return result;
}
}  // namespace

KVViewPort* ViewFromPoint(const KVKivOp& /*op*/, KVViewPort* view, POINT point)
{
    if (!view || !view->GetSafeHwnd() || !::ClientToScreen(view->GetSafeHwnd(), &point))
        return nullptr;
    for (CWnd* w = CWnd::FromHandle(::WindowFromPoint(point)); w; w = w->GetParent())
        if (auto* found = dynamic_cast<KVViewPort*>(w))
            return found;
    return nullptr;
}

KVClipData* CutDraggedBlock(KVKivOp& op)
{
    CKivDoc* doc = op.m_document;
    KVCaret* caret = op.m_caret;
    if (doc && caret && caret->m_mode == caret_mode::kBlock)
        return CutTextBlock(op);
    if (!doc || !caret || caret->m_mode != caret_mode::kObjects || !caret->m_line)
        return nullptr;
    KVLine* line = caret->m_line;
    const int offset = caret->m_offset;
    if (offset < 0 || offset >= line->GetNodeCount() || !KVClipData::IsObjectNode(*line->GetNode(offset)))
        return nullptr;
    const DWORD number = line->GetNode(offset)->value;
    KVFrame* frame = doc->FindFrameById(number);
    if (!frame)
        return nullptr;
    if (frame->m_pAnchorLine == line && frame->m_anchorIndex == offset) {
        frame->DetachFromText();
    } else {
        frame->m_pAnchorLine = nullptr;
        line->RemoveNodes(offset, 1);
        line->MarkForLayout();
    }
    auto* clip = new KVClipData;
    clip->m_kind = clip_kind::kDraggedObject;
    clip->m_mode = KVClipData::kPasteMode;
    clip->m_draggedFrame = number;
    clip->m_source = doc;
    clip->m_sourceSerial = doc->m_serial;
    doc->InvalidateView();
    return clip;
}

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
    KVViewPort* target = ViewFromPoint(op, op.m_view, point);
    const bool inView = InsideClient(op, point);
    if (!inView)
        op.EraseDropMarker();
    if (inView && target == op.m_view && !PointInViewArea(op, point, mx, my)) {
        op.EraseDropMarker();
        const POINT out{point.x > mx ? point.x + mx : point.x - mx, point.y > my ? point.y + my : point.y - my};
        AutoScrollAt(op, dc, out, op.m_dpiX / 8, op.m_dpiY / 8, FALSE);
        RefreshPointer();
    }
    // Over another view the marker follows the pointer in that view's text.
    KVKivOp* targetOp = target && target != op.m_view ? target->GetKivOp() : &op;
    POINT at = point;
    if (targetOp != &op && !PointInView(op.m_view, target, at))
        targetOp = nullptr;
    KVFrame* object = targetOp ? HitTestObject(*targetOp, at, FALSE) : nullptr;
    if (!object) {
        SetPointerCursor(target ? kTextCursor : kNoDropCursor);
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        return;
    }
    if (s.cellDrag) {
        if (object->m_kind != frame_kind::kCellText || targetOp != &op) {
            SetPointerCursor(kTextCursor);
            op.EraseDropMarker();
            return;
        }
        SetPointerCursor(kMoveCursor);
    } else {
        if (!op.m_caret->IsColumnBlockBalanced())
            return;
        SetPointerCursor(BlockDragCopies(op, keys) ? kCopyCursor : kMoveCursor);
    }
    targetOp->TrackDropMarker(target ? target : op.m_view, at);
}

void DropBlockAtPointer(KVKivOp& op, CDC* dc, POINT point, UINT keys)
{
    KVTextMouseState& s = TextMouseState();
    KVViewPort* target = ViewFromPoint(op, op.m_view, point);
    if (!target || (target == op.m_view && !InsideClient(op, point))) {
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        EndDrag();
        return;
    }
    if (target != op.m_view) {
        // The two views take it from here: the source gives the block, the target drops it
        // where the pointer was in its client area.
        const bool shown = DropMarker().shown != 0;
        op.EraseDropMarker();
        DropMarker().line = nullptr;
        POINT at = point;
        if (shown && !s.cellDrag && op.m_caret->IsColumnBlockBalanced() && PointInView(op.m_view, target, at)) {
            const BOOL copy = (keys & kPointerCtrl) || BlockDragCopies(op, keys);
            PostViewMessage(op.m_view, copy ? kDragCopyMessage : kDragMoveMessage, 0, 0);
            PostViewMessage(target, kDropFromViewMessage, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        }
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

int DropDraggedBlock(KVKivOp& op, CDC* dc, UINT& keys, BOOL text, KVUndoDrop* replay)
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
    if ((!marker.shown && !replay) || !marker.line)
        return 0;
    op.EraseDropMarker();
    KVLine* dropLine = marker.line;
    int dropOffset = marker.offset;
    KVFrame* holder = LineHolder(dropLine);
    const BOOL copy = (keys & kPointerCtrl) != 0;
    if (!text) {
        const int result = holder ? DropDraggedObject(op, dc, dropLine, dropOffset, copy, replay) : 0;
        marker.line = nullptr;
        return result;
    }
    if (!holder || caret->m_mode != caret_mode::kBlock || !caret->m_anchorLine || !caret->m_line)
        return 0;

    KVLine *first = nullptr, *last = nullptr;
    int firstOffset = 0, lastOffset = 0;
    BlockEnds(*caret, first, firstOffset, last, lastOffset);

    // Note anchors cannot travel into notes, headers, frames or cells: such a drop, like one
    // into the block itself, only moves the caret.
    const bool intoNoteOrHolder = dropLine->m_noteNumber != 0 || holder->m_kind != frame_kind::kBodyText;
    if ((!copy && intoNoteOrHolder && HasNoteAnchor(*caret)) ||
        op.IsDropOutsideBlock(first, last, firstOffset, lastOffset, dropLine, dropOffset, copy) == 0) {
        CaretToDropPosition(op, dropLine, dropOffset);
        marker.line = nullptr;
        return 0;
    }

    // A move's removal and its drop are one undo step.
    KVUndoManager* undo = doc->GetUndoManager();
    const int grouping = undo ? undo->SetGrouping(1) : 0;
    KVClipData* clip = copy ? op.CopySelectionForDrag() : CutDraggedBlock(op);
    if (!clip) {
        if (undo)
            undo->SetGrouping(grouping);
        marker.line = nullptr;
        return 0;
    }
    const bool removed = !copy;
    // A move tells the drop that its removal is in the open undo step.
    int result = 0;
    if (marker.line)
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
