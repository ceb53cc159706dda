/*
 * Implements the rectangle functions and the longer CRect members. Moving and resizing go through
 * the wrapping Add and Sub, while the set operations only compare and pick existing edges. Results
 * are built before the destination is written, so it may be one of the inputs, as the CRect
 * operators &= and |= require.
 */
#include "platform/base/Geometry.h"

#include <algorithm>

using melvar::geom::Add;
using melvar::geom::Sub;

BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom)
{
    if (!rc)
        return FALSE;
    rc->left = left;
    rc->top = top;
    rc->right = right;
    rc->bottom = bottom;
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, LPCRECT src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL OffsetRect(LPRECT rc, int dx, int dy)
{
    if (!rc)
        return FALSE;
    rc->left = Add(rc->left, dx);
    rc->right = Add(rc->right, dx);
    rc->top = Add(rc->top, dy);
    rc->bottom = Add(rc->bottom, dy);
    return TRUE;
}

BOOL InflateRect(LPRECT rc, int dx, int dy)
{
    if (!rc)
        return FALSE;
    // Each side moves by the full amount, so the size changes by twice that: (10,10,20,20)
    // inflated by (2,3) becomes (8,7,22,23).
    rc->left = Sub(rc->left, dx);
    rc->right = Add(rc->right, dx);
    rc->top = Sub(rc->top, dy);
    rc->bottom = Add(rc->bottom, dy);
    return TRUE;
}

BOOL IsRectEmpty(LPCRECT rc)
{
    return (!rc || rc->right <= rc->left || rc->bottom <= rc->top) ? TRUE : FALSE;
}

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Rectangles that only touch have no common part: with a->right and b->left both 10, the
    // column x = 10 belongs to b alone.
    if (IsRectEmpty(a) || IsRectEmpty(b) || a->left >= b->right || b->left >= a->right ||
        a->top >= b->bottom || b->top >= a->bottom) {
        SetRectEmpty(dst);
        return FALSE;
    }
    // Computed before writing: dst may be a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b)
{
    if (!dst || !a || !b)
        return FALSE;
    // An empty rectangle is left out even if its coordinates lie far away; otherwise they would
    // stretch the result.
    const bool aEmpty = IsRectEmpty(a), bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(dst);
        return FALSE;
    }
    RECT r;
    if (aEmpty)
        r = *b;
    else if (bEmpty)
        r = *a;
    else
        r = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                 std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    *dst = r;
    return TRUE;
}

BOOL PtInRect(LPCRECT rc, POINT pt)
{
    if (!rc)
        return FALSE;
    return (pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom) ? TRUE
                                                                                          : FALSE;
}

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    if (!a || !b)
        return FALSE;
    // Compares coordinates, so two empty rectangles with different edges are not equal.
    return *a == *b ? TRUE : FALSE;
}

void CRect::InflateRect(int l, int t, int r, int b)
{
    left = Sub(left, l);
    top = Sub(top, t);
    right = Add(right, r);
    bottom = Add(bottom, b);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left = Add(left, l);
    top = Add(top, t);
    right = Sub(right, r);
    bottom = Sub(bottom, b);
}

void CRect::MoveToX(int x)
{
    // right is set first because Width() still needs the old left: moving 10..30 to 100 gives
    // right 120, then left 100.
    right = Add(x, Width());
    left = x;
}

void CRect::MoveToY(int y)
{
    // The same order as in MoveToX: Height() reads the old top.
    bottom = Add(y, Height());
    top = y;
}

void CRect::NormalizeRect()
{
    // Other members do not normalize by themselves, so a rectangle with crossed edges counts as
    // empty until this is called.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
