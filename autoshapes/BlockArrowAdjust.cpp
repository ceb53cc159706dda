// Applying a finished adjust-handle drag to a block arrow: a spine point moves (the arrow may
// turn into another form of its family when the point no longer fits its own), or a dimension
// handle sets the head and shaft sizes or the callout box.
#include <algorithm>
#include <array>
#include <iterator>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowPath.h"

using namespace blockarrow;

namespace {

// Both ends belong to the range.
bool In(LONG v, LONG from, LONG to)
{
    return v >= from && v <= to;
}

// The step, U-turn and curved arrows: the forms asked for a dragged spine point, by handle index,
// in order (0 ends a list), whether the middle point is recentred in y (else in x), and the
// direction of the head.
struct ThreePointForms {
    // The shape code the row is looked up by, which is the form before the drag.
    LONG code;
    bool recentreY;
    // Row i serves handle i. The current code comes first wherever the drag may keep it. The
    // middle rows of 530, 531, 537 and 538 hold just the mirror form, because
    // ApplyThreePointAdjustPoint treats that drag separately.
    LONG forms[3][4];
    int direction;
};

// Reading the row of 502 with the middle point at x 100 and the third point at y 50: a tip dragged
// right of 100 and above 50 keeps 502, right and below gives 503, left and above 505, left and
// below 504. A tip exactly on either line fits none of them, and the drag is dropped.
constexpr ThreePointForms kThreePointForms[] = {
    {502, true, {{502, 503, 505, 504}, {502, 505, 512, 0}, {502, 503, 512, 511}}, 3},  // step, head right at top
    {503, true, {{503, 502, 505, 504}, {503, 504, 511, 0}, {503, 502, 512, 511}}, 3},  // step, head right at bottom
    {509, true, {{509, 510, 512, 511}, {509, 505, 512, 0}, {509, 510, 505, 504}}, 1},  // step, head left at top
    {510, true, {{510, 509, 512, 511}, {510, 504, 511, 0}, {510, 509, 505, 504}}, 1},  // step, head left at bottom
    {516, false, {{516, 523, 526, 519}, {516, 519, 518, 0}, {516, 523, 525, 518}}, 2},  // step, head down at right
    {517, false, {{517, 524, 525, 518}, {517, 519, 518, 0}, {517, 524, 526, 519}}, 0},  // step, head up at right
    {523, false, {{523, 516, 526, 519}, {523, 526, 525, 0}, {523, 516, 525, 518}}, 2},  // step, head down at left
    {524, false, {{524, 517, 525, 518}, {524, 526, 525, 0}, {524, 517, 526, 519}}, 0},  // step, head up at left
    {504, true, {{504, 505, 502, 503}, {504, 511, 510, 503}, {504, 505, 509, 510}}, 1},  // square U-turn, head left at bottom
    {505, true, {{505, 504, 502, 503}, {505, 512, 502, 0}, {505, 504, 509, 510}}, 1},  // square U-turn, head left at top
    {511, true, {{511, 512, 509, 510}, {511, 504, 510, 503}, {511, 512, 502, 503}}, 3},  // square U-turn, head right at bottom
    {512, true, {{512, 511, 509, 510}, {512, 505, 509, 502}, {512, 511, 502, 503}}, 3},  // square U-turn, head right at top
    {518, false, {{518, 525, 524, 517}, {518, 519, 517, 516}, {518, 525, 523, 516}}, 2},  // square U-turn, head down at right
    {519, false, {{519, 526, 523, 516}, {519, 518, 517, 516}, {519, 526, 524, 517}}, 0},  // square U-turn, head up at right
    {525, false, {{525, 518, 524, 517}, {525, 526, 524, 523}, {525, 518, 523, 516}}, 2},  // square U-turn, head down at left
    {526, false, {{526, 519, 523, 516}, {526, 525, 524, 0}, {526, 519, 524, 517}}, 0},  // square U-turn, head up at left
    {564, true, {{564, 565, 0, 0}, {564, 566, 0, 0}, {564, 565, 0, 0}}, 1},  // rounded U-turn, head left at bottom
    {565, true, {{565, 564, 0, 0}, {565, 567, 0, 0}, {565, 564, 0, 0}}, 1},  // rounded U-turn, head left at top
    {566, true, {{566, 567, 0, 0}, {566, 564, 0, 0}, {566, 567, 0, 0}}, 3},  // rounded U-turn, head right at bottom
    {567, true, {{567, 566, 0, 0}, {567, 565, 0, 0}, {567, 566, 0, 0}}, 3},  // rounded U-turn, head right at top
    {513, false, {{513, 546, 0, 0}, {513, 545, 0, 0}, {513, 546, 0, 0}}, 2},  // rounded U-turn, head down at right
    {545, false, {{545, 547, 0, 0}, {545, 513, 0, 0}, {545, 547, 0, 0}}, 0},  // rounded U-turn, head up at right
    {546, false, {{546, 513, 0, 0}, {546, 547, 0, 0}, {546, 513, 0, 0}}, 2},  // rounded U-turn, head down at left
    {547, false, {{547, 545, 0, 0}, {547, 546, 0, 0}, {547, 545, 0, 0}}, 0},  // rounded U-turn, head up at left
    {537, true, {{537, 570, 0, 0}, {538, 0, 0, 0}, {537, 570, 0, 0}}, 3},  // curved, head right at bottom
    {570, true, {{570, 537, 0, 0}, {570, 571, 0, 0}, {570, 537, 0, 0}}, 3},  // curved, head right at top
    {538, true, {{538, 571, 0, 0}, {537, 0, 0, 0}, {538, 571, 0, 0}}, 1},  // curved, head left at bottom
    {571, true, {{571, 538, 0, 0}, {571, 570, 0, 0}, {571, 538, 0, 0}}, 1},  // curved, head left at top
    {530, false, {{530, 568, 0, 0}, {531, 0, 0, 0}, {530, 568, 0, 0}}, 2},  // curved, head down at right
    {568, false, {{568, 530, 0, 0}, {568, 569, 0, 0}, {568, 530, 0, 0}}, 2},  // curved, head down at left
    {531, false, {{531, 569, 0, 0}, {530, 0, 0, 0}, {531, 569, 0, 0}}, 0},  // curved, head up at right
    {569, false, {{569, 531, 0, 0}, {569, 568, 0, 0}, {569, 531, 0, 0}}, 0},  // curved, head up at left
};

// The double-headed U-turn and step arrows: per handle index the forms asked in order, whether
// the tips exchange and the code the arrow then takes.
struct MultiHeadForm {
    // A single-headed form whose FitsForm test is borrowed, since FitsForm answers false for the
    // double-headed codes of this table. It is used for the test and is not stored in the shape.
    LONG form;
    bool swap;
    // The code that is stored in the shape when the borrowed test succeeds.
    LONG newCode;
};
struct MultiHeadForms {
    LONG code;
    // Indexed by handle and then by order of asking; an entry whose form is 0 ends a row of fewer
    // than four.
    MultiHeadForm forms[3][4];
};

// In the row of 602, a first tip dragged below the third point but still right of the middle fits
// 511. The entry keeps the code 602 and exchanges the tips, so that handle 0 is again the upper
// one.
constexpr MultiHeadForms kMultiHeadForms[] = {
    {602, {{{512, false, 602}, {511, true, 602}, {509, false, 616}, {510, false, 620}}, {{512, false, 602}, {505, false, 606}, {509, false, 616}, {502, true, 620}}, {{512, false, 602}, {511, true, 602}, {502, true, 620}, {503, true, 616}}}},
    {606, {{{505, false, 606}, {504, true, 606}, {502, true, 620}, {503, true, 616}}, {{505, false, 606}, {512, false, 602}, {502, true, 620}, {0, false, 0}}, {{505, false, 606}, {504, true, 606}, {509, false, 616}, {510, false, 620}}}},
    {616, {{{509, false, 616}, {510, false, 620}, {512, false, 602}, {511, true, 602}}, {{509, false, 616}, {505, false, 606}, {512, false, 602}, {0, false, 0}}, {{509, false, 616}, {510, false, 620}, {505, false, 606}, {504, true, 606}}}},
    {620, {{{510, false, 620}, {509, false, 616}, {512, false, 602}, {511, true, 602}}, {{510, false, 620}, {504, true, 606}, {511, true, 602}, {0, false, 0}}, {{510, false, 620}, {509, false, 616}, {505, false, 606}, {504, true, 606}}}},
    {603, {{{526, false, 603}, {519, true, 603}, {523, true, 617}, {516, true, 621}}, {{526, false, 603}, {525, false, 607}, {524, false, 621}, {0, false, 0}}, {{526, false, 603}, {519, true, 603}, {524, false, 621}, {517, false, 617}}}},
    {607, {{{525, false, 607}, {518, true, 607}, {524, false, 621}, {517, false, 617}}, {{525, false, 607}, {526, false, 603}, {524, false, 621}, {523, true, 617}}, {{525, false, 607}, {518, true, 607}, {523, true, 617}, {516, true, 621}}}},
    {617, {{{517, false, 617}, {524, false, 621}, {525, false, 607}, {518, true, 607}}, {{517, false, 617}, {519, true, 603}, {518, true, 607}, {0, false, 0}}, {{517, false, 617}, {524, false, 621}, {526, false, 603}, {519, true, 603}}}},
    {621, {{{524, false, 621}, {517, false, 617}, {525, false, 607}, {518, true, 607}}, {{524, false, 621}, {526, false, 603}, {525, false, 607}, {0, false, 0}}, {{524, false, 621}, {517, false, 617}, {526, false, 603}, {519, true, 603}}}},
};

// Works on either table because both row types have a code member. The result points into the
// constant table, or is null for a code without a row, which callers must test.
template <typename Table> const auto* FindForms(const Table& table, LONG code)
{
    const auto* end = std::end(table);
    const auto* it = std::find_if(std::begin(table), end, [code](const auto& t) { return t.code == code; });
    return it == end ? nullptr : it;
}

// The mirror form of a straight arrow or callout along its axis, with its head direction.
struct Partner {
    // Pairs are listed in both directions, so an arrow that has been turned round can be turned
    // back. The direction belongs to code, not to partner.
    LONG code, partner;
    int direction;
};
constexpr Partner kPartners[] = {
    {500, 507, 3}, {507, 500, 1}, {501, 508, 0}, {508, 501, 2}, {520, 549, 3}, {549, 520, 1},
    {527, 552, 3}, {552, 527, 1}, {534, 555, 3}, {555, 534, 1}, {541, 558, 3}, {558, 541, 1},
    {548, 550, 0}, {550, 548, 2}, {551, 553, 0}, {553, 551, 2}, {554, 556, 0}, {556, 554, 2},
    {557, 559, 0}, {559, 557, 2}, {532, 539, 3}, {539, 532, 1}, {533, 540, 0}, {540, 533, 2},
};

// The four quadrant forms of the L-turn arrows, asked in this order, with the head direction.
struct LTurnGroup {
    // The order in each row is first point left and above the second, right and above, left and
    // below, right and below. These quadrants exclude one another, so a point fits at most one
    // form of its group.
    LONG forms[4];
    int direction;
};
constexpr LTurnGroup kLTurnGroups[] = {
    {{543, 506, 544, 542}, 1},
    {{521, 514, 522, 515}, 1},
    {{529, 536, 528, 535}, 0},
    {{561, 563, 560, 562}, 0},
};

// These straight arrows carry a box corner as handle 4. The forms 601 and 605 have a box too, but
// go through ApplyMultiHeadAdjustPoint.
bool IsCallout(LONG code)
{
    return code == 532 || code == 533 || code == 539 || code == 540;
}

// The shift rounds down, also below zero: 100 and 301 give 200, and -3 and 0 give -2 where a
// division would give -1.
V Half(V a, V b)
{
    return (a + b) >> 1;
}

}  // namespace

// For three-point forms A, B and C are handles 0, 1 and 2. For two-point forms callers pass handle
// 0 as A and handle 1 as C, so the tip is judged against C and the tail against A. The comparisons
// are strict, so a point level with its reference fits neither a form nor its mirror. Codes
// sharing a case have the same spine layout.
bool KVBlockArrow::FitsForm(int code, int role, int x, int y, int ax, int ay, int bx, int by,
                            int cx, int cy)
{
    (void)ay, (void)bx, (void)by;
    switch (code) {
    // With the tail at x 100, a tip dragged to x 50 fails here, since 50 > 100 is false, and
    // passes the mirror case of 507, which is how a straight arrow turns round.
    case 500: case 520: case 527: case 532: case 534: case 541:
        if (role == 0)
            return x > cx;
        if (role == 1)
            return x < ax;
        return false;
    case 507: case 539: case 549: case 552: case 555: case 558: case 601:
        if (role == 0)
            return x < cx;
        if (role == 1)
            return x > ax;
        return false;
    // y grows downward, so y < cy means that the tip lies above the tail.
    case 501: case 533: case 548: case 551: case 554: case 557: case 605:
        if (role == 0)
            return y < cy;
        if (role == 1)
            return y > ay;
        return false;
    case 508: case 540: case 550: case 553: case 556: case 559:
        if (role == 0)
            return y > cy;
        if (role == 1)
            return y < ay;
        return false;
    // An L-turn needs both coordinates on the right side, which gives one form for each quadrant
    // around the other point.
    case 506: case 514: case 536: case 563:
        if (role == 0)
            return x > cx && y < cy;
        if (role == 1)
            return x < ax && y > ay;
        return false;
    case 515: case 535: case 542: case 562:
        if (role == 0)
            return x > cx && y > cy;
        if (role == 1)
            return x < ax && y < ay;
        return false;
    case 521: case 529: case 543: case 561:
        if (role == 0)
            return x < cx && y < cy;
        if (role == 1)
            return x > ax && y > ay;
        return false;
    case 522: case 528: case 544: case 560:
        if (role == 0)
            return x < cx && y > cy;
        if (role == 1)
            return x > ax && y < ay;
        return false;
    // In a step the middle point must lie strictly between the ends: with the ends at x 0 and 100
    // it may take 1 to 99. The ends must stay on opposite sides of the middle.
    case 502:
        if (role == 0)
            return x > bx && y < cy;
        if (role == 1)
            return x < ax && x > cx;
        if (role == 2)
            return x < bx && y > ay;
        return false;
    case 503:
        if (role == 0)
            return x > bx && y > cy;
        if (role == 1)
            return x < ax && x > cx;
        if (role == 2)
            return x < bx && y < ay;
        return false;
    case 509:
        if (role == 0)
            return x < bx && y < cy;
        if (role == 1)
            return x > ax && x < cx;
        if (role == 2)
            return x > bx && y > ay;
        return false;
    case 510:
        if (role == 0)
            return x < bx && y > cy;
        if (role == 1)
            return x > ax && x < cx;
        if (role == 2)
            return x > bx && y < ay;
        return false;
    // In a U-turn the middle point lies beyond both ends, here to the right of each, and both ends
    // stay on the same side of it.
    case 504: case 538: case 564:
        if (role == 0)
            return x < bx && y > cy;
        if (role == 1)
            return x > ax && x > cx;
        if (role == 2)
            return x < bx && y < ay;
        return false;
    case 505: case 565: case 571:
        if (role == 0)
            return x < bx && y < cy;
        if (role == 1)
            return x > ax && x > cx;
        if (role == 2)
            return x < bx && y > ay;
        return false;
    case 511: case 537: case 566:
        if (role == 0)
            return x > bx && y > cy;
        if (role == 1)
            return x < ax && x < cx;
        if (role == 2)
            return x > bx && y < ay;
        return false;
    case 512: case 567: case 570:
        if (role == 0)
            return x > bx && y < cy;
        if (role == 1)
            return x < ax && x < cx;
        if (role == 2)
            return x > bx && y > ay;
        return false;
    // The vertical steps follow the same rules with the axes exchanged: the middle point is held
    // between the ends in y.
    case 516:
        if (role == 0)
            return x > cx && y > by;
        if (role == 1)
            return y > cy && y < ay;
        if (role == 2)
            return x < ax && y < by;
        return false;
    case 517:
        if (role == 0)
            return x > cx && y < by;
        if (role == 1)
            return y < cy && y > ay;
        if (role == 2)
            return x < ax && y > by;
        return false;
    case 523:
        if (role == 0)
            return x < cx && y > by;
        if (role == 1)
            return y > cy && y < ay;
        if (role == 2)
            return x > ax && y < by;
        return false;
    case 524:
        if (role == 0)
            return x < cx && y < by;
        if (role == 1)
            return y < cy && y > ay;
        if (role == 2)
            return x > ax && y > by;
        return false;
    // The vertical U-turns with the head down need the middle point above both ends, and both ends
    // below it.
    case 513: case 518: case 530:
        if (role == 0)
            return x > cx && y > by;
        if (role == 1)
            return y < cy && y < ay;
        if (role == 2)
            return x < ax && y > by;
        return false;
    case 519: case 531: case 545:
        if (role == 0)
            return x > cx && y < by;
        if (role == 1)
            return y > cy && y > ay;
        if (role == 2)
            return x < ax && y < by;
        return false;
    case 525: case 546: case 568:
        if (role == 0)
            return x < cx && y > by;
        if (role == 1)
            return y < cy && y < ay;
        if (role == 2)
            return x > ax && y > by;
        return false;
    case 526: case 547: case 569:
        if (role == 0)
            return x < cx && y < by;
        if (role == 1)
            return y > cy && y > ay;
        if (role == 2)
            return x > ax && y < by;
        return false;
    // Most codes from 600 up end here, so their callers test with a single-headed form instead;
    // 601 and 605 are the exceptions and share the cases of 507 and 501.
    default:
        return false;
    }
}

// Chooses the method by the number of spine points and heads. The code is read once before the
// drag, because the methods called may change m_shapeType.
void KVBlockArrow::ApplyAdjustPoint(const POINT& pt, int handleIndex)
{
    const LONG code = m_shapeType;
    // The methods below index the handle list without testing its length again, so a list that is
    // too short has to stop here.
    if (!HasAllHandles())
        return;
    if (In(code, 502, 505) || In(code, 509, 513) || In(code, 516, 519) || In(code, 523, 526) ||
        code == 530 || code == 531 || code == 537 || code == 538 || In(code, 545, 547) ||
        In(code, 564, 571)) {
        ApplyThreePointAdjustPoint(pt, handleIndex);
        return;
    }
    if (code >= 600) {
        ApplyMultiHeadAdjustPoint(pt, handleIndex);
        return;
    }
    // HandleCountOf gives 0 for a code that is no block arrow, so such a shape passes the handle
    // test above and is turned away here.
    if (code < 500 || code > 571)
        return;
    ApplyStraightOrLTurn(pt, handleIndex);
}

// Looks for the code among the mirror pairs first and then among the L-turn groups. The spine
// handles 0 and 1 may change the form, while handles 2 and up set dimensions.
void KVBlockArrow::ApplyStraightOrLTurn(const POINT& pt, int handleIndex)
{
    const LONG code = m_shapeType;
    const POINT h0 = Handle(0), h1 = Handle(1);
    if (const auto* p = std::find_if(std::begin(kPartners), std::end(kPartners),
                                     [code](const Partner& q) { return q.code == code; });
        p != std::end(kPartners)) {
        const bool callout = IsCallout(code);
        switch (handleIndex) {
        case 0:
        case 1: {
            const POINT b = callout ? Handle(4) : POINT{0, 0};
            const auto fits = [&](LONG form) {
                return FitsForm(form, handleIndex, pt.x, pt.y, h0.x, h0.y, b.x, b.y, h1.x, h1.y);
            };
            // The own form is asked before the mirror. A point level with the other end fits
            // neither, and then the handle, the code and the box all stay as they were.
            const bool own = fits(code);
            if (!own && !fits(p->partner))
                return;
            m_handles[handleIndex] = pt;
            if (!own)
                m_shapeType = p->partner;
            // The box is placed relative to the tail, so a tip that moves without turning the
            // arrow leaves it where it is. A moved tail or a changed form needs the step below.
            if (!callout || (handleIndex == 0 && own))
                return;
            // The box follows the tail along the axis.
            const POINT tail = handleIndex == 1 ? pt : h1;
            POINT& box = m_handles[4];
            // Uses the code after a possible turn, as that decides the side of the tail. With the
            // tail at x 100 and a box width of 60, form 532 puts the box handle at x 160 and form
            // 539 at x 40.
            switch (m_shapeType) {
            case 532: box.x = Wrap(V{tail.x} + m_nHorzBoxWidth); break;
            case 539: box.x = Wrap(V{tail.x} - m_nHorzBoxWidth); break;
            case 533: box.y = Wrap(V{tail.y} - m_nVertBoxHeight); break;
            case 540: box.y = Wrap(V{tail.y} + m_nVertBoxHeight); break;
            default: break;
            }
            return;
        }
        case 2: SetHeadLengthAndShaftFromPoint(pt.x, pt.y, p->direction); return;
        case 3: SetHeadWidthsFromPoint(pt.x, pt.y, p->direction); return;
        // The plain straight arrows have four handles, so index 4 means something for callouts
        // alone.
        case 4:
            if (callout)
                SetCalloutBoxFromPoint(pt.x, pt.y, p->direction);
            return;
        default: return;
        }
    }
    for (const LTurnGroup& group : kLTurnGroups) {
        if (std::find(std::begin(group.forms), std::end(group.forms), code) == std::end(group.forms))
            continue;
        if (handleIndex == 2) {
            SetHeadLengthAndShaftFromPoint(pt.x, pt.y, group.direction);
            return;
        }
        if (handleIndex == 3) {
            SetHeadWidthsFromPoint(pt.x, pt.y, group.direction);
            return;
        }
        // The present form needs no precedence here because the quadrants do not overlap. A first
        // point dragged from the upper right of the second to its lower left turns 506 into 544.
        for (LONG form : group.forms) {
            if (FitsForm(form, handleIndex, pt.x, pt.y, h0.x, h0.y, 0, 0, h1.x, h1.y)) {
                m_handles[handleIndex] = pt;
                m_shapeType = form;
                return;
            }
        }
        // The point was level with the other in x or y, so nothing changes. The code belongs to
        // this one group, so searching on would find nothing.
        return;
    }
}

// Handles 0 to 2 move the spine and may change the form; 3 and 4 set the dimensions. Whatever the
// handle, and also when no form fitted, the middle point is centred again at the end.
void KVBlockArrow::ApplyThreePointAdjustPoint(const POINT& pt, int handleIndex)
{
    const ThreePointForms* forms = FindForms(kThreePointForms, m_shapeType);
    if (!forms)
        return;
    const POINT h0 = Handle(0), h1 = Handle(1), h2 = Handle(2);
    const LONG code = m_shapeType;
    // These four codes accept the middle point at any position, where the other forms refuse one
    // that fits no entry of their row.
    const bool curvedMiddle = handleIndex == 1 && (code == 530 || code == 531 || code == 537 || code == 538);
    if (curvedMiddle) {
        // The far point of these curved arrows always moves; crossing both ends mirrors the arc.
        const LONG mirror = forms->forms[1][0];
        // With the ends of form 537 at x 180 and 200, a middle point dragged to 190 keeps the
        // form, and one dragged to 210 lies beyond both and gives 538.
        if (FitsForm(mirror, 1, pt.x, pt.y, h0.x, h0.y, h1.x, h1.y, h2.x, h2.y))
            m_shapeType = mirror;
        m_handles[1] = pt;
    } else if (handleIndex >= 0 && handleIndex <= 2) {
        // The first fitting form wins, and the point and the code are stored together so that the
        // handles keep matching the form. The tests use the handle positions from before the drag.
        for (LONG form : forms->forms[handleIndex]) {
            if (form == 0)
                break;
            if (FitsForm(form, handleIndex, pt.x, pt.y, h0.x, h0.y, h1.x, h1.y, h2.x, h2.y)) {
                m_handles[handleIndex] = pt;
                m_shapeType = form;
                break;
            }
        }
    } else if (handleIndex == 3) {
        SetHeadLengthAndShaftFromPoint(pt.x, pt.y, forms->direction);
    } else if (handleIndex == 4) {
        SetHeadWidthsFromPoint(pt.x, pt.y, forms->direction);
    }
    // The middle point stays midway between the ends as they are now.
    const POINT e0 = Handle(0), e2 = Handle(2);
    POINT& middle = m_handles[1];
    // The row of the old code still serves after a change of form, because the forms a row can
    // lead to share its axis. For a dragged middle point this replaces one coordinate: with
    // recentreY its x is kept, and its y comes from the ends.
    if (forms->recentreY)
        middle.y = Wrap(Half(e0.y, e2.y));
    else
        middle.x = Wrap(Half(e0.x, e2.x));
}

// Some codes are handled directly in the switch; the double-headed U-turns and steps leave it and
// go through kMultiHeadForms.
void KVBlockArrow::ApplyMultiHeadAdjustPoint(const POINT& pt, int handleIndex)
{
    // ApplyAdjustPoint passes on every code from 600 up, so those beyond 621 stop here.
    const LONG code = m_shapeType;
    if (code < 600 || code > 621)
        return;
    const POINT h0 = Handle(0), h1 = Handle(1);
    switch (code) {
    case 600:
    case 604: {
        // FitsForm does not know 600 and 604, so the matching single-headed arrows stand in: own
        // means that the first tip is still the left or upper one, mirror that the tips have
        // passed each other.
        const LONG own = code == 600 ? 507 : 501, mirror = code == 600 ? 500 : 508;
        const int d = code == 600 ? kHeadLeft : kHeadUp;
        const auto fits = [&](LONG form) {
            return FitsForm(form, handleIndex, pt.x, pt.y, h0.x, h0.y, 0, 0, h1.x, h1.y);
        };
        if (handleIndex == 0 || handleIndex == 1) {
            if (fits(own)) {
                m_handles[handleIndex] = pt;
            } else if (fits(mirror)) {
                // The tips exchange roles, so that the first stays the left or upper one.
                if (handleIndex == 0) {
                    // With the tips at x 100 and 300 and the first dragged to 400, handle 0 takes
                    // the old point at 300 and handle 1 the new one at 400. The shape code does
                    // not change.
                    m_handles[0] = h1;
                    m_handles[1] = pt;
                } else {
                    m_handles[1] = h0;
                    m_handles[0] = pt;
                }
            }
        } else if (handleIndex == 2) {
            SetHeadLengthAndShaftFromPoint(pt.x, pt.y, d);
        } else if (handleIndex == 3) {
            SetHeadWidthsFromPoint(pt.x, pt.y, d);
        }
        return;
    }
    case 601:
    case 605: {
        const int d = code == 601 ? kHeadLeft : kHeadUp;
        switch (handleIndex) {
        case 0:
        case 1:
            // There is no mirror form here, so a tip dragged level with or past the other is
            // ignored.
            if (FitsForm(code, handleIndex, pt.x, pt.y, h0.x, h0.y, 0, 0, h1.x, h1.y))
                m_handles[handleIndex] = pt;
            return;
        case 2: SetHeadLengthAndShaftFromPoint(pt.x, pt.y, d); return;
        case 3: SetHeadWidthsFromPoint(pt.x, pt.y, d); return;
        case 4: {
            // The box sizes from the new corner and the centre of the box as it was.
            const POINT h4 = Handle(4);
            // The centre must be worked out while handle 4 and the sizes still hold their old
            // values. For 601 the handle is the upper left corner: at (100, 50) with sizes 80 and
            // 40 the centre is (140, 70). For 605 it is the upper right corner, so half the width
            // is subtracted.
            if (code == 601)
                SetMiddleBoxFromPoint(pt.x, pt.y, Wrap(V{h4.x} + (m_nHorzBoxWidth >> 1)),
                                      Wrap(V{h4.y} + (m_nHorzBoxHeight >> 1)), 1);
            else
                SetMiddleBoxFromPoint(pt.x, pt.y, Wrap(V{h4.x} - (m_nVertBoxWidth >> 1)),
                                      Wrap(V{h4.y} + (m_nVertBoxHeight >> 1)), 0);
            m_handles[4] = pt;
            return;
        }
        default: return;
        }
    }
    case 608: case 609: case 612: case 613: {
        if (handleIndex == 2) {
            SetHeadLengthAndShaftFromPoint(pt.x, pt.y, kHeadLeft);
        } else if (handleIndex == 3) {
            SetHeadWidthsFromPoint(pt.x, pt.y, kHeadLeft);
        } else if (handleIndex == 0 || handleIndex == 1) {
            // The dragged tip is stored and the arrow takes the form its tips then have; a tip
            // level with the other in x or y fits none and nothing changes, as with the L-turn
            // arrows of one head.
            const POINT t0 = handleIndex == 0 ? pt : h0, t1 = handleIndex == 1 ? pt : h1;
            // Tested before anything is stored, so a refused drag leaves both the handle and the
            // code alone.
            if (t0.x == t1.x || t0.y == t1.y)
                return;
            m_handles[handleIndex] = pt;
            // A first tip at (200, 50) and a second at (100, 150) give right and above, hence 608.
            // The code follows from the two tips alone, whatever it was before.
            const bool right = t0.x > t1.x, above = t0.y < t1.y;
            m_shapeType = right ? (above ? 608 : 609) : (above ? 612 : 613);
        }
        return;
    }
    case 610: case 614: case 611: case 615: {
        const bool vertical = code == 610 || code == 614;
        const int d = vertical ? kHeadUp : kHeadLeft;
        switch (handleIndex) {
        case 0:
        // The end points are stored as given; no form depends on them in this branch.
        case 2: m_handles[handleIndex] = pt; return;
        case 1:
            // The form depends on the side of handle 0 on which the middle point lies. With handle
            // 0 at x 100, a middle point dragged to 90 turns 610 into 614, while one at exactly
            // 100 keeps the code it has.
            m_handles[1] = pt;
            if (code == 610 && pt.x < h0.x)
                m_shapeType = 614;
            else if (code == 614 && pt.x > h0.x)
                m_shapeType = 610;
            else if (code == 611 && pt.y > h0.y)
                m_shapeType = 615;
            else if (code == 615 && pt.y < h0.y)
                m_shapeType = 611;
            return;
        case 3: SetHeadLengthAndShaftFromPoint(pt.x, pt.y, d); return;
        case 4: SetHeadWidthsFromPoint(pt.x, pt.y, d); return;
        default: return;
        }
    }
    case 618:
    case 619:
        // These arrows have no other form to turn into, so the four points are stored without a
        // test, and the dimension handles come after them at 4 and 5.
        if (handleIndex >= 0 && handleIndex <= 3)
            m_handles[handleIndex] = pt;
        else if (handleIndex == 4)
            SetHeadLengthAndShaftFromPoint(pt.x, pt.y, kHeadUp);
        else if (handleIndex == 5)
            SetHeadWidthsFromPoint(pt.x, pt.y, kHeadUp);
        return;
    default:
        // The codes left are 602, 603, 606, 607, 616, 617, 620 and 621, the rows of
        // kMultiHeadForms.
        break;
    }
    // The double-headed U-turn and step arrows.
    const MultiHeadForms* forms = FindForms(kMultiHeadForms, code);
    if (!forms)
        return;
    const POINT h2 = Handle(2);
    // For these codes the middle point is dragged along x and centred in y; for the other four it
    // is the reverse.
    const bool middleX = code == 602 || code == 606 || code == 616 || code == 620;
    if (handleIndex >= 0 && handleIndex <= 2) {
        for (const MultiHeadForm& f : forms->forms[handleIndex]) {
            if (f.form == 0)
                break;
            // The test uses the spine as it was before the drag, kept in h0, h1 and h2, so the
            // exchanges below can overwrite the handles freely.
            if (!FitsForm(f.form, handleIndex, pt.x, pt.y, h0.x, h0.y, h1.x, h1.y, h2.x, h2.y))
                continue;
            if (handleIndex == 1) {
                if (middleX)
                    m_handles[1].x = pt.x;
                else
                    m_handles[1].y = pt.y;
                // For 602 with the first tip at x 300 and the third point at 100, a middle point
                // dragged to 200 fits 502. The ends are exchanged and the code becomes 620, whose
                // first tip is the left one.
                if (f.swap) {
                    m_handles[0] = h2;
                    m_handles[2] = h0;
                }
            } else if (!f.swap) {
                // Without an exchange the point stays at its own index. With one, the tip that was
                // not dragged takes the dragged index and the new point goes to the other end.
                m_handles[handleIndex] = pt;
            } else if (handleIndex == 0) {
                m_handles[0] = h2;
                m_handles[2] = pt;
            } else {
                m_handles[2] = h0;
                m_handles[0] = pt;
            }
            // Stores the double-headed code, not the single-headed form used for the test.
            m_shapeType = f.newCode;
            break;
        }
    } else if (handleIndex == 3 || handleIndex == 4) {
        // Left serves 606, 616 and 620. The old code is right for this choice, since a dimension
        // handle does not change the form.
        int d = kHeadLeft;
        if (code == 602)
            d = kHeadRight;
        else if (code == 603 || code == 617 || code == 621)
            d = kHeadUp;
        else if (code == 607)
            d = kHeadDown;
        if (handleIndex == 3)
            SetHeadLengthAndShaftFromPoint(pt.x, pt.y, d);
        else
            SetHeadWidthsFromPoint(pt.x, pt.y, d);
    }
    // Runs after every drag that gets this far, including one that fitted no form. Tips at x 100
    // and 200 put the middle at 150, and an exchange of the tips makes no difference to the
    // result.
    const POINT e0 = Handle(0), e2 = Handle(2);
    if (middleX)
        m_handles[1].y = Wrap(Half(e0.y, e2.y));
    else
        m_handles[1].x = Wrap(Half(e0.x, e2.x));
}
