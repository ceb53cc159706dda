// A block arrow's handle points: the defaults of each code (dimensions from the rectangle and
// the first spine), the derived adjust points that follow the spine and the dimensions, and the
// rectangle that encloses the arrow.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/BlockArrowPath.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

using namespace blockarrow;

namespace {
// An ellipse distance that divided by a zero arc height or width is not finite; the arc's end
// (the full half-span) stands in for it.
V HypotOrEnd(double d, V halfSpan)
{
    // The test catches both infinity and NaN, neither of which could be turned into a usable
    // coordinate.
    return std::isfinite(d) ? static_cast<V>(TruncToLong(d)) : halfSpan;
}
}  // namespace

// Works in two passes over the code. The first picks how many units the rectangle is split into on
// each axis, the second places the spine in those units; UpdateDerivedHandles then fills in the
// adjust points. The unit counts and the spine points belong together: change one without the
// other and the arrow no longer fills its rectangle.
void KVBlockArrow::SetDefaults()
{
    // Put appends, so old handles must go first. An unknown code therefore ends with an empty
    // list.
    m_handles.RemoveAll();
    const RECT r = GetRect();
    // Just the size of the rectangle is used. The points are laid out from the origin, the same
    // frame MoveHandle restores after a drag.
    const V W = V{r.right} - r.left, H = V{r.bottom} - r.top;
    const LONG code = m_shapeType;
    int xdiv = 0, ydiv = 0;
    switch (code) {
    case 500: case 520: case 527: case 534: case 541:
        // Four units across: the head is two half-widths of two units each, centred on the spine.
        xdiv = 4, ydiv = 4;
        break;
    case 507: case 549: case 552: case 555: case 558:
        xdiv = 4, ydiv = 4;
        break;
    case 501: case 548: case 551: case 554: case 557:
        xdiv = 4, ydiv = 4;
        break;
    case 508: case 550: case 553: case 556: case 559:
        xdiv = 4, ydiv = 4;
        break;
    case 600:
        xdiv = 4, ydiv = 4;
        break;
    case 604:
        xdiv = 4, ydiv = 4;
        break;
    case 532:
        xdiv = 5, ydiv = 5;
        break;
    case 539:
        xdiv = 5, ydiv = 5;
        break;
    case 533:
        xdiv = 5, ydiv = 5;
        break;
    case 540:
        xdiv = 5, ydiv = 5;
        break;
    case 601:
        // Ten units make the shaft and heads of a double arrow with a middle box finer, so that
        // more of the length is left for the box.
        xdiv = 10, ydiv = 10;
        break;
    case 605:
        xdiv = 10, ydiv = 10;
        break;
    case 502:
        // Seven units down: four for the head at one end, two for the shaft at the other and one
        // as a gap between them.
        xdiv = 6, ydiv = 7;
        break;
    case 503:
        xdiv = 6, ydiv = 7;
        break;
    case 509:
        xdiv = 6, ydiv = 7;
        break;
    case 510:
        xdiv = 6, ydiv = 7;
        break;
    case 504:
        xdiv = 5, ydiv = 7;
        break;
    case 564:
        xdiv = 5, ydiv = 7;
        break;
    case 505:
        xdiv = 5, ydiv = 7;
        break;
    case 565:
        xdiv = 5, ydiv = 7;
        break;
    case 511:
        xdiv = 5, ydiv = 7;
        break;
    case 566:
        xdiv = 5, ydiv = 7;
        break;
    case 512: case 567:
        xdiv = 5, ydiv = 7;
        break;
    case 506: case 514:
        // Five units each way: on the head's axis four for the head and one to spare, on the other
        // a one-unit margin so that the shaft's outer edge at the corner stays inside.
        xdiv = 5, ydiv = 5;
        break;
    case 515: case 542:
        xdiv = 5, ydiv = 5;
        break;
    case 521: case 543:
        xdiv = 5, ydiv = 5;
        break;
    case 522: case 544:
        xdiv = 5, ydiv = 5;
        break;
    case 528: case 560:
        xdiv = 5, ydiv = 5;
        break;
    case 529: case 561:
        xdiv = 5, ydiv = 5;
        break;
    case 535: case 562:
        xdiv = 5, ydiv = 5;
        break;
    case 536: case 563:
        xdiv = 5, ydiv = 5;
        break;
    case 513:
        // The same split as for 502 turned by a quarter: two units of shaft, one of gap and four
        // of head lie side by side in x.
        xdiv = 7, ydiv = 5;
        break;
    case 518:
        xdiv = 7, ydiv = 5;
        break;
    case 545:
        xdiv = 7, ydiv = 5;
        break;
    case 519:
        xdiv = 7, ydiv = 5;
        break;
    case 546:
        xdiv = 7, ydiv = 5;
        break;
    case 525:
        xdiv = 7, ydiv = 5;
        break;
    case 547:
        xdiv = 7, ydiv = 5;
        break;
    case 526:
        xdiv = 7, ydiv = 5;
        break;
    case 516:
        xdiv = 7, ydiv = 6;
        break;
    case 517:
        xdiv = 7, ydiv = 6;
        break;
    case 523:
        xdiv = 7, ydiv = 6;
        break;
    case 524:
        xdiv = 7, ydiv = 6;
        break;
    case 530:
        // The curved codes use eight units, which leaves a gap of two between the head and the
        // tail.
        xdiv = 8, ydiv = 8;
        break;
    case 531:
        xdiv = 8, ydiv = 8;
        break;
    case 568:
        xdiv = 8, ydiv = 8;
        break;
    case 569:
        xdiv = 8, ydiv = 8;
        break;
    case 537:
        xdiv = 8, ydiv = 8;
        break;
    case 538:
        xdiv = 8, ydiv = 8;
        break;
    case 570:
        xdiv = 8, ydiv = 8;
        break;
    case 571:
        xdiv = 8, ydiv = 8;
        break;
    case 602:
        // Heads at both ends need four units each, and one unit keeps them apart, which makes
        // nine.
        xdiv = 5, ydiv = 9;
        break;
    case 606:
        xdiv = 5, ydiv = 9;
        break;
    case 603:
        xdiv = 9, ydiv = 5;
        break;
    case 607:
        xdiv = 9, ydiv = 5;
        break;
    case 616:
        xdiv = 9, ydiv = 9;
        break;
    case 620:
        xdiv = 9, ydiv = 9;
        break;
    case 617:
        xdiv = 9, ydiv = 9;
        break;
    case 621:
        xdiv = 9, ydiv = 9;
        break;
    case 608:
        // A corner with a head on each leg: four units hold the width of one head and two more are
        // left for the other leg to reach past it.
        xdiv = 6, ydiv = 6;
        break;
    case 609:
        xdiv = 6, ydiv = 6;
        break;
    case 612:
        xdiv = 6, ydiv = 6;
        break;
    case 613:
        xdiv = 6, ydiv = 6;
        break;
    case 610:
        xdiv = 6, ydiv = 7;
        break;
    case 614:
        xdiv = 6, ydiv = 7;
        break;
    case 611:
        xdiv = 7, ydiv = 6;
        break;
    case 615:
        xdiv = 7, ydiv = 6;
        break;
    case 618: case 619:
        xdiv = 7, ydiv = 7;
        break;
    default:
        break;
    }
    // A zero divisor marks an unknown code, so dimensions and handles are not set for it and
    // nothing is divided by zero.
    if (xdiv != 0) {
        // One unit per axis is the measure for every default size. The division drops the
        // remainder: a width of 103 over 4 gives 25, so the head half-width is 50. A side shorter
        // than its divisor gives zero, and the code that builds ratios from these sizes has to
        // cope with that.
        const V SX = Wrap(W / xdiv), SY = Wrap(H / ydiv);
        m_nShaftHalfWidthX = Wrap(SX);
        m_nShaftHalfWidthY = Wrap(SY);
        m_nHeadHalfWidthX = Wrap(2 * SX);
        m_nHeadHalfWidthY = Wrap(2 * SY);
        m_nHeadLengthX = Wrap(SX);
        m_nHeadLengthY = Wrap(SY);
        // Just the codes with a text box get box sizes; for the others the fields keep their
        // values. Along the arrow the box takes three fifths of the side, across it the full side.
        // Both orientations are filled in because the setters of the box sizes scale one pair from
        // the other.
        if (code == 532 || code == 533 || code == 539 || code == 540 || code == 601 || code == 605) {
            m_nHorzBoxWidth = MulDiv(Wrap(W), 3, 5);
            m_nVertBoxHeight = MulDiv(Wrap(H), 3, 5);
            m_nVertBoxWidth = Wrap(W);
            m_nHorzBoxHeight = Wrap(H);
        }
        // The order of the list is the handle numbering, and its length is the handle count. The
        // zero points hold places for adjust points that are written later, so they must not be
        // dropped: UpdateDerivedHandles writes to these elements by index and does not add them.
        const auto Put = [this](std::initializer_list<Pt> points) {
            for (const Pt& p : points)
                m_handles.Add(POINT{Wrap(p.x), Wrap(p.y)});
        };
        switch (code) {
        case 500: case 520: case 527: case 534: case 541:
            // Handle 0 is the tip whose head the dimensions describe, handle 1 the other end. A
            // rectangle of 400 by 200 gives units of 100 and 50 and a spine from (400, 100) to (0,
            // 100).
            Put({{W, 2 * SY}, {0, 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 507: case 549: case 552: case 555: case 558:
            Put({{0, 2 * SY}, {W, 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 501: case 548: case 551: case 554: case 557:
            Put({{2 * SX, 0}, {2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 508: case 550: case 553: case 556: case 559:
            Put({{2 * SX, H}, {2 * SX, 0}, {0, 0}, {0, 0}});
            break;
        case 600:
            Put({{0, H >> 1}, {W, H >> 1}, {0, 0}, {0, 0}});
            break;
        case 604:
            Put({{W >> 1, 0}, {W >> 1, H}, {0, 0}, {0, 0}});
            break;
        case 532:
            Put({{W, H >> 1}, {0, H >> 1}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 539:
            Put({{0, H >> 1}, {W, H >> 1}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 533:
            Put({{W >> 1, 0}, {W >> 1, H}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 540:
            Put({{W >> 1, H}, {W >> 1, 0}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 601:
            Put({{0, H >> 1}, {W, H >> 1}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 605:
            Put({{W >> 1, 0}, {W >> 1, H}, {0, 0}, {0, 0}, {0, 0}});
            break;
        case 502:
            // The middle handle lies halfway between the two ends, as (2 * SY + H - SY) / 2 is (H
            // + SY) / 2. For 600 by 700 the spine is (600, 200), (300, 400), (0, 600), and with a
            // head half-width of 200 and a shaft half-width of 100 the arrow fills 0 to 700 in y.
            Put({{W, 2 * SY}, {W >> 1, (H + SY) >> 1}, {0, H - SY}, {0, 0}, {0, 0}});
            break;
        case 503:
            Put({{W, H - 2 * SY}, {W >> 1, (H - SY) >> 1}, {0, SY}, {0, 0}, {0, 0}});
            break;
        case 509:
            Put({{0, 2 * SY}, {W >> 1, (H + SY) >> 1}, {W, H - SY}, {0, 0}, {0, 0}});
            break;
        case 510:
            Put({{0, H - 2 * SY}, {W >> 1, (H - SY) >> 1}, {W, SY}, {0, 0}, {0, 0}});
            break;
        case 504:
            // The turning leg runs one unit inside the right side, so the outer edge of its shaft
            // touches W.
            Put({{0, H - 2 * SY}, {W - SX, (H - SY) >> 1}, {0, SY}, {0, 0}, {0, 0}});
            break;
        case 564:
            Put({{SX, H - 2 * SY}, {W - SX, (H - SY) >> 1}, {0, SY}, {0, 0}, {0, 0}});
            break;
        case 505:
            Put({{0, 2 * SY}, {W - SX, (H + SY) >> 1}, {0, H - SY}, {0, 0}, {0, 0}});
            break;
        case 565:
            Put({{SX, 2 * SY}, {W - SX, (H + SY) >> 1}, {0, H - SY}, {0, 0}, {0, 0}});
            break;
        case 511:
            Put({{W, H - 2 * SY}, {SX, (H - SY) >> 1}, {W, SY}, {0, 0}, {0, 0}});
            break;
        case 566:
            Put({{W - SX, H - 2 * SY}, {SX, (H - SY) >> 1}, {W, SY}, {0, 0}, {0, 0}});
            break;
        case 512: case 567:
            Put({{W - SX, 2 * SY}, {SX, (H + SY) >> 1}, {W, H - SY}, {0, 0}, {0, 0}});
            break;
        case 506: case 514:
            // With one bend two spine points are enough: the corner takes its x from handle 1 and
            // its y from handle 0.
            Put({{W, 2 * SY}, {SX, H}, {0, 0}, {0, 0}});
            break;
        case 515: case 542:
            Put({{W, H - 2 * SY}, {SX, 0}, {0, 0}, {0, 0}});
            break;
        case 521: case 543:
            Put({{0, 2 * SY}, {W - SX, H}, {0, 0}, {0, 0}});
            break;
        case 522: case 544:
            Put({{0, H - 2 * SY}, {W - SX, 0}, {0, 0}, {0, 0}});
            break;
        case 528: case 560:
            // Here the head's leg is the vertical one, so the corner takes its x from handle 0 and
            // its y from handle 1.
            Put({{2 * SX, H}, {W, SY}, {0, 0}, {0, 0}});
            break;
        case 529: case 561:
            Put({{2 * SX, 0}, {W, H - SY}, {0, 0}, {0, 0}});
            break;
        case 535: case 562:
            Put({{W - 2 * SX, H}, {0, SY}, {0, 0}, {0, 0}});
            break;
        case 536: case 563:
            Put({{W - 2 * SX, 0}, {0, H - SY}, {0, 0}, {0, 0}});
            break;
        case 513:
            // The tip stops one unit short of the tail's end; code 518 below differs from this one
            // by bringing both to the same line.
            Put({{W - 2 * SX, H - SY}, {(W - SX) >> 1, SY}, {SX, H}, {0, 0}, {0, 0}});
            break;
        case 518:
            Put({{W - 2 * SX, H}, {(W - SX) >> 1, SY}, {SX, H}, {0, 0}, {0, 0}});
            break;
        case 545:
            Put({{W - 2 * SX, SY}, {(W - SX) >> 1, H - SY}, {SX, 0}, {0, 0}, {0, 0}});
            break;
        case 519:
            Put({{W - 2 * SX, 0}, {(W - SX) >> 1, H - SY}, {SX, 0}, {0, 0}, {0, 0}});
            break;
        case 546:
            Put({{2 * SX, H - SY}, {(W + SX) >> 1, SY}, {W - SX, H}, {0, 0}, {0, 0}});
            break;
        case 525:
            Put({{2 * SX, H}, {(W + SX) >> 1, SY}, {W - SX, H}, {0, 0}, {0, 0}});
            break;
        case 547:
            Put({{2 * SX, SY}, {(W + SX) >> 1, H - SY}, {W - SX, 0}, {0, 0}, {0, 0}});
            break;
        case 526:
            Put({{2 * SX, 0}, {(W + SX) >> 1, H - SY}, {W - SX, 0}, {0, 0}, {0, 0}});
            break;
        case 516:
            // The ends lie on opposite sides of the rectangle and the cross leg runs at half its
            // height. For 700 by 600 the spine is (500, 600), (300, 300), (100, 0).
            Put({{W - 2 * SX, H}, {(W - SX) >> 1, H >> 1}, {SX, 0}, {0, 0}, {0, 0}});
            break;
        case 517:
            Put({{W - 2 * SX, 0}, {(W - SX) >> 1, H >> 1}, {SX, H}, {0, 0}, {0, 0}});
            break;
        case 523:
            Put({{2 * SX, H}, {(W + SX) >> 1, H >> 1}, {W - SX, 0}, {0, 0}, {0, 0}});
            break;
        case 524:
            Put({{2 * SX, 0}, {(W + SX) >> 1, H >> 1}, {W - SX, H}, {0, 0}, {0, 0}});
            break;
        case 530:
            // On the curved codes handle 1 is the arc's farthest point, placed on the rectangle's
            // side itself with no shaft margin. Its x is the middle of the two ends: for 800 by
            // 800 that is 350, between 100 and 600.
            Put({{W - 2 * SX, H}, {(W - SX) >> 1, 0}, {SX, H}, {0, 0}, {0, 0}});
            break;
        case 531:
            Put({{W - 2 * SX, 0}, {(W - SX) >> 1, H}, {SX, 0}, {0, 0}, {0, 0}});
            break;
        case 568:
            Put({{2 * SX, H}, {(W + SX) >> 1, 0}, {W - SX, H}, {0, 0}, {0, 0}});
            break;
        case 569:
            Put({{2 * SX, 0}, {(W + SX) >> 1, H}, {W - SX, 0}, {0, 0}, {0, 0}});
            break;
        case 537:
            // The arc lies on its side: the ends share an x, and handle 1 is the point farthest
            // from them at half their distance in y.
            Put({{W, H - 2 * SY}, {0, (H - SY) >> 1}, {W, SY}, {0, 0}, {0, 0}});
            break;
        case 538:
            Put({{0, H - 2 * SY}, {W, (H - SY) >> 1}, {0, SY}, {0, 0}, {0, 0}});
            break;
        case 570:
            Put({{W, 2 * SY}, {0, (H + SY) >> 1}, {W, H - SY}, {0, 0}, {0, 0}});
            break;
        case 571:
            Put({{0, 2 * SY}, {W, (H + SY) >> 1}, {0, H - SY}, {0, 0}, {0, 0}});
            break;
        case 602:
            // Both ends are tips two units inside the top and bottom, so the middle lies exactly
            // at half the height.
            Put({{W, 2 * SY}, {SX, H >> 1}, {W, H - 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 606:
            Put({{0, 2 * SY}, {W - SX, H >> 1}, {0, H - 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 603:
            Put({{2 * SX, 0}, {W >> 1, H - SY}, {W - 2 * SX, 0}, {0, 0}, {0, 0}});
            break;
        case 607:
            Put({{2 * SX, H}, {W >> 1, SY}, {W - 2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 616:
            Put({{0, 2 * SY}, {W >> 1, H >> 1}, {W, H - 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 620:
            Put({{0, H - 2 * SY}, {W >> 1, H >> 1}, {W, 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 617:
            Put({{W - 2 * SX, 0}, {W >> 1, H >> 1}, {2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 621:
            Put({{2 * SX, 0}, {W >> 1, H >> 1}, {W - 2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 608:
            // Both handles are tips. Each lies two units in from the side its head must fit
            // against, and the bend is again made of one coordinate from each.
            Put({{W, 2 * SY}, {2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 609:
            Put({{W, H - 2 * SY}, {2 * SX, 0}, {0, 0}, {0, 0}});
            break;
        case 612:
            Put({{0, 2 * SY}, {W - 2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 613:
            Put({{0, H - 2 * SY}, {W - 2 * SX, 0}, {0, 0}, {0, 0}});
            break;
        case 610:
            // Handles 0 and 2 are the tips of the straight bar, and handle 1 is the tip of the
            // branch that leaves it halfway.
            Put({{2 * SX, 0}, {W, H >> 1}, {2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 614:
            Put({{W - 2 * SX, 0}, {0, H >> 1}, {W - 2 * SX, H}, {0, 0}, {0, 0}});
            break;
        case 611:
            Put({{0, H - 2 * SY}, {W >> 1, 0}, {W, H - 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 615:
            Put({{0, 2 * SY}, {W >> 1, H}, {W, 2 * SY}, {0, 0}, {0, 0}});
            break;
        case 618: case 619:
            // The four tips go top, left, bottom, right, each in the middle of its side. This is
            // the one layout with six handles.
            Put({{W >> 1, 0}, {0, H >> 1}, {W >> 1, H}, {W, H >> 1}, {0, 0}, {0, 0}});
            break;
        default:
            break;
        }
        // The text box corner of the middle-box double arrows: the box of the box sizes centred
        // between the two tips.
        if (code == 601) {
            const POINT p0 = m_handles[0], p1 = m_handles[1];
            m_handles[4] = POINT{Wrap((V{p1.x} - m_nHorzBoxWidth + p0.x) >> 1),
                                 Wrap(V{p0.y} - (m_nHorzBoxHeight >> 1))};
        } else if (code == 605) {
            const POINT p0 = m_handles[0], p1 = m_handles[1];
            // A vertical arrow uses the top right corner instead: for 1000 by 1000 the box is 1000
            // by 600 and the corner is (1000, 200).
            m_handles[4] = POINT{Wrap(V{p0.x} + (m_nVertBoxWidth >> 1)),
                                 Wrap((V{p1.y} + p0.y - m_nVertBoxHeight) >> 1)};
        }
    }
    // Must run after the spine and the dimensions are set, since it replaces the zero points with
    // positions computed from both.
    UpdateDerivedHandles();
}

// Recomputes the handles that are not free: it lines up ends that must share a coordinate and
// places the head's handles from handle 0 and the dimensions. It has to follow any change of the
// spine or of a size, as MoveHandle does after applying a drag. Calling it again without such a
// change gives the same points.
void KVBlockArrow::UpdateDerivedHandles()
{
    // The rows below index the list without checking, so an incomplete list must be turned away
    // here.
    if (!HasAllHandles())
        return;
    const V Lx = m_nHeadLengthX, Ly = m_nHeadLengthY, Wx = m_nHeadHalfWidthX,
            Wy = m_nHeadHalfWidthY, Sx = m_nShaftHalfWidthX, Sy = m_nShaftHalfWidthY;
    const V Bw = m_nHorzBoxWidth, Bh = m_nHorzBoxHeight, Vw = m_nVertBoxWidth,
            Vh = m_nVertBoxHeight;
    // Reads see what the earlier assignments of a row wrote.
    const auto h = [this](int i) -> POINT& { return m_handles[i]; };
    const auto X = [this](int i) { return V{m_handles[i].x}; };
    const auto Y = [this](int i) { return V{m_handles[i].y}; };
    const LONG code = m_shapeType;
    switch (code) {
    case 500: case 520: case 527:
        // A straight arrow keeps both ends on the tip's y, so a drag cannot tilt it.
        h(1).y = Wrap(Y(0));
        // Handle 2 is the corner of shaft and head base above the spine, and handle 3 is the end
        // of the head's lower wing. A tip at (400, 100) with length 100, shaft 50 and half-width
        // 100 gives (300, 50) and (300, 200).
        h(2) = {Wrap(X(0) - Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) - Lx), Wrap(Y(0) + Wy)};
        break;
    case 534: case 541:
        h(1).y = Wrap(Y(0));
        // For these codes handle 2 takes the head half-width instead of the shaft's, so both
        // handles lie on the ends of the wings.
        h(2) = {Wrap(X(0) - Lx), Wrap(Y(0) - Wy)};
        h(3) = {Wrap(X(0) - Lx), Wrap(Y(0) + Wy)};
        break;
    case 507: case 549: case 552: case 600: case 601:
        h(1).y = Wrap(Y(0));
        h(2) = {Wrap(X(0) + Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        break;
    case 555: case 558:
        h(1).y = Wrap(Y(0));
        h(2) = {Wrap(X(0) + Lx), Wrap(Y(0) - Wy)};
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        break;
    case 501: case 548: case 551: case 604: case 605:
        h(1).x = Wrap(X(0));
        // On vertical arrows the shaft corner goes to the right of the spine and the wing end to
        // the left, which are the sides the clamps expect.
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 554: case 557:
        h(1).x = Wrap(X(0));
        h(2) = {Wrap(X(0) + Wx), Wrap(Y(0) + Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 508: case 550: case 553:
        h(1).x = Wrap(X(0));
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) - Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) - Ly)};
        break;
    case 556: case 559:
        h(1).x = Wrap(X(0));
        h(2) = {Wrap(X(0) + Wx), Wrap(Y(0) - Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) - Ly)};
        break;
    case 532:
        h(1).y = Wrap(Y(0));
        h(2) = {Wrap(X(0) - Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) - Lx), Wrap(Y(0) + Wy)};
        // The box corner is measured from the tail at handle 1, the reverse of what
        // SetCalloutBoxFromPoint reads. For 500 by 500 the box is 300 by 500, and the corner
        // becomes (300, 0).
        h(4) = {Wrap(X(1) + Bw), Wrap(Y(0) - (Bh >> 1))};
        break;
    case 539:
        h(1).y = Wrap(Y(0));
        h(2) = {Wrap(X(0) + Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        h(4) = {Wrap(X(1) - Bw), Wrap(Y(0) - (Bh >> 1))};
        break;
    case 533:
        h(1).x = Wrap(X(0));
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        h(4) = {Wrap(X(0) + (Vw >> 1)), Wrap(Y(1) - Vh)};
        break;
    case 540:
        h(1).x = Wrap(X(0));
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) - Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) - Ly)};
        h(4) = {Wrap(X(0) + (Vw >> 1)), Wrap(Y(1) + Vh)};
        break;
    case 506: case 514: case 515: case 542: case 608: case 609:
        // With one bend both spine handles are free, so nothing is lined up and the adjust points
        // start at index 2.
        h(2) = {Wrap(X(0) - Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) - Lx), Wrap(Y(0) + Wy)};
        break;
    case 521: case 522: case 543: case 544: case 612: case 613:
        h(2) = {Wrap(X(0) + Lx), Wrap(Y(0) - Sy)};
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        break;
    case 528: case 535: case 560: case 562:
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) - Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) - Ly)};
        break;
    case 529: case 536: case 561: case 563:
        h(2) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(3) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 502: case 503: case 511: case 512: case 566: case 567: case 602:
        // Three spine handles come first here, which moves the adjust points to indices 3 and 4.
        h(3) = {Wrap(X(0) - Lx), Wrap(Y(0) - Sy)};
        h(4) = {Wrap(X(0) - Lx), Wrap(Y(0) + Wy)};
        break;
    case 504: case 505: case 509: case 510: case 564: case 565: case 606: case 616: case 620:
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) - Sy)};
        h(4) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        break;
    case 513: case 516: case 518: case 523: case 525: case 546: case 607:
        h(3) = {Wrap(X(0) + Sx), Wrap(Y(0) - Ly)};
        h(4) = {Wrap(X(0) - Wx), Wrap(Y(0) - Ly)};
        break;
    case 517: case 519: case 524: case 526: case 545: case 547: case 603: case 617: case 621:
        h(3) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(4) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 611: case 615:
        // The bar's two ends are kept level, while handle 1, the tip of the branch, stays free.
        h(2).y = Wrap(Y(0));
        h(3) = {Wrap(X(0) + Lx), Wrap(Y(0) - Sy)};
        h(4) = {Wrap(X(0) + Lx), Wrap(Y(0) + Wy)};
        break;
    case 610: case 614:
        h(2).x = Wrap(X(0));
        h(3) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(4) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 618: case 619:
        // Each bar is straightened on its own: the bottom tip takes the top tip's x and the right
        // tip takes the left tip's y.
        h(2).x = Wrap(X(0));
        h(3).y = Wrap(Y(1));
        h(4) = {Wrap(X(0) + Sx), Wrap(Y(0) + Ly)};
        h(5) = {Wrap(X(0) - Wx), Wrap(Y(0) + Ly)};
        break;
    case 530: case 531: case 568: case 569: {
        // The adjust points sit on the arc, where it lies one head length below (or above)
        // the ends' line.
        const V m = std::min<V>(Y(0), Y(2));
        const bool down = code == 530 || code == 568;
        // The subtraction is turned round for the codes whose handle 0 lies on the left, so that
        // half the span comes out positive when the ends are in their default order.
        const V a = (code == 530 || code == 531) ? (X(0) - X(2)) >> 1 : (X(2) - X(0)) >> 1;
        const V c = (code == 530 || code == 531) ? X(2) + a : X(0) + a;
        // The distance from the centre, along the ends' line, to the place where the arc is one
        // head length away from that line. If the arc has no height the result is not finite and a
        // takes its place, which puts the point at handle 0's end.
        const V e = HypotOrEnd(ScaledHypotA(D(a), D(down ? m - Y(1) : Y(1) - m), D(Ly)), a);
        // Steps from the centre toward handle 0 in both forms. With ends at 600 and 100, a is 250
        // and c is 350, so the largest step reaches 600.
        const V x = (code == 530 || code == 531) ? c + e : c - e;
        // For 530 and 568 the arc rises toward smaller y, so a head length is subtracted: ends at
        // 800 and a length of 100 give 700.
        const V y = down ? m - Ly : m + Ly;
        h(3) = {Wrap(x + Sx), Wrap(y)};
        h(4) = {Wrap(x - Wx), Wrap(y)};
        break;
    }
    case 537: case 538: case 570: case 571: {
        const V M = std::min<V>(X(0), X(2));
        const bool leftward = code == 537 || code == 570;
        // The same steps as above with the axes exchanged: b is half the span in y, and the arc's
        // depth is measured in x.
        const V b = (code == 537 || code == 538) ? (Y(0) - Y(2)) >> 1 : (Y(2) - Y(0)) >> 1;
        const V c = (code == 537 || code == 538) ? Y(2) + b : Y(0) + b;
        const V e = HypotOrEnd(ScaledHypotB(D(leftward ? M - X(1) : X(1) - M), D(b), D(Lx)), b);
        const V y = (code == 537 || code == 538) ? c + e : c - e;
        const V x = leftward ? M - Lx : M + Lx;
        // The handles stand above and below the point on the arc as they do on a horizontal arrow,
        // with the shaft corner at the smaller y.
        h(3) = {Wrap(x), Wrap(y - Sy)};
        h(4) = {Wrap(x), Wrap(y + Wy)};
        break;
    }
    default:
        break;
    }
}

// Derives the rectangle from the spine handles and the dimensions, not from the adjust points. The
// rows expect the handles in the order of their default layout, such as the tip left of the tail;
// min and max are taken just where two ends may pass each other. For an unknown code or missing
// handles bounds stays as the caller filled it.
void KVBlockArrow::CalcBoundsFromHandles(RECT& bounds)
{
    if (!HasAllHandles())
        return;
    const V Wx = m_nHeadHalfWidthX, Wy = m_nHeadHalfWidthY, Sx = m_nShaftHalfWidthX,
            Sy = m_nShaftHalfWidthY;
    const V Bh = m_nHorzBoxHeight, Vw = m_nVertBoxWidth;
    const auto X = [this](int i) { return V{m_handles[i].x}; };
    const auto Y = [this](int i) { return V{m_handles[i].y}; };
    const auto Set = [&bounds](V l, V t, V r, V b) {
        bounds = {Wrap(l), Wrap(t), Wrap(r), Wrap(b)};
    };
    switch (m_shapeType) {
    case 500: case 520: case 527: case 534: case 541:
        // Across a straight arrow the head is the widest part, so its half-width is added on both
        // sides of the spine.
        Set(X(1), Y(1) - Wy, X(0), Y(1) + Wy);
        break;
    case 507: case 549: case 552: case 555: case 558: case 600:
        Set(X(0), Y(0) - Wy, X(1), Y(0) + Wy);
        break;
    case 501: case 548: case 551: case 554: case 557: case 604:
        Set(X(0) - Wx, Y(0), X(0) + Wx, Y(1));
        break;
    case 508: case 550: case 553: case 556: case 559:
        Set(X(1) - Wx, Y(1), X(1) + Wx, Y(0));
        break;
    case 532:
        // Either the head or the text box may stick out farther. With a head half-width of 200 and
        // a box height of 500 the half box height of 250 decides.
        Set(X(1), Y(1) - std::max<V>(Wy, Bh >> 1), X(0), Y(0) + std::max<V>(Wy, Bh >> 1));
        break;
    case 539: case 601:
        Set(X(0), Y(0) - std::max<V>(Wy, Bh >> 1), X(1), Y(1) + std::max<V>(Wy, Bh >> 1));
        break;
    case 533: case 605:
        Set(X(0) - std::max<V>(Wx, Vw >> 1), Y(0), X(1) + std::max<V>(Wx, Vw >> 1), Y(1));
        break;
    case 540:
        Set(X(1) - std::max<V>(Wx, Vw >> 1), Y(1), X(0) + std::max<V>(Wx, Vw >> 1), Y(0));
        break;
    case 502:
        // The end with the head needs the head half-width, the plain end just the shaft's. For the
        // default 600 by 700 this gives 200 - 200 = 0 at the top and 600 + 100 = 700 at the
        // bottom.
        Set(X(2), Y(0) - Wy, X(0), Y(2) + Sy);
        break;
    case 503:
        Set(X(2), Y(2) - Sy, X(0), Y(0) + Wy);
        break;
    case 509:
        Set(X(0), Y(0) - Wy, X(2), Y(2) + Sy);
        break;
    case 510:
        Set(X(0), Y(2) - Sy, X(2), Y(0) + Wy);
        break;
    case 616:
        // Heads at both ends, so the wider margin applies at the top and at the bottom.
        Set(X(0), Y(0) - Wy, X(2), Y(2) + Wy);
        break;
    case 620:
        Set(X(0), Y(2) - Wy, X(2), Y(0) + Wy);
        break;
    case 516:
        Set(X(2) - Sx, Y(2), X(0) + Wx, Y(0));
        break;
    case 517:
        Set(X(2) - Sx, Y(0), X(0) + Wx, Y(2));
        break;
    case 523:
        Set(X(0) - Wx, Y(2), X(2) + Sx, Y(0));
        break;
    case 524:
        Set(X(0) - Wx, Y(0), X(2) + Sx, Y(2));
        break;
    case 617:
        Set(X(2) - Wx, Y(0), X(0) + Wx, Y(2));
        break;
    case 621:
        Set(X(0) - Wx, Y(0), X(2) + Wx, Y(2));
        break;
    case 504: case 564:
        // Either leg may reach farther left, so the smaller x counts. On the right the corner's
        // leg decides, and half its shaft lies outside handle 1.
        Set(std::min<V>(X(0), X(2)), Y(2) - Sy, X(1) + Sx, Y(0) + Wy);
        break;
    case 505: case 565:
        Set(std::min<V>(X(0), X(2)), Y(0) - Wy, X(1) + Sx, Y(2) + Sy);
        break;
    case 606:
        Set(std::min<V>(X(0), X(2)), Y(0) - Wy, X(1) + Sx, Y(2) + Wy);
        break;
    case 511: case 566:
        Set(X(1) - Sx, Y(2) - Sy, std::max<V>(X(0), X(2)), Y(0) + Wy);
        break;
    case 512: case 567:
        Set(X(1) - Sx, Y(0) - Wy, std::max<V>(X(0), X(2)), Y(2) + Sy);
        break;
    case 602:
        Set(X(1) - Sx, Y(0) - Wy, std::max<V>(X(0), X(2)), Y(2) + Wy);
        break;
    case 513: case 518:
        // The legs hang down from the cross leg at handle 1: the shaft margin goes above it, and
        // the longer leg sets the bottom.
        Set(X(2) - Sx, Y(1) - Sy, X(0) + Wx, std::max<V>(Y(0), Y(2)));
        break;
    case 519: case 545:
        Set(X(2) - Sx, std::min<V>(Y(0), Y(2)), X(0) + Wx, Y(1) + Sy);
        break;
    case 525: case 546:
        Set(X(0) - Wx, Y(1) - Sy, X(2) + Sx, std::max<V>(Y(0), Y(2)));
        break;
    case 526: case 547:
        Set(X(0) - Wx, std::min<V>(Y(0), Y(2)), X(2) + Sx, Y(1) + Sy);
        break;
    case 603:
        Set(X(0) - Wx, std::min<V>(Y(0), Y(2)), X(2) + Wx, Y(1) + Sy);
        break;
    case 607:
        Set(X(0) - Wx, Y(1) - Sy, X(2) + Wx, std::max<V>(Y(0), Y(2)));
        break;
    case 506: case 514:
        // The vertical leg ends flat at handle 1, so its y is the bottom without a margin, while
        // its shaft adds a half-width on the left.
        Set(X(1) - Sx, Y(0) - Wy, X(0), Y(1));
        break;
    case 515: case 542:
        Set(X(1) - Sx, Y(1), X(0), Y(0) + Wy);
        break;
    case 521: case 543:
        Set(X(0), Y(0) - Wy, X(1) + Sx, Y(1));
        break;
    case 522: case 544:
        Set(X(0), Y(1), X(1) + Sx, Y(0) + Wy);
        break;
    case 528: case 560:
        Set(X(0) - Wx, Y(1) - Sy, X(1), Y(0));
        break;
    case 529: case 561:
        Set(X(0) - Wx, Y(0), X(1), Y(1) + Sy);
        break;
    case 535: case 562:
        Set(X(1), Y(1) - Sy, X(0) + Wx, Y(0));
        break;
    case 536: case 563:
        Set(X(1), Y(0), X(0) + Wx, Y(1) + Sy);
        break;
    case 608:
        // Handle 1 is a tip here, so its side gets the head half-width where 506 uses the shaft's.
        Set(X(1) - Wx, Y(0) - Wy, X(0), Y(1));
        break;
    case 609:
        Set(X(1) - Wx, Y(1), X(0), Y(0) + Wy);
        break;
    case 612:
        Set(X(0), Y(0) - Wy, X(1) + Wx, Y(1));
        break;
    case 613:
        Set(X(0), Y(1), X(1) + Wx, Y(0) + Wy);
        break;
    case 530:
        // Handle 1 already lies on the arc's outer edge, so no shaft half-width is added above it,
        // unlike the angular codes such as 513.
        Set(X(2) - Sx, Y(1), X(0) + Wx, std::max<V>(Y(0), Y(2)));
        break;
    case 531:
        Set(X(2) - Sx, std::min<V>(Y(0), Y(2)), X(0) + Wx, Y(1));
        break;
    case 568:
        Set(X(0) - Wx, Y(1), X(2) + Sx, std::max<V>(Y(0), Y(2)));
        break;
    case 569:
        Set(X(0) - Wx, std::min<V>(Y(0), Y(2)), X(2) + Sx, Y(1));
        break;
    case 537:
        // The sideways arc follows the same rule in x: handle 1 is the left side as it stands.
        Set(X(1), Y(2) - Sy, std::max<V>(X(0), X(2)), Y(0) + Wy);
        break;
    case 538:
        Set(std::min<V>(X(0), X(2)), Y(2) - Sy, X(1), Y(0) + Wy);
        break;
    case 570:
        Set(X(1), Y(0) - Wy, std::max<V>(X(0), X(2)), Y(2) + Sy);
        break;
    case 571:
        Set(std::min<V>(X(0), X(2)), Y(0) - Wy, X(1), Y(2) + Sy);
        break;
    case 610:
        // The branch's tip is the right side; on the left the heads of the bar reach one
        // half-width past it.
        Set(X(0) - Wx, Y(0), X(1), Y(2));
        break;
    case 614:
        Set(X(1), Y(0), X(0) + Wx, Y(2));
        break;
    case 611:
        Set(X(0), Y(1), X(2), Y(0) + Wy);
        break;
    case 615:
        Set(X(0), Y(0) - Wy, X(2), Y(1));
        break;
    case 618: case 619:
        // The four tips alone span the arrow. No half-width is added, because ClampHeadWidthHandle
        // keeps the head's wings between the side tips.
        Set(X(1), Y(0), X(3), Y(2));
        break;
    default:
        break;
    }
}
