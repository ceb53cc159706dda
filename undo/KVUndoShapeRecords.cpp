/*
 * Reads shape state from frames into undo records and swaps it back when a handler runs. The
 * curvature and curve records go through two shared helpers, one that walks the selection and one
 * that walks the record, each given a small lambda for what to read or write. The outline record
 * instead owns a copy of the autoshape, and its handler moves pointers between frame and record. A
 * handler leaves in the record what was live before it ran, so the same routine can run again in
 * the other direction.
 */
#include "undo/KVUndoShapeRecords.h"

#include <algorithm>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "undo/FrameRecordSupport.h"

using namespace frame_records;

namespace {
// Frames of other kinds, and those without a drawing object, are passed over. The caller owns the
// record it gets.
template <typename Fill>
KVUndoFrameValues* CollectValues(KVSelectionSet* selection, std::initializer_list<BYTE> kinds, Fill fill)
{
    if (!selection)
        return nullptr;
    auto record = std::make_unique<KVUndoFrameValues>();
    for (KVSelectionNode* node = selection->GetHeadNode(); node;
         node = selection->GetNextNode(node)) {
        KVFrame* frame = node->m_object;
        if (!frame || std::find(kinds.begin(), kinds.end(), frame->m_kind) == kinds.end())
            continue;
        if (KVDrawObj* obj = DrawObjectOf(frame)) {
            KVUndoValueItem item{frame->m_frameNumber};
            fill(*obj, item);
            record->m_items.push_back(item);
        }
    }
    // An empty record is freed here by the unique_ptr, so the caller sees null and not a step that
    // would change nothing.
    return record->m_items.empty() ? nullptr : record.release();
}

// Returns 0 only for an unusable context or a record of another type; a record whose frames are
// all gone still counts as done. The lambda gets the item by reference because it has to write the
// old live state back into it.
template <typename Exchange>
int ExchangeValues(KVKivOp* context, CObject* record, Exchange exchange)
{
    auto* values = dynamic_cast<KVUndoFrameValues*>(record);
    if (!context || !context->m_document || !context->m_selection || !values)
        return 0;
    SetSelectTool(context);
    for (KVUndoValueItem& item : values->m_items) {
        KVFrame* frame = FindFrame(context->m_document, item.frameNumber);
        KVDrawObj* obj = DrawObjectOf(frame);
        if (!obj)
            continue;
        exchange(*obj, item);
        Select(context->m_selection, frame);
    }
    InvalidateSelectionSet(context);
    return 1;
}
}  // namespace

KVUndoShapeEdit::~KVUndoShapeEdit()
{
    delete m_shape;
}

bool KVUndoShapeEdit::Capture(KVFrame* frame, const KVTemplate* shape)
{
    if (!frame || !shape)
        return false;
    // The copy is made before any member changes, so a failed copy leaves an earlier capture
    // whole.
    KVTemplate* copy = shape->CreateTypedCopy(nullptr);
    if (!copy)
        return false;
    delete m_shape;
    m_shape = copy;
    m_frameNumber = frame->m_frameNumber;
    m_rect = frame->m_rect;
    frame->GetCorners(m_corners);
    return true;
}

KVUndoFrameValues* CreateCurvatureUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    // The command rounds the corners of rectangles as well as of rounded rectangles.
    // Setting a roundness also sets whether the outline is curved, so both are kept.
    return CollectValues(selection, {frame_kind::kRectangle, frame_kind::kRoundRect},
                         [](const KVDrawObj& obj, KVUndoValueItem& item) {
                             item.value = obj.GetCornerRoundness();
                             item.flag = obj.IsCurved();
                         });
}

KVUndoFrameValues* CreateCurveStraightUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    return CollectValues(selection, {frame_kind::kPolygon},
                         [](const KVDrawObj& obj, KVUndoValueItem& item) { item.value = obj.IsCurved(); });
}

KVUndoShapeEdit* CreateShapeEditUndo(KVUndoManager* /*manager*/, KVFrame* frame)
{
    auto* shape = frame ? dynamic_cast<KVTemplate*>(frame->m_pOutlineShape) : nullptr;
    auto record = std::make_unique<KVUndoShapeEdit>();
    if (!record->Capture(frame, shape))
        return nullptr;
    return record.release();
}

int UndoCurvature(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeValues(context, record, [](KVDrawObj& obj, KVUndoValueItem& item) {
        // Read before the setters run, since setting the roundness also sets the curve flag. For
        // the same reason the flag is written last. With 20 and curved live and 0 and straight
        // kept, the object ends at 0 and straight and the item at 20 and curved.
        const KVUndoValueItem current{item.frameNumber, obj.GetCornerRoundness(), obj.IsCurved()};
        obj.SetCornerRoundness(item.value);
        obj.SetCurved(item.flag);
        item = current;
    });
}

int UndoCurveStraight(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeValues(context, record, [](KVDrawObj& obj, KVUndoValueItem& item) {
        // The live flag is not read: the item is simply inverted after use. A kept 0 makes the
        // polygon straight and leaves 1, which the next run applies.
        obj.SetCurved(item.value);
        item.value = !item.value;
    });
}

int UndoShapeEdit(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* saved = dynamic_cast<KVUndoShapeEdit*>(record);
    if (!context || !context->m_document || !context->m_selection || !saved || !saved->m_shape)
        return 0;
    SetSelectTool(context);
    KVFrame* frame = FindFrame(context->m_document, saved->m_frameNumber);
    if (!frame)
        return 0;
    if (!context->m_selection->FindNode(frame))
        context->m_selection->AddTail(frame);
    InvalidateSelectionSet(context);
    // What is live now goes into the record; what the record kept goes live.
    KVUndoShapeEdit current;
    // The live shape is copied before it is deleted further down. If the copy fails, the handler
    // stops with the frame's shape and geometry untouched.
    if (auto* live = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape))
        if (!current.Capture(frame, live))
            return 0;
    frame->SetCorners(saved->m_corners);
    frame->SetRect(saved->m_rect, FALSE);
    // Set again after the rectangle, so the saved corners hold whatever SetRect does to them.
    frame->SetCorners(saved->m_corners);
    delete frame->m_pOutlineShape;
    // Ownership crosses over here: the frame takes the record's shape, and the record then takes
    // the copy of the old one.
    frame->m_pOutlineShape = saved->m_shape;
    frame->m_outlineShapeTag = saved->m_shape->m_classTag;
    saved->m_shape = current.m_shape;
    // Without this the destructor of the local record would delete the shape that the saved record
    // now owns.
    current.m_shape = nullptr;
    saved->m_rect = current.m_rect;
    std::copy(std::begin(current.m_corners), std::end(current.m_corners), saved->m_corners);
    InvalidateSelectionSet(context);
    return 1;
}
