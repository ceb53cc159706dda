/*
 * Resizes selected frames by a dragged handle. TrackResizeHandle puts a resize code, a fixed
 * anchor and a starting origin into the shared TrackState, then follows the pointer with an XOR
 * outline. On release ApplyResize turns the last outline point into one factor or offset per axis,
 * and ScaleSelectionByHandle applies these to each frame about the matching corner of its own
 * rectangle. Centre mode does this twice, once for each side. The outline and the scaling both
 * read TrackState, so it must be set before either runs. Tracking works in device pixels, frame
 * rectangles are in page units.
 */
#include "objedit/KVResizeHandles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/KVDrawObj.h"
#include "layout/DrawingHelpers.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVPressPoint.h"
#include "objedit/KVSnapping.h"
#include "objedit/ObjectEditing.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "tables/KVFrameMove.h"
#include "tables/KVPageNavigation.h"
#include "tables/TableSplit.h"
#include "undo/KVUndoFramePlacement.h"

namespace {
constexpr UINT kResizeUndo = 8294;
// With more selected frames than this, floating frames are not detached from the text and attached
// again around the resize.
constexpr int kMaxReanchored = 100;
// Smallest side in page units. Text frames are enlarged to it, while drawn shapes that would fall
// below it refuse the resize.
constexpr LONG kMinFrame = 10;
constexpr LONG kMinTextArt = 150;

bool CentreSetting()
{
    const KVAppEnv* env = GetAppEnv();
    return env && env->drawFromCentre;
}
// GetKeyState returns a negative value while the key is down; 0x11 is the virtual key code of
// Ctrl.
bool CtrlDown() { return GetKeyState(0x11) < 0; }
bool CentreMode() { return CentreSetting() || CtrlDown(); }

// Whether centre mode was in force for the outline last drawn.
bool g_drawnCentre = false;

RECT FrameDeviceRect(KVKivOp& op, const KVFrame* frame)
{
    RECT r = frame->m_rect;
    PageRectToDevice(op, frame->m_pPage, r);
    return r;
}

bool ProportionalByDefault(const KVFrame* f) { return f->IsImageFrame() || f->m_kind == frame_kind::kOleObject; }

// The outline rectangle as the feedback draws it, centre mode included.
RECT OutlineFor(KVKivOp& op, POINT point, KVFrame* frame, bool centre)
{
    KVTrackState& t = TrackState();
    RECT fr = FrameDeviceRect(op, frame);
    POINT anchor = t.anchor;
    if (centre) {
        // The anchor moves against the pointer by the same distance: with the origin at 200 and
        // the point at 220, an anchor at 100 goes to 80, so the middle stays at 150.
        anchor.x += t.origin.x - point.x;
        anchor.y += t.origin.y - point.y;
        ClampDevicePointToPage(op, frame->m_pPage, anchor.x, anchor.y);
        // An edge handle takes its outline from the frame rectangle, not the anchor, so the edge
        // opposite the dragged one has to be moved here. With code 5 and the top pulled from 100
        // to 80, a bottom of 300 becomes 320.
        switch (t.resizeCode) {
        case 5: fr.bottom += t.origin.y - point.y; break;
        case 6: fr.left += t.origin.x - point.x; break;
        case 7: fr.top += t.origin.y - point.y; break;
        case 8: fr.right += t.origin.x - point.x; break;
        default: break;
        }
    }
    return ResizeOutlineRect(t.resizeCode, anchor, point, fr);
}

void DrawOutline(KVKivOp& op, CDC* dc, POINT point, KVFrame* frame, bool centre)
{
    HDC h = TrackingHdc(dc);
    KVTrackState& t = TrackState();
    // Remembered before any early return, because EraseResizeFeedback repeats the drawing at this
    // very point.
    t.last = point;
    if (!h)
        return;
    const BYTE kind = frame->m_kind;
    if (kind == 0 || kind == 2 || kind == 12 || kind == 16 || (kind >= 18 && kind <= 20) || kind > 22)
        return;
    if (kind == frame_kind::kLine) {
        POINT anchor = t.anchor;
        if (centre) {
            anchor.x += t.origin.x - point.x;
            anchor.y += t.origin.y - point.y;
        }
        MoveToEx(h, anchor.x, anchor.y, nullptr);
        LineTo(h, point.x, point.y);
        return;
    }
    RECT r = OutlineFor(op, point, frame, centre);
    if (kind == frame_kind::kTextFrame) {
        InflateRect(&r, 1, 1);
        DrawXorFrame(h, r);
        return;
    }
    DrawFeedbackRect(dc, r.left, r.top, r.right, r.bottom);
}

void ClampRectToPaper(const KVPage* page, RECT& r)
{
    if (!page || !page->m_paper)
        return;
    // Each edge is cut on its own, so a rectangle reaching past the paper gets smaller instead of
    // being moved back. Without a page or paper it stays as it is.
    r.left = std::max<LONG>(r.left, 1);
    r.top = std::max<LONG>(r.top, 1);
    r.right = std::min<LONG>(r.right, page->m_paper->m_width - 1);
    r.bottom = std::min<LONG>(r.bottom, page->m_paper->m_height - 1);
}

void Factors(KVKivOp& op, KVFrame* frame, POINT point, float& fx, float& fy, LONG& dx, LONG& dy, int& lineFlag)
{
    const KVTrackState& t = TrackState();
    dx = t.origin.x - t.anchor.x;
    dy = t.origin.y - t.anchor.y;
    // The factor is the point's distance from the anchor over the origin's: anchor 100, origin 300
    // and point 400 give 300 / 200 = 1.5. With no distance to divide by, the value is a plain
    // pixel offset instead, and dx or dy of 0 tells the caller so.
    fx = dx ? static_cast<float>(point.x - t.anchor.x) / static_cast<float>(dx) : static_cast<float>(point.x - t.anchor.x);
    fy = dy ? static_cast<float>(point.y - t.anchor.y) / static_cast<float>(dy) : static_cast<float>(point.y - t.anchor.y);
    // An edge handle changes one axis only. The other gets factor 1, or offset 0 when it has no
    // distance, so pointer movement along the edge has no effect.
    if (t.resizeCode == 5 || t.resizeCode == 7) {
        fx = dx ? 1.0f : 0.0f;
    } else if (t.resizeCode == 6 || t.resizeCode == 8) {
        fy = dy ? 1.0f : 0.0f;
    }
    lineFlag = 0;
    // An upright or level line has no distance on one axis, so no negative factor can show there
    // that it must be flipped. The flag carries this instead: 1 leads to a horizontal flip, 2 to a
    // vertical one.
    if (frame->m_kind == frame_kind::kLine && t.resizeCode <= 4) {
        if (dx == 0 && t.origin.y < t.anchor.y)
            lineFlag = 1;
        else if (dy == 0 && t.origin.x < t.anchor.x)
            lineFlag = 2;
    }
    (void)op;
}
}  // namespace

LONG NewMoving(LONG m, LONG f, float factor, LONG dist, LONG offsetTwips)
{
    if (dist == 0)
        return m + offsetTwips;
    // With m 2000, f 1000 and factor 1.5 the result is 1000 * 1.5 + 1000 = 2500. A negative factor
    // lands on the other side of f: -0.5 gives 500.
    return static_cast<LONG>((static_cast<float>(m - f)) * factor + static_cast<float>(f));
}

POINT GetResizeFixedCorner(int code, const RECT& r)
{
    // Codes 1 to 4 are corners; 5, 6, 7 and 8 move the top, right, bottom and left edge. An edge
    // code shares the corner of a corner code, which is harmless because Factors keeps its second
    // axis neutral.
    switch (code) {
    case 1: case 7: return POINT{r.left, r.top};
    case 2: case 8: return POINT{r.right, r.top};
    case 3: case 5: return POINT{r.right, r.bottom};
    default: return POINT{r.left, r.bottom};
    }
}

POINT GetResizeMovingCorner(int code, const RECT& r)
{
    // Has to stay the diagonal opposite of GetResizeFixedCorner for each code, since the two
    // together span the rectangle being scaled.
    switch (code) {
    case 1: case 7: return POINT{r.right, r.bottom};
    case 2: case 8: return POINT{r.left, r.bottom};
    case 3: case 5: return POINT{r.left, r.top};
    default: return POINT{r.right, r.top};
    }
}

RECT ResizeOutlineRect(int code, POINT anchor, POINT p, const RECT& f)
{
    RECT r{};
    switch (code) {
    case 5: r = RECT{f.left, p.y, f.right, f.bottom}; break;
    case 6: r = RECT{f.left, f.top, p.x, f.bottom}; break;
    case 7: r = RECT{f.left, f.top, f.right, p.y}; break;
    case 8: r = RECT{p.x, f.top, f.right, f.bottom}; break;
    default: r = RECT{anchor.x, anchor.y, p.x, p.y}; break;
    }
    // The point may have crossed the anchor, so the sides are sorted first; then right and bottom
    // grow by one. Anchor 10 and point 4 give 4 to 11.
    RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right) + 1,
           std::max(r.top, r.bottom) + 1};
    return n;
}

BOOL IsSquareResize(KVKivOp& op, POINT point, KVFrame* frame)
{
    const KVTrackState& t = TrackState();
    // A line has no square; being exactly upright or level takes its place.
    if (frame->m_kind == frame_kind::kLine)
        return point.x == t.anchor.x || point.y == t.anchor.y;
    RECT r = OutlineFor(op, point, frame, CentreMode());
    DeviceRectToPage(op, frame->m_pPage, r);
    // Twips times 254 / 14400 are millimetres, rounded to whole ones. Sides of 567 and 590 twips
    // both come to 10 and count as square.
    return MulDiv(std::abs(r.right - r.left), 254, 14400) == MulDiv(std::abs(r.bottom - r.top), 254, 14400);
}

void DrawResizeFeedback(KVKivOp& op, CDC* dc, POINT point, KVFrame* frame)
{
    // Ctrl may change before the outline is erased. An XOR outline only vanishes when the same
    // shape is drawn again, so erasing uses the mode kept here and not the current one.
    g_drawnCentre = CentreMode();
    DrawOutline(op, dc, point, frame, g_drawnCentre);
}

void EraseResizeFeedback(KVKivOp& op, CDC* dc, KVFrame* frame, BOOL /*ctrlChanged*/)
{
    DrawOutline(op, dc, TrackState().last, frame, g_drawnCentre);
}

RECT UnionFrameRects(const KVFrameList* list)
{
    RECT u{0, 0, 0, 0};
    bool any = false;
    if (!list)
        return u;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
        const RECT& r = f->m_rect;
        // The first frame replaces the zero rectangle; merging with it would stretch the union to
        // the page origin, so a frame from 100 to 200 would give 0 to 200.
        if (!any)
            u = r;
        else
            u = RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                     std::max(u.bottom, r.bottom)};
        any = true;
    }
    return u;
}

int TrackResizeHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* frame = event.object;
    // Returning 0 here leaves TrackState untouched and tells the caller that no handle drag took
    // place; from here on the result is 1, even for a mere click.
    if (op.m_tool != tool::kSelect || op.m_mode != edit_mode::kSelect || event.handle < 1 || event.handle > 8 ||
        !frame || !event.page)
        return 0;
    KVTrackState& t = TrackState();
    const RECT fr = FrameDeviceRect(op, frame);
    const POINT pressed = event.devicePoint;
    static constexpr int kCodes[9] = {0, 3, 4, 1, 2, 5, 6, 7, 8};
    // Handles and codes number the corners differently: handle 1 is the top left corner, whose
    // code 3 holds the bottom right one fixed.
    t.resizeCode = kCodes[event.handle];
    switch (event.handle) {
    // A corner handle starts from the pressed point, not the exact corner, so a small miss when
    // grabbing it does not change the size. The edge handles start from the frame's own corner.
    case 1: t.anchor = POINT{fr.right, fr.bottom}; t.origin = pressed; break;
    case 2: t.anchor = POINT{fr.left, fr.bottom}; t.origin = pressed; break;
    case 3: t.anchor = POINT{fr.left, fr.top}; t.origin = pressed; break;
    case 4: t.anchor = POINT{fr.right, fr.top}; t.origin = pressed; break;
    case 5: t.anchor = POINT{fr.right, fr.bottom}; t.origin = POINT{fr.left, fr.top}; break;
    case 6: t.anchor = POINT{fr.left, fr.bottom}; t.origin = POINT{fr.right, fr.top}; break;
    case 7: t.anchor = POINT{fr.left, fr.top}; t.origin = POINT{fr.right, fr.bottom}; break;
    default: t.anchor = POINT{fr.right, fr.top}; t.origin = POINT{fr.left, fr.bottom}; break;
    }
    HDC h = TrackingHdc(dc);
    const int saved = h ? SaveDC(h) : 0;
    if (h) {
        // Drawing the same line twice in this mode restores the pixels, which is how the outline
        // is erased.
        SetROP2(h, R2_NOTXORPEN);
        SelectObject(h, GetStockObject(NULL_BRUSH));
    }
    HPEN pen = nullptr;
    bool drawn = false;
    POINT last = pressed, lastOpposite = pressed;
    const POINT pressedRaw = event.rawPoint;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        // A pointer that has not left its press stands on the handle.
        const bool still = StillAtPressPoint(event.rawPoint, pressedRaw);
        POINT p = still ? pressed : event.rawPoint;
        ClampDevicePointToPage(op, event.page, p.x, p.y);
        POINT pp = p;
        DevicePointToPage(op, event.page, pp);
        // Snapping works in page units, so the point is converted there and comes back only if
        // something pulled it; otherwise the clamped device point is kept without rounding.
        if (!still && SnapPoint(op, event.page, pp, FALSE)) {
            PagePointToDevice(op, event.page, pp);
            p = pp;
        }
        const bool shift = (event.keyFlags & kPointerShift) != 0;
        // Shift reverses the default: pictures and embedded objects keep their proportions without
        // it, other frames with it. This comes after snapping, which could otherwise spoil the
        // ratio again.
        if (shift != ProportionalByDefault(frame))
            ConstrainResizePoint(t.resizeCode, t.anchor.x, t.anchor.y, t.origin.x, t.origin.y, p.x, p.y);
        const bool centre = CentreSetting() || (event.keyFlags & kPointerCtrl);
        // Mirrors the point about the press in centre mode. It makes a change of Ctrl visible
        // while the pointer rests: pressed at 100 with p at 120, it jumps from 100 to 80 and
        // forces a new outline.
        const POINT opposite = centre ? POINT{2 * pressed.x - p.x, 2 * pressed.y - p.y} : pressed;
        if ((!drawn && !still) || p.x != last.x || p.y != last.y || opposite.x != lastOpposite.x || opposite.y != lastOpposite.y) {
            // The old outline must go before the view may scroll and before the pen is swapped,
            // since both its place on the screen and its pen have to match the first drawing.
            if (drawn)
                EraseResizeFeedback(op, dc, frame, FALSE);
            event.moved = 1;
            RECT client{};
            if (op.m_view && op.m_view->GetViewClientRect(&client) && !PtInRect(&client, p)) {
                AutoScrollAt(op, dc, p, 48, 48, TRUE);
                RefreshPointer();
            }
            pen = SwapFeedbackPen(h, pen, IsSquareResize(op, p, frame));
            DrawResizeFeedback(op, dc, p, frame);
            drawn = true;
            last = p;
            lastOpposite = opposite;
            KVCursorChoice choice;
            choice.hitKind = event.hitKind;
            choice.pointerState = op.m_mode;
            ChooseCursorForHit(choice);
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (drawn)
        EraseResizeFeedback(op, dc, frame, FALSE);
    if (h) {
        // Restoring the DC deselects the pen, which GDI requires before the pen is deleted.
        RestoreDC(h, saved);
        if (pen)
            DeleteObject(pen);
    }
    // No outline means the pointer never really left the handle, so nothing is resized and no undo
    // record is made.
    if (!drawn)
        return 1;
    DrawSelectionMarks(op, dc, 0);
    // Uses the last outlined point, with snapping and proportions applied, so the frame takes the
    // size that was shown.
    ApplyResize(op, dc, frame, last, TRUE);
    EndResizeBetweenTableParts(op, frame);
    return 1;
}

BOOL EndResizeBetweenTableParts(KVKivOp& op, KVFrame* frame)
{
    KVCaret* caret = op.m_caret;
    if (!frame || frame->m_kind != frame_kind::kTable || !IsAnchoredInText(frame) || !caret || !caret->m_line ||
        !op.m_document || !op.m_document->IsBetweenTableParts(caret->m_line, caret->m_offset + 1))
        return FALSE;
    op.ClearSelection();
    // Runs after ApplyResize, so the record of this very resize goes too.
    if (KVUndoManager* manager = op.m_document->GetUndoManager())
        manager->Clear();
    return TRUE;
}

void ApplyResize(KVKivOp& op, CDC* dc, KVFrame* frame, POINT point, BOOL /*flag*/)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !frame)
        return;
    ClampDevicePointToPage(op, frame->m_pPage, point.x, point.y);
    // Done while the frames still have their old rectangles, so that the area they leave is
    // repainted as well.
    doc->InvalidateSelectionSet(op.m_selection);
    float fx = 1, fy = 1;
    LONG dx = 0, dy = 0;
    int lineFlag = 0;
    Factors(op, frame, point, fx, fy, dx, dy, lineFlag);
    if (UndoRecords(op)) {
        KVUndoManager* manager = doc->GetUndoManager();
        // The record is made before any frame changes. If none can be made the history is cleared,
        // as older steps would no longer fit the resized frames; a record that Push refuses still
        // belongs to this method and is deleted.
        KVUndoDragFrames* record = CreateDragUndo(manager, op.m_selection);
        if (!record)
            manager->Clear();
        else if (!manager->Push(kResizeUndo, record))
            delete record;
    }
    const POINT firstPoint = point;
    KVTrackState& t = TrackState();
    const POINT oldOrigin = t.origin;
    ScaleSelectionByHandle(op, frame->m_pPage, op.m_selection, fx, fy, dx, dy, lineFlag);
    if (CentreMode()) {
        static constexpr int kSwap[9] = {0, 3, 4, 1, 2, 7, 8, 5, 6};
        // The first pass moved the dragged side; the second moves the opposite one. The swapped
        // code goes into TrackState because Factors and ScaleSelectionByHandle read it from there.
        t.resizeCode = kSwap[t.resizeCode];
        const RECT fr = frame->m_rect;
        POINT fixed = GetResizeFixedCorner(t.resizeCode, fr);
        POINT moving = GetResizeMovingCorner(t.resizeCode, fr);
        PagePointToDevice(op, frame->m_pPage, fixed);
        PagePointToDevice(op, frame->m_pPage, moving);
        const LONG cx = PageXToDevice(op, frame->m_pPage, (fr.left + fr.right) / 2);
        const LONG cy = PageYToDevice(op, frame->m_pPage, (fr.top + fr.bottom) / 2);
        if (t.resizeCode == 5 || t.resizeCode == 7)
            fixed.x = cx;
        if (t.resizeCode == 6 || t.resizeCode == 8)
            fixed.y = cy;
        t.anchor = fixed;
        t.origin = moving;
        // The opposite side moves by the reverse of the drag. With sides at 100 and 200 and a drag
        // from 200 to 220, the first pass gives 100 to 220; the second point is 100 - 20 = 80, the
        // factor -140 / -120, and the frame ends at 80 to 220, still centred on 150.
        const POINT second{moving.x + (oldOrigin.x - firstPoint.x), moving.y + (oldOrigin.y - firstPoint.y)};
        Factors(op, frame, second, fx, fy, dx, dy, lineFlag);
        ScaleSelectionByHandle(op, frame->m_pPage, op.m_selection, fx, fy, dx, dy, lineFlag);
    }
    KVFrame* first = op.m_selection ? op.m_selection->GetHeadObject() : nullptr;
    // The first selected object decides for the whole selection: if it is anchored in the text,
    // its anchor is laid out again, otherwise the page text is reflowed and the view repainted.
    if (first && IsAnchoredInText(first)) {
        doc->RelayoutObjectAnchor(first);
    } else {
        if (frame->m_pPage)
            frame->m_pPage->ReflowText();
        if (op.m_view)
            op.m_view->InvalidateDocRect(nullptr, FALSE);
    }
    doc->SetModifiedFlag(TRUE);
    DrawSelectionMarks(op, dc, 1);
}

void ScaleSelectionByHandle(KVKivOp& op, KVPage* page, KVSelectionSet* set, float fx, float fy, LONG distX,
                            LONG distY, int lineFlag)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !set)
        return;
    const bool noReanchor = !page || !page->GetFirstLine() || set->GetCount() > kMaxReanchored;
    const int code = TrackState().resizeCode;
    // Where the distance is 0, fx holds pixels and not a factor, so it is converted to document
    // units for NewMoving.
    const LONG offX = distX == 0 ? DeviceToDocX(op, static_cast<LONG>(fx)) : 0;
    const LONG offY = distY == 0 ? DeviceToDocY(op, static_cast<LONG>(fy)) : 0;
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f || IsPositionLocked(f))
            continue;
        if (f->HoldsLines())
            f->m_flags[1] = static_cast<BYTE>(f->m_flags[1] & ~0x20);
        const bool floating = !IsAnchoredInText(f);
        // A floating frame is taken off the text before its rectangle changes and attached again
        // afterwards; the way out through stop has to do this too.
        if (floating && !noReanchor)
            f->DetachFromText();
        const RECT old = f->m_rect;
        const POINT F = GetResizeFixedCorner(code, old);
        const POINT M = GetResizeMovingCorner(code, old);
        const POINT nm{NewMoving(M.x, F.x, fx, distX, offX), NewMoving(M.y, F.y, fy, distY, offY)};
        // The moving corner may have passed the fixed one, so the corners are sorted. The
        // mirroring lost in this way is made up for below by flips when a factor is negative.
        RECT r{std::min(F.x, nm.x), std::min(F.y, nm.y), std::max(F.x, nm.x), std::max(F.y, nm.y)};
        bool stop = false;
        switch (f->m_kind) {
        case frame_kind::kGroup:
            ResizeGroupScaled(op, f->m_pPage ? f->m_pPage : page, f, lineFlag, F, distX, distY, fx, fy);
            break;
        case frame_kind::kTextFrame:
            ClampRectToPaper(f->m_pPage, r);
            // Applied after clamping and growing to the right and down, so a frame at the paper's
            // edge may pass the clamp by a few units.
            if (r.right - r.left < kMinFrame)
                r.right = r.left + kMinFrame;
            if (r.bottom - r.top < kMinFrame)
                r.bottom = r.top + kMinFrame;
            f->SetRect(r, TRUE);
            doc->ReflowFrame(f);
            break;
        case frame_kind::kLine: {
            ClampRectToPaper(f->m_pPage, r);
            // No minimum size here: an upright or level line rightly has a side of 0.
            ResizeFrameTo(doc, page, f, r);
            KVDrawObj* obj = DrawObjectOf(f);
            if (obj && ((distX && fx < 0) || lineFlag == 1))
                obj->FlipHorizontal();
            if (obj && ((distY && fy < 0) || lineFlag == 2))
                obj->FlipVertical();
            break;
        }
        case frame_kind::kRectangle: case frame_kind::kRoundRect: case frame_kind::kEllipse: case frame_kind::kPolygon:
        case frame_kind::kArc: case frame_kind::kPie: case frame_kind::kTextArt: {
            ClampRectToPaper(f->m_pPage, r);
            const bool zeroW = old.right - old.left <= 0, zeroH = old.bottom - old.top <= 0;
            // A shape without width or height stays flat in that direction. It is also exempt from
            // the minimum there, and its drawing is not scaled.
            if (zeroW && r.right - r.left != old.right - old.left)
                r.right = r.left;
            if (zeroH && r.bottom - r.top != old.bottom - old.top)
                r.bottom = r.top;
            if (f->m_kind == frame_kind::kTextArt) {
                if (r.right - r.left < kMinTextArt)
                    r.right = r.left + kMinTextArt;
                if (r.bottom - r.top < kMinTextArt)
                    r.bottom = r.top + kMinTextArt;
            } else if ((!zeroW && r.right - r.left < kMinFrame) || (!zeroH && r.bottom - r.top < kMinFrame)) {
                stop = true;
                break;
            }
            f->SetRect(r, TRUE);
            if (!zeroW && !zeroH)
                if (KVDrawObj* obj = DrawObjectOf(f)) {
                    // The drawing takes only the new size, with its origin at 0, 0; the position
                    // is in the frame's rectangle. A flip has to reach both the drawing and the
                    // frame's corners.
                    obj->ScaleToRect(RECT{0, 0, r.right - r.left, r.bottom - r.top});
                    if (distX && fx < 0) {
                        obj->FlipHorizontal();
                        f->FlipCornersHorizontally(f->m_rect);
                    }
                    if (distY && fy < 0) {
                        obj->FlipVertical();
                        f->FlipCornersVertically(f->m_rect);
                    }
                }
            break;
        }
        case 11: case 13: case frame_kind::kOleObject: case 17:
            ClampRectToPaper(f->m_pPage, r);
            f->SetRect(r, TRUE);
            break;
        case frame_kind::kTable:
            // Tested before the clamp and before any change, so a table squeezed to nothing keeps
            // its old size.
            if (r.right == r.left || r.bottom == r.top) {
                stop = true;
                break;
            }
            ClampRectToPaper(f->m_pPage, r);
            ScaleTableToRect(f, r);
            break;
        default:
            break;
        }
        if (stop) {
            if (floating && !noReanchor)
                f->AttachToText();
            // Leaves the loop over the selection, not just this frame: frames before it keep their
            // new size and those after it are not touched.
            break;
        }
        if (floating) {
            if (!noReanchor)
                f->AttachToText();
            // Needed even when the frame was not attached again, because its rectangle may have
            // moved relative to its anchor.
            f->UpdateAnchorOffset();
        }
    }
}
