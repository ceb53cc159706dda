#pragma once
// CPoint, CSize and CRect over the POINT, SIZE and RECT of Types.h, and the Win32 rectangle
// functions. Right and bottom are exclusive: a rectangle holds the points with
// left <= x < right and top <= y < bottom, and is empty when right <= left or bottom <= top.
// Coordinates are 32-bit; sums and differences wrap modulo 2^32 as on the handset, never
// overflowing a signed type.
//
// The free function NormalizeRect (RECT&) belongs to the autoshapes, not here;
// CRect::NormalizeRect is the member.
#include "platform/base/Types.h"

namespace melvar::geom {
// Wrapping 32-bit arithmetic: the result of the 32-bit machine, without undefined behaviour.
constexpr LONG Add(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr LONG Sub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr LONG Neg(LONG a) { return static_cast<LONG>(0u - static_cast<uint32_t>(a)); }
}  // namespace melvar::geom

// The Win32 rectangle functions. Each returns FALSE for a null rectangle argument.
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rc);
BOOL CopyRect(LPRECT dst, LPCRECT src);
BOOL OffsetRect(LPRECT rc, int dx, int dy);
// Moves left and top out by (dx, dy) and right and bottom by the same; negative shrinks.
BOOL InflateRect(LPRECT rc, int dx, int dy);
// The common part; when there is none (or either is empty) dst becomes (0,0,0,0) and the
// result is FALSE.
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
// The smallest rectangle holding both; an empty rectangle contributes nothing. Both empty:
// dst becomes (0,0,0,0) and the result is FALSE.
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT rc, POINT pt);
// TRUE when right <= left or bottom <= top (and for a null pointer).
BOOL IsRectEmpty(LPCRECT rc);
BOOL EqualRect(LPCRECT a, LPCRECT b);

class CSize;
class CRect;

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int ix, int iy) : POINT{ix, iy} {}
    constexpr CPoint(const POINT& p) : POINT{p.x, p.y} {}
    constexpr explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}
    // x in the low word, y in the high word, each a signed 16-bit value (lParam of a mouse
    // message).
    constexpr explicit CPoint(DWORD packed)
        : POINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))}
    {
    }

    void Offset(int dx, int dy)
    {
        x = melvar::geom::Add(x, dx);
        y = melvar::geom::Add(y, dy);
    }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    void SetPoint(int ix, int iy)
    {
        x = ix;
        y = iy;
    }

    void operator+=(SIZE s) { Offset(s); }
    void operator+=(POINT p) { Offset(p); }
    void operator-=(SIZE s) { Offset(melvar::geom::Neg(s.cx), melvar::geom::Neg(s.cy)); }
    void operator-=(POINT p) { Offset(melvar::geom::Neg(p.x), melvar::geom::Neg(p.y)); }
    CPoint operator+(SIZE s) const;
    CPoint operator+(POINT p) const;
    CPoint operator-(SIZE s) const;
    CSize operator-(POINT p) const;
    CPoint operator-() const { return CPoint(melvar::geom::Neg(x), melvar::geom::Neg(y)); }
};

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int icx, int icy) : SIZE{icx, icy} {}
    constexpr CSize(const SIZE& s) : SIZE{s.cx, s.cy} {}
    constexpr explicit CSize(const POINT& p) : SIZE{p.x, p.y} {}
    constexpr explicit CSize(DWORD packed)
        : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))}
    {
    }

    void SetSize(int icx, int icy)
    {
        cx = icx;
        cy = icy;
    }
    void operator+=(SIZE s)
    {
        cx = melvar::geom::Add(cx, s.cx);
        cy = melvar::geom::Add(cy, s.cy);
    }
    void operator-=(SIZE s)
    {
        cx = melvar::geom::Sub(cx, s.cx);
        cy = melvar::geom::Sub(cy, s.cy);
    }
    CSize operator+(SIZE s) const
    {
        CSize r(*this);
        r += s;
        return r;
    }
    CSize operator-(SIZE s) const
    {
        CSize r(*this);
        r -= s;
        return r;
    }
    CSize operator-() const { return CSize(melvar::geom::Neg(cx), melvar::geom::Neg(cy)); }
    CPoint operator+(POINT p) const { return CPoint(p) + *this; }
    CPoint operator-(POINT p) const
    {
        return CPoint(melvar::geom::Sub(cx, p.x), melvar::geom::Sub(cy, p.y));
    }
};

inline CPoint CPoint::operator+(SIZE s) const
{
    CPoint r(*this);
    r.Offset(s);
    return r;
}
inline CPoint CPoint::operator+(POINT p) const
{
    CPoint r(*this);
    r.Offset(p);
    return r;
}
inline CPoint CPoint::operator-(SIZE s) const
{
    CPoint r(*this);
    r -= s;
    return r;
}
inline CSize CPoint::operator-(POINT p) const
{
    return CSize(melvar::geom::Sub(x, p.x), melvar::geom::Sub(y, p.y));
}

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rc) : RECT{rc.left, rc.top, rc.right, rc.bottom} {}
    // A null pointer gives the empty rectangle.
    explicit CRect(LPCRECT rc) : RECT{} { ::CopyRect(this, rc); }
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, melvar::geom::Add(topLeft.x, size.cx),
               melvar::geom::Add(topLeft.y, size.cy)}
    {
    }
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    int Width() const { return melvar::geom::Sub(right, left); }
    int Height() const { return melvar::geom::Sub(bottom, top); }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The midpoint, each coordinate (a + b) / 2 in 32 bits, rounded toward zero.
    CPoint CenterPoint() const
    {
        return CPoint(melvar::geom::Add(left, right) / 2, melvar::geom::Add(top, bottom) / 2);
    }

    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const
    {
        return left == 0 && top == 0 && right == 0 && bottom == 0 ? TRUE : FALSE;
    }
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    BOOL EqualRect(LPCRECT rc) const { return ::EqualRect(this, rc); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT rc) { ::CopyRect(this, rc); }

    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) { ::InflateRect(this, s.cx, s.cy); }
    // Moves each side out by the matching member of rc.
    void InflateRect(LPCRECT rc) { InflateRect(rc->left, rc->top, rc->right, rc->bottom); }
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int dx, int dy) { ::InflateRect(this, melvar::geom::Neg(dx), melvar::geom::Neg(dy)); }
    void DeflateRect(SIZE s) { DeflateRect(s.cx, s.cy); }
    void DeflateRect(LPCRECT rc) { DeflateRect(rc->left, rc->top, rc->right, rc->bottom); }
    void DeflateRect(int l, int t, int r, int b);

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
    void MoveToX(int x);
    void MoveToY(int y);
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    // Exchanges left and right when left > right, then top and bottom when top > bottom.
    void NormalizeRect();

    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    void operator+=(LPCRECT rc) { InflateRect(rc); }
    void operator-=(POINT p) { OffsetRect(melvar::geom::Neg(p.x), melvar::geom::Neg(p.y)); }
    void operator-=(SIZE s) { OffsetRect(melvar::geom::Neg(s.cx), melvar::geom::Neg(s.cy)); }
    void operator-=(LPCRECT rc) { DeflateRect(rc); }
    // No binary + or - with a rectangle pointer: with the conversion to LPRECT they would be
    // ambiguous with pointer arithmetic. Use InflateRect or DeflateRect.
    void operator&=(const RECT& rc) { ::IntersectRect(this, this, &rc); }
    void operator|=(const RECT& rc) { ::UnionRect(this, this, &rc); }

    CRect operator+(POINT p) const
    {
        CRect r(*this);
        r += p;
        return r;
    }
    CRect operator+(SIZE s) const
    {
        CRect r(*this);
        r += s;
        return r;
    }
    CRect operator-(POINT p) const
    {
        CRect r(*this);
        r -= p;
        return r;
    }
    CRect operator-(SIZE s) const
    {
        CRect r(*this);
        r -= s;
        return r;
    }
    CRect operator&(const RECT& rc) const
    {
        CRect r;
        ::IntersectRect(&r, this, &rc);
        return r;
    }
    CRect operator|(const RECT& rc) const
    {
        CRect r;
        ::UnionRect(&r, this, &rc);
        return r;
    }
};

// Member-wise equality (CRect, CPoint and CSize compare through these; != follows).
constexpr bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
constexpr bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
