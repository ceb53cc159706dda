/*
 * Copies the line attributes of the selected frames into a record keyed by frame number, and later
 * trades those copies with the live values. AddItems walks each selected frame and the members of
 * a group, and Capture makes the copy. UndoLineStyle swaps copy and live values, so running it
 * again reverses it, and rebuilds the selection from the frames it finds.
 */
#include "undo/KVUndoLineStyle.h"

#include <new>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "undo/FrameRecordSupport.h"

using namespace frame_records;

namespace {
// The attributes a line-style command changes: the drawing object's for a graphic frame, the
// outline shape's for a text frame or table; null for a group or a frame without them.
KVGrapAtt* AttributesOf(KVFrame* frame)
{
    if (frame->IsGraphicFrame())
        return DrawObjectOf(frame);
    return dynamic_cast<KVGrapAtt*>(frame->m_pOutlineShape);
}

bool Recordable(const KVFrame* frame)
{
    return frame->IsGraphicFrame() || frame->m_kind == frame_kind::kTable ||
           (frame->HoldsLines() && frame->m_kind != frame_kind::kCellText);
}

// Goes depth first, a group's own item before those of its members: a selected group of two
// graphic frames gives three items, with member 0, 1 and 1. False means that an allocation failed,
// and the caller then gives up the whole record.
bool AddItems(KVUndoLineStyle& record, KVFrame* frame, LONG member)
{
    const bool group = frame->m_kind == frame_kind::kGroup;
    if (group || Recordable(frame)) {
        std::unique_ptr<KVUndoFrameCopy> item(new (std::nothrow) KVUndoFrameCopy);
        if (!item || !item->Capture(frame, member))
            return false;
        record.m_items.push_back(std::move(item));
    }
    if (group)
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                if (!AddItems(record, m, 1))
                    return false;
    return true;
}

void SetAttributes(KVGrapAtt* target, const KVGrapAtt& source)
{
    if (auto* obj = dynamic_cast<KVDrawObj*>(target))
        obj->SetAttributes(source);  // keeps the arrowheads in step with the arrow kinds
    else
        target->CopyFrom(source);
}
}  // namespace

KVUndoFrameCopy::KVUndoFrameCopy() = default;
KVUndoFrameCopy::~KVUndoFrameCopy() = default;

bool KVUndoFrameCopy::Capture(KVFrame* frame, LONG memberFlag)
{
    if (!frame)
        return false;
    number = frame->m_frameNumber;
    member = memberFlag;
    // A frame without attributes still counts as captured, with a null copy: its number is enough
    // for undo to select it again.
    if (KVGrapAtt* live = AttributesOf(frame)) {
        attributes.reset(new (std::nothrow) KVGrapAtt);
        if (!attributes)
            return false;
        attributes->CopyFrom(*live);
    }
    return true;
}

KVUndoLineStyle* CreateLineStyleUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    if (!selection)
        return nullptr;
    std::unique_ptr<KVUndoLineStyle> record(new (std::nothrow) KVUndoLineStyle);
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && !AddItems(*record, n->m_object, 0))
            return nullptr;
    // Ownership passes to the caller only here; on the earlier returns, and for an empty record,
    // the unique_ptr frees it.
    return record->m_items.empty() ? nullptr : record.release();
}

int UndoLineStyle(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* style = dynamic_cast<KVUndoLineStyle*>(record);
    if (!HasContext(context) || !style)
        return 0;
    SetSelectTool(context);
    // Cleared before the loop so that the selection ends up holding just the frames found again;
    // the emptiness test after the loop relies on this.
    context->m_selection->RemoveAll(FALSE);
    for (std::unique_ptr<KVUndoFrameCopy>& item : style->m_items) {
        KVFrame* frame = FindFrame(context->m_document, item->number);
        if (!frame)
            continue;
        KVGrapAtt* live = AttributesOf(frame);
        if (live && item->attributes) {
            // The live values go into a local first, because SetAttributes overwrites them before
            // the item can take them over for the next run.
            KVGrapAtt previous;
            previous.CopyFrom(*live);
            SetAttributes(live, *item->attributes);
            item->attributes->CopyFrom(previous);
        }
        // Members change with their group; only what was itself selected is selected again,
        // and never a table cell.
        if (!item->member && frame->m_kind != frame_kind::kCellText)
            Select(context->m_selection, frame);
    }
    if (context->m_selection->IsEmpty())
        return 0;
    InvalidateSelectionSet(context);
    return 1;
}
