// The exclusive-or guide lines drawn while an adjust handle of a block arrow is dragged. The
// caller prepares the device context (XOR, a one-pixel pen) and erases by drawing the same lines
// again, so every call with the same values draws exactly the same lines.
#include <cstdlib>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowPath.h"
#include "platform/gdi/CDC.h"

using namespace blockarrow;

namespace {

// Draws the guide lines for one dragged adjust handle, chosen by shape code and handle number.
// DrawAdjustFeedback is the entry: it sets the device origin, sorts the code into a family
// (straight, L-shaped, three-legged or with several tips) and joins the dragged point P, already
// in device pixels, to handles that stay put. Those handles are held in document units and
// converted just before use. Each family hands its two head handles to DrawHeadFeedback and
// DrawHeadTriangleFeedback, which measure from handle 0, the tip.
bool Among(LONG code, std::initializer_list<LONG> codes)
{
    for (LONG c : codes)
        if (c == code)
            return true;
    return false;
}

// A polyline through the points, in device pixels.
void Polyline(CDC* dc, std::initializer_list<POINT> points)
{
    // GDI's LineTo leaves out the end pixel, so a corner is touched once, by the segment that
    // starts there; under XOR a second touch would wipe it out. The last pixel of an open line
    // stays undrawn.
    bool first = true;
    for (const POINT& p : points) {
        if (first)
            dc->MoveTo(p);
        else
            dc->LineTo(p);
        first = false;
    }
}

// The gap has no sign, so figures built on it stay symmetric about the axis when the pointer
// crosses over: a tip at 100 gives 30 for a pointer at 130 or at 70.
LONG Distance(LONG a, LONG b)
{
    return Wrap(std::llabs(V{a} - V{b}));
}

}  // namespace

// The pointer sets two measures at once: its distance from the axis becomes the shaft's half
// width, and its place along the axis becomes the base of the head. The head's own half width
// comes from the stored member.
void KVBlockArrow::DrawHeadFeedback(CDC* dc, const POINT& P, int direction)
{
    if (direction < 0 || direction > 3)
        return;
    POINT T = Handle(0);
    DocToDevicePoint(&T);
    LONG dx = m_nHeadHalfWidthX, dy = m_nHeadHalfWidthY;
    DocToDeviceExtent(&dx, &dy);
    if (direction == kHeadUp || direction == kHeadDown) {
        const LONG w = Distance(T.x, P.x), D = dx;
        // The shaft stubs point away from the tip. Device y grows downwards, so an upward head has
        // them at larger y. With T = (100, 50), P = (110, 80) and D = 25 the line runs (110, 90),
        // (110, 80), (125, 80), (100, 50), (75, 80), (90, 80), (90, 90).
        const LONG stub = direction == kHeadUp ? P.y + 10 : P.y - 10;
        Polyline(dc, {{T.x + w, stub}, {T.x + w, P.y}, {T.x + D, P.y}, T, {T.x - D, P.y},
                      {T.x - w, P.y}, {T.x - w, stub}});
    } else {
        const LONG w = Distance(T.y, P.y), D = dy;
        const LONG stub = direction == kHeadLeft ? P.x + 10 : P.x - 10;
        Polyline(dc, {{stub, T.y + w}, {P.x, T.y + w}, {P.x, T.y + D}, T, {P.x, T.y - D},
                      {P.x, T.y - w}, {stub, T.y - w}});
    }
}

// Here the pointer sets the head's half width alone. The base stays at the stored head length from
// the tip, so moving the pointer along the axis changes nothing.
void KVBlockArrow::DrawHeadTriangleFeedback(CDC* dc, const POINT& P, int direction)
{
    if (direction < 0 || direction > 3)
        return;
    POINT T = Handle(0);
    DocToDevicePoint(&T);
    LONG lx = m_nHeadLengthX, ly = m_nHeadLengthY;
    DocToDeviceExtent(&lx, &ly);
    switch (direction) {
    case kHeadUp: {
        const LONG w = Distance(T.x, P.x);
        Polyline(dc, {T, {T.x - w, T.y + ly}, {T.x + w, T.y + ly}, T});
        break;
    }
    case kHeadDown: {
        const LONG w = Distance(T.x, P.x);
        Polyline(dc, {T, {T.x - w, T.y - ly}, {T.x + w, T.y - ly}, T});
        break;
    }
    case kHeadLeft: {
        const LONG w = Distance(T.y, P.y);
        Polyline(dc, {T, {T.x + lx, T.y - w}, {T.x + lx, T.y + w}, T});
        break;
    }
    default: {
        const LONG w = Distance(T.y, P.y);
        Polyline(dc, {T, {T.x - lx, T.y - w}, {T.x - lx, T.y + w}, T});
        break;
    }
    }
}

// Draws half of the box, from the axis at handle 1 out to the pointer's side, and stops at the
// shaft's edge so that the side where the shaft joins stays open there.
void KVBlockArrow::DrawCalloutBoxFeedback(CDC* dc, const POINT& P, int direction)
{
    if (direction < 0 || direction > 3)
        return;
    POINT Q = Handle(1);
    DocToDevicePoint(&Q);
    POINT S = {m_nShaftHalfWidthX, m_nShaftHalfWidthY};
    DocToDeviceVector(&S);
    // For a vertical arrow with Q = (100, 200), P = (140, 160) and S.x = 10 the line runs (100,
    // 200), (140, 200), (140, 160), (110, 160).
    if (direction == kHeadUp || direction == kHeadDown)
        Polyline(dc, {Q, {P.x, Q.y}, P, {Q.x + S.x, P.y}});
    else
        Polyline(dc, {Q, {Q.x, P.y}, P, {P.x, Q.y - S.y}});
}

// The centre comes in as document units and is overwritten with device pixels, so a caller must
// not convert it beforehand or pass the same variable twice.
void KVBlockArrow::DrawMiddleBoxFeedback(CDC* dc, const POINT& P, POINT& centre, int orientation)
{
    DocToDevicePoint(&centre);
    POINT S = {m_nShaftHalfWidthX, m_nShaftHalfWidthY};
    DocToDeviceVector(&S);
    const POINT C = centre;
    // The box is symmetric about its centre, so the opposite edge is the pointer mirrored in it:
    // C.y = 100 and P.y = 130 put that edge at 2 * 100 - 130 = 70. Only the half on one side of
    // the shaft is drawn.
    if (orientation == 0)
        Polyline(dc, {{C.x + S.x, 2 * C.y - P.y}, {P.x, 2 * C.y - P.y}, P, {C.x + S.x, P.y}});
    else if (orientation == 1)
        Polyline(dc, {{2 * C.x - P.x, C.y - S.y}, {2 * C.x - P.x, P.y}, P, {P.x, C.y - S.y}});
}

void KVBlockArrow::DrawAdjustFeedback(CDC* dc, const RECT& frameRect, const POINT& P, int i)
{
    // Has to come before the handles are converted, so that their pixels refer to the same frame
    // as P.
    SetDeviceOrigin(frameRect.left, frameRect.top);
    const LONG code = m_shapeType;
    if (!IsBlockArrowCode(code) || !HasAllHandles())
        return;
    // Converts a local copy, which leaves the stored handle in document units.
    const auto dev = [this](int n) {
        POINT p = Handle(n);
        DocToDevicePoint(&p);
        return p;
    };
    // Tip and tail along the axis, with the head direction of the dimension handles.
    int direction = -1;
    // A code found in none of these lists keeps direction at -1 and falls through to the families
    // below.
    if (Among(code, {500, 520, 527, 534, 541, 532}))
        direction = kHeadRight;
    else if (Among(code, {507, 549, 552, 555, 558, 600, 539, 601}))
        direction = kHeadLeft;
    else if (Among(code, {501, 548, 551, 554, 557, 604, 533, 605}))
        direction = kHeadUp;
    else if (Among(code, {508, 550, 553, 556, 559, 540}))
        direction = kHeadDown;
    if (direction >= 0) {
        switch (i) {
        case 0: Polyline(dc, {dev(1), P}); break;
        case 1: Polyline(dc, {dev(0), P}); break;
        case 2: DrawHeadFeedback(dc, P, direction); break;
        case 3: DrawHeadTriangleFeedback(dc, P, direction); break;
        case 4:
            if (Among(code, {532, 539, 533, 540})) {
                DrawCalloutBoxFeedback(dc, P, direction);
            } else if (code == 601 || code == 605) {
                // Handle 4 is read unconverted because DrawMiddleBoxFeedback does the conversion.
                // The handle sits on a top corner of the box, left for 601 and right for 605, so
                // half the box size leads to the centre.
                const POINT h4 = Handle(4);
                POINT c = code == 601
                              ? POINT{Wrap(V{h4.x} + (m_nHorzBoxWidth >> 1)), Wrap(V{h4.y} + (m_nHorzBoxHeight >> 1))}
                              : POINT{Wrap(V{h4.x} - (m_nVertBoxWidth >> 1)), Wrap(V{h4.y} + (m_nVertBoxHeight >> 1))};
                DrawMiddleBoxFeedback(dc, P, c, code == 601 ? 1 : 0);
            }
            break;
        default: break;
        }
        return;
    }

    // L-turn arrows and the double-headed L arrows.
    const bool lAcross = Among(code, {506, 514, 515, 542, 608, 609, 521, 522, 543, 544, 612, 613});
    const bool lAlong = Among(code, {528, 535, 560, 562, 529, 536, 561, 563});
    if (lAcross || lAlong) {
        const int d = Among(code, {506, 514, 515, 542, 608, 609})   ? kHeadRight
                      : Among(code, {521, 522, 543, 544, 612, 613}) ? kHeadLeft
                      : Among(code, {528, 535, 560, 562})           ? kHeadDown
                                                                    : kHeadUp;
        switch (i) {
        case 0: {
            // The corner takes one coordinate from each end. With a sideways head the leg at the
            // tip is horizontal: a tail at (80, 160) and P = (200, 50) bend at (80, 50).
            const POINT h1 = dev(1);
            Polyline(dc, {h1, lAcross ? POINT{h1.x, P.y} : POINT{P.x, h1.y}, P});
            break;
        }
        case 1: {
            const POINT h0 = dev(0);
            Polyline(dc, {h0, lAcross ? POINT{P.x, h0.y} : POINT{h0.x, P.y}, P});
            break;
        }
        case 2: DrawHeadFeedback(dc, P, d); break;
        case 3: DrawHeadTriangleFeedback(dc, P, d); break;
        default: break;
        }
        return;
    }

    // Three spine handles: the middle leg runs up and down or left and right.
    const bool vertical = Among(code, {502, 503, 511, 512, 537, 566, 567, 570, 602, 504, 505, 509,
                                       510, 538, 564, 565, 571, 606, 616, 620});
    const bool horizontal = Among(code, {513, 516, 518, 523, 525, 530, 546, 568, 607, 517, 519,
                                         524, 526, 531, 545, 547, 569, 603, 617, 621});
    if (vertical || horizontal) {
        // The first list repeats part of the lists above: a code added to vertical but not here
        // counts as a left head, and one added to horizontal but not to the third list as an
        // upward head.
        const int d = Among(code, {502, 503, 511, 512, 537, 566, 567, 570, 602}) ? kHeadRight
                      : vertical                                               ? kHeadLeft
                      : Among(code, {513, 516, 518, 523, 525, 530, 546, 568, 607}) ? kHeadDown
                                                                                 : kHeadUp;
        const POINT h0 = dev(0), h1 = dev(1), h2 = dev(2);
        switch (i) {
        case 0:
            if (vertical)
                Polyline(dc, {h2, {h1.x, h2.y}, {h1.x, P.y}, P});
            else
                Polyline(dc, {h2, {h2.x, h1.y}, {P.x, h1.y}, P});
            break;
        // Handle 1 only shifts the middle leg, so a single coordinate of P counts: x for a
        // vertical leg, y for a horizontal one. The curved arrows get these square guides too.
        case 1:
            if (vertical)
                Polyline(dc, {h0, {P.x, h0.y}, {P.x, h2.y}, h2});
            else
                Polyline(dc, {h0, {h0.x, P.y}, {h2.x, P.y}, h2});
            break;
        case 2:
            if (vertical)
                Polyline(dc, {h0, {h1.x, h0.y}, {h1.x, P.y}, P});
            else
                Polyline(dc, {h0, {h0.x, h1.y}, {P.x, h1.y}, P});
            break;
        case 3: DrawHeadFeedback(dc, P, d); break;
        case 4: DrawHeadTriangleFeedback(dc, P, d); break;
        default: break;
        }
        return;
    }

    // Three or four tips: a measuring line with a 10-pixel tick at each end.
    const auto tickAcrossX = [dc](POINT p) { Polyline(dc, {{p.x - 5, p.y}, {p.x + 5, p.y}}); };
    const auto tickAcrossY = [dc](POINT p) { Polyline(dc, {{p.x, p.y - 5}, {p.x, p.y + 5}}); };
    // The line stands at the pointer's own x, not at the handle that supplies the row, so it
    // measures pure height. fromColumn does the same for width.
    const auto fromRow = [&](LONG y) {  // vertical line from a row to P
        const POINT a = {P.x, y};
        tickAcrossX(a);
        tickAcrossX(P);
        Polyline(dc, {a, P});
    };
    const auto fromColumn = [&](LONG x) {  // horizontal line from a column to P
        const POINT a = {x, P.y};
        tickAcrossY(a);
        tickAcrossY(P);
        Polyline(dc, {a, P});
    };
    if (code == 610 || code == 614) {
        switch (i) {
        case 0: case 2: fromRow(dev(1).y); break;
        case 1: fromColumn(dev(0).x); break;
        case 3: DrawHeadFeedback(dc, P, kHeadUp); break;
        case 4: DrawHeadTriangleFeedback(dc, P, kHeadUp); break;
        default: break;
        }
    } else if (code == 611 || code == 615) {
        switch (i) {
        case 0: case 2: fromColumn(dev(1).x); break;
        case 1: fromRow(dev(0).y); break;
        case 3: DrawHeadFeedback(dc, P, kHeadLeft); break;
        case 4: DrawHeadTriangleFeedback(dc, P, kHeadLeft); break;
        default: break;
        }
    } else if (code == 618 || code == 619) {
        // Four tips take up handles 0 to 3, which moves the two head handles to 4 and 5; the
        // three-tip shapes above have them at 3 and 4.
        switch (i) {
        case 0: case 2: fromRow(dev(1).y); break;
        case 1: case 3: fromColumn(dev(0).x); break;
        case 4: DrawHeadFeedback(dc, P, kHeadUp); break;
        case 5: DrawHeadTriangleFeedback(dc, P, kHeadUp); break;
        default: break;
        }
    }
}
