// Keeping a dragged adjust handle of a block arrow on the positions it may take: tips and tails
// along the arrow's axis and a head length apart, bends out of the heads, dimension handles
// inside the arrow. Always judged against the handles as they were when the drag began.
#include <algorithm>
#include <cmath>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowPath.h"
#include "drawing/KVTemplateMath.h"

using namespace blockarrow;

namespace {

V Abs(V v)
{
    return v < 0 ? -v : v;
}

// trunc((a / b') * c) in single precision, b' being b or 1 when b is 0.
V FloatLimit(LONG a, LONG b, V c)
{
    const float q = static_cast<float>(a) / static_cast<float>(b != 0 ? b : 1);
    return TruncToLong(q * static_cast<float>(c));
}

// At most d from the tip's coordinate t in the given direction (-1 or +1).
void LimitFromTip(LONG& v, LONG t, V d, int sign)
{
    // The limit is one-sided. With t = 100, d = 30 and sign -1, v = 60 becomes 70, while v = 120
    // is left alone because it lies on the other side of the tip. The differences are taken in V
    // and brought back to LONG through Wrap.
    if (sign < 0 && V{t} - v > d)
        v = Wrap(V{t} - d);
    else if (sign > 0 && V{v} - t > d)
        v = Wrap(V{t} + d);
}

bool Among(LONG code, std::initializer_list<LONG> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

// Corrects P in place for handle i. The shape code picks one family of arrows, and each family's
// branch returns, so the order of the tests is also the order of precedence. A handle index
// without a case leaves P as it came.
void KVBlockArrow::ConstrainAdjustPoint(POINT& P, int i)
{
    const LONG code = m_shapeType;
    // P stays untouched for other shapes and for an incomplete set of handles. The branches below,
    // and ConstrainMultiHeadTips, read handles by index without checking again, so this test has
    // to come first.
    if (!IsBlockArrowCode(code) || !HasAllHandles())
        return;
    const V HLX = m_nHeadLengthX, HLY = m_nHeadLengthY, HHX = m_nHeadHalfWidthX,
            HHY = m_nHeadHalfWidthY, BW = m_nHorzBoxWidth, BH = m_nVertBoxHeight;
    const POINT H0 = Handle(0), H1 = Handle(1);
    const auto I = [](V v) { return static_cast<int>(Wrap(v)); };
    const auto H = [this](int n) { return Handle(n); };
    // Bans two x ranges for the bend, one around each end of the arrow, of head length plus half
    // head width to either side. With HLX = 20 and HHX = 15, an end at x = 100 rules out 65 to
    // 135.
    const auto pushX = [&] {
        const POINT H2 = H(2);
        const V r = HLX + HHX;
        P.x = PushOutOfRanges(I(H0.x - r), I(H0.x + r), I(H2.x - r), I(H2.x + r), P.x);
    };
    const auto pushY = [&] {
        const POINT H2 = H(2);
        const V r = HLY + HHY;
        P.y = PushOutOfRanges(I(H0.y - r), I(H0.y + r), I(H2.y - r), I(H2.y + r), P.y);
    };

    // Straight arrows, callouts and the double arrows without box.
    const bool right = Among(code, {500, 520, 527, 534, 541}), left = Among(code, {507, 549, 552, 555, 558});
    const bool up = Among(code, {501, 548, 551, 554, 557}), down = Among(code, {508, 550, 553, 556, 559});
    if (right || left || code == 532 || code == 539 || code == 600) {
        // The least distance between the two ends: one head length for a plain arrow, box plus
        // head for a callout (80 + 20 = 100), and room for two heads when both ends have one.
        const V keep = code == 600 ? 2 * HLY : (code == 532 || code == 539) ? BW + HLX : HLX;
        const short dir = (right || code == 532) ? kHeadRight : kHeadLeft;
        switch (i) {
        // Handles 0 and 1 are each judged against the other, and P.y is then put back on the axis,
        // so dragging an end across the arrow has no effect.
        case 0: KeepAwayXSetY(P, H1.x, H1.y, I(keep)); P.y = H1.y; break;
        case 1: KeepAwayXSetY(P, H0.x, H0.y, I(keep)); P.y = H0.y; break;
        case 2: {
            // For two heads the shaft corner gets half the tip distance, so that neither head
            // takes more than its half: tips at 100 and 301 give 201 >> 1 = 100. A callout passes
            // the box width instead.
            const V mx = code == 600 ? (V{H1.x} - H0.x) >> 1 : (code == 532 || code == 539) ? BW : 0;
            ClampShaftCorner(P, I(mx), 0, dir);
            break;
        }
        case 3: ClampHeadWidthHandle(P, 3); break;
        case 4:
            if (code == 532 || code == 539)
                ClampCalloutBoxCorner(P, 0, 0, dir);
            break;
        default: break;
        }
        return;
    }
    // The upright counterpart of the branch above, with x and y exchanged and the box height in
    // place of its width.
    if (up || down || code == 533 || code == 540 || code == 604) {
        const V keep = code == 604 ? 2 * HLY : (code == 533 || code == 540) ? BH + HLY : HLY;
        const short dir = (up || code == 533 || code == 604) ? kHeadUp : kHeadDown;
        switch (i) {
        case 0: SetXKeepAwayY(P, H1.x, H1.y, I(keep)); P.x = H1.x; break;
        case 1: SetXKeepAwayY(P, H0.x, H0.y, I(keep)); P.x = H1.x; break;
        case 2: {
            const V my = code == 604 ? (V{H1.y} - H0.y) >> 1 : (code == 533 || code == 540) ? BH : 0;
            ClampShaftCorner(P, 0, I(my), dir);
            break;
        }
        case 3: ClampHeadWidthHandle(P, 3); break;
        case 4:
            if (code == 533 || code == 540)
                ClampCalloutBoxCorner(P, 0, 0, dir);
            break;
        default: break;
        }
        return;
    }

    // Step, U-turn and curved arrows and the double-headed U-turn and step arrows: the middle
    // leg runs up and down (x) or left and right (y).
    const bool middleX = Among(code, {502, 503, 511, 512, 504, 505, 509, 510, 564, 565, 566, 567,
                                      537, 570, 538, 571, 602, 606, 616, 620});
    const bool middleY = Among(code, {516, 518, 523, 525, 517, 519, 524, 526, 513, 546, 545, 547,
                                      530, 568, 531, 569, 603, 617, 621, 607});
    if (middleX) {
        const POINT H2 = H(2);
        // Within this group, codes from 600 up have a head at both ends, so the far end needs a
        // head's clearance as well.
        const bool multi = code >= 600;
        const short dir = Among(code, {502, 503, 511, 512, 566, 567, 537, 570, 602}) ? kHeadRight : kHeadLeft;
        switch (i) {
        case 0:
            // The tip has to clear the bend at H1.x by a head length plus a half width, and the
            // far end at H2.y by two half widths, so that the parallel legs stay apart. Shapes
            // whose tip must stay on one side of the bend use the XMax or XMin helper. The comma
            // ties the reset of P.x to its own branch; as a separate statement it would break the
            // else chain.
            if (code == 564 || code == 565)
                KeepAwayYLimitXMax(P, H1.x, H2.y, I(HHX + HLX), I(2 * HHY));
            else if (code == 566 || code == 567)
                KeepAwayYLimitXMin(P, H1.x, H2.y, I(HHX + HLX), I(2 * HHY));
            else if (Among(code, {537, 570, 538, 571}))
                SetXKeepAwayY(P, H1.x, H2.y, I(2 * HHY)), P.x = H0.x;
            else
                KeepAwayXY(P, H1.x, H2.y, I(HHX + HLX), I(2 * HHY));
            break;
        case 1: pushX(); P.y = H1.y; break;
        case 2:
            // Handle 2 mirrors handle 0, but a plain tail has no head and needs just HHX of
            // clearance from the bend.
            if (code == 564 || code == 565)
                KeepAwayYLimitXMax(P, H1.x, H0.y, I(HHX), I(2 * HHY));
            else if (code == 566 || code == 567)
                KeepAwayYLimitXMin(P, H1.x, H0.y, I(HHX), I(2 * HHY));
            else if (Among(code, {537, 570, 538, 571}))
                SetXKeepAwayY(P, H1.x, H0.y, I(2 * HHY)), P.x = H2.x;
            else
                KeepAwayXY(P, H1.x, H0.y, I(multi ? HHX + HLX : HHX), I(2 * HHY));
            break;
        case 3:
            ClampShaftCorner(P, I(HHX), 0, dir);
            // Runs after the general clamp so that this bound has the last word. It is the room on
            // the leg from H1 to H2: with H1.x = 200, H2.x = 300 and HHX = 15 the corner may lie
            // at most 85 from the tip. The corner of a right-pointing head lies at smaller x,
            // hence -1.
            if (multi)
                LimitFromTip(P.x, H0.x, Abs(V{H2.x} - H1.x) - HHX, dir == kHeadRight ? -1 : +1);
            break;
        case 4: ClampHeadWidthHandle(P, 4); break;
        default: break;
        }
        return;
    }
    // Same rules as the middleX branch with the axes exchanged: the bend now slides along y, and
    // the tip's long clearance is vertical.
    if (middleY) {
        const POINT H2 = H(2);
        const bool multi = code >= 600;
        const short dir = Among(code, {516, 518, 523, 525, 513, 546, 530, 568, 607}) ? kHeadDown : kHeadUp;
        switch (i) {
        case 0:
            if (code == 513 || code == 546)
                KeepAwayXLimitYMin(P, H2.x, H1.y, I(2 * HHX), I(HHY + HLY));
            else if (code == 545 || code == 547)
                KeepAwayXLimitYMax(P, H2.x, H1.y, I(2 * HHX), I(HHY + HLY));
            else if (Among(code, {530, 568, 531, 569}))
                KeepAwayXSetY(P, H2.x, H1.y, I(2 * HHX)), P.y = H0.y;
            else
                KeepAwayXY(P, H2.x, H1.y, I(2 * HHX), I(HHY + HLY));
            break;
        case 1: pushY(); P.x = H1.x; break;
        case 2:
            if (code == 513 || code == 546)
                KeepAwayXLimitYMin(P, H0.x, H1.y, I(2 * HHX), I(HHY));
            else if (code == 545 || code == 547)
                KeepAwayXLimitYMax(P, H0.x, H1.y, I(2 * HHX), I(HHY));
            else if (Among(code, {530, 568, 531, 569}))
                KeepAwayXSetY(P, H0.x, H1.y, I(2 * HHX)), P.y = H2.y;
            else
                KeepAwayXY(P, H0.x, H1.y, I(2 * HHX), I(multi ? HHY + HLY : HHY));
            break;
        case 3:
            ClampShaftCorner(P, 0, I(HHY), dir);
            // Since y grows downwards, the corner of an upward head lies at larger y than the tip,
            // which makes the sign +1 there.
            if (multi)
                LimitFromTip(P.y, H0.y, Abs(V{H2.y} - H1.y) - HHY, dir == kHeadUp ? +1 : -1);
            break;
        case 4: ClampHeadWidthHandle(P, 4); break;
        default: break;
        }
        return;
    }

    // L-turn arrows and the double-headed L arrows.
    const bool lHorizontal = Among(code, {506, 514, 515, 542, 521, 522, 543, 544});
    const bool lVertical = Among(code, {528, 535, 560, 562, 529, 536, 561, 563});
    const bool lDouble = Among(code, {608, 609, 612, 613});
    if (lHorizontal || lVertical || lDouble) {
        // The head length is added just on an axis along which a head points. With half widths of
        // 15 and head lengths of 20, a horizontal head gives 35 by 15, a vertical one 15 by 35,
        // and a double-headed arrow 35 by 35.
        const V dx = lVertical ? HHX : HHX + HLX, dy = lHorizontal ? HHY : HHY + HLY;
        switch (i) {
        case 0: KeepAwayXY(P, H1.x, H1.y, I(dx), I(dy)); break;
        case 1: KeepAwayXY(P, H0.x, H0.y, I(dx), I(dy)); break;
        case 2:
            if (lVertical) {
                ClampShaftCorner(P, 0, I(HHY), Among(code, {528, 535, 560, 562}) ? kHeadDown : kHeadUp);
            } else {
                const bool toRight = Among(code, {506, 514, 515, 542, 608, 609});
                ClampShaftCorner(P, I(HHX), 0, toRight ? kHeadRight : kHeadLeft);
                if (lDouble) {
                    // Both legs limit the head. The vertical leg's room is converted to x units by
                    // the ratio of the half widths: with HHX = 20, HHY = 10 and legs of 200 and
                    // 60, the candidates are 180 and 2 * 50 = 100, so d is 100.
                    const V d = std::min<V>(Abs(V{H1.x} - H0.x) - HHX,
                                            FloatLimit(m_nHeadHalfWidthX, m_nHeadHalfWidthY,
                                                       Abs(V{H1.y} - H0.y) - HHY));
                    LimitFromTip(P.x, H0.x, d, toRight ? -1 : +1);
                }
            }
            break;
        case 3: ClampHeadWidthHandle(P, 3); break;
        default: break;
        }
        return;
    }

    // Double arrows with a text box in the middle.
    if (code == 601 || code == 605) {
        // Handle 4 is a corner of the box; the opposite edges are found by adding BW or BH to it.
        const POINT H4 = H(4);
        if (code == 601) {
            switch (i) {
            case 0: SetYLimitXMax(P, H4.x, H4.y, I(HLY)); P.y = H0.y; break;
            case 1: SetYLimitXMin(P, I(H4.x + BW), H4.y, I(HLY)); P.y = H1.y; break;
            // Takes the longer of two spans, box start to tip 1 and tip 0 to box end. With H0.x =
            // 100, H4.x = 200, BW = 80 and H1.x = 400 these are 200 and 180, so 200 is passed.
            case 2: ClampShaftCorner(P, I(std::max<V>(V{H1.x} - H4.x, BW + H4.x - H0.x)), 0, kHeadLeft); break;
            case 3: ClampHeadWidthHandle(P, 3); break;
            // The smaller of the gaps left between box and heads decides. With the same numbers
            // and HLX = 20 they are 80 on the left and 100 on the right, so 80 is passed.
            case 4: ClampMiddleBoxCorner(P, I(std::min<V>(V{H4.x} - HLX - H0.x, V{H1.x} - BW - HLX - H4.x)), 1); break;
            default: break;
            }
        } else {
            switch (i) {
            case 0: SetXLimitYMax(P, H4.x, H4.y, I(HLY)); P.x = H0.x; break;
            case 1: SetXLimitYMin(P, H4.x, I(H4.y + BH), I(HLY)); P.x = H1.x; break;
            case 2: ClampShaftCorner(P, 0, I(std::max<V>(V{H1.y} - H4.y, BH + H4.y - H0.y)), kHeadUp); break;
            case 3: ClampHeadWidthHandle(P, 3); break;
            case 4: ClampMiddleBoxCorner(P, I(std::min<V>(V{H4.y} - HLY - H0.y, V{H1.y} - BH - HLY - H4.y)), 0); break;
            default: break;
            }
        }
        return;
    }
    // Reached by the codes that no branch above took; those not known there either leave P
    // unchanged.
    ConstrainMultiHeadTips(P, i);
}

// Handles arrows with three or four tips. It relies on the caller having checked that all handles
// exist, and likewise edits P in place.
void KVBlockArrow::ConstrainMultiHeadTips(POINT& P, int i)
{
    const LONG code = m_shapeType;
    const V HHX = m_nHeadHalfWidthX, HHY = m_nHeadHalfWidthY, HLY = m_nHeadLengthY;
    // One clearance, half width plus head length, serves the tips on both axes.
    const int S = static_cast<int>(Wrap(HHY + HLY));
    const auto I = [](V v) { return static_cast<int>(Wrap(v)); };
    const POINT H0 = Handle(0), H1 = Handle(1), H2 = Handle(2);
    if (code == 610 || code == 614) {
        switch (i) {
        case 0: LimitMax(P.y, H1.y, S); P.x = H0.x; break;
        // The y coordinate is limited between the outer tips first, then passed on as the y to
        // set, so the second call keeps that result while it moves x away from the stem.
        case 1: LimitRange(P.y, H0.y, H2.y, S); KeepAwayXSetY(P, H0.x, P.y, S); break;
        case 2: LimitMin(P.y, H1.y, S); P.x = H2.x; break;
        case 3: {
            ClampShaftCorner(P, 0, I(HHY), kHeadUp);
            // The shortest arm governs, as one corner handle shapes the heads. With half widths of
            // 15, vertical arms of 100 and 120 and a side arm of 90, the candidates are 85, 105
            // and 75, so the corner ends at most 75 below tip 0.
            const V d = std::min({Abs(V{H0.y} - H1.y) - HHY, Abs(V{H2.y} - H1.y) - HHY,
                                  FloatLimit(m_nHeadHalfWidthX, m_nHeadHalfWidthY, Abs(V{H1.x} - H0.x) - HHX)});
            LimitFromTip(P.y, H0.y, d, +1);
            break;
        }
        case 4: ClampHeadWidthHandle(P, 4); break;
        default: break;
        }
    } else if (code == 611 || code == 615) {
        switch (i) {
        case 0: LimitMax(P.x, H1.x, S); P.y = H0.y; break;
        // As for the upright pair, x has to be limited before it is handed on as the value to set.
        case 1: LimitRange(P.x, H0.x, H2.x, S); SetXKeepAwayY(P, P.x, H0.y, S); break;
        case 2: LimitMin(P.x, H1.x, S); P.y = H2.y; break;
        case 3: {
            ClampShaftCorner(P, I(HHX), 0, kHeadLeft);
            const V d = std::min({Abs(V{H0.x} - H1.x) - HHX, Abs(V{H2.x} - H1.x) - HHX,
                                  FloatLimit(m_nHeadHalfWidthY, m_nHeadHalfWidthX, Abs(V{H1.y} - H0.y) - HHY)});
            LimitFromTip(P.x, H0.x, d, +1);
            break;
        }
        case 4: ClampHeadWidthHandle(P, 4); break;
        default: break;
        }
    } else if (code == 618 || code == 619) {
        const POINT H3 = Handle(3);
        switch (i) {
        // Tips 0 and 2 move vertically and are held off the row of tip 1; tips 1 and 3 move
        // horizontally and are held off the columns of tips 0 and 2. The other coordinate is reset
        // each time, so the cross stays aligned.
        case 0: LimitMax(P.y, H1.y, S); P.x = H0.x; break;
        case 1: LimitMax(P.x, H0.x, S); P.y = H1.y; break;
        case 2: LimitMin(P.y, H1.y, S); P.x = H2.x; break;
        case 3: LimitMin(P.x, H2.x, S); P.y = H3.y; break;
        case 4: {
            ClampShaftCorner(P, 0, I(HHY), kHeadUp);
            // Picks the shorter arm on each axis before comparing them, with the horizontal one
            // scaled to y units. Vertical arms of 120 and 100 and horizontal ones of 90 and 110,
            // with half widths of 15, give 85 and 75, so d is 75.
            const V d = std::min<V>(
                std::min(Abs(V{H2.y} - H1.y), Abs(V{H0.y} - H1.y)) - HHY,
                FloatLimit(m_nHeadHalfWidthX, m_nHeadHalfWidthY,
                           std::min(Abs(V{H3.x} - H0.x), Abs(V{H1.x} - H0.x)) - HHX));
            LimitFromTip(P.y, H0.y, d, +1);
            break;
        }
        case 5: ClampHeadWidthHandle(P, 5); break;
        default: break;
        }
    }
}
