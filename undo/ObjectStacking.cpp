// The stacking-order commands of the selection: to the front, to the back, one step forward and
// one step backward, within and across the layers behind and in front of the text.
#include "undo/ObjectStacking.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "undo/KVUndoFramePlacement.h"

namespace {
constexpr BYTE kBehindText = 0x02;

bool IsBehind(const KVFrame* f) { return (f->m_flags[0] & kBehindText) != 0; }
void SetBehind(KVFrame* f, bool on)
{
    f->m_flags[0] = static_cast<BYTE>(on ? f->m_flags[0] | kBehindText : f->m_flags[0] & ~kBehindText);
}

// The comparisons are inclusive: a frame whose right edge is at 100 and one whose left edge is at
// 100 overlap, provided their vertical ranges meet as well.
bool Overlap(const RECT& a, const RECT& b)
{
    return a.right >= b.left && a.bottom >= b.top && b.right >= a.left && b.bottom >= a.top;
}

// The selection and its list, with the undo record of the command pushed first; null when the
// command does not apply.
KVFrameList* BeginOrderChange(KVKivOp& op, UINT code, bool refuseCell)
{
    KVSelectionSet* selection = op.m_selection;
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    if (!first || !op.m_document || (refuseCell && first->m_kind == frame_kind::kCellText))
        return nullptr;
    KVFrameList* list = op.m_document->GetAnchoredFrameList();
    if (!list)
        return nullptr;
    KVUndoManager* undo = op.m_document->GetUndoManager();
    // The record is made before any flag or link changes, so that it can hold the old order. While
    // the manager is busy no record is made, yet the command still runs.
    if (undo && !undo->IsBusy())
        if (KVUndoFrameList* record = CreateZOrderUndo(undo, selection))
            undo->Push(code, record);
    return list;
}

void EndOrderChange(KVKivOp& op)
{
    op.m_document->InvalidateSelectionSet(op.m_selection);
    op.m_document->SetModifiedFlag(TRUE);
}
}  // namespace

// Only searches and, at the layer border, switches the frame's flag; relinking is left to the
// caller. The result can be the frame itself: its layer has changed, but its place in the list is
// already right.
KVFrame* MoveFrameForward(KVKivOp* /*context*/, KVFrameList* list, KVFrame* frame)
{
    if (!list || !frame)
        return nullptr;
    for (KVFrame* f = list->GetNext(frame); f; f = list->GetNext(f)) {
        // The layer test comes before the overlap test, so a behind-text frame stops at the border
        // even when it overlaps nothing. With A and B behind and C in front, moving A past a B it
        // does not touch meets C, clears the flag and returns B: A goes after B, now in front.
        if (IsBehind(frame) && !IsBehind(f)) {
            SetBehind(frame, false);
            return list->GetPrev(f);
        }
        if (Overlap(f->m_rect, frame->m_rect))
            return f;
    }
    return nullptr;
}

KVFrame* MoveFrameBackward(KVKivOp* /*context*/, KVFrameList* list, KVFrame* frame)
{
    if (!list || !frame)
        return nullptr;
    for (KVFrame* f = list->GetPrev(frame); f; f = list->GetPrev(f)) {
        // With A behind the text, B and C in front of it and C clear of B, moving C back meets A,
        // sets the flag and returns B. C then goes before B, as the front-most frame of the back
        // layer.
        if (!IsBehind(frame) && IsBehind(f)) {
            SetBehind(frame, true);
            return list->GetNext(f);
        }
        if (Overlap(f->m_rect, frame->m_rect))
            return f;
    }
    return nullptr;
}

BOOL KVKivOp::BringToFront()
{
    KVFrameList* list = BeginOrderChange(*this, kUndoBringToFrontCode, true);
    if (!list)
        return FALSE;
    m_selection->DetachObjects(FALSE);
    for (KVSelectionNode* n = m_selection->GetHeadNode(); n; n = m_selection->GetNextNode(n))
        if (KVFrame* f = n->m_object) {
            SetBehind(f, false);
            list->AddFrame(f, KVFrame::kNoOrder);
        }
    EndOrderChange(*this);
    return TRUE;
}

BOOL KVKivOp::SendToBack()
{
    KVFrameList* list = BeginOrderChange(*this, kUndoSendToBackCode, true);
    if (!list)
        return FALSE;
    m_selection->DetachObjects(FALSE);
    for (KVSelectionNode* n = m_selection->GetHeadNode(); n; n = m_selection->GetNextNode(n))
        if (KVFrame* f = n->m_object) {
            SetBehind(f, true);
            list->AddHead(f);
        }
    EndOrderChange(*this);
    return TRUE;
}

BOOL KVKivOp::BringForward()
{
    KVFrameList* list = BeginOrderChange(*this, kUndoBringForwardCode, false);
    if (!list)
        return FALSE;
    bool changed = false;
    for (KVSelectionNode* n = m_selection->GetHeadNode(); n; n = m_selection->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        // Neighbours are looked up in this list, so a frame linked into another one is passed
        // over.
        if (!f || f->m_pOwner != list)
            continue;
        KVSelectionNode* next = m_selection->GetNextNode(n);
        KVFrame* following = next ? next->m_object : nullptr;
        if (list->GetTail() == f) {
            if (IsBehind(f)) {
                SetBehind(f, false);
                changed = true;
            }
            continue;
        }
        // A frame directly followed in the list by the next selected one stays put, so the two do
        // not trade places. With A, B, C in the list and A and B selected, only B may pass C.
        if (following && list->GetNext(f) == following)
            continue;
        if (KVFrame* target = MoveFrameForward(this, list, f)) {
            changed = true;
            if (target != f) {
                list->Unlink(f);
                list->InsertAfter(target, f);
            }
        }
    }
    // Without a change nothing is repainted or marked as modified. The result is TRUE all the
    // same; FALSE means that the command did not apply.
    if (changed)
        EndOrderChange(*this);
    return TRUE;
}

BOOL KVKivOp::SendBackward()
{
    KVFrameList* list = BeginOrderChange(*this, kUndoSendBackwardCode, false);
    if (!list)
        return FALSE;
    bool changed = false;
    for (KVSelectionNode* n = m_selection->GetTailNode(); n; n = m_selection->GetPrevNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_pOwner != list)
            continue;
        KVSelectionNode* prev = m_selection->GetPrevNode(n);
        KVFrame* preceding = prev ? prev->m_object : nullptr;
        // The head has no frame to step behind, so only its layer can change; it is linked in
        // again at the same place.
        if (list->GetHead() == f) {
            if (!IsBehind(f)) {
                list->Unlink(f);
                SetBehind(f, true);
                list->AddHead(f);
                changed = true;
            }
            continue;
        }
        if (preceding && list->GetPrev(f) == preceding)
            continue;
        if (KVFrame* target = MoveFrameBackward(this, list, f)) {
            changed = true;
            if (target != f) {
                list->Unlink(f);
                list->InsertBefore(target, f);
            }
        }
    }
    if (changed)
        EndOrderChange(*this);
    return TRUE;
}
