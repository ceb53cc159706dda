// What object editing asks of a block arrow's adjust handles: which pointer shows over a
// handle, and applying a finished drag with the rebuild that follows it.
#include <algorithm>
#include <vector>

#include "autoshapes/BlockArrow.h"
#include "drawing/PointArrays.h"

namespace {

// One row serves a group of codes; kinds is indexed by handle number, and slots a code has no
// handle for still need a value.
struct PointerRow {
    std::vector<LONG> codes;
    LONG kinds[6];
};

constexpr LONG F = KVBlockArrow::kPointerFree, X = KVBlockArrow::kPointerHorizontal,
               Y = KVBlockArrow::kPointerVertical;

// The kinds must agree with how the handles move: slot 3 of 500 and slot 4 of 502 are vertical
// because ClampHeadWidthHandle locks their x.
const PointerRow kPointerRows[] = {
    {{500, 507, 520, 527, 534, 541, 549, 552, 555, 558, 600, 601}, {X, X, F, Y, F, F}},
    {{501, 508, 548, 550, 551, 553, 554, 556, 557, 559, 604, 605}, {Y, Y, F, X, F, F}},
    {{532, 533, 539, 540}, {F, X, F, F, F, F}},
    {{502, 503, 504, 505, 509, 510, 511, 512, 564, 565, 566, 567, 602, 606, 616, 620}, {F, X, F, F, Y, F}},
    {{513, 516, 517, 518, 519, 523, 524, 525, 526, 545, 546, 547, 603, 607, 617, 621}, {F, Y, F, F, X, F}},
    {{506, 514, 515, 521, 522, 542, 543, 544, 608, 609, 612, 613}, {F, F, F, Y, F, F}},
    {{528, 529, 535, 536, 560, 561, 562, 563}, {F, F, F, X, F, F}},
    {{530, 531, 568, 569}, {X, Y, X, F, X, F}},
    {{537, 538, 570, 571}, {Y, X, Y, F, Y, F}},
    {{610, 614}, {Y, F, Y, F, X, F}},
    {{611, 615}, {X, F, X, F, Y, F}},
    {{618, 619}, {Y, X, Y, X, F, X}},
};

}  // namespace

LONG KVBlockArrow::GetHandlePointerKind(int index) const
{
    // The check must come before the lookup, as kinds has six entries.
    if (index < 0 || index > 5)
        return kPointerFree;
    for (const PointerRow& row : kPointerRows)
        if (std::find(row.codes.begin(), row.codes.end(), m_shapeType) != row.codes.end())
            return row.kinds[index];
    return kPointerFree;
}

void KVBlockArrow::MoveHandle(const POINT& pt, int index, POINT& shift)
{
    // Cleared first, so that a caller gets a zero shift when the handles are incomplete.
    shift = POINT{0, 0};
    if (!HasAllHandles())
        return;
    ApplyAdjustPoint(pt, index);
    UpdateDerivedHandles();
    // Starts from the current rectangle because CalcBoundsFromHandles leaves it alone for an
    // unknown code.
    RECT bounds = GetRect();
    CalcBoundsFromHandles(bounds);
    // Negates in unsigned arithmetic, where the smallest LONG wraps instead of overflowing. Bounds
    // of (-10, 5, 190, 105) give a shift of (10, -5) and a rectangle of 200 by 100.
    shift = POINT{static_cast<LONG>(0u - static_cast<uint32_t>(bounds.left)),
                  static_cast<LONG>(0u - static_cast<uint32_t>(bounds.top))};
    OffsetPointArray(m_handles, shift.x, shift.y);
    // The rectangle moved by the same offset starts at the origin.
    const auto moved = [](LONG v, LONG d) {
        return static_cast<LONG>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
    };
    SetRect(RECT{0, 0, moved(bounds.right, shift.x), moved(bounds.bottom, shift.y)});
    // The outlines come last, once handles and rectangle have their final place.
    BuildOutline();
    BuildFillOutline();
}
