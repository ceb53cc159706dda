/*
 * Marks the selected objects on screen: square handles on frames, lines and shape points, diamonds
 * on connectors and outline shapes, and a small block where a floating frame is anchored.
 * DrawSelectionMarks walks the selection, picks the marks by edit mode and frame kind, and relies
 * on the helpers to turn frame or page positions into device ones. A nonzero drawFlag paints
 * squares and blocks, while zero invalidates their area so that a repaint removes them. Diamonds
 * ignore the flag and toggle by XOR. Squares take pen and brush from the device context, so the
 * caller selects these first.
 */
#include "layout/KVSelectionMarks.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "drawing/ObjectEditing.h"
#include "layout/DrawingHelpers.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace {
constexpr DWORD kNoMarksFlag = 0x1000;
constexpr COLORREF kRedDiamond = 0xFF0000;
constexpr COLORREF kYellowDiamond = 0xFFFF00;

void InvalidateDevice(KVKivOp& op, RECT r)
{
    // Without a view there is nothing to repaint, and the request is dropped.
    if (op.m_view)
        op.m_view->InvalidateDocRect(&r, FALSE);
}

void Square(KVKivOp& op, CDC* dc, POINT p, int drawFlag)
{
    if (drawFlag) {
        // Rectangle leaves out its right and bottom edges, so -3 to +4 gives seven pixels centred
        // on the point: for x = 50, pixels 47 to 53.
        DrawFeedbackRect(dc, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
        return;
    }
    InvalidateDevice(op, RECT{p.x - 3, p.y - 3, p.x + 4, p.y + 4});
}

// Returns the object's points in their own order, converted from frame to device coordinates.
// ShapeEditMarks depends on that order when it picks a pie's handles by index.
std::vector<POINT> DevicePointsOf(KVKivOp& op, KVFrame* frame, KVDrawObj* obj)
{
    std::vector<POINT> out;
    int count = 0;
    auto points = obj->GetPoints(&count);
    for (int i = 0; i < count; ++i) {
        LONG x = points[i].x, y = points[i].y;
        FramePointToDevice(op, *frame, x, y);
        out.push_back(POINT{x, y});
    }
    return out;
}

// Red diamonds, always in XOR: drawing them again takes them away.
void DiamondMarks(CDC* dc, const std::vector<POINT>& points)
{
    // Erasing works only by drawing the same points a second time, so each call flips what is on
    // screen. Invalidation plays no part here, and without a device context nothing happens.
    if (!dc)
        return;
    KVMarkList marks;
    marks.m_style = 1;
    marks.SetPoints(points.data(), static_cast<int>(points.size()), 0);
    marks.Draw(dc, TRUE, 0, 0);
}

void ConnectorMarks(KVKivOp& op, CDC* dc, KVFrame* frame)
{
    if (KVDrawObj* obj = DrawObjectOf(frame))
        DiamondMarks(dc, DevicePointsOf(op, frame, obj));
}

// The adjust handles of a text frame's outline shape.
void OutlineShapeMarks(KVKivOp& op, CDC* dc, KVFrame* frame)
{
    // The cast also yields null when the frame has no outline shape, so both that case and a shape
    // of another type end here without marks.
    auto* shape = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    if (!shape)
        return;
    int count = 0;
    auto handles = shape->GetHandlePoints(&count);
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i) {
        LONG x = handles[i].x, y = handles[i].y;
        FramePointToDevice(op, *frame, x, y);
        points.push_back(POINT{x, y});
    }
    DiamondMarks(dc, points);
}

void ShapeEditMarks(KVKivOp& op, CDC* dc, KVFrame* frame, int drawFlag)
{
    switch (frame->m_kind) {
    case frame_kind::kLine: case frame_kind::kRectangle: case frame_kind::kEllipse: case frame_kind::kPolygon:
    case frame_kind::kArc: case frame_kind::kPie: case frame_kind::kTextArt: {
        KVDrawObj* obj = DrawObjectOf(frame);
        if (!obj)
            return;
        const std::vector<POINT> points = DevicePointsOf(op, frame, obj);
        const int n = static_cast<int>(points.size());
        for (int i = 0; i < n; ++i) {
            // Of a pie's points only the first and the last but one get a handle. With five points
            // these are indexes 0 and 3.
            if (frame->m_kind == frame_kind::kPie && i != 0 && i != n - 2)
                continue;
            Square(op, dc, points[i], drawFlag);
        }
        return;
    }
    case frame_kind::kConnector:
        ConnectorMarks(op, dc, frame);
        return;
    case frame_kind::kTextFrame:
        OutlineShapeMarks(op, dc, frame);
        return;
    default:
        return;
    }
}

// A floating frame tied to a text line shows where: a small block at its anchor character.
void AnchorMarkIfAny(KVKivOp& op, CDC* dc, KVFrame* frame, int drawFlag)
{
    if (!frame->IsPlacedInText() && frame->m_pAnchorLine)
        DrawAnchorMark(op, dc, frame, drawFlag);
}
}  // namespace

void DrawFeedbackRect(CDC* dc, LONG left, LONG top, LONG right, LONG bottom)
{
    if (dc && dc->m_hDC)
        Rectangle(dc->m_hDC, left, top, right, bottom);
}

void KVMarkList::SetPoints(const POINT* points, int count, LONG kind)
{
    // The entries must exist before the loop, because it assigns by index and does not append.
    // Every entry receives the same kind.
    Allocate(count);
    for (int i = 0; i < count; ++i)
        m_entries[static_cast<size_t>(i)] = Entry{points[i].x, points[i].y, kind};
}

void KVMarkList::Draw(CDC* dc, BOOL drawFlag, LONG dx, LONG dy) const
{
    if (!dc || !dc->m_hDC)
        return;
    HDC h = dc->m_hDC;
    // Pen, raster mode and brush are all changed below, and the one RestoreDC puts them back
    // together.
    const int saved = SaveDC(h);
    SelectObject(h, GetStockObject(WHITE_PEN));
    // In XOR mode the white pen inverts what lies under the outline, and a second identical call
    // restores it. With drawFlag zero the marks are painted opaquely instead; this does not erase
    // them.
    SetROP2(h, drawFlag ? R2_XORPEN : R2_COPYPEN);
    const bool diamond = m_style == 1 || m_style == 2;
    // Marks that are not diamonds get a black brush, which under XOR leaves the interior as it
    // was, so only their outline shows.
    HBRUSH brush = CreateSolidBrush(diamond ? (m_style == 1 ? kRedDiamond : kYellowDiamond) : 0);
    SelectObject(h, brush);
    // Only diamonds follow m_halfSize; squares have a fixed size. With m_halfSize 3, r is 4 and a
    // diamond at (50, 20) has its corners at (46, 20), (50, 16), (54, 20) and (50, 24).
    const LONG r = m_halfSize + 1;
    for (const Entry& e : m_entries) {
        const LONG x = e.x + dx, y = e.y + dy;
        if (diamond) {
            const POINT pts[4] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
            Polygon(h, pts, 4);
        } else {
            Rectangle(h, x - 3, y - 3, x + 3, y + 3);
        }
    }
    // The brush must be out of the device context before it is deleted, so the restore comes
    // first.
    RestoreDC(h, saved);
    DeleteObject(brush);
}

void DrawFrameHandles(KVKivOp& op, CDC* dc, const KVPage* /*page*/, const RECT& rect, int drawFlag, BOOL /*locked*/)
{
    const LONG L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    if (!drawFlag) {
        // The corners may come in either order, hence min and max. One rectangle around the whole
        // frame covers the handles on all sides.
        InvalidateDevice(op, RECT{std::min(L, R) - 3, std::min(T, B) - 3, std::max(L, R) + 3, std::max(T, B) + 3});
        return;
    }
    const LONG mx = L + (R - L) / 2, my = T + (B - T) / 2;
    DrawFeedbackRect(dc, L - 3, T - 3, L + 4, T + 4);
    DrawFeedbackRect(dc, mx - 3, T - 3, mx + 4, T + 4);
    // Right and bottom lie just outside the frame, so these handles centre on the last pixel
    // inside: with R = 200 they cover 196 to 202, around 199.
    DrawFeedbackRect(dc, R - 4, T - 3, R + 3, T + 4);
    DrawFeedbackRect(dc, R - 4, my - 3, R + 3, my + 4);
    DrawFeedbackRect(dc, R - 4, B - 4, R + 3, B + 3);
    DrawFeedbackRect(dc, mx - 3, B - 4, mx + 4, B + 3);
    DrawFeedbackRect(dc, L - 3, B - 4, L + 4, B + 3);
    DrawFeedbackRect(dc, L - 3, my - 3, L + 4, my + 4);
}

void DrawLineHandles(KVKivOp& op, CDC* dc, POINT start, POINT end, int drawFlag, BOOL /*locked*/)
{
    Square(op, dc, start, drawFlag);
    // Coinciding ends get a single square, since under an XOR raster mode a second one would
    // cancel the first.
    if (end.x != start.x || end.y != start.y)
        Square(op, dc, end, drawFlag);
}

void DrawAnchorMark(KVKivOp& op, CDC* dc, KVFrame* frame, int drawFlag)
{
    KVLine* line = frame ? frame->m_pAnchorLine : nullptr;
    KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    // The anchor index must lie within the line's positions, as it is used as a subscript below.
    if (!holder || !op.m_document || frame->m_anchorIndex >= line->m_xPositions.size())
        return;
    // m_position is the far edge of the line, so subtracting the height gives the near one.
    const LONG top = line->m_position - line->m_height;
    const LONG gap = op.m_document->GetLineGap(line, FALSE);
    const LONG along = line->m_xPositions[frame->m_anchorIndex];
    // In a holder with m_direction set, lines stack leftwards from the right edge and text runs
    // down. With right 1000, top 100 and gap 20, x is 1000 - 10 - 100 = 890. Otherwise the line
    // offset counts down from the holder's top and the character offset runs to the right.
    POINT at = holder->m_direction ? POINT{holder->m_rect.right - gap / 2 - top, holder->m_rect.top + along}
                                   : POINT{holder->m_rect.left + along, top + holder->m_rect.top + gap / 2};
    PagePointToDevice(op, frame->m_pPage, at);
    if (!drawFlag) {
        // Reaches a little beyond the painted block on each side, so no edge of it is left behind.
        InvalidateDevice(op, RECT{at.x - 5, at.y - 5, at.x + 5, at.y + 5});
        return;
    }
    if (dc && dc->m_hDC)
        FillPatternRect(dc->m_hDC, at.x - 3, at.y - 4, at.x + 3, at.y + 4, 1, 0xC00000);
}

void DrawSelectionMarks(KVKivOp& op, CDC* dc, KVSelectionSet* set, int drawFlag)
{
    if (!set || set->IsEmpty() || !op.m_document || (op.m_document->m_flags & kNoMarksFlag))
        return;
    KVFrame* first = set->GetHeadObject();
    if (!first || !first->m_pPage)
        return;
    // Stays zero without a device context, and every later RestoreDC depends on it. Invalidating
    // therefore works with a null dc.
    const int saved = dc && dc->m_hDC ? SaveDC(dc->m_hDC) : 0;
    if (saved)
        SelectObject(dc->m_hDC, GetStockObject(BLACK_PEN));
    // Handles of position-locked objects are filled light grey, others white. The brush has to be
    // chosen before each object's marks, as the drawing functions do not look at their locked
    // argument.
    auto brushFor = [dc](KVFrame* f) {
        if (dc && dc->m_hDC)
            SelectObject(dc->m_hDC, GetStockObject(IsPositionLocked(f) ? LTGRAY_BRUSH : WHITE_BRUSH));
    };
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
        KVFrame* f = n->m_object;
        if (!f)
            break;
        brushFor(f);
        // Shape editing comes before the page check, so objects on other pages are marked too in
        // this mode.
        if (op.m_mode == edit_mode::kShapeEdit) {
            ShapeEditMarks(op, dc, f, drawFlag);
            AnchorMarkIfAny(op, dc, f, drawFlag);
            continue;
        }
        // Outside shape editing, the walk ends at the first object on another page than the head
        // object; later ones get no marks even if they are back on its page.
        if (f->m_pPage != first->m_pPage)
            break;
        switch (f->m_kind) {
        case frame_kind::kBodyText: case frame_kind::kLineHolder12: case frame_kind::kCellText:
        case frame_kind::kNoteArea: case frame_kind::kHeader: case frame_kind::kFooter:
            // Leaves only the switch: these kinds get no handles but still reach the anchor mark
            // below.
            break;
        case frame_kind::kLine: {
            KVDrawObj* obj = DrawObjectOf(f);
            if (!obj) {
                // A line frame without its line: the remaining objects get no marks.
                ShowUnexpectedError(1103);
                // This exit skips the restore at the end, so the saved state has to be put back
                // here.
                if (saved)
                    RestoreDC(dc->m_hDC, saved);
                return;
            }
            POINT s{}, e{};
            obj->GetStartPoint(&s);
            obj->GetEndPoint(&e);
            FramePointToDevice(op, *f, s.x, s.y);
            FramePointToDevice(op, *f, e.x, e.y);
            DrawLineHandles(op, dc, s, e, drawFlag, IsPositionLocked(f));
            break;
        }
        case frame_kind::kConnector:
            ConnectorMarks(op, dc, f);
            break;
        default: {
            RECT r = f->m_rect;
            PageRectToDevice(op, f->m_pPage, r);
            DrawFrameHandles(op, dc, f->m_pPage, r, drawFlag, IsPositionLocked(f));
            break;
        }
        }
        AnchorMarkIfAny(op, dc, f, drawFlag);
    }
    if (saved)
        RestoreDC(dc->m_hDC, saved);
}

// Works on the current selection; a null one is accepted, since the other overload returns at
// once.
void DrawSelectionMarks(KVKivOp& op, CDC* dc, int drawFlag) { DrawSelectionMarks(op, dc, op.m_selection, drawFlag); }
