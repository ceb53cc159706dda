/*
 * Moves and resizes frames together with what depends on them, by recursion over the frame kinds.
 * MoveFrameOnPage is the centre: it shifts one rectangle, then passes the offset on to group
 * members, table cells or objects anchored in text, and the group and text paths come back to it
 * for the frames they carry. ResizeFrameTo and ResizeGroupTo call each other in the same way for
 * new rectangles. A per-thread set of frames in motion, shared by the moving and resizing paths,
 * ends cycles. MoveFrameTo adds the repaint requests and the handling of lazy layout around a
 * single move.
 */
#include "tables/KVFrameMove.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/MessageBoxes.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "drawing/ObjectEditing.h"
#include "tables/CTable.h"
#include "tables/TableSplit.h"

namespace {

constexpr int kCellFrameResizeError = 1107;
constexpr int kMaxNesting = 64;
constexpr BYTE kPositionLocked = 0x01;

// A frame moves once per move: a damaged document whose frames are anchored in their own text
// (or in each other's) would otherwise carry them along forever.
class MoveChain {
public:
    explicit MoveChain(const KVFrame* frame)
    {
        // The depth test runs first, so a refused entry adds nothing to the set. A frame already
        // in the set makes insert report false, and the caller then returns without touching it
        // again.
        m_entered = s_moving.size() < kMaxNesting && s_moving.insert(frame).second;
        if (m_entered)
            m_frame = frame;
    }
    ~MoveChain()
    {
        // Only the chain that inserted the frame erases it. A refused inner chain for the same
        // frame must leave the outer entry in place, or the cycle could start again.
        if (m_entered)
            s_moving.erase(m_frame);
    }
    MoveChain(const MoveChain&) = delete;
    MoveChain& operator=(const MoveChain&) = delete;
    bool Entered() const { return m_entered; }

private:
    static inline thread_local std::unordered_set<const KVFrame*> s_moving;
    const KVFrame* m_frame = nullptr;
    bool m_entered = false;
};

// Adds in 64 bits and clamps to the 32-bit range: 2147483000 plus 1000 gives 2147483647 instead of
// overflowing.
LONG Shift(LONG v, LONG by) { return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX)); }

RECT Offset(const RECT& r, LONG dx, LONG dy)
{
    return RECT{Shift(r.left, dx), Shift(r.top, dy), Shift(r.right, dx), Shift(r.bottom, dy)};
}


bool IsPoint(const RECT& r) { return r.right == r.left && r.bottom == r.top; }

bool IsUnlocked(const KVFrame* frame) { return !(frame->m_flags[0] & kPositionLocked); }

bool HasOutlineShape(const KVFrame* frame) { return frame->m_kind == frame_kind::kTextFrame && frame->m_pOutlineShape; }

// The frame whose text a frame placed as a character lives in.
KVFrame* TextHolderOf(const KVFrame* frame)
{
    if (!frame->IsPlacedInText() || !frame->m_pAnchorLine || !frame->m_pAnchorLine->m_pOwner)
        return nullptr;
    return frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
}

bool SticksOut(const RECT& r, const KVFrame* holder)
{
    return r.left < holder->m_rect.left || r.right > holder->m_rect.right;
}

CTable* TableOf(KVFrame* frame)
{
    if (frame->m_kind != frame_kind::kTable)
        return nullptr;
    frame->PrepareContent();
    return dynamic_cast<CTable*>(frame->m_pContent);
}

KVLinker* ConnectorOf(KVFrame* frame)
{
    return frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(DrawObjectOf(frame)) : nullptr;
}

bool IsConnectorAttached(KVFrame* frame)
{
    const KVLinker* connector = ConnectorOf(frame);
    return connector && connector->IsAttached();
}

// The outline shape moves the ends of the connectors glued to it onto its connection points.
void FollowConnectors(CKivDoc* doc, KVFrame* frame)
{
    if (KVTemplate* shape = drawframe::OutlineShapeOf(frame))
        shape->FollowConnectors(doc ? doc->m_kivOp.get() : nullptr, frame, 0);
}

// While a group moves, its shapes neither pull their connectors nor take new ones, and its
// connectors do not re-attach.
void SetMoveFlags(KVFrameList* members, BOOL on)
{
    // The flags stay set until a second pass with FALSE, so callers pair the two calls over the
    // same list with no return between them. Locked members are skipped in both passes.
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        if (!IsUnlocked(m))
            continue;
        if (HasOutlineShape(m)) {
            if (KVTemplate* shape = drawframe::OutlineShapeOf(m)) {
                shape->SetConnectorsPending(on);
                shape->SetUpdateSuppressed(on);
            }
        } else if (KVLinker* connector = ConnectorOf(m)) {
            connector->SetFrozen(on);
        }
    }
}

// A frame without its line object runs from its top-left to its bottom-right corner.
void GetLinePoints(KVFrame* line, POINT* start, POINT* end)
{
    int count = 0;
    if (KVDrawObj* obj = DrawObjectOf(line); obj && obj->GetPointBuffer(&count) && count >= 2) {
        obj->GetStartPoint(start);
        obj->GetEndPoint(end);
        return;
    }
    *start = {0, 0};
    *end = {line->m_rect.right - line->m_rect.left, line->m_rect.bottom - line->m_rect.top};
}

bool LineCounts(const KVLine* line)
{
    // Lines still waiting for layout, or without valid character positions, are left out.
    return !(line->m_flags[2] & line_flag::kNeedsLayout) && (line->m_flags[2] & line_flag::kXPositionsValid) &&
           line->GetNodeCount() > 0;
}

// A line keeps its direction inside the new rectangle.
void ResizeLine(KVFrame* frame, const RECT& rect)
{
    POINT start, end;
    // Read before SetRect below, because the fallback for a frame without a line object takes its
    // end point from the current rectangle.
    GetLinePoints(frame, &start, &end);
    const LONG w = static_cast<LONG>(std::clamp<int64_t>(int64_t{rect.right} - rect.left, INT32_MIN, INT32_MAX));
    const LONG h = static_cast<LONG>(std::clamp<int64_t>(int64_t{rect.bottom} - rect.top, INT32_MIN, INT32_MAX));
    // A horizontal line stays horizontal: in a new rectangle 200 wide and 60 high it runs from (0,
    // 0) to (200, 0) and the height is dropped. The vertical case drops the width in the same way.
    if (start.y == end.y) {
        const bool rightward = start.x <= end.x;
        start = {rightward ? 0 : w, 0};
        end = {rightward ? w : 0, 0};
    } else if (start.x == end.x) {
        const bool downward = start.y <= end.y;
        start = {0, downward ? 0 : h};
        end = {0, downward ? h : 0};
    } else {
        const bool startLeft = start.x < end.x;
        const bool startHigh = start.y < end.y;
        start = {startLeft ? 0 : w, startHigh ? 0 : h};
        end = {startLeft ? w : 0, startHigh ? h : 0};
    }
    // Taking the minimum and maximum keeps the frame's rectangle upright even when the given one
    // is inverted and w or h is negative.
    const RECT bounds{Shift(rect.left, std::min(start.x, end.x)), Shift(rect.top, std::min(start.y, end.y)),
                      Shift(rect.left, std::max(start.x, end.x)), Shift(rect.top, std::max(start.y, end.y))};
    frame->SetRect(bounds, TRUE);
    // The line's points are relative to the frame's new top-left.
    if (KVDrawObj* obj = DrawObjectOf(frame)) {
        // The corner is nonzero when the given rectangle was inverted. With left 200 and right
        // 150, w is -50 and the bounds start at 150, so the corner is -50 and a rightward line
        // gets its points at 50 and 0.
        const POINT corner{bounds.left - rect.left, bounds.top - rect.top};
        obj->MakeLine(POINT{start.x - corner.x, start.y - corner.y}, POINT{end.x - corner.x, end.y - corner.y});
    }
}

LONG ScaledFrom(LONG v, LONG oldOrigin, float scale, LONG newOrigin)
{
    // Scales the distance from the old origin, drops the fraction and adds the new origin: 151
    // from origin 100 at scale 1.5 with new origin 200 gives 76.5, then 76, then 276. The clamp
    // comes before the cast because converting an out-of-range double to an integer is undefined.
    const double scaled = static_cast<double>(static_cast<float>(int64_t{v} - oldOrigin) * scale);
    const int64_t whole = static_cast<int64_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
    return static_cast<LONG>(std::clamp<int64_t>(whole + newOrigin, INT32_MIN, INT32_MAX));
}

}  // namespace

void MoveFrameOnPage(CKivDoc* doc, KVPage* page, KVFrame* frame, LONG dx, LONG dy, BOOL connectorFlag)
{
    if (!doc || !page || !frame)
        return;
    MoveChain chain(frame);
    if (!chain.Entered())
        return;
    if (frame->m_pPage != page)
        frame->SetPage(page, 7);
    // A copy, since SetRect overwrites the member while the old rectangle is still needed for the
    // connector.
    const RECT old = frame->m_rect;
    const KVFrame* holder = TextHolderOf(frame);
    if (holder && SticksOut(old, holder))
        doc->InvalidateView();

    const RECT moved = Offset(old, dx, dy);
    frame->SetRect(moved, TRUE);
    // A connector attached at an end does not take its points along here; its glued ends are
    // placed by the shape through FollowConnectors.
    if (connectorFlag && !IsConnectorAttached(frame))
        if (KVLinker* connector = ConnectorOf(frame))
            connector->MoveToRect(doc->m_kivOp.get(), frame, old);
    // Rewrites the anchor offset from the new place. PlaceLineAnchoredFrame saves and restores the
    // offset around this call for that reason.
    frame->UpdateAnchorOffset();

    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        if (KVFrameList* members = frame->GetMemberList())
            MoveGroupMembers(doc, page, members, dx, dy);
    } else if (frame->m_kind == frame_kind::kTable) {
        if (TableOf(frame))
            OffsetTableFrame(page, frame, dx, dy, 1);
    } else if (frame->m_kind != frame_kind::kOleObject && frame->HoldsLines()) {
        // The frame's own lines keep their stored positions; only the objects anchored in them are
        // moved.
        MoveAnchoredObjects(doc, frame, dx, dy, FALSE);
        if (HasOutlineShape(frame))
            FollowConnectors(doc, frame);
    }

    // Checked again with the new rectangle, as a frame may lie within its holder before the move
    // and stick out after it, or the reverse.
    if (holder && SticksOut(moved, holder))
        doc->InvalidateView();
}

BOOL ReanchorUnderFrame(KVFrame* frame)
{
    KVLine* line = nullptr;
    int index = 0;
    // The hit test comes before detaching, so a frame over no text, or over the line it already
    // hangs on, keeps its anchor untouched.
    if (!frame || !frame->HitTestAnchorPos(&line, &index) || line == frame->m_pAnchorLine)
        return FALSE;
    frame->DetachFromText();
    return frame->AttachToText();
}

void MoveFrameTo(CKivDoc* doc, KVPage* page, KVFrame* frame, LONG x, LONG y, BOOL invalidate)
{
    if (!doc || !page || !frame)
        return;
    bool pageChanged = false;
    if (frame->m_pPage != page) {
        // Asked for before SetPage, while the frame still belongs to its former page.
        if (!frame->IsPlacedInText())
            doc->InvalidateView();
        frame->SetPage(page, 7);
        pageChanged = true;
    }
    const LONG left = frame->m_rect.left;
    const LONG top = frame->m_rect.top;
    // A page change alone still goes on with a zero offset, so the anchor offset and the repaint
    // are brought up to date.
    if (x == left && y == top && !pageChanged)
        return;
    // The rectangle is not changed here; the distance is added to the offset instead. A frame at
    // left 1000 with offset 200 that is sent to 1300 gets offset 500.
    if (doc->m_lazyLayout && !frame->IsPlacedInText()) {
        // Layout places the frame from its offsets when it composes the pending lines; the offsets
        // carry the move so that the frame lands at (x, y).
        frame->m_anchorOffset.x = Shift(frame->m_anchorOffset.x, Shift(x, -left));
        frame->m_anchorOffset.y = Shift(frame->m_anchorOffset.y, Shift(y, -top));
        return;
    }
    // A text drag that remembers its drop position repaints when it drops.
    const bool dropPending = doc->m_kivOp && doc->m_kivOp->m_dropLine;
    if (doc->m_redrawLocked || dropPending || frame->IsPlacedInText())
        invalidate = FALSE;
    // After a page change the view was already invalidated above, and the frame now names the new
    // page, so its old rectangle is not asked for again.
    if (invalidate && !pageChanged)
        doc->InvalidateFrame(frame);
    MoveFrameOnPage(doc, page, frame, Shift(x, -left), Shift(y, -top), TRUE);
    if (invalidate)
        doc->InvalidateFrame(frame);
}

void MoveAnchoredObjects(CKivDoc* doc, KVFrame* frame, LONG dx, LONG dy, BOOL shiftLines)
{
    if (!doc || !frame || (dx == 0 && dy == 0))
        return;
    frame->PrepareContent();
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return;
    // Stops at the first unplaced line, so nothing after it is moved either.
    for (KVLine* line = lines->GetHead(); line && line->m_position != KVLine::kUnplaced; line = lines->GetNext(line)) {
        if (!LineCounts(line))
            continue;
        // The line is shifted before its anchors are visited, because floating objects are placed
        // again from their line and would otherwise be computed from its old place.
        if (shiftLines) {
            if (dy != 0)
                line->m_position = Shift(line->m_position, dy);
            if (dx != 0) {
                // A line with n nodes uses n + 1 positions, one for each node's edge and one for
                // the end. When the array is longer, as with 8 entries for 5 nodes, only the first
                // 6 are shifted and the rest stay as they are.
                const size_t count = std::min(line->m_xPositions.size(), static_cast<size_t>(line->GetNodeCount()) + 1);
                if (count == line->m_xPositions.size())
                    line->m_xPositions.Shift(dx);
                else
                    for (size_t i = 0; i < count; ++i)
                        line->m_xPositions.Set(i, Shift(line->m_xPositions[i], dx));
            }
        }
        if (!(line->m_flags[0] & line_flag::kHasAnchors))
            continue;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (!node->IsObjectAnchor())
                continue;
            KVFrame* object = doc->FindFrameById(node->value, frame);
            if (!object || object == frame)
                continue;
            // An object placed as a character takes the same offset as the frame, while a floating
            // one gets its place computed from its anchor line, so its own distance may differ
            // from (dx, dy).
            if (object->IsPlacedInText())
                MoveFrameOnPage(doc, frame->m_pPage, object, dx, dy, TRUE);
            else
                PlaceLineAnchoredFrame(doc, frame->m_pPage, object);
        }
    }
}

void PlaceLineAnchoredFrame(CKivDoc* doc, KVPage* page, KVFrame* frame)
{
    if (!doc || !page || !frame || !frame->m_pAnchorLine)
        return;
    // A floating table takes its cells along: left on the page their table left, they would go
    // with that page and come back on whatever page their table stands on while they are drawn.
    if (frame->m_kind == frame_kind::kTable)
        SetTablePage(frame, page);
    else if (frame->m_pPage != page)
        frame->SetPage(page, 7);
    // Other anchor kinds only take the page; their rectangle does not depend on the line here.
    if (frame->m_anchorKind != anchor_kind::kParagraph)
        return;
    RECT placed{};
    ComputeAnchoredFrameRect(frame->m_pAnchorLine, &placed, frame, FALSE, FALSE);
    // The place comes from the frame's offset; where the layout keeps the frame from the place
    // the offset names (a frame keeping the lines free below its paragraph's top), the offset
    // stays as the user set it, so that the frame goes back there once the text lets it.
    const POINT offset = frame->m_anchorOffset;
    // The target is turned into a distance so that the frame's contents follow: from left 500 to a
    // computed 800, dx is 300.
    MoveFrameOnPage(doc, page, frame, Shift(placed.left, -frame->m_rect.left), Shift(placed.top, -frame->m_rect.top),
                    TRUE);
    frame->m_anchorOffset = offset;
}

void MoveGroupMembers(CKivDoc* doc, KVPage* page, KVFrameList* members, LONG dx, LONG dy)
{
    if (!doc || !page || !members || (dx == 0 && dy == 0))
        return;
    // The early returns stand above this call, so the flags are cleared again on each path that
    // sets them.
    SetMoveFlags(members, TRUE);
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        // Taken before the move, so that the connector's final rectangle can be built from where
        // it started.
        const RECT before = m->m_rect;
        MoveFrameOnPage(doc, page, m, dx, dy, TRUE);
        // Whatever the connector's own move did with its rectangle, it ends moved by the
        // group's offset.
        if (m->m_kind == frame_kind::kConnector)
            m->SetRect(Offset(before, dx, dy), TRUE);
    }
    SetMoveFlags(members, FALSE);
}

void OffsetGroupMembers(KVKivOp& op, KVPage* page, KVFrame* group, LONG dx, LONG dy)
{
    if (!page || !group || group->m_kind != frame_kind::kGroup)
        return;
    MoveChain chain(group);
    if (!chain.Entered())
        return;
    // The group's own rectangle is not offset here. The caller does that first, as the nested case
    // below does before it recurses.
    group->SetPage(page, 0);
    group->PrepareContent();
    KVFrameList* members = group->GetMemberList();
    if (!members)
        return;
    SetMoveFlags(members, TRUE);
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        if (m->m_kind == frame_kind::kGroup) {
            m->SetRect(Offset(m->m_rect, dx, dy), TRUE);
            OffsetGroupMembers(op, page, m, dx, dy);
        } else if (m->m_kind == frame_kind::kTable) {
            MoveTableFrame(op, page, m, dx, dy);
        } else if (m->m_kind == frame_kind::kTextFrame) {
            m->SetRect(Offset(m->m_rect, dx, dy), TRUE);
            if (HasOutlineShape(m))
                FollowConnectors(op.m_document, m);
            MoveAnchoredObjects(op.m_document, m, dx, dy, FALSE);
        } else {
            m->SetRect(Offset(m->m_rect, dx, dy), TRUE);
        }
        // The page is set last: for a text frame, MoveAnchoredObjects above passes on the page the
        // member still has, so its anchored objects do not follow to the new one.
        m->SetPage(page, 0);
    }
    SetMoveFlags(members, FALSE);
}

int MoveTableFrame(KVKivOp& /*op*/, KVPage* page, KVFrame* frame, LONG dx, LONG dy)
{
    if (!frame || !TableOf(frame))
        return 0;
    // The frame's rectangle and its contents are moved in two steps with the same offset; without
    // a page the contents use the one the frame is on.
    frame->SetRect(Offset(frame->m_rect, dx, dy), TRUE);
    OffsetTableFrame(page ? page : frame->m_pPage, frame, dx, dy, 1);
    return 1;
}

void ResizeFrameTo(CKivDoc* doc, KVPage* page, KVFrame* frame, const RECT& rect)
{
    // Only a rectangle empty in both directions is refused; one with zero width but some height
    // goes on, as a vertical line needs.
    if (!doc || !page || !frame || IsPoint(rect))
        return;
    // The same size moved to the origin, for drawing objects, whose coordinates count from the
    // frame's top-left corner.
    const RECT relative{0, 0, Shift(rect.right, -rect.left), Shift(rect.bottom, -rect.top)};
    switch (frame->m_kind) {
    case frame_kind::kGroup:
        ResizeGroupTo(doc, page, frame, rect);
        break;
    case frame_kind::kBodyText:
    case frame_kind::kTextFrame:
    case frame_kind::kNoteArea:
    case frame_kind::kHeader:
    case frame_kind::kFooter:
        // The new rectangle must be in place before the reflow, which lays the text out in the
        // frame.
        frame->SetRect(rect, TRUE);
        doc_layout::ReflowFrame(*doc, frame);
        break;
    case frame_kind::kLine:
        ResizeLine(frame, rect);
        break;
    case frame_kind::kRectangle:
    case frame_kind::kRoundRect:
    case frame_kind::kEllipse:
    case frame_kind::kPolygon:
    case frame_kind::kArc:
    case frame_kind::kPie:
    case frame_kind::kTextArt:
        frame->SetRect(rect, TRUE);
        if (KVDrawObj* obj = DrawObjectOf(frame))
            obj->ScaleToRect(relative);
        break;
    case 11:
    case 13:
    case frame_kind::kOleObject:
    case 17:
        frame->SetRect(rect, TRUE);
        break;
    case frame_kind::kTable:
        ScaleTableToRect(frame, rect);
        break;
    case frame_kind::kCellText:
        ShowUnexpectedError(kCellFrameResizeError);
        break;
    default:
        break;
    }
}

void ResizeGroupTo(CKivDoc* doc, KVPage* page, KVFrame* group, const RECT& rect)
{
    if (!doc || !page || !group || group->m_kind != frame_kind::kGroup || IsPoint(rect))
        return;
    MoveChain chain(group);
    if (!chain.Entered())
        return;
    group->PrepareContent();
    KVFrameList* members = group->GetMemberList();
    if (!members || !members->GetHead())
        return;
    // Copied before SetRect, as both the scale and each member's distance are measured from the
    // old rectangle.
    const RECT old = group->m_rect;
    group->SetRect(rect, TRUE);
    const int64_t oldW = int64_t{old.right} - old.left;
    const int64_t oldH = int64_t{old.bottom} - old.top;
    // Without an old extent the scale is 1, which avoids a division by zero and only shifts the
    // members by the change of origin on that axis.
    const float sx = oldW != 0 ? static_cast<float>(int64_t{rect.right} - rect.left) / static_cast<float>(oldW) : 1.0f;
    const float sy = oldH != 0 ? static_cast<float>(int64_t{rect.bottom} - rect.top) / static_cast<float>(oldH) : 1.0f;
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        const RECT& r = m->m_rect;
        // Each edge is scaled by itself, so members that shared an edge still share it after
        // truncation. When a group from 100 to 300 becomes 200 to 600, the scale is 2 and a member
        // from 150 to 200 ends at 300 to 400.
        const RECT scaled{ScaledFrom(r.left, old.left, sx, rect.left), ScaledFrom(r.top, old.top, sy, rect.top),
                          ScaledFrom(r.right, old.left, sx, rect.left), ScaledFrom(r.bottom, old.top, sy, rect.top)};
        ResizeFrameTo(doc, page, m, scaled);
    }
}

void InstallFrameMoveServices()
{
    KVFrameServices& services = FrameServices();
    // Fills the slot only while it is empty, so repeated calls change nothing and a handler set
    // earlier stays.
    if (!services.moveAnchoredObjects)
        services.moveAnchoredObjects = &MoveAnchoredObjects;
}
