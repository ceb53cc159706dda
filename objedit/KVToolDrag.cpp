/*
 * Follows the pointer while a drawing tool is used and makes the new object from the points it
 * gathers. TrackToolDrag picks a loop by tool: two points, several legs or a freehand stroke. Each
 * loop reads messages itself until the drawing ends, turns device points into page points, stores
 * them in event.points and shows feedback on the tracking DC. A loop answers 1 when it has at
 * least two points; then the object is created, recorded for undo and selected. Most feedback is
 * XOR drawing, so it has to be repeated with the same points and pen to disappear.
 */
#include "objedit/KVToolDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVTemplate.h"
#include "layout/DrawingHelpers.h"
#include "objedit/KVObjectCreation.h"
#include "objedit/KVSnapping.h"
#include "objedit/ObjectEditing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "tables/KVPageNavigation.h"
#include "tables/KVPointerHitTest.h"
#include "undo/KVUndoFrameRecords.h"

namespace {
constexpr UINT kNewFrameUndo = 8493;
constexpr COLORREF kSquareColour = 0xFFFF00;

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

bool CentreDrawing(UINT keyFlags)
{
    const KVAppEnv* env = GetAppEnv();
    // Ctrl adds to the setting and does not reverse it: with the setting on, drawing goes from the
    // centre with or without the key.
    return (env && env->drawFromCentre) || (keyFlags & kPointerCtrl);
}

// The pen feedback is drawn with; drawing with it again takes the feedback back (XOR).
class FeedbackPen {
public:
    explicit FeedbackPen(CDC* dc) : m_dc(TrackingHdc(dc)) {}
    ~FeedbackPen() { Select(nullptr); }
    // Takes over the pen. The new one is selected before the old one is deleted, because GDI does
    // not properly delete a pen that is still selected in a DC.
    void Select(HPEN pen)
    {
        if (!m_dc)
            return;
        if (pen)
            SelectObject(m_dc, pen);
        else
            SelectObject(m_dc, GetStockObject(BLACK_PEN));
        if (m_pen)
            DeleteObject(m_pen);
        m_pen = pen;
    }
    void Use(bool square)
    {
        // Keeps the present pen while the kind stays the same, so a new GDI pen is made only on
        // the first use and when the marker changes.
        if (!m_dc || (m_pen && m_square == square))
            return;
        m_square = square;
        Select(square ? CreatePen(PS_SOLID, 1, kSquareColour) : CreatePen(PS_DOT, 1, 0));
    }

private:
    HDC m_dc;
    HPEN m_pen = nullptr;
    bool m_square = false;
};

// The XOR state of a tracker: raster operation and a null brush, put back at the end.
class XorState {
public:
    // Trackers declare this before their FeedbackPen, so it is destroyed after it: the pen goes
    // first, then RestoreDC brings back the pen and brush the DC had. The other way round the DC
    // would be left with the black stock pen.
    explicit XorState(CDC* dc) : m_dc(TrackingHdc(dc))
    {
        if (!m_dc)
            return;
        m_saved = SaveDC(m_dc);
        // With this raster operation a second identical drawing gives each pixel its former value,
        // which is how the bands are erased.
        SetROP2(m_dc, R2_NOTXORPEN);
        SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    }
    ~XorState()
    {
        if (m_dc)
            RestoreDC(m_dc, m_saved);
    }

private:
    HDC m_dc;
    int m_saved = 0;
};

// Writes the device point and the page point into the event as well. Snapping and clamping are
// done by the callers on the returned copy, so event.pagePoint holds the plain pointer position.
POINT EventPagePoint(KVKivOp& op, KVPointerEvent& event)
{
    event.devicePoint = event.rawPoint;
    POINT p = event.rawPoint;
    DevicePointToPage(op, event.page, p);
    event.pagePoint = p;
    return p;
}

void AutoScrollIfOutside(KVKivOp& op, CDC* dc, POINT device)
{
    RECT client{};
    if (!op.m_view || !op.m_view->GetViewClientRect(&client))
        return;
    // The right and bottom edges count as outside. A point inside returns before any scrolling.
    if (device.x >= client.left && device.x < client.right && device.y >= client.top && device.y < client.bottom)
        return;
    AutoScrollAt(op, dc, device, 48, 48, TRUE);
    RefreshPointer();
}

// The band of one drag or leg: drawn again where it was, it goes (XOR).
class RubberBand {
public:
    RubberBand(KVKivOp& op, CDC* dc, const KVPage* page, FeedbackPen& pen) : m_op(op), m_dc(dc), m_page(page), m_pen(pen) {}
    bool Drawn() const { return m_drawn; }
    // Works by drawing the same band again, so the view must not have scrolled, nor the pen
    // changed, since it was drawn.
    void Erase()
    {
        if (m_drawn)
            DrawToolRubberBand(m_op, m_dc, m_page, m_anchor, m_current, FALSE);
        m_drawn = false;
    }
    // Shows the band from anchor to current unless it stands there already: the old band goes,
    // the event is marked moved, the view scrolls when current lies outside it, and the new band
    // is drawn with the square pen when square.
    void MoveTo(KVPointerEvent& event, POINT anchor, POINT current, bool square)
    {
        if (m_drawn && SamePoint(anchor, m_anchor) && SamePoint(current, m_current))
            return;
        // The old band goes first because both steps below would spoil its erasing: the scroll
        // moves the picture under it, and Use may select another pen.
        Erase();
        event.moved = 1;
        POINT device = current;
        PagePointToDevice(m_op, m_page, device);
        AutoScrollIfOutside(m_op, m_dc, device);
        m_pen.Use(square);
        DrawToolRubberBand(m_op, m_dc, m_page, anchor, current, FALSE);
        m_drawn = true;
        // The ends are kept in page units and converted at each drawing, so they hold good after
        // the view has scrolled.
        m_anchor = anchor;
        m_current = current;
    }

private:
    KVKivOp& m_op;
    CDC* m_dc;
    const KVPage* m_page;
    FeedbackPen& m_pen;
    POINT m_anchor{}, m_current{};
    bool m_drawn = false;
};

// The range test needs the line tools' constants to stay next to each other. The connector counts
// as a line tool but not as a straight one, so its band does not change pens when it is level or
// upright.
bool StraightTool(SHORT t) { return (t >= tool::kLine && t <= tool::kDoubleArrowLine) || t == tool::kOpenPolygon || t == tool::kClosedPolygon; }
bool LineTool(SHORT t) { return (t >= tool::kLine && t <= tool::kDoubleArrowLine) || t == tool::kConnector; }
}  // namespace

// Gives height divided by width for a shape code. Code 212 gives 4 / 8 = 0.5, so a drag 300 wide
// makes a shape 150 high. No code stands in two of the lists, so their order does not matter; a
// code found in none of them gets 1.
float GetAutoShapeAspectOf(LONG t)
{
    auto in = [t](std::initializer_list<LONG> codes) {
        for (LONG c : codes)
            if (c == t)
                return true;
        return false;
    };
    auto range = [t](LONG a, LONG b) { return t >= a && t <= b; };
    // The parameters are floats so that the division is not done in integers, where 4 / 6 would be
    // 0.
    auto ratio = [](float h, float w) { return h / w; };
    if (in({0, 107, 231, 233, 235, 238, 239, 307, 312}) || range(200, 205) || range(214, 217) || range(225, 227))
        return ratio(4, 6);
    if (in({104, 109, 114, 119}))
        return ratio(6, 2);
    if (in({108, 318}))
        return ratio(130, 150);
    if (t == 212)
        return ratio(4, 8);
    if (in({219, 300, 301, 305, 306, 310, 315}))
        return ratio(2, 6);
    if (in({224, 236}))
        return ratio(3, 6);
    if (t == 230)
        return ratio(4, 7);
    if (t == 234)
        return ratio(12, 8);
    if (t == 240)
        return ratio(6, 6);
    if (t == 241)
        return ratio(12, 10);
    if (t == 302)
        return ratio(7, 10);
    if (in({311, 316}))
        return ratio(10, 7);
    if (t == 313)
        return ratio(135, 150);
    if (in({502, 503, 509, 510}))
        return ratio(7, 6);
    if (in({504, 505, 511, 512}) || range(564, 567))
        return ratio(7, 5);
    if (in({506, 513, 518, 519, 525, 526}) || range(542, 547))
        return ratio(5, 7);
    if (in({514, 515, 521, 522, 528, 529, 535, 536}) || range(560, 563))
        return ratio(5, 5);
    if (in({516, 517, 523, 524}))
        return ratio(6, 7);
    if (in({520, 527}) || range(530, 534) || range(537, 541) || range(548, 559) || range(568, 571) ||
        range(600, 621))
        return ratio(7, 7);
    return ratio(4, 4);
}

float GetAutoShapeAspect(const KVKivOp& op) { return GetAutoShapeAspectOf(op.m_autoShapeType); }

void DrawToolRubberBand(KVKivOp& op, CDC* dc, const KVPage* page, POINT from, POINT to, BOOL ownPen)
{
    HDC h = TrackingHdc(dc);
    if (!h)
        return;
    PagePointToDevice(op, page, from);
    PagePointToDevice(op, page, to);
    // GDI leaves out a rectangle's right and bottom edges, hence the + 1. Corners (10, 20) and (5,
    // 40) give 5, 20, 11, 41, whichever way the drag went.
    RECT r{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1};
    const int saved = SaveDC(h);
    HPEN pen = nullptr;
    // Freehand brings its own pen in the document's default colour and width. With ownPen FALSE it
    // draws plainly instead of by XOR, so the stroke stays visible. The other tools then use
    // whatever pen and raster operation the caller has set in the DC.
    if (op.m_tool == tool::kFreehand) {
        const KVGrapAtt* att = op.m_document ? op.m_document->GetDefaultGrapAtt() : nullptr;
        pen = CreatePen(PS_SOLID, std::max<LONG>(1, att ? DocToDeviceX(op, att->m_pen.width) : 1),
                        att ? att->m_pen.foreColor : 0);
        SelectObject(h, pen);
        SetROP2(h, ownPen ? R2_NOTXORPEN : R2_COPYPEN);
    } else if (ownPen) {
        pen = CreatePen(PS_DOT, 1, 0);
        SelectObject(h, pen);
        SetROP2(h, R2_NOTXORPEN);
        SelectObject(h, GetStockObject(NULL_BRUSH));
    }
    switch (op.m_tool) {
    case tool::kSelect: case tool::kTextFrame: case tool::kTable: case 150: case 151:
        DrawXorFrame(h, r);
        break;
    case tool::kLine: case tool::kArrowLine: case tool::kDoubleArrowLine: case tool::kConnector:
    case tool::kOpenPolygon: case tool::kClosedPolygon: case tool::kCurve: case tool::kPie: case tool::kFreehand:
        MoveToEx(h, from.x, from.y, nullptr);
        LineTo(h, to.x, to.y);
        break;
    case tool::kRoundRect: {
        const KVGrapAtt* att = op.m_document ? op.m_document->GetDefaultGrapAtt() : nullptr;
        // Doubled because RoundRect takes the full width and height of the corner ellipse.
        const LONG round = 2 * DocToDeviceX(op, att ? att->m_roundness : KVGrapAtt::kDefaultRoundness);
        RoundRect(h, r.left, r.top, r.right, r.bottom, round, round);
        break;
    }
    case tool::kEllipse:
        Ellipse(h, r.left, r.top, r.right, r.bottom);
        break;
    // The arc shows no band, yet RubberBand still counts it as drawn, so its drag passes the start
    // tolerance like the others.
    case tool::kArc:
        break;
    default:
        Rectangle(h, r.left, r.top, r.right, r.bottom);
        break;
    }
    // Restoring the DC takes the pen out of it, which has to happen before the pen is deleted.
    RestoreDC(h, saved);
    if (pen)
        DeleteObject(pen);
}

// Gathers the two corners of a box. points holds the snapped start alone while the loop runs; the
// second point is added once the drag has ended without a cancel. Pointer positions are snapped,
// then shaped by the tool or Shift, then mirrored for centre drawing, then clamped to the page.
int TrackTwoPointDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event, BOOL squareMarker)
{
    XorState xorState(dc);
    FeedbackPen pen(dc);
    KVPage* page = event.page;
    POINT start = event.pagePoint;
    SnapPoint(op, page, start, FALSE);
    event.points.assign(1, start);
    const float ratio = op.m_tool == tool::kAutoShape ? GetAutoShapeAspect(op) : 1.0f;
    POINT anchor = start, current = start;
    RubberBand band(op, dc, page, pen);
    bool cancel = false, tapEnded = false;
    const LONG tolerance = TwipTolerance();
    while (true) {
        if (!WaitForPointerMessage(event)) {
            cancel = true;
            break;
        }
        if (event.message == kPointerKeyMessage) {
            // Other key messages are passed over here, and the drag goes on.
            if (event.keyEnd == 1) {
                cancel = true;
                break;
            }
            continue;
        }
        POINT p = EventPagePoint(op, event);
        SnapPoint(op, page, p, FALSE);
        if (op.m_tool == tool::kAutoShape) {
            // The height follows from the width alone; the pointer's vertical place only chooses
            // the side. With ratio 0.5, start (1000, 1000) and pointer (1300, 900), v is 150 and y
            // becomes 850. The 0.5 added rounds to the nearest unit.
            const LONG v = static_cast<LONG>(std::abs(p.x - start.x) * ratio + 0.5f);
            p.y = p.y < start.y ? start.y - v : start.y + v;
        } else if (event.keyFlags & kPointerShift) {
            const LONG dx = p.x - start.x, dy = p.y - start.y;
            // Shift makes a square from the shorter distance and keeps both directions: an offset
            // of -300, 120 becomes -120, 120.
            const LONG m = std::min(std::labs(dx), std::labs(dy));
            p.x = start.x + (dx < 0 ? -m : m);
            p.y = start.y + (dy < 0 ? -m : m);
        }
        current = p;
        // For centre drawing the anchor is the pointer mirrored at the start: start x 1000 and
        // pointer x 1300 give 700, so the box spans 700 to 1300 around the start.
        anchor = CentreDrawing(event.keyFlags) ? POINT{2 * start.x - p.x, 2 * start.y - p.y} : start;
        // Clamping comes after the mirroring, because the mirrored corner can fall off the page
        // while the pointer is still on it.
        ClampOnePointToPage(page, anchor);
        ClampOnePointToPage(page, current);
        // Until a band shows, movement within the tolerance counts as a shaky hand. A button
        // release there does not end the loop, so a click, a move and a second click draw a box
        // too. The text frame tool is the exception: its release before any band ends the drag at
        // once with two points.
        if (!band.Drawn() && event.points.size() == 1 && op.m_tool != tool::kSelect) {
            if (event.message == WM_LBUTTONUP && op.m_tool == tool::kTextFrame) {
                event.points.push_back(current);
                tapEnded = true;
                break;
            }
            if (event.message == WM_LBUTTONDBLCLK) {
                cancel = true;
                break;
            }
            if (std::labs(current.x - start.x) <= tolerance && std::labs(current.y - start.y) <= tolerance)
                continue;
        }
        // The band is moved before the ending messages are tested, so a release far from the last
        // move still counts as a drag to that point.
        band.MoveTo(event, anchor, current,
                    squareMarker && std::labs(current.x - anchor.x) == std::labs(current.y - anchor.y));
        if (event.message == WM_LBUTTONUP || event.message == WM_LBUTTONDBLCLK)
            break;
        if (event.message == WM_RBUTTONDOWN) {
            cancel = true;
            break;
        }
    }
    const bool dragged = band.Drawn();
    band.Erase();
    if (!cancel && !tapEnded) {
        // Centre drawing moved the first corner away from the press point, so the stored start is
        // replaced by the mirrored one.
        if (!SamePoint(anchor, start))
            event.points[0] = anchor;
        event.points.push_back(current);
    }
    if (cancel || (op.m_tool == tool::kSelect && !dragged)) {
        if (cancel)
            event.points.clear();
        return 0;
    }
    return event.points.size() >= 2 ? 1 : 0;
}

namespace {
// Far from every connection point of any shape (twips relative to a frame).
constexpr LONG kNowhere = -(1 << 28);

// The shape's connection points go, and so does the highlight of the one that was under the
// pointer: both are XOR marks, and a mark not taken back would stay on the screen.
void HideShapeConnectionPoints(KVKivOp& op, CDC* dc, KVFrame* frame, KVTemplate& shape, LONG tolerance)
{
    // Asking for a point far from the shape makes its highlight go. This is done first, while the
    // connection points are still shown.
    if (shape.m_highlightedPoint >= 0)
        shape.TrackConnectionPoint(dc, &op, frame, kNowhere, kNowhere, tolerance);
    shape.HideConnectionPoints(dc, &op, frame);
}
}  // namespace

KVFrame* TrackConnectionPoints(KVKivOp& op, CDC* dc, KVPage* page, POINT device, BOOL show)
{
    KVFrameList* list = op.m_document ? op.m_document->GetAnchoredFrameList() : nullptr;
    if (!list || !page)
        return nullptr;
    POINT p = device;
    DevicePointToPage(op, page, p);
    // Three device pixels in document units, with at least 1 so that a strongly enlarged view does
    // not round it down to nothing.
    const LONG tolerance = std::max<LONG>(1, DeviceToDocX(op, 3));
    KVFrame* target = nullptr;
    // Runs from the list's tail, so among overlapping shapes the later one wins. The loop goes on
    // after the target is found, because the shapes still to come may have marks from an earlier
    // call to be taken back.
    for (KVFrame* f = list->GetTail(); f; f = list->GetPrev(f)) {
        KVTemplate* shape = f->m_pPage == page ? drawframe::OutlineShapeOf(f) : nullptr;
        if (!shape)
            continue;
        if (!show || target || !f->HitTest(p, tolerance)) {
            HideShapeConnectionPoints(op, dc, f, *shape, tolerance);
            continue;
        }
        shape->ShowConnectionPoints(dc, &op, f);
        // The shape looks for its connection points relative to its frame, so the page point is
        // converted on a copy; p itself is needed for the next frame.
        POINT inFrame = p;
        PageToFramePt(*f, inFrame);
        if (shape->TrackConnectionPoint(dc, &op, f, inFrame.x, inFrame.y, tolerance))
            target = f;
    }
    return target;
}

// The outer loop runs once for each leg and the inner one once for each message. A leg starts at
// the last stored point and normally stores its end when the button comes up. Any key message ends
// the whole drawing: keyEnd 1 throws the points away, and another key keeps them together with the
// leg in progress.
int TrackMultiPointDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    const SHORT t = op.m_tool;
    if (op.m_mode != edit_mode::kSelect || !(LineTool(t) || t == tool::kOpenPolygon || t == tool::kClosedPolygon ||
                                              t == tool::kCurve || t == tool::kPie))
        return 0;
    XorState xorState(dc);
    FeedbackPen pen(dc);
    KVPage* page = event.page;
    const bool straight = StraightTool(t);
    const LONG tolerance = TwipTolerance();
    POINT start = event.pagePoint;
    SnapPoint(op, page, start, FALSE);
    event.points.assign(1, start);
    // The small square around the start in which a click closes the polygon. Its half side is the
    // same tolerance that a first move must exceed.
    auto inClosingSquare = [&](POINT p) {
        return t == tool::kClosedPolygon && std::labs(p.x - start.x) <= tolerance && std::labs(p.y - start.y) <= tolerance;
    };
    HBRUSH red = nullptr;
    RECT closing{};
    if (t == tool::kClosedPolygon && TrackingHdc(dc)) {
        closing = RECT{start.x - tolerance, start.y - tolerance, start.x + tolerance, start.y + tolerance};
        PageRectToDevice(op, page, closing);
        red = CreateSolidBrush(255);
        FillRect(TrackingHdc(dc), &closing, red);
    }
    // A connector shows the connection points of the shape under the pointer while it is
    // drawn, and which of them its end would be glued to.
    if (t == tool::kConnector)
        event.connectionFlag = 1;
    bool cancel = false, done = false;
    int leg = 0;
    while (!done && !cancel) {
        const POINT legAnchor = event.points.back();
        POINT anchor = legAnchor, current = legAnchor;
        // Each leg has a new band with nothing drawn yet. RubberBand does not erase itself when it
        // goes out of scope, so a leg's last line can stay on the screen while the next one is
        // drawn.
        RubberBand band(op, dc, page, pen);
        bool endedOnAnchor = false, doubleClick = false;
        while (true) {
            if (!WaitForPointerMessage(event)) {
                cancel = true;
                break;
            }
            if (event.message == kPointerKeyMessage) {
                cancel = event.keyEnd == 1;
                done = true;
                break;
            }
            POINT p = EventPagePoint(op, event);
            SnapPoint(op, page, p, FALSE);
            if (event.keyFlags & kPointerShift) {
                const LONG dx = p.x - legAnchor.x, dy = p.y - legAnchor.y;
                const LONG f = std::labs(dx), g = std::labs(dy);
                // True when the longer distance is more than twice the shorter, which makes the
                // leg level or upright. Distances 100 and 20 give 120 < 240, so it goes straight;
                // 100 and 60 give 160 against 120, so it becomes a diagonal of 60 by 60.
                if (f + g < 3 * std::labs(f - g)) {
                    if (f < g)
                        p.x = legAnchor.x;
                    else
                        p.y = legAnchor.y;
                } else {
                    const LONG m = std::min(f, g);
                    p.x = legAnchor.x + (dx < 0 ? -m : m);
                    p.y = legAnchor.y + (dy < 0 ? -m : m);
                }
            }
            current = p;
            // Only the plain line tools are drawn from the centre. For a connector or a polygon
            // the leg has to start at the point already stored.
            anchor = (t >= tool::kLine && t <= tool::kDoubleArrowLine && CentreDrawing(event.keyFlags))
                         ? POINT{2 * legAnchor.x - p.x, 2 * legAnchor.y - p.y}
                         : legAnchor;
            ClampOnePointToPage(page, anchor);
            ClampOnePointToPage(page, current);
            if (t == tool::kConnector) {
                // The connection point is looked for at the snapped and clamped end, the same
                // place the band is drawn to, not at the raw pointer position.
                POINT device = current;
                PagePointToDevice(op, page, device);
                event.connectionTarget = TrackConnectionPoints(op, dc, page, device, event.connectionFlag);
            }
            // Applies to the first leg until its band shows. Later legs have no tolerance, so
            // short edges can be drawn.
            if (leg == 0 && !band.Drawn()) {
                if (event.message == WM_LBUTTONDBLCLK) {
                    cancel = true;
                    break;
                }
                if (std::labs(current.x - start.x) <= tolerance && std::labs(current.y - start.y) <= tolerance)
                    continue;
            }
            band.MoveTo(event, anchor, current, straight && (current.x == anchor.x || current.y == anchor.y));
            if (event.message == WM_LBUTTONUP || event.message == WM_LBUTTONDBLCLK) {
                doubleClick = event.message == WM_LBUTTONDBLCLK;
                // Compared with the leg's stored start and not with anchor, which centre drawing
                // may have mirrored.
                endedOnAnchor = SamePoint(current, legAnchor);
                break;
            }
            if (event.message == WM_RBUTTONDOWN) {
                cancel = true;
                break;
            }
        }
        if (cancel)
            break;
        if (LineTool(t))
            band.Erase();
        // An end inside the closing square is not stored, so a closed polygon does not get its
        // start a second time as a nearly equal point. A leg without length adds nothing either.
        if (!SamePoint(current, legAnchor) && !inClosingSquare(current)) {
            if (leg == 0 && !SamePoint(anchor, legAnchor))
                event.points[0] = anchor;
            event.points.push_back(current);
        }
        ++leg;
        const size_t n = event.points.size();
        // leg has already been counted up, so leg > 1 means at least the second leg. Lines end
        // with two points and a pie with three, which is two legs. Polygons and curves go on until
        // a click on the last point, a double click or, for the closed polygon, a click in the
        // closing square.
        if ((t == tool::kClosedPolygon && inClosingSquare(current) && leg > 1) || (LineTool(t) && n >= 2) ||
            (t == tool::kPie && n >= 3) || (leg > 1 && endedOnAnchor) || doubleClick)
            done = true;
    }
    // Done before the cancel test, so the connection marks go in either case. The answer is
    // dropped on purpose: event.connectionTarget keeps the shape found by the last move.
    if (t == tool::kConnector) {
        event.connectionFlag = 0;
        TrackConnectionPoints(op, dc, page, POINT{}, FALSE);
    }
    for (size_t i = 1; i < event.points.size(); ++i)
        DrawToolRubberBand(op, dc, page, event.points[i - 1], event.points[i], FALSE);
    if (red) {
        DeleteObject(red);
        if (op.m_view)
            op.m_view->InvalidateDocRect(&closing, FALSE);
    }
    if (cancel) {
        event.points.clear();
        return 0;
    }
    return event.points.size() >= 2 ? 1 : 0;
}

// Each new point draws one more piece of the stroke and is stored without snapping. There is no
// cancel here: a key message or a failed wait ends the stroke, and the points gathered so far are
// kept.
int TrackFreehandDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVPage* page = event.page;
    event.points.assign(1, event.pagePoint);
    bool any = false;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            break;
        POINT p = EventPagePoint(op, event);
        ClampOnePointToPage(page, p);
        // Messages that leave the pointer on the same page point add nothing, so no two
        // neighbouring points are equal.
        if (!SamePoint(p, event.points.back())) {
            DrawToolRubberBand(op, dc, page, event.points.back(), p, FALSE);
            event.points.push_back(p);
            event.moved = 1;
            any = true;
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    // The stroke was drawn with the plain pen and cannot be taken back by drawing it again, so the
    // whole view is repainted.
    if (any)
        if (op.m_view)
            op.m_view->InvalidateDocRect(nullptr, FALSE);
    return event.points.size() >= 2 ? 1 : 0;
}

// Runs one use of a drawing tool from press to finished object, and answers 1 only when an object
// was made. The select and text tools are refused, as is an event without a page, since the loops
// convert all points through that page.
int TrackToolDrag(KVKivOp& op, KVPointerEvent& event)
{
    if (!event.page || op.m_mode != edit_mode::kSelect || op.m_tool == tool::kSelect || op.m_tool == tool::kText)
        return 0;
    KVCursorChoice choice;
    choice.tool = op.m_tool;
    ChooseCursorForHit(choice);
    // The selection goes before the tracking starts, so it is gone even when the drawing is
    // cancelled.
    op.ClearSelection();
    op.m_currentPage = static_cast<SHORT>(event.page->m_pageNumber);
    // Each way out below has to give this DC back through ReleaseTrackingDC.
    CDC* dc = GetTrackingDC(op);
    int tracked = 0;
    switch (op.m_tool) {
    case tool::kLine: case tool::kArrowLine: case tool::kDoubleArrowLine: case tool::kOpenPolygon:
    case tool::kClosedPolygon: case tool::kCurve: case tool::kPie: case tool::kConnector:
        tracked = TrackMultiPointDrag(op, dc, event);
        break;
    case tool::kFreehand:
        tracked = TrackFreehandDrag(op, dc, event);
        break;
    default:
        tracked = TrackTwoPointDrag(op, dc, event, TRUE);
        break;
    }
    if (!tracked) {
        ReleaseTrackingDC(op, dc);
        return 0;
    }
    // The object is built from event.points and the other results of the tracking, so the event
    // may be cleared only after this call.
    KVFrame* frame = CreateObjectByTool(op, dc, event);
    ReleaseTrackingDC(op, dc);
    ClearPointerEvent(event);
    if (!frame)
        return 0;
    KVUndoNewFrame* record = nullptr;
    if (UndoRecords(op))
        record = CreateNewFrameUndo(op.m_document->GetUndoManager(), &op, frame, FALSE);
    if (op.m_selection)
        op.m_selection->AddTail(frame);
    // The undo manager takes the record over when Push succeeds. When it refuses, the record still
    // belongs to this function and is deleted; the new object stays, without an undo step.
    if (record && !op.m_document->GetUndoManager()->Push(kNewFrameUndo, record))
        delete record;
    if (op.m_document)
        op.m_document->InvalidateFrame(frame);
    return 1;
}
