/*
 * Exchanges a caption frame and its object at one anchor in the text, in either direction. The
 * anchor node stays where it is and only the frame number in it changes, while list membership,
 * anchor fields, caption bits and link id are adjusted to match. The record's anchor bits choose
 * between looking the node up by number and using the frame's own anchor fields. m_ownsFrame
 * changes with the direction and decides whether destroying the record also deletes the caption
 * frame. RetargetCaptionRecords keeps stacked records pointing at the right frame when another
 * takes its place.
 */
#include "undo/KVAnchorUndoRecord.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/SelectionDisplayHooks.h"

namespace {

constexpr LONG kFindEverywhere = 0x31F0300;
constexpr BYTE kCaptionBits = 0x0C;  // flag byte 1 bits 2-3: 2 while the object has a caption
constexpr BYTE kHasCaption = 0x08;

// The text node that anchors the frame, searched on its page first.
bool FindAnchorNode(CKivDoc* doc, KVFrame* frame, KVTextPos* pos)
{
    if (frame->m_pPage && FindIdOnPage(doc, frame->m_pPage, frame->m_frameNumber, pos, kFindEverywhere) && pos->m_line)
        return true;
    return FindIdInDoc(doc, frame->m_frameNumber, pos, kFindEverywhere) && pos->m_line;
}

// Rewrites the number in the existing node, so the line keeps its length and later offsets stay
// valid. Without a line, or with an offset past its end, nothing happens.
void PointNodeAt(KVTextPos& pos, const KVFrame* frame)
{
    if (pos.m_line && pos.m_offset < pos.m_line->GetNodeCount())
        pos.m_line->m_pNodes->GetAt(pos.m_offset).value = frame->m_frameNumber;
}

void SwapAnchors(KVFrame* a, KVFrame* b)
{
    std::swap(a->m_pAnchorLine, b->m_pAnchorLine);
    std::swap(a->m_anchorIndex, b->m_anchorIndex);
}

void SetAnchorBits(KVFrame* frame, BYTE bits)
{
    // Only bits 0 and 1 change: 0x0B with bits 0 becomes 0x08, which leaves the caption bits
    // alone.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | (bits & 3));
}

void Repaint(CKivDoc* doc, const KVFrame* frame, KVLine* anchorLine)
{
    doc->InvalidateFrame(const_cast<KVFrame*>(frame));
    // A null line, as the floating case passes, limits the work to repainting the frame's area.
    if (anchorLine)
        doc->RelayoutAndRedraw(anchorLine, anchorLine, 0, nullptr);
}

void LeaveSelection(KVKivOp* context)
{
    ClearSelectionOf(*context);
}

}  // namespace

KVAnchorUndoRecord::KVAnchorUndoRecord(int make, KVFrame* captionFrame, KVFrame* object, BYTE anchorBits)
{
    // With an argument missing the record stays empty and owns nothing, and both exchange
    // functions then return 0.
    if (!make || !captionFrame || !object)
        return;
    m_captionFrame = captionFrame;
    m_object = object;
    m_anchorBits = anchorBits;
    m_ownsFrame = TRUE;
}

KVAnchorUndoRecord::~KVAnchorUndoRecord()
{
    if (m_ownsFrame)
        delete m_captionFrame;
}

int ReplaceFrameByObject(KVKivOp* context, KVAnchorUndoRecord* record)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !record || !record->m_captionFrame || !record->m_object)
        return 0;
    KVFrame* caption = record->m_captionFrame;
    KVFrame* object = record->m_object;
    // The selection is emptied first, since it may hold the frame about to leave.
    LeaveSelection(context);
    KVLine* anchorLine = nullptr;
    if (record->m_anchorBits) {
        KVTextPos pos;
        // The node is found by the caption's number, so the search must come before PointNodeAt
        // writes the object's number there. RestoreCaptionFrame searches by the object's number
        // for the same reason.
        if (FindAnchorNode(doc, caption, &pos)) {
            if (caption->m_pOwner)
                caption->m_pOwner->Unlink(caption);
            PointNodeAt(pos, object);
            anchorLine = pos.m_line;
        }
    } else {
        // A floating caption frame gives the position from its own anchor fields, which must be
        // read before SwapAnchors hands them to the object.
        KVTextPos pos(caption->m_pAnchorLine, caption->m_anchorIndex);
        PointNodeAt(pos, object);
        if (caption->m_pOwner)
            caption->m_pOwner->Unlink(caption);
        SetAnchorBits(object, 0);
        SwapAnchors(caption, object);
    }
    object->m_flags[1] = static_cast<BYTE>(object->m_flags[1] & ~kCaptionBits);
    object->m_linkId = 0;
    record->m_ownsFrame = TRUE;
    Repaint(doc, caption, anchorLine);
    return 1;
}

int RestoreCaptionFrame(KVKivOp* context, KVAnchorUndoRecord* record)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || !record || !record->m_captionFrame || !record->m_object)
        return 0;
    KVFrame* caption = record->m_captionFrame;
    KVFrame* object = record->m_object;
    LeaveSelection(context);
    KVLine* anchorLine = nullptr;
    if (record->m_anchorBits) {
        KVTextPos pos;
        if (FindAnchorNode(doc, object, &pos)) {
            if (object->m_pOwner)
                object->m_pOwner->AddFrame(caption, KVFrame::kNoOrder);
            PointNodeAt(pos, caption);
            anchorLine = pos.m_line;
        }
    } else {
        KVTextPos pos(object->m_pAnchorLine, object->m_anchorIndex);
        PointNodeAt(pos, caption);
        // The caption frame joins the list that holds the object, directly behind it.
        if (object->m_pOwner)
            object->m_pOwner->InsertAfter(object, caption);
        SetAnchorBits(object, 1);
        SwapAnchors(caption, object);
    }
    // Both caption bits are cleared before the new value goes in: 0x05 becomes 0x09. The link id
    // set next names the caption frame, and ReplaceFrameByObject clears the two together.
    object->m_flags[1] = static_cast<BYTE>((object->m_flags[1] & ~kCaptionBits) | kHasCaption);
    object->m_linkId = caption->m_frameNumber;
    record->m_ownsFrame = FALSE;
    // The caption's own text is laid out only if its anchor node was found and the frame holds
    // lines.
    if (anchorLine && caption->HoldsLines())
        doc->ReflowFrame(caption);
    Repaint(doc, caption, anchorLine);
    return 1;
}

int UndoReleaseCaptionFrame(KVUndoManager* /*undo*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return RestoreCaptionFrame(context, dynamic_cast<KVAnchorUndoRecord*>(record));
}

int RedoReleaseCaptionFrame(KVUndoManager* /*undo*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ReplaceFrameByObject(context, dynamic_cast<KVAnchorUndoRecord*>(record));
}

void KVUndoManager::RetargetCaptionRecords(const KVFrame* from, KVFrame* to)
{
    if (!from || !to)
        return;
    // A record may wait on either stack, depending on whether its step was last done or undone, so
    // both are searched.
    for (KVUndoStack* stack : {&m_undoStack, &m_redoStack})
        for (KVUndoNode* node = stack->top; node; node = node->next) {
            auto* record = node->code == kUndoReleaseCaption ? dynamic_cast<KVAnchorUndoRecord*>(node->record) : nullptr;
            if (!record)
                continue;
            if (record->m_object == from)
                record->m_object = to;
            // A caption frame the record owns is kept as it is: the destructor deletes whatever
            // this pointer names, so redirecting it would lose the kept frame and delete the other
            // one.
            if (record->m_captionFrame == from && !record->m_ownsFrame)
                record->m_captionFrame = to;
        }
}
