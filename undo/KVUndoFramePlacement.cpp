#include "undo/KVUndoFramePlacement.h"

#include <algorithm>
#include <new>
#include <tuple>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "tables/KVFrameMove.h"
#include "tables/TableSplit.h"
#include "undo/FrameRecordSupport.h"
#include "undo/ImageRecordHandlers.h"
#include "undo/KVUndoShapeRecords.h"
#include "undo/ObjectStacking.h"
#include "undo/SelectionDrop.h"

using namespace frame_records;

namespace {
constexpr int kGroupErrorCode = 6100;

template <typename Record>
Record* NewRecord()
{
    return new (std::nothrow) Record;
}

// One item per selected frame, filled by fill (false leaves the frame out); null when none.
template <typename Fill>
KVUndoFrameList* ListSelected(KVSelectionSet* selection, Fill fill)
{
    if (!selection)
        return nullptr;
    std::unique_ptr<KVUndoFrameList> record(NewRecord<KVUndoFrameList>());
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* frame = n->m_object;
        KVUndoFrameListItem item;
        if (!frame || !fill(*frame, item))
            continue;
        item.number = frame->m_frameNumber;
        record->m_items.push_back(item);
    }
    return record->m_items.empty() ? nullptr : record.release();
}

KVUndoFrameList* ListOf(CObject* record) { return dynamic_cast<KVUndoFrameList*>(record); }

// The selection becomes the recorded frames that are still there.
template <typename Numbers>
void SelectOnly(KVKivOp* context, const Numbers& numbers)
{
    context->m_selection->RemoveAll(FALSE);
    for (DWORD number : numbers)
        Select(context->m_selection, FindFrame(context->m_document, number));
}

std::vector<DWORD> NumbersOf(const KVUndoFrameList& list)
{
    std::vector<DWORD> numbers;
    for (const KVUndoFrameListItem& item : list.m_items)
        numbers.push_back(item.number);
    return numbers;
}

void SwapDrawObject(KVFrame& frame, std::unique_ptr<KVDrawObj>& kept)
{
    if (!kept || !DrawObjectOf(&frame))
        return;
    CObject* live = frame.m_pContent;
    frame.m_pContent = kept.release();
    kept.reset(static_cast<KVDrawObj*>(live));
}
// The place of a floating frame's anchor node in the text, where the frame names it; false for a
// frame placed in the text (it moves with its node) or one not anchored in text.
bool KeepAnchorPlace(KVFrame* frame, KVUndoAnchorPlace& place)
{
    place.anchored = false;
    KVLine* line = frame->m_pAnchorLine;
    if (frame->IsPlacedInText() || !line || frame->m_anchorIndex >= line->GetNodeCount())
        return false;
    const KVCharNode* node = line->GetNode(frame->m_anchorIndex);
    if (!node->IsObjectAnchor() || node->value != frame->m_frameNumber)
        return false;
    KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    place.anchored = place.anchor.Set(line->GetDocument(), holder, line, frame->m_anchorIndex) != FALSE;
    place.attribute = node->attIndex;
    return place.anchored;
}

// A floating frame taken out of the text anchors again where the place was kept, else in the
// text under its rectangle.
void AnchorAgain(CKivDoc* document, KVFrame* frame, const KVUndoAnchorPlace& place)
{
    KVTextPos at;
    if (place.anchored && ResolveRecordedPosition(document, place.anchor, &at) && at.m_line && at.m_line->m_pNodes &&
        frame->ReattachAt(at.m_line, at.m_offset)) {
        if (frame->m_pAnchorLine == at.m_line && frame->m_anchorIndex < at.m_line->GetNodeCount())
            at.m_line->m_pNodes->ElementAt(frame->m_anchorIndex).attIndex = place.attribute;
        return;
    }
    frame->AttachToText();
}

// A frame whose anchor goes back to a kept place, and that place.
struct AnchorReturn {
    KVFrame* frame;
    KVUndoAnchorPlace place;
};

// The frames' anchors go back to their kept places. The places were all kept in one state of the
// text, so the anchors are first all taken out and then put in from the first place on: put back
// one at a time, each anchor taken out or put in shifted the places after it, and the next one
// went in a node off, even behind its paragraph's end. Those without a kept place go last, under
// their rectangles.
void AnchorAllAgain(CKivDoc* document, std::vector<AnchorReturn> returns)
{
    for (AnchorReturn& r : returns)
        r.frame->DetachFromText();
    std::stable_sort(returns.begin(), returns.end(), [](const AnchorReturn& x, const AnchorReturn& y) {
        const auto key = [](const KVUndoAnchorPlace& p) {
            return std::make_tuple(!p.anchored, p.anchor.paragraphIndex, p.anchor.charOffset);
        };
        return key(x.place) < key(y.place);
    });
    for (AnchorReturn& r : returns) {
        AnchorAgain(document, r.frame, r.place);
        r.frame->UpdateAnchorOffset();
    }
}

// Whether the frame's anchor node stands at the kept place already (or none was kept).
bool StandsAt(CKivDoc* document, const KVFrame& frame, const KVUndoAnchorPlace& place)
{
    KVTextPos at;
    return !place.anchored || (ResolveRecordedPosition(document, place.anchor, &at) && at.m_line == frame.m_pAnchorLine &&
                               at.m_offset == frame.m_anchorIndex);
}

}  // namespace

KVUndoDragItem::KVUndoDragItem() = default;
KVUndoDragItem::~KVUndoDragItem() = default;

// Builders.

KVUndoFrameList* CreateFrameMoveUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection,
                                     SHORT pageBefore, SHORT pageAfter, LONG dx, LONG dy)
{
    KVUndoFrameList* record = ListSelected(selection, [](KVFrame& frame, KVUndoFrameListItem& item) {
        KeepAnchorPlace(&frame, item.anchorPlace);
        return true;
    });
    if (record) {
        record->m_offsetX = dx;
        record->m_offsetY = dy;
        record->m_pageBefore = pageBefore;
        record->m_pageAfter = pageAfter;
    }
    return record;
}

void KeepRunStartAnchors(KVUndoFrameList& record, const KVUndoFrameList& runSoFar)
{
    for (KVUndoFrameListItem& item : record.m_items)
        for (const KVUndoFrameListItem& earlier : runSoFar.m_items)
            if (earlier.number == item.number)
                item.anchorPlace = earlier.anchorPlace;
}

KVUndoFrameList* CreateFlipUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection, LONG vertical,
                                LONG horizontal)
{
    KVUndoFrameList* record = ListSelected(selection, [](KVFrame&, KVUndoFrameListItem&) { return true; });
    if (record) {
        record->m_vertical = vertical;
        record->m_horizontal = horizontal;
    }
    return record;
}

KVUndoFrameList* CreateZOrderUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    KVUndoFrameList* record = ListSelected(selection, [](KVFrame& frame, KVUndoFrameListItem& item) {
        const KVFrame* previous = frame.m_pOwner ? frame.m_pOwner->GetPrev(&frame) : nullptr;
        item.previous = previous ? static_cast<LONG>(previous->m_frameNumber) : -1;
        return true;
    });
    if (record)
        if (KVFrame* first = selection->GetHeadObject(); first && first->m_pPage)
            record->m_page = first->m_pPage->m_pageNumber;
    return record;
}

KVUndoFrameList* CreateGroupUndo(KVUndoManager* /*manager*/, KVFrame* group)
{
    if (!group || group->m_kind != frame_kind::kGroup)
        return nullptr;
    KVUndoFrameList* record = NewRecord<KVUndoFrameList>();
    if (record) {
        record->m_groupNumber = group->m_frameNumber;
        record->m_page = group->m_pPage ? group->m_pPage->m_pageNumber : 0;
    }
    return record;
}

KVUndoUngroup* CreateUngroupUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    if (!selection)
        return nullptr;
    std::unique_ptr<KVUndoUngroup> record(NewRecord<KVUndoUngroup>());
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n)) {
        KVFrame* group = n->m_object;
        KVFrameList* members = group && group->m_kind == frame_kind::kGroup ? group->GetMemberList() : nullptr;
        if (!members)
            continue;
        KVUndoGroupItem item;
        item.groupNumber = group->m_frameNumber;
        item.page = group->m_pPage ? group->m_pPage->m_pageNumber : 0;
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            item.members.push_back(m->m_frameNumber);
        record->m_groups.push_back(std::move(item));
    }
    return record->m_groups.empty() ? nullptr : record.release();
}

KVUndoFrameList* CreateAlignSizeUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    return ListSelected(selection, [](KVFrame& frame, KVUndoFrameListItem& item) {
        item.rect = frame.m_rect;
        return !IsLocked(&frame);
    });
}

KVUndoFrameValues* CreateFrameLockUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    if (!selection)
        return nullptr;
    std::unique_ptr<KVUndoFrameValues> record(NewRecord<KVUndoFrameValues>());
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (KVFrame* frame = n->m_object)
            record->m_items.push_back({frame->m_frameNumber, IsLocked(frame) ? 1 : 0});
    return record->m_items.empty() ? nullptr : record.release();
}

namespace {
bool AddDragItem(KVUndoDragFrames& record, KVFrame* frame, LONG member)
{
    auto item = std::make_unique<KVUndoDragItem>();
    item->number = frame->m_frameNumber;
    item->rect = frame->m_rect;
    item->member = member;
    if (!member)
        KeepAnchorPlace(frame, item->anchorPlace);
    if (KVDrawObj* obj = DrawObjectOf(frame)) {
        item->object.reset(obj->Clone());
        if (!item->object)
            return false;
    }
    if (auto* picture = dynamic_cast<KVImgObj*>(frame)) {
        item->picture.reset(CreateImageUndo(nullptr, picture));
        if (!item->picture)
            return false;
    }
    record.m_items.push_back(std::move(item));
    if (frame->m_kind == frame_kind::kGroup)
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                if (!AddDragItem(record, m, 1))
                    return false;
    return true;
}
}  // namespace

KVUndoDragFrames* CreateDragUndo(KVUndoManager* /*manager*/, KVSelectionSet* selection)
{
    if (!selection || selection->IsEmpty())
        return nullptr;
    std::unique_ptr<KVUndoDragFrames> record(NewRecord<KVUndoDragFrames>());
    if (!record)
        return nullptr;
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && !AddDragItem(*record, n->m_object, 0))
            return nullptr;
    return record->m_items.empty() ? nullptr : record.release();
}

// Moves.

int UndoMoveFrames(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    KVUndoFrameList* move = ListOf(record);
    if (!HasContext(context) || !move)
        return 0;
    SetSelectTool(context);
    SelectOnly(context, NumbersOf(*move));
    if (!context->m_selection->IsEmpty()) {
        move->m_offsetX = -move->m_offsetX;
        move->m_offsetY = -move->m_offsetY;
        const POINT offset = {DocToDeviceX(*context, move->m_offsetX), DocToDeviceY(*context, move->m_offsetY)};
        // The frames go back to the page they came from, and their anchors to where they stood;
        // the places they leave are kept for the next run of the record.
        std::vector<KVUndoAnchorPlace> now(move->m_items.size());
        for (size_t i = 0; i < move->m_items.size(); ++i)
            if (KVFrame* frame = FindFrame(context->m_document, move->m_items[i].number))
                KeepAnchorPlace(frame, now[i]);
        DropSelection(context, nullptr, GetDocPage(move->m_pageBefore, context->m_document),
                      context->m_selection, offset);
        // When one anchor has to go back, all of them go back together: those that stand at
        // their places now may stand there only while the others are away.
        std::vector<AnchorReturn> returns;
        bool reanchored = false;
        for (size_t i = 0; i < move->m_items.size(); ++i) {
            KVUndoFrameListItem& item = move->m_items[i];
            KVFrame* frame = FindFrame(context->m_document, item.number);
            if (frame && !frame->IsPlacedInText() && item.anchorPlace.anchored) {
                returns.push_back({frame, item.anchorPlace});
                reanchored = reanchored || !StandsAt(context->m_document, *frame, item.anchorPlace);
            }
            item.anchorPlace = now[i];
        }
        if (reanchored)
            AnchorAllAgain(context->m_document, std::move(returns));
        if (reanchored)
            ReflowAroundSelectedFrames(context->m_document, context->m_selection);
        if (move->m_pageBefore != move->m_pageAfter && context->m_selection->HasWrapObject())
            if (KVPage* left = GetDocPage(move->m_pageAfter, context->m_document))
                left->ReflowText();
    }
    std::swap(move->m_pageBefore, move->m_pageAfter);
    return 1;
}

int UndoDragFrames(KVUndoManager* manager, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* drag = dynamic_cast<KVUndoDragFrames*>(record);
    if (!HasContext(context) || !drag || drag->m_items.empty())
        return 0;
    SetSelectTool(context);
    CKivDoc* document = context->m_document;
    context->m_selection->RemoveAll(FALSE);
    std::vector<AnchorReturn> returns;
    for (std::unique_ptr<KVUndoDragItem>& item : drag->m_items) {
        KVFrame* frame = FindFrame(document, item->number);
        if (!frame)
            continue;
        const RECT previous = frame->m_rect;
        // Where the anchor stands now, for the next run of the record (redo after undo).
        KVUndoDragItem now;
        if (!item->member) {
            Select(context->m_selection, frame);
            KeepAnchorPlace(frame, now.anchorPlace);
            if (!frame->IsPlacedInText())
                frame->DetachFromText();
        }
        // A picture turns back first, so that its corners are mapped into the kept rectangle
        // from the box they span at the kept angle.
        if (item->picture && !item->member)
            UndoImage(manager, context, item->picture.get(), 0);
        if (frame->m_kind == frame_kind::kTable)
            ScaleTableToRect(frame, item->rect);
        else
            frame->SetRect(item->rect, TRUE);
        item->rect = previous;
        // A member's drawing object was scaled with its group, so it goes back with the rectangle.
        SwapDrawObject(*frame, item->object);
        if (item->member)
            continue;
        if (frame->HoldsLines())
            document->ReflowFrame(frame);
        if (!frame->IsPlacedInText())
            returns.push_back({frame, item->anchorPlace});
        item->anchorPlace = now.anchorPlace;
    }
    AnchorAllAgain(document, std::move(returns));
    if (KVFrame* first = context->m_selection->GetHeadObject(); first && first->IsPlacedInText())
        RelayoutObjectAnchor(document, first);
    ReflowAroundSelectedFrames(document, context->m_selection);
    return 1;
}

int UndoFlip(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    KVUndoFrameList* flip = ListOf(record);
    if (!HasContext(context) || !flip)
        return 0;
    SetSelectTool(context);
    SelectOnly(context, NumbersOf(*flip));
    if (flip->m_vertical)
        context->FlipSelectionVertical();
    else if (flip->m_horizontal)
        context->FlipSelectionHorizontal();
    InvalidateSelectionSet(context);
    return 1;
}

// Z-order. A page's anchored frames run from the back (head) to the front (tail).

namespace {
KVFrameList* OrderListOf(KVKivOp* context, KVFrame* frame)
{
    return frame->m_pOwner ? frame->m_pOwner : context->m_document->GetAnchoredFrameList();
}

int MoveToEnd(KVKivOp* context, CObject* record, bool front)
{
    KVUndoFrameList* order = ListOf(record);
    if (!HasContext(context) || !order)
        return 0;
    SetSelectTool(context);
    SelectOnly(context, NumbersOf(*order));
    for (KVSelectionNode* n = context->m_selection->GetHeadNode(); n;
         n = context->m_selection->GetNextNode(n)) {
        KVFrame* frame = n->m_object;
        KVFrameList* list = OrderListOf(context, frame);
        list->Unlink(frame);
        frame->m_order = KVFrame::kNoOrder;
        if (front)
            list->AddTail(frame);
        else
            list->AddHead(frame);
        SetBehindText(frame, !front);
    }
    InvalidateSelectionSet(context);
    return 1;
}

// Puts each recorded frame back after the frame recorded before it (at the back end when that is
// gone), walking the items in the given direction.
int RestoreOrder(KVKivOp* context, CObject* record, bool lastFirst, bool behindText)
{
    KVUndoFrameList* order = ListOf(record);
    if (!HasContext(context) || !order)
        return 0;
    SetSelectTool(context);
    context->m_selection->RemoveAll(FALSE);
    std::vector<KVUndoFrameListItem> items = order->m_items;
    if (lastFirst)
        std::reverse(items.begin(), items.end());
    for (const KVUndoFrameListItem& item : items) {
        KVFrame* frame = FindFrame(context->m_document, item.number);
        if (!frame)
            continue;
        Select(context->m_selection, frame);
        KVFrameList* list = OrderListOf(context, frame);
        list->Unlink(frame);
        SetBehindText(frame, behindText);
        KVFrame* previous = item.previous >= 0 ? list->FindByNumber(static_cast<DWORD>(item.previous)) : nullptr;
        if (previous && previous->m_pOwner == list)
            list->InsertAfter(previous, frame);
        else
            list->AddHead(frame);
    }
    InvalidateSelectionSet(context);
    return 1;
}

// One step towards the front (forward) or the back for every selected frame; forward walks the
// selection from the first frame, backward from the last.
int StepSelection(KVKivOp* context, CObject* record, bool forward)
{
    KVUndoFrameList* order = ListOf(record);
    if (!HasContext(context) || !order)
        return 0;
    SetSelectTool(context);
    SelectOnly(context, NumbersOf(*order));
    KVSelectionSet& selection = *context->m_selection;
    bool changed = false;
    for (KVSelectionNode* n = forward ? selection.GetHeadNode() : selection.GetTailNode(); n;
         n = forward ? selection.GetNextNode(n) : selection.GetPrevNode(n)) {
        KVFrame* frame = n->m_object;
        KVFrameList* list = OrderListOf(context, frame);
        KVFrame* pass = forward ? MoveFrameForward(context, list, frame) : MoveFrameBackward(context, list, frame);
        if (!pass) {
            SetBehindText(frame, false);
            changed = true;
            continue;
        }
        KVSelectionNode* following = forward ? selection.GetNextNode(n) : selection.GetPrevNode(n);
        if (following && following->m_object == pass)
            continue;
        list->Unlink(frame);
        if (forward)
            list->InsertAfter(pass, frame);
        else
            list->InsertBefore(pass, frame);
        changed = true;
    }
    if (changed)
        InvalidateSelectionSet(context);
    return 1;
}
}  // namespace

int RedoBringToFront(KVUndoManager*, KVKivOp* context, CObject* record, int) { return MoveToEnd(context, record, true); }
int RedoSendToBack(KVUndoManager*, KVKivOp* context, CObject* record, int) { return MoveToEnd(context, record, false); }
int UndoBringToFront(KVUndoManager*, KVKivOp* context, CObject* record, int)
{
    return RestoreOrder(context, record, true, true);
}
int UndoSendToBack(KVUndoManager*, KVKivOp* context, CObject* record, int)
{
    return RestoreOrder(context, record, false, false);
}
int RedoBringForward(KVUndoManager*, KVKivOp* context, CObject* record, int) { return StepSelection(context, record, true); }
int UndoBringForward(KVUndoManager*, KVKivOp* context, CObject* record, int) { return StepSelection(context, record, false); }
int RedoSendBackward(KVUndoManager*, KVKivOp* context, CObject* record, int) { return StepSelection(context, record, false); }

// Grouping.

namespace {
// Groups the members again under the group's own number and anchors the group in the text.
KVFrame* Regroup(KVKivOp* context, const std::vector<DWORD>& members, DWORD groupNumber)
{
    SelectOnly(context, members);
    KVFrame* group = context->GroupSelection();
    if (!group)
        return nullptr;
    group->m_frameNumber = groupNumber;
    context->m_selection->RemoveAll(FALSE);
    context->m_selection->AddTail(group);
    group->m_anchorKind = anchor_kind::kParagraph;
    group->AttachToText();
    group->UpdateAnchorOffset();
    return group;
}

int GroupFailed()
{
    ShowUnexpectedError(kGroupErrorCode);
    return 0;
}
}  // namespace

int UndoGroup(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    KVUndoFrameList* group = ListOf(record);
    if (!HasContext(context) || !group)
        return 0;
    SetSelectTool(context);
    KVFrame* frame = FindFrame(context->m_document, group->m_groupNumber);
    if (!frame)
        return 0;
    context->m_selection->RemoveAll(FALSE);
    context->m_selection->AddTail(frame);
    BOOL textWrap = FALSE;
    if (!context->UngroupSelection(&textWrap))
        return GroupFailed();
    group->m_items.clear();
    for (KVSelectionNode* n = context->m_selection->GetHeadNode(); n;
         n = context->m_selection->GetNextNode(n))
        group->m_items.push_back({n->m_object->m_frameNumber, -1, {}, {}});
    ReflowAroundSelectedFrames(context->m_document, context->m_selection);
    return 1;
}

int RedoGroup(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    KVUndoFrameList* group = ListOf(record);
    if (!HasContext(context) || !group)
        return 0;
    SetSelectTool(context);
    if (!Regroup(context, NumbersOf(*group), group->m_groupNumber))
        return GroupFailed();
    group->m_items.clear();
    ReflowAroundSelectedFrames(context->m_document, context->m_selection);
    return 1;
}

int UndoUngroup(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* ungroup = dynamic_cast<KVUndoUngroup*>(record);
    if (!HasContext(context) || !ungroup)
        return 0;
    SetSelectTool(context);
    for (const KVUndoGroupItem& item : ungroup->m_groups)
        if (!Regroup(context, item.members, item.groupNumber))
            return GroupFailed();
    SelectOnly(context, [&] {
        std::vector<DWORD> groups;
        for (const KVUndoGroupItem& item : ungroup->m_groups)
            groups.push_back(item.groupNumber);
        return groups;
    }());
    ReflowAroundSelectedFrames(context->m_document, context->m_selection);
    return 1;
}

int RedoUngroup(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* ungroup = dynamic_cast<KVUndoUngroup*>(record);
    if (!HasContext(context) || !ungroup)
        return 0;
    SetSelectTool(context);
    std::vector<DWORD> groups;
    for (const KVUndoGroupItem& item : ungroup->m_groups)
        groups.push_back(item.groupNumber);
    SelectOnly(context, groups);
    BOOL textWrap = FALSE;
    if (!context->UngroupSelection(&textWrap))
        return GroupFailed();
    ReflowAroundSelectedFrames(context->m_document, context->m_selection);
    return 1;
}

// Alignment, sizes and the lock.

namespace {
// Gives every found frame its kept rectangle through place and keeps the one it had; 0 when none
// of the frames could be selected.
template <typename Place>
int ExchangeRects(KVKivOp* context, CObject* record, Place place)
{
    KVUndoFrameList* rects = ListOf(record);
    if (!HasContext(context) || !rects)
        return 0;
    SetSelectTool(context);
    context->m_selection->RemoveAll(FALSE);
    for (KVUndoFrameListItem& item : rects->m_items) {
        KVFrame* frame = FindFrame(context->m_document, item.number);
        if (!frame)
            continue;
        const RECT current = frame->m_rect;
        place(*frame, item.rect);
        item.rect = current;
        Select(context->m_selection, frame);
    }
    InvalidateSelectionSet(context);
    return context->m_selection->IsEmpty() ? 0 : 1;
}
}  // namespace

int UndoAlignFrames(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeRects(context, record, [&](KVFrame& frame, const RECT& kept) {
        MoveFrameOnPage(context->m_document, frame.m_pPage, &frame, kept.left - frame.m_rect.left,
                        kept.top - frame.m_rect.top, TRUE);
        // The alignment anchored the frame in the text under it; back in place it is anchored
        // there again.
        if (!frame.IsPlacedInText())
            ReanchorUnderFrame(&frame);
    });
}

int UndoSizeFrames(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    return ExchangeRects(context, record, [&](KVFrame& frame, const RECT& kept) {
        ResizeFrameTo(context->m_document, frame.m_pPage, &frame, kept);
    });
}

int UndoFrameLock(KVUndoManager* /*manager*/, KVKivOp* context, CObject* record, int /*flag*/)
{
    auto* locks = dynamic_cast<KVUndoFrameValues*>(record);
    if (!locks)
        return 0;
    if (!HasContext(context))
        return 1;
    context->m_selection->RemoveAll(FALSE);
    for (KVUndoValueItem& item : locks->m_items) {
        KVFrame* frame = FindFrame(context->m_document, item.frameNumber);
        if (!frame)
            continue;
        const bool locked = IsLocked(frame);
        SetLocked(frame, item.value != 0);
        item.value = locked ? 1 : 0;
        Select(context->m_selection, frame);
    }
    InvalidateSelectionSet(context);
    return 1;
}
