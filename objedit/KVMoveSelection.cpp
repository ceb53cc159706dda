/*
 * Tracks a drag of the selected frames in a message loop and then carries out the move or copy.
 * TrackMoveSelection puts the anchor and the selection's device bounds into the shared track
 * state, and both the feedback functions and DragSelection read them there, so
 * GetSelectionDeviceBounds has to run first. The loop hands snapped and axis-locked points to
 * DrawMoveFeedback, and EraseMoveFeedback repeats the same drawing from the point stored last. A
 * pressed object that is anchored in text takes the separate loop of TrackInlineObjectDrag, which
 * shows a drop marker instead of an outline.
 */
#include "objedit/KVMoveSelection.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewArea.h"
#include "docmodel/KVViewPort.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "editing/DropMarker.h"
#include "layout/DrawingHelpers.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/CopiedFrameLinks.h"
#include "objedit/KVBlockDragDrop.h"
#include "objedit/KVPressPoint.h"
#include "objedit/KVSelectionTracking.h"
#include "objedit/KVSnapping.h"
#include "objedit/ObjectEditing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Messages.h"
#include "tables/KVFrameMove.h"
#include "tables/KVPageNavigation.h"
#include "tables/KVPointerHitTest.h"
#include "undo/KVUndoFramePlacement.h"
#include "undo/KVUndoFrameRecords.h"

namespace {
constexpr UINT kMoveUndo = 8293;
constexpr UINT kCopyUndo = 8493;
constexpr UINT kMoveCursor = 298;
constexpr UINT kCopyCursor = 285;
constexpr UINT kInlineMoveCursor = 289;
constexpr UINT kInlineCopyCursor = 288;

void OffsetRectBy(RECT& r, LONG dx, LONG dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// Draws an outline that suits the pressed frame's kind at the bounds from the start of the drag,
// shifted by the offset. R2_NOTXORPEN makes a second identical call remove the first, so the
// erasing call must repeat the same frame, offset and withBounds.
void DrawOutline(KVKivOp& op, CDC* dc, KVFrame* pressed, BOOL withBounds, LONG dx, LONG dy)
{
    HDC h = TrackingHdc(dc);
    if (!h || !pressed)
        return;
    const KVTrackState& t = TrackState();
    const int saved = SaveDC(h);
    HPEN pen = CreatePen(PS_DOT, 1, 0);
    SelectObject(h, pen);
    SetROP2(h, R2_NOTXORPEN);
    // Rectangle also fills its inside with the current brush; the null brush leaves just the
    // dotted border.
    SelectObject(h, GetStockObject(NULL_BRUSH));
    RECT r = t.firstObjectBounds;
    OffsetRectBy(r, dx, dy);
    switch (pressed->m_kind) {
    case frame_kind::kTextFrame:
        DrawXorFrame(h, r);
        break;
    case frame_kind::kLine: {
        KVDrawObj* obj = DrawObjectOf(pressed);
        POINT s{};
        if (obj)
            obj->GetStartPoint(&s);
        FramePointToDevice(op, *pressed, s.x, s.y);
        // The corner where the line starts tells which diagonal to draw: corners 1 and 3 give top
        // left to bottom right, the others top right to bottom left. The test uses the unshifted
        // bounds because the start point is not shifted either.
        switch (GetRectCornerIndex(s.x, s.y, t.firstObjectBounds.left, t.firstObjectBounds.top,
                                   t.firstObjectBounds.right, t.firstObjectBounds.bottom)) {
        case 1: case 3:
            MoveToEx(h, r.left, r.top, nullptr);
            LineTo(h, r.right, r.bottom);
            break;
        default:
            MoveToEx(h, r.right, r.top, nullptr);
            LineTo(h, r.left, r.bottom);
            break;
        }
        break;
    }
    case frame_kind::kConnector:
        if (KVDrawObj* obj = DrawObjectOf(pressed)) {
            int count = 0;
            auto points = obj->GetPoints(&count);
            // A connector's bends cannot be told from its bounds, so its own points are converted
            // and then shifted one by one.
            std::vector<POINT> device;
            for (int i = 0; i < count; ++i) {
                LONG x = points[i].x, y = points[i].y;
                FramePointToDevice(op, *pressed, x, y);
                device.push_back(POINT{x + dx, y + dy});
            }
            if (!device.empty())
                Polyline(h, device.data(), static_cast<int>(device.size()));
        }
        break;
    case frame_kind::kGroup: case frame_kind::kRectangle: case frame_kind::kRoundRect: case frame_kind::kEllipse:
    case frame_kind::kPolygon: case frame_kind::kArc: case frame_kind::kPie: case 11: case 13:
    case frame_kind::kOleObject: case frame_kind::kTable: case 17: case frame_kind::kTextArt:
        Rectangle(h, r.left, r.top, r.right, r.bottom);
        break;
    default:
        break;
    }
    if ((op.m_selection && op.m_selection->GetCount() > 1) || withBounds) {
        RECT b = t.selectionBounds;
        OffsetRectBy(b, dx, dy);
        Rectangle(h, b.left, b.top, b.right, b.bottom);
    }
    RestoreDC(h, saved);
    DeleteObject(pen);
}

void InvalidateSelection(KVKivOp& op, KVSelectionSet* set)
{
    if (op.m_document)
        op.m_document->InvalidateSelectionSet(set);
}
}  // namespace

// Each axis is shortened on its own, and the right or bottom edge is tested only when the left or
// top one holds. With the paper's right edge at 800 and rect.right at 780, dx = 50 would reach
// 830, so the limit of 20 becomes the offset. With rect.right already at 801 the limit is -1, and
// dx = 5 becomes 0.
void ClampDragOffsetToPage(KVKivOp& op, const KVPage* page, LONG& dx, LONG& dy, const RECT& rect)
{
    if (!page || !page->m_paper)
        return;
    RECT paper{0, 0, page->m_paper->m_width, page->m_paper->m_height};
    // The paper size is in page units, while rect and the offset are in device pixels, so the
    // paper has to be converted before they are compared.
    PageRectToDevice(op, page, paper);
    // The offset is only ever shortened: bounds that already stand a pixel over the paper's edge
    // (they are grown by one) must not turn a move towards that edge into one away from it.
    auto shorten = [](LONG& d, LONG limit) { d = d > 0 ? std::max<LONG>(0, std::min(d, limit)) : std::min<LONG>(0, std::max(d, limit)); };
    if (rect.left + dx < paper.left)
        shorten(dx, paper.left - rect.left);
    else if (rect.right + dx > paper.right)
        shorten(dx, paper.right - rect.right);
    if (rect.top + dy < paper.top)
        shorten(dy, paper.top - rect.top);
    else if (rect.bottom + dy > paper.bottom)
        shorten(dy, paper.bottom - rect.bottom);
}

// Stores the page and the point before drawing, because EraseMoveFeedback works out the same
// offset from them. When the point is over no page nothing is drawn and t.last keeps its old
// value; callers must read a null t.dragPage as nothing to erase.
void DrawMoveFeedback(KVKivOp& op, CDC* dc, POINT point, KVFrame* pressed, BOOL withBounds)
{
    KVTrackState& t = TrackState();
    t.dragPage = op.PageFromPoint(point.x, point.y, TRUE);
    if (!t.dragPage)
        return;
    t.last = point;
    LONG dx = point.x - t.anchor.x, dy = point.y - t.anchor.y;
    ClampDragOffsetToPage(op, t.dragPage, dx, dy, t.selectionBounds);
    DrawOutline(op, dc, pressed, withBounds, dx, dy);
}

// Depends on the anchor, the bounds and the drag page being the same as at the draw. If one of
// them changed in between, the second outline would miss the first and both would stay on the
// screen.
void EraseMoveFeedback(KVKivOp& op, CDC* dc, KVFrame* pressed, BOOL withBounds)
{
    KVTrackState& t = TrackState();
    if (!t.dragPage)
        return;
    LONG dx = t.last.x - t.anchor.x, dy = t.last.y - t.anchor.y;
    ClampDragOffsetToPage(op, t.dragPage, dx, dy, t.selectionBounds);
    DrawOutline(op, dc, pressed, withBounds, dx, dy);
}

// One attached connector or one shape with attachments is enough for TRUE. The walk ends at the
// first node that has no frame or stands on another page, so the nodes behind it are not looked
// at.
BOOL SelectionHasConnections(KVKivOp& /*op*/, const KVPage* page, KVSelectionSet* set)
{
    if (!set)
        return FALSE;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || f->m_pPage != page)
            break;
        const KVTemplate* shape = drawframe::OutlineShapeOf(f);
        const auto* connector = f->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(DrawObjectOf(f)) : nullptr;
        if ((shape && shape->HasAttachments()) || (connector && connector->IsAttached()))
            return TRUE;
    }
    return FALSE;
}

// Returns 1 on each path, whether the object was dropped, the drag left the window or the press
// was a plain click. The anchor must already be in the track state. Snapping, the Shift lock and
// the clamp to the page do not apply here.
int TrackInlineObjectDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* object = event.object;
    // The drop takes the object from before its node, where the caret stands in object mode.
    if (object && op.m_caret && object->m_pAnchorLine)
        op.m_caret->SetPos(object->m_pAnchorLine, object->m_anchorIndex, caret_mode::kObjects);
    // The band is an eighth of an inch, 12 pixels at 96 dpi; option 14 with the value 1 makes its
    // horizontal part zero.
    const LONG bandX = op.m_dpiX / 8, bandY = op.m_dpiY / 8;
    bool movedAny = false;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        const POINT p = event.rawPoint;
        // The comparison is with the press point and not with the previous one. Once movedAny is
        // set it stays set, so a pointer brought back to the press point still ends in a drop and
        // not in a click.
        if (event.message == WM_MOUSEMOVE && (p.x != TrackState().anchor.x || p.y != TrackState().anchor.y)) {
            event.moved = 1;
            movedAny = true;
            const LONG bx = op.m_options.Get(14) == 1 ? 0 : bandX;
            if (op.m_view && !PointInFrameWindowArea(op, p, 0, 0)) {
                // The drag has left the window: nothing is dropped.
                SetPointerCursor(IDC_ARROW);
                op.EraseDropMarker();
                DropMarker().line = nullptr;
                if (op.m_mode == edit_mode::kShapeEdit || op.m_mode == edit_mode::kRotate) {
                    DrawSelectionMarks(op, dc, 0);
                    SetEditMode(op, edit_mode::kSelect);
                    DrawSelectionMarks(op, dc, 1);
                }
                SetCursorForEvent(op, event);
                return 1;
            }
            if (op.m_view && !PointInViewArea(op, p, bx, bandY)) {
                SetPointerCursor(IDC_ARROW);
                op.EraseDropMarker();
                // The scroll target lies one band further out than the pointer: with a band of 12,
                // x = 5 becomes -7 and x = 500 becomes 512.
                const POINT target{bx < p.x ? p.x + bx : p.x - bx, bandY < p.y ? p.y + bandY : p.y - bandY};
                AutoScrollAt(op, dc, target, bandX, bandY, TRUE);
                RefreshPointer();
            } else if (HitTestObject(op, p, FALSE)) {
                SetPointerCursor((event.keyFlags & kPointerCtrl) ? kInlineCopyCursor : kInlineMoveCursor);
                op.TrackDropMarker(op.m_view, p);
            } else {
                SetPointerCursor(IDC_ARROW);
                op.EraseDropMarker();
            }
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (movedAny) {
        SetPointerCursor(IDC_ARROW);
        // The flags are those in the event when the loop ended, so Ctrl counts as it stands then
        // and not as it stood at the press.
        UINT keys = event.keyFlags;
        DropDraggedBlock(op, dc, keys, FALSE);
        DropMarker().line = nullptr;
        return 1;
    }
    // Nothing moved, so the press was a click. A null object falls through to plain selection
    // mode.
    if (event.clickState == 3)
        ApplySecondClickRule(op, dc, object);
    else
        SetEditMode(op, (object && (object->m_kind == frame_kind::kLine || object->m_kind == frame_kind::kConnector))
                            ? edit_mode::kShapeEdit
                            : edit_mode::kSelect);
    return 1;
}

// A result of 0 leaves the press unhandled: the document is read-only, another tool is active,
// there is no object or page, or the selection has no bounds. After these checks the press is used
// up and the result is 1, even for a drag that is given up.
int TrackMoveSelection(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    if ((op.m_document && (op.m_document->m_flags & kivdoc_flags::kReadOnly)) || op.m_tool != tool::kSelect)
        return 0;
    KVFrame* pressed = event.object;
    if (!pressed || !event.page)
        return 0;
    KVTrackState& t = TrackState();
    // Set before the branch below, since the inline drag compares the pointer with this anchor
    // too.
    t.anchor = event.devicePoint;
    if (IsAnchoredInText(pressed))
        return TrackInlineObjectDrag(op, dc, event);
    KVSelectionSet* selection = op.m_selection;
    KVSelectionNode* pressedNode = selection ? selection->FindNode(pressed) : nullptr;
    if (!GetSelectionDeviceBounds(op, selection, pressedNode))
        return 0;
    // Connections have two effects on the drag: the common bounds are drawn even for a single
    // object, and the pointer is clamped to the event's page.
    const BOOL withBounds = SelectionHasConnections(op, event.page, selection);
    const LONG bandX = op.m_dpiX / 6, bandY = op.m_dpiY / 6;
    bool drawn = false, left = false;
    POINT last = t.anchor;
    const POINT pressedRaw = event.rawPoint;
    t.dragPage = nullptr;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        SetPointerCursor((event.keyFlags & kPointerCtrl) ? kCopyCursor : kMoveCursor);
        POINT p = event.rawPoint;
        // While the pointer still counts as resting on the press point, the anchor itself is used
        // and nothing snaps. Otherwise a click near a guide or grid line could shift the
        // selection.
        if (StillAtPressPoint(p, pressedRaw)) {
            p = t.anchor;
        } else if (KVPage* under = op.PageFromPoint(p.x, p.y, TRUE)) {
            POINT pp = p;
            DevicePointToPage(op, under, pp);
            if (SnapPoint(op, under, pp, TRUE)) {
                PagePointToDevice(op, under, pp);
                p = pp;
            }
        }
        // Shift keeps the axis with the longer travel: 30 across and 12 down leaves the horizontal
        // part, and equal distances leave the vertical one. The lock follows the snap so that the
        // held coordinate is exactly the anchor's.
        if (event.keyFlags & kPointerShift) {
            if (std::labs(p.y - t.anchor.y) < std::labs(p.x - t.anchor.x))
                p.y = t.anchor.y;
            else
                p.x = t.anchor.x;
        }
        if (p.x != last.x || p.y != last.y) {
            // The old outline goes before the exits and the scrolling below, because once the
            // picture has scrolled a second drawing would no longer cover the first.
            if (drawn)
                EraseMoveFeedback(op, dc, pressed, withBounds);
            drawn = false;
            event.moved = 1;
            if (withBounds)
                ClampDevicePointToPage(op, event.page, p.x, p.y);
            const LONG bx = op.m_options.Get(14) == 1 ? 0 : bandX;
            if (op.m_view && !PointInFrameWindowArea(op, p, 0, 0)) {
                left = true;
                break;
            }
            if (op.m_view && !PointInViewArea(op, p, bx, bandY)) {
                // Over another view the drag has left this one.
                if (KVViewPort* under = ViewFromPoint(op, op.m_view, p); under && under != op.m_view) {
                    left = true;
                    break;
                }
                // Released in the band: the drag ends where its feedback was last shown (the
                // release is taken, none would come to end the loop).
                if (event.message == WM_LBUTTONUP)
                    break;
                const POINT target{bx < p.x ? p.x + bx : p.x - bx, bandY < p.y ? p.y + bandY : p.y - bandY};
                AutoScrollAt(op, dc, target, bandX, bandY, TRUE);
                RefreshPointer();
                // A position no pointer reaches makes the next message differ from last. A pointer
                // resting in the band then scrolls again, and one back inside gets its outline
                // drawn anew.
                last = POINT{-100000, -100000};
                continue;
            }
            DrawMoveFeedback(op, dc, p, pressed, withBounds);
            drawn = t.dragPage != nullptr;
            last = p;
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (!left && drawn)
        EraseMoveFeedback(op, dc, pressed, withBounds);
    // Leaving the window or entering another view gives the drag up without changing a frame. The
    // outline is already gone, as it was erased before the loop was left.
    if (left) {
        if (op.m_mode == edit_mode::kShapeEdit || op.m_mode == edit_mode::kRotate) {
            DrawSelectionMarks(op, dc, 0);
            SetEditMode(op, edit_mode::kSelect);
            DrawSelectionMarks(op, dc, 1);
        }
        if (op.m_view)
            op.m_view->SetCursorForPoint(event.rawPoint.x, event.rawPoint.y, event);
        return 1;
    }
    // event.moved alone does not make a move: a drag brought back to the anchor has it set but has
    // no offset, and is handled as a click.
    if (event.moved && (last.x != t.anchor.x || last.y != t.anchor.y)) {
        DragSelection(op, dc, last, event.keyFlags, TRUE);
    } else {
        event.clickWithoutMove = 1;
        if (event.clickState == 3)
            ApplySecondClickRule(op, dc, pressed);
        else
            SetEditMode(op, (pressed->m_kind == frame_kind::kLine || pressed->m_kind == frame_kind::kConnector)
                                ? edit_mode::kShapeEdit
                                : edit_mode::kSelect);
    }
    return 1;
}

// Relies on the anchor and selectionBounds in the track state, so they must belong to the current
// selection. Nothing happens when the first object is anchored in text, has no page, or the drop
// point lies over no page.
void DragSelection(KVKivOp& op, CDC* dc, POINT drop, UINT keyFlags, BOOL undo)
{
    KVSelectionSet* selection = op.m_selection;
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    if (!first || IsAnchoredInText(first))
        return;
    KVPage* source = first->m_pPage;
    KVPage* target = op.PageFromPoint(drop.x, drop.y, TRUE);
    if (!source || !target)
        return;
    KVTrackState& t = TrackState();
    POINT anchor = t.anchor;
    // For another page the anchor is carried to the same place on that page, so the offset becomes
    // the change of position within the page and not the distance on the screen. An anchor 100
    // pixels from the source's left edge and a drop 130 pixels from the target's give dx = 30,
    // however far apart the pages stand.
    if (target != source) {
        DevicePointToPage(op, source, anchor);
        PagePointToDevice(op, target, anchor);
    }
    LONG dx = drop.x - anchor.x, dy = drop.y - anchor.y;
    // The bounds are carried over in the same way, so the clamp checks the place the selection
    // would take on the target page.
    RECT bounds = t.selectionBounds;
    DeviceRectToPage(op, source, bounds);
    PageRectToDevice(op, target, bounds);
    ClampDragOffsetToPage(op, target, dx, dy, bounds);
    DrawSelectionMarks(op, dc, 0);
    KVUndoManager* manager = op.m_document ? op.m_document->GetUndoManager() : nullptr;
    // CopySelectionToPage puts the copies into the selection, so the undo record has to be made
    // after it to be about the new frames. A record that Push turns down still belongs to this
    // function and is deleted here.
    if (keyFlags & kPointerCtrl) {
        CopySelectionToPage(op, target, POINT{dx, dy});
        if (undo && UndoRecords(op))
            if (KVUndoNewFrame* record = CreateDraggedFrameUndo(manager, &op, selection))
                if (!manager->Push(kCopyUndo, record))
                    delete record;
        return;
    }
    // The old places are marked for repainting while the frames still stand there; after the drop
    // their rectangles are different.
    InvalidateSelection(op, selection);
    if (undo && UndoRecords(op)) {
        LONG tx = dx, ty = dy;
        DeviceToDocXYSize(op, tx, ty);
        // Only the size comes from the conversion, the sign from the device offset: dx = -5 gives
        // a negative or zero tx whatever sign the conversion returned.
        tx = dx < 0 ? -std::labs(tx) : std::labs(tx);
        ty = dy < 0 ? -std::labs(ty) : std::labs(ty);
        KVUndoFrameList* record = CreateFrameMoveUndo(manager, selection, static_cast<SHORT>(source->m_pageNumber),
                                                      static_cast<SHORT>(target->m_pageNumber), tx, ty);
        // A move without a record cannot be taken back, and older steps could then meet frames
        // that are no longer where those steps left them, so the history is emptied.
        if (!record)
            manager->Clear();
        else if (!manager->Push(kMoveUndo, record))
            delete record;
    }
    DropSelection(op, dc, target, selection, POINT{dx, dy});
    // The drop's reflow removes the page the frames left when nothing else stood on it.
    if (target != source && op.m_document && op.m_document->GetPageArray()->Holds(source))
        source->ReflowText();
}

// Position-locked frames are passed over and stay selected as the originals. The old and new frame
// numbers are collected in the loop and the links are remapped after it, because a connector may
// come before the shape it is joined to.
void CopySelectionToPage(KVKivOp& op, KVPage* target, POINT offset)
{
    CKivDoc* doc = op.m_document;
    KVSelectionSet* set = op.m_selection;
    KVFrame* first = set ? set->GetHeadObject() : nullptr;
    KVFrameList* list = first ? first->m_pOwner : nullptr;
    if (!doc || !target || !list)
        return;
    LONG dx = offset.x, dy = offset.y;
    DeviceToDocXYSize(op, dx, dy);
    dx = offset.x < 0 ? -std::labs(dx) : std::labs(dx);
    dy = offset.y < 0 ? -std::labs(dy) : std::labs(dy);
    list->RenumberOrder();
    bool wrap = false;
    KVFrameNumberPairs numbers;
    std::vector<std::pair<KVFrame*, const KVFrame*>> copies;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || IsPositionLocked(f))
            continue;
        KVFrame* clone = f->CloneWithContent();
        if (!clone)
            continue;
        clone->m_frameNumber = doc->NextFrameNumber();
        numbers.emplace_back(f->m_frameNumber, clone->m_frameNumber);
        copies.emplace_back(clone, f);
        // The copy must not stay tied to the original's line. It is attached to the text further
        // down, once its page and position are set.
        clone->m_pAnchorLine = nullptr;
        list->AddFrame(clone, KVFrame::kNoOrder);
        clone->SetPage(target, 5);
        MoveFrameOnPage(doc, target, clone, dx, dy, TRUE);
        clone->AttachToText();
        clone->UpdateAnchorOffset();
        wrap = wrap || clone->HasTextWrap();
        // The selected mark moves from the original to the copy together with the node's pointer,
        // so that the marks and the selection's contents agree.
        f->m_flags[2] = static_cast<BYTE>(f->m_flags[2] & ~KVSelectionSet::kSelectedMark);
        n->m_object = clone;
        clone->m_flags[2] = static_cast<BYTE>(clone->m_flags[2] | KVSelectionSet::kSelectedMark);
    }
    // Copied connectors join the copies of the shapes they were glued to.
    for (const auto& [clone, original] : copies)
        RemapFrameLinks(clone, original, numbers, *list);
    // The text is laid out once for all copies together, and only when at least one of them has
    // text wrapped around it.
    if (wrap) {
        target->RebuildRunAround();
        doc->RelayoutPageText(target);
    }
    InvalidateSelection(op, set);
    doc->SetModifiedFlag(TRUE);
}
