/*
 * Moves the selected frames to where a drag ended: the device offset is turned into document
 * units, and each unlocked frame is shifted by it. Frames from other pages first leave their text
 * and take the target page, then get their new rectangle and are anchored again. While this runs,
 * outline shapes and connectors are held back by flags that the same lambda sets at the start and
 * clears at the end. The text is laid out around the selection last, when all frames are in place.
 */
#include "undo/SelectionDrop.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "drawing/ObjectEditing.h"
#include "tables/KVFrameMove.h"

namespace {
// Beyond this many frames a drop keeps the anchors of frames that stay on their page.
constexpr int kMaxReanchored = 100;

void OffsetRectBy(RECT& r, LONG dx, LONG dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

void InvalidateSelection(KVKivOp& op, KVSelectionSet* set)
{
    if (op.m_document)
        op.m_document->InvalidateSelectionSet(set);
}
}  // namespace

void DropSelection(KVKivOp* op, CDC* dc, KVPage* target, KVSelectionSet* set, POINT offset)
{
    if (op)
        DropSelection(*op, dc, target, set, offset);
}

void DropSelection(KVKivOp& op, CDC* /*dc*/, KVPage* target, KVSelectionSet* set, POINT offset)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !target || !set)
        return;
    LONG dx = offset.x, dy = offset.y;
    DeviceToDocXYSize(op, dx, dy);
    // The size comes from the conversion but the direction from the device offset, so an offset of
    // -40 that converts to 600 or to -600 gives -600 either way.
    dx = offset.x < 0 ? -std::labs(dx) : std::labs(dx);
    dy = offset.y < 0 ? -std::labs(dy) : std::labs(dy);
    // A selection of 100 frames is still anchored anew, one of 101 is not; locked frames count
    // too. Frames that change page are anchored again regardless.
    const bool noReanchor = !target->GetFirstLine() || set->GetCount() > kMaxReanchored;
    KVFrameList* floating = doc->GetAnchoredFrameList();
    auto shapeFlags = [&](BOOL on) {
        if (floating)
            for (KVFrame* f = floating->GetHead(); f; f = floating->GetNext(f))
                if (f->m_pPage == target && f->HoldsLines() && !IsPositionLocked(f))
                    if (KVTemplate* shape = drawframe::OutlineShapeOf(f))
                        shape->SetConnectorsPending(on);
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f || IsPositionLocked(f))
                continue;
            if (KVTemplate* shape = f->m_kind == frame_kind::kTextFrame ? drawframe::OutlineShapeOf(f) : nullptr)
                shape->SetUpdateSuppressed(on);
            else if (auto* connector = f->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(DrawObjectOf(f)) : nullptr)
                connector->SetFrozen(on);
        }
    };
    shapeFlags(TRUE);
    // Looks for a frame whose text wrap shaped a page before the target. The first one found in
    // selection order ends the search.
    KVPage* earlier = nullptr;
    for (KVSelectionNode* n = set->GetHeadNode(); n && !earlier; n = set->GetNextNode(n))
        if (KVFrame* f = n->m_object; f && !IsPositionLocked(f) && f->m_pPage && f->m_pPage != target &&
                                      f->HasTextWrap() && f->m_pPage->m_pageNumber < target->m_pageNumber)
            earlier = f->m_pPage;
    // The list is taken before any page changes: after SetPage a frame's page equals the target,
    // and the main loop could no longer tell which frames came from elsewhere.
    std::vector<KVFrame*> leaving;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
        if (KVFrame* f = n->m_object; f && !IsPositionLocked(f) && f->m_pPage != target)
            leaving.push_back(f);
    // Marks the old places for repainting before the frames leave them.
    InvalidateSelection(op, set);
    if (earlier) {
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            if (n->m_object && !IsPositionLocked(n->m_object))
                n->m_object->DetachFromText();
        // The frames go to the target page before the earlier page's text is laid out again:
        // text their wrap pushed onto the target page comes back, and a page left blank with
        // no object on it is removed.
        for (KVFrame* f : leaving)
            f->SetPage(target, 5);
        earlier->ReflowText();
    }
    bool reanchored = false;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || IsPositionLocked(f))
            continue;
        const bool pageChanged = std::find(leaving.begin(), leaving.end(), f) != leaving.end();
        // With an earlier page these two steps were already done above.
        if (pageChanged && !earlier) {
            f->DetachFromText();
            f->SetPage(target, 5);
        }
        RECT r = f->m_rect;
        OffsetRectBy(r, dx, dy);
        // The old rectangle is copied before SetRect overwrites it, because a connector is moved
        // from its old rectangle to the new one.
        const RECT old = f->m_rect;
        switch (f->m_kind) {
        case frame_kind::kGroup:
            f->SetRect(r, TRUE);
            // Setting the group's own rectangle is followed by a separate shift of its members by
            // the same distance.
            OffsetGroupMembers(op, target, f, dx, dy);
            break;
        case frame_kind::kTextFrame:
            f->SetRect(r, TRUE);
            if (KVTemplate* shape = drawframe::OutlineShapeOf(f))
                shape->FollowConnectors(&op, f, 0);
            MoveAnchoredObjects(doc, f, dx, dy, FALSE);
            break;
        case frame_kind::kTable:
            MoveTableFrame(op, target, f, dx, dy);
            break;
        case frame_kind::kConnector:
            f->SetRect(r, TRUE);
            if (auto* connector = dynamic_cast<KVLinker*>(DrawObjectOf(f)))
                connector->MoveToRect(&op, f, old);
            break;
        default:
            f->SetRect(r, TRUE);
            break;
        }
        if (pageChanged) {
            f->AttachToText();
            // A frame that stayed on its page is anchored again only if the move changed its
            // anchor, and it must leave the old anchor before taking the new one.
            reanchored = true;
        } else if (!noReanchor && f->AnchorMoved()) {
            f->DetachFromText();
            f->AttachToText();
            reanchored = true;
        }
        f->UpdateAnchorOffset();
    }
    shapeFlags(FALSE);
    // Text has to be laid out again if an anchor changed or a selected object has wrap; otherwise
    // repainting the new places is enough.
    if (reanchored || set->HasWrapObject())
        doc->ReflowAroundSelectedFrames(set);
    else
        InvalidateSelection(op, set);
    doc->SetModifiedFlag(TRUE);
}
