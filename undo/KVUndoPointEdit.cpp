#include "undo/KVUndoPointEdit.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "imaging/KVImgObj.h"
#include "undo/FrameRecordSupport.h"

using namespace frame_records;

namespace {
int Sign(LONG v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

KVTemplate* AutoshapeOf(KVFrame* frame)
{
    if (!frame)
        return nullptr;
    if (auto* shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape))
        return shape;
    return frame->IsGraphicFrame() ? dynamic_cast<KVTemplate*>(DrawObjectOf(frame)) : nullptr;
}

// The frames a connector is glued to take it again at the sides it enters them by.
void ReattachConnector(CKivDoc* document, KVFrame* frame)
{
    auto* connector = dynamic_cast<KVLinker*>(frame->m_pContent);
    if (!connector)
        return;
    const std::pair<LONG, LONG> ends[] = {{connector->m_startFrameId, connector->m_startSide},
                                          {connector->m_endFrameId, connector->m_endSide}};
    for (auto [id, side] : ends) {
        if (id <= 0)
            continue;
        KVTemplate* shape = AutoshapeOf(FindFrame(document, static_cast<DWORD>(id)));
        if (shape && shape->FindAttachment(static_cast<LONG>(frame->m_frameNumber)) < 0)
            shape->AttachConnector(static_cast<LONG>(frame->m_frameNumber), side);
    }
}

// Fills an item for one frame; the shape copy is left to the caller.
void FillGeometry(KVUndoPointItem& item, KVFrame* frame, LONG selected)
{
    item.selected = selected;
    item.number = frame->m_frameNumber;
    item.rect = frame->m_rect;
    frame->GetCorners(item.corners);
    if (auto* picture = dynamic_cast<KVImgObj*>(frame)) {
        item.picture = 1;
        item.pictureValues = picture->m_crop;
    }
}

// A copy of the frame's drawing object or outline autoshape; false when one was due and failed.
bool CopyShape(KVUndoPointItem& item, KVFrame* frame)
{
    if (frame->m_kind == frame_kind::kGroup)
        return true;
    if (frame->IsGraphicFrame()) {
        KVDrawObj* obj = DrawObjectOf(frame);
        if (obj)
            item.shape.reset(obj->Clone());
        return !obj || item.shape != nullptr;
    }
    // An autoshape whose type no class owns gets no copy.
    if (auto* shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape))
        item.shape.reset(shape->CreateTypedCopy(nullptr));
    return true;
}

// Puts the saved state into the live frame and the live state into the saved item.
void Exchange(CKivDoc* document, KVFrame* frame, KVUndoPointItem& saved, KVUndoPointItem& current)
{
    frame->SetCorners(saved.corners);
    frame->SetRect(saved.rect, FALSE);
    frame->SetCorners(saved.corners);
    if (auto* picture = dynamic_cast<KVImgObj*>(frame); picture && saved.picture) {
        if (Sign(saved.corners[1].x - saved.corners[0].x) != Sign(current.corners[1].x - current.corners[0].x))
            picture->m_pictureFlags ^= imgobj::kMirrorX;
        if (Sign(saved.corners[3].y - saved.corners[0].y) != Sign(current.corners[3].y - current.corners[0].y))
            picture->m_pictureFlags ^= imgobj::kMirrorY;
        picture->m_crop = saved.pictureValues;
        picture->ReleaseCachedImages();
    }
    if (frame->IsGraphicFrame()) {
        if (saved.shape && DrawObjectOf(frame)) {
            CObject* live = frame->m_pContent;
            frame->m_pContent = saved.shape.release();
            current.shape.reset(static_cast<KVDrawObj*>(live));
            if (frame->m_kind == frame_kind::kConnector)
                ReattachConnector(document, frame);
        }
    } else if (frame->m_kind != frame_kind::kTable) {
        // The live autoshape goes into the record in exchange; a text frame's outline is given
        // back too before its text is laid out again in it.
        auto* live = dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape);
        if (saved.shape && (live || !frame->m_pOutlineShape)) {
            current.shape.reset(live);
            frame->m_pOutlineShape = saved.shape.release();
            if (auto* shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape))
                frame->m_outlineShapeTag = shape->m_classTag;
        }
        if (frame->HoldsLines())
            document->ReflowFrame(frame);
    }
    StopImageAnimation(frame);
    saved.shape = std::move(current.shape);
    saved.rect = current.rect;
    saved.pictureValues = current.pictureValues;
    std::copy(std::begin(current.corners), std::end(current.corners), saved.corners);
}
}  // namespace

KVUndoPointItem::KVUndoPointItem() = default;
KVUndoPointItem::~KVUndoPointItem() = default;

bool KVUndoPointEdit::AddFrame(KVFrame* frame, LONG selected)
{
    if (!frame)
        return false;
    std::unique_ptr<KVUndoPointItem> item(new (std::nothrow) KVUndoPointItem);
    if (!item)
        return false;
    FillGeometry(*item, frame, selected);
    if (!CopyShape(*item, frame))
        return false;
    m_items.push_back(std::move(item));
    if (frame->m_kind == frame_kind::kGroup)
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                if (!AddFrame(m, 0))
                    return false;
    return true;
}

KVUndoPointEdit* CreatePointEditUndo(KVUndoManager* /*manager*/, KVFrame* frame)
{
    std::unique_ptr<KVUndoPointEdit> record(new (std::nothrow) KVUndoPointEdit);
    if (!record || !record->AddFrame(frame, 1))
        return nullptr;
    return record.release();
}

int UndoPointEdit(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* points = dynamic_cast<KVUndoPointEdit*>(record);
    if (!HasContext(context) || !points)
        return 0;
    SetSelectTool(context);
    CKivDoc* document = context->m_document;
    for (const auto& item : points->m_items)
        if (item->selected)
            Select(context->m_selection, FindFrame(document, item->number));
    InvalidateSelectionSet(context);
    // Each saved item is paired with the live state of its own frame, so frames deleted since
    // leave the others in step.
    for (std::unique_ptr<KVUndoPointItem>& saved : points->m_items) {
        KVFrame* frame = FindFrame(document, saved->number);
        if (!frame)
            continue;
        KVUndoPointItem current;
        FillGeometry(current, frame, saved->selected);
        Exchange(document, frame, *saved, current);
    }
    if (KVFrame* first = context->m_selection->GetHeadObject(); first && first->IsPlacedInText())
        RelayoutObjectAnchor(document, first);
    InvalidateSelectionSet(context);
    return 1;
}
