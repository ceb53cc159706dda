/*
 * Pulls a page point onto guide lines or the grid, and separately keeps a corner resize in
 * proportion. SnapPoint treats the two axes independently and tries the master page's guides, then
 * the page's own, then the grid, each only on an axis not yet taken. In edge mode the helpers also
 * read the shared track state, whose first object bounds and anchor must be set before the drag
 * begins.
 */
#include "objedit/KVSnapping.h"

#include <cmath>
#include <cstdlib>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "objedit/ObjectEditing.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Keyboard.h"
#include "tables/KVPointerHitTest.h"

namespace {
constexpr int kAltKey = 0x12;

// A count outside the array's range disables the whole list, which keeps the loop in SnapToGuides
// within pos.
bool GuidesValid(const KVGuideList& list) { return list.count >= 1 && list.count <= KVGuideList::kMaxGuides; }

// The first frame's two edges on an axis and the reference point's coordinate, in page twips.
struct EdgeReference {
    LONG e1, e2, r;
};
EdgeReference EdgesX(const KVKivOp& op, const KVPage* page)
{
    const KVTrackState& t = TrackState();
    return {DeviceXToPage(op, page, t.firstObjectBounds.left), DeviceXToPage(op, page, t.firstObjectBounds.right),
            DeviceXToPage(op, page, t.anchor.x)};
}
EdgeReference EdgesY(const KVKivOp& op, const KVPage* page)
{
    const KVTrackState& t = TrackState();
    return {DeviceYToPage(op, page, t.firstObjectBounds.top), DeviceYToPage(op, page, t.firstObjectBounds.bottom),
            DeviceYToPage(op, page, t.anchor.y)};
}

// The first guide in list order closer than distance wins, even if a later one is nearer; a gap
// equal to distance does not snap.
int SnapToGuides(const KVGuideList& list, LONG& v, LONG distance, const EdgeReference* edges)
{
    if (!GuidesValid(list) || distance <= 0)
        return 0;
    for (LONG i = 0; i < list.count; ++i) {
        const LONG g = list.pos[i];
        if (!edges) {
            if (std::labs(v - g) < distance) {
                v = g;
                return 1;
            }
            continue;
        }
        // v + e1 - r is where the first edge lands when the pointer has moved from r to v. With e1
        // = 1000, r = 1500 and v = 1980 it lands at 1480; a guide at 1500 within a distance of 40
        // sets v to 2000, which puts the edge on 1500.
        if (std::labs(v + edges->e1 - edges->r - g) < distance) {
            v = g + edges->r - edges->e1;
            return 1;
        }
        if (std::labs(v + edges->e2 - edges->r - g) < distance) {
            v = g + edges->r - edges->e2;
            return 1;
        }
    }
    return 0;
}

LONG NearestMultiple(LONG v, LONG s)
{
    const LONG q = v / s, r = v % s;
    // A tie goes down: with s = 100, 150 gives 100 and 151 gives 200. s must not be zero, which
    // SnapToGrid ensures.
    return s - r < r ? s * (q + 1) : s * q;
}

int SnapToGrid(LONG& v, LONG spacing, const EdgeReference* edges)
{
    if (v <= 0 || spacing <= 0)
        return 0;
    const LONG before = v;
    if (!edges)
        v = NearestMultiple(v, spacing);
    else
        v = edges->r + NearestMultiple(v + edges->e1 - edges->r, spacing) - edges->e1;
    // A coordinate already on the grid counts as not snapped.
    return v != before;
}
}  // namespace

int SnapToVerticalGuides(KVKivOp& op, const KVPage* page, LONG& x, LONG distance, BOOL edgeMode)
{
    if (!page)
        return 0;
    const EdgeReference e = EdgesX(op, page);
    return SnapToGuides(page->m_verticalGuides, x, distance, edgeMode ? &e : nullptr);
}

int SnapToHorizontalGuides(KVKivOp& op, const KVPage* page, LONG& y, LONG distance, BOOL edgeMode)
{
    if (!page)
        return 0;
    const EdgeReference e = EdgesY(op, page);
    return SnapToGuides(page->m_horizontalGuides, y, distance, edgeMode ? &e : nullptr);
}

int SnapToGridX(KVKivOp& op, const KVPage* page, LONG& x, LONG spacing, BOOL edgeMode)
{
    const EdgeReference e = EdgesX(op, page);
    return SnapToGrid(x, spacing, edgeMode ? &e : nullptr);
}

int SnapToGridY(KVKivOp& op, const KVPage* page, LONG& y, LONG spacing, BOOL edgeMode)
{
    const EdgeReference e = EdgesY(op, page);
    return SnapToGrid(y, spacing, edgeMode ? &e : nullptr);
}

int SnapPoint(KVKivOp& op, const KVPage* page, POINT& point, BOOL edgeMode)
{
    // A zero spacing is replaced in the stored options, not just for this call, and before the
    // checks that may end the snap early.
    if (op.m_options.Get(kViewOptionGridSpacing) == 0)
        op.m_options.Set(kViewOptionGridSpacing, 2);
    // A negative key state means the key is down, so holding Alt suspends snapping.
    if (GetKeyState(kAltKey) < 0)
        return 0;
    const bool guides = op.m_options.Get(kViewOptionSnapGuides) != 0;
    const bool grid = op.m_options.Get(kViewOptionSnapGrid) != 0;
    if ((!guides && !grid) || !page)
        return 0;
    LONG x = point.x, y = point.y;
    int snappedX = 0, snappedY = 0;
    if (guides) {
        const LONG distance = 2 * TwipTolerance();
        const KVPage* master = (page->m_flags & 1) ? page->GetMasterPage() : nullptr;
        if (master) {
            snappedX = SnapToVerticalGuides(op, master, x, distance, edgeMode);
            snappedY = SnapToHorizontalGuides(op, master, y, distance, edgeMode);
        }
        if (!snappedX)
            snappedX = SnapToVerticalGuides(op, page, x, distance, edgeMode);
        if (!snappedY)
            snappedY = SnapToHorizontalGuides(op, page, y, distance, edgeMode);
    }
    if (grid) {
        // The factor equals 1440 / 25.4, twips per millimetre; a spacing of 2 becomes 113 twips.
        const LONG spacing = MulDiv(op.m_options.Get(kViewOptionGridSpacing), 14400, 254);
        if (!snappedX)
            snappedX = SnapToGridX(op, page, x, spacing, edgeMode);
        if (!snappedY)
            snappedY = SnapToGridY(op, page, y, spacing, edgeMode);
    }
    // The caller's point is written only when an axis snapped; the other axis then keeps its
    // value.
    if (!snappedX && !snappedY)
        return 0;
    point = POINT{x, y};
    return 1;
}

void ConstrainResizePoint(int handle, LONG x0, LONG y0, LONG a, LONG b, LONG& x, LONG& y)
{
    if (handle >= 5 && handle <= 8)
        return;
    // With no starting width there is no factor to compute, so x is pinned; this and the next
    // checks also keep the divisions below from a zero divisor.
    if (a == x0) {
        x = x0;
        return;
    }
    if (x == x0)
        return;
    if (b == y0 || y == y0) {
        y = y0;
        return;
    }
    const float h = static_cast<float>(x - x0) / static_cast<float>(a - x0);
    const float m = static_cast<float>(y - y0) / static_cast<float>(b - y0);
    // From (0, 0) with start (200, 100) and pointer (400, 150), h is 2 and m is 1.5, so x is cut
    // to 300. With x at -400, copysign makes the factor -1.5 and x becomes -300, so a mirrored
    // drag stays mirrored.
    if (std::fabs(h) > std::fabs(m)) {
        const float m2 = std::copysign(m, h);
        x = static_cast<LONG>(static_cast<float>(x0) + static_cast<float>(a - x0) * m2);
    } else {
        const float h2 = std::copysign(h, m);
        y = static_cast<LONG>(static_cast<float>(y0) + static_cast<float>(b - y0) * h2);
    }
}
