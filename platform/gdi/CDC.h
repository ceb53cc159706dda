/*
 * Gives drawing code an object to call instead of the flat GDI functions: a typical inline method
 * hands m_hDC and its arguments to the global function of the same name. Overloads that take a
 * POINT, RECT or CString unpack it and end in the same GDI call as the plain form. Wrapper
 * arguments such as CRgn, CBrush or a source CDC are reduced to their raw handle, a null pointer
 * becoming a null handle. Colours, modes, origins and selected objects live in the DC behind the
 * handle, so code using the same HDC elsewhere sees the changes made here.
 */
#pragma once
// CDC: the class library's device context, over an HDC. A CDC deletes the DC it holds when it
// is destroyed; Detach first to keep the DC.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

class CDC {
public:
    CDC() = default;
    // Virtual, so deleting a derived context through a CDC pointer also runs the derived
    // destructor.
    virtual ~CDC();
    // Copying is barred because two objects holding one HDC would both delete it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Lets a CDC be passed where a GDI function expects an HDC. Ownership stays here, so the
    // result must not outlive this object unless the handle was detached.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The wrapper of an HDC: the owning CDC, else a temporary one kept until DeleteDC.
    static CDC* FromHandle(HDC dc);

    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL IsPrinting() const { return m_bPrinting; }

    // Objects.
    CPen* SelectObject(CPen* pen);
    // The static type of the argument picks the overload, so a bare nullptr is ambiguous and needs
    // a cast. Keep the returned object and select it back before the new one is destroyed, since a
    // GDI object must not be deleted while a DC has it selected.
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Returns an int rather than a previous region, so there is no old object to select back
    // afterwards.
    int SelectObject(CRgn* rgn);
    // The leading :: is needed here and in the other forwarders: without it, name lookup stops at
    // the members of the same name and never reaches the GDI function.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Acts on the palette currently selected, so SelectPalette has to come first.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive level is a value returned by SaveDC, a negative one counts back from the latest.
    // After three saves numbered 1, 2 and 3, RestoreDC(-1) undoes the third, while RestoreDC(1)
    // returns to the first and discards all three.
    BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    // Attributes.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    // Like the other Set calls of this group it returns the former value, which lets a caller
    // change an attribute for one step and put it back.
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;

    // Mapping.
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    // The window origin is in logical units and is subtracted; the viewport origin is in device
    // units and is added. In MM_TEXT with window origin 10 and viewport origin 30, logical x 15
    // lands on device x 35.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const;
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hDC, points, count); }
    // Treats the RECT as two POINTs, left/top and right/bottom, and converts them in place. Under
    // a mapping with a flipped axis, top can end up greater than bottom.
    void LPtoDP(LPRECT rc) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rc), 2); }
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hDC, points, count); }
    void DPtoLP(LPRECT rc) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rc), 2); }

    // Clipping.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? rgn->m_hObject : nullptr); }
    // The mode says how the region combines with the current clip; a null region with RGN_COPY
    // removes the clip. The region is in device units, whereas IntersectClipRect and
    // ExcludeClipRect take logical ones.
    int SelectClipRgn(CRgn* rgn, int mode)
    {
        return ::ExtSelectClipRgn(m_hDC, rgn ? rgn->m_hObject : nullptr, mode);
    }
    // Can narrow the clip but not widen it, so bracket temporary clipping with SaveDC and
    // RestoreDC.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    // Reads rc without a null test, as do the other inline overloads that split a rectangle into
    // four numbers.
    int IntersectClipRect(LPCRECT rc) { return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT rc) { return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom); }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    int GetClipBox(LPRECT rc) const { return ::GetClipBox(m_hDC, rc); }
    BOOL RectVisible(LPCRECT rc) const { return ::RectVisible(m_hDC, rc); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT p) const { return ::PtVisible(m_hDC, p.x, p.y); }

    // Lines and figures.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Starts at the current position, stops short of the end point and makes that point the new
    // position. With a one-pixel pen, MoveTo(0, 0) then LineTo(5, 0) covers x 0 to 4.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // The points of the polygons lie one after another, and counts gives the length of each run:
    // counts {4, 3} uses points 0 to 3, then 4 to 6.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons)
    {
        return ::PolyPolygon(m_hDC, points, counts, polygons);
    }
    BOOL PolyBezier(const POINT* points, int count)
    {
        // The test comes before the cast because a negative count would turn into a huge unsigned
        // one: -1 would ask for 4294967295 points.
        return count > 0 ? ::PolyBezier(m_hDC, points, static_cast<DWORD>(count)) : FALSE;
    }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
    // w and h are the full size of the corner ellipse, not its radii: 8 gives a corner radius of
    // 4.
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT rc, POINT round)
    {
        return RoundRect(rc->left, rc->top, rc->right, rc->bottom, round.x, round.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
    // The two points need not lie on the ellipse; they give the directions from its centre at
    // which the arc starts and ends.
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Arc(LPCRECT rc, POINT start, POINT end)
    {
        return Arc(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
    }
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Pie(LPCRECT rc, POINT start, POINT end)
    {
        return Pie(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
    }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }

    // Rectangles and blits.
    void FillRect(LPCRECT rc, CBrush* brush) { ::FillRect(m_hDC, rc, brush ? brush->m_hObject : nullptr); }
    void FrameRect(LPCRECT rc, CBrush* brush) { ::FrameRect(m_hDC, rc, brush ? brush->m_hObject : nullptr); }
    void InvertRect(LPCRECT rc) { ::InvertRect(m_hDC, rc); }
    void FillSolidRect(LPCRECT rc, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(LPCRECT rc) { ::DrawFocusRect(m_hDC, rc); }
    // rc is not const because BF_ADJUST writes the interior left inside the edge back into it.
    BOOL DrawEdge(LPRECT rc, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rc, edge, flags); }
    // Works on a copy of the rectangle, so unlike DrawEdge it leaves rc as it was.
    BOOL DrawFrameControl(LPRECT rc, UINT kind, UINT state)
    {
        return ::DrawFrameControl(m_hDC, rc, kind, state);
    }
    BOOL FillRgn(CRgn* rgn, CBrush* brush)
    {
        return ::FillRgn(m_hDC, rgn ? rgn->m_hObject : nullptr, brush ? brush->m_hObject : nullptr);
    }
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h)
    {
        return ::FrameRgn(m_hDC, rgn ? rgn->m_hObject : nullptr, brush ? brush->m_hObject : nullptr, w, h);
    }
    BOOL InvertRgn(CRgn* rgn) { return ::InvertRgn(m_hDC, rgn ? rgn->m_hObject : nullptr); }
    BOOL PaintRgn(CRgn* rgn) { return ::PaintRgn(m_hDC, rgn ? rgn->m_hObject : nullptr); }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    // src may be null for raster operations that use no source, such as PATCOPY.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                    DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop);
    }

    // Text.
    BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, const CString& text)
    {
        return ::TextOutW(m_hDC, x, y, text, text.GetLength());
    }
    // count is in characters. When dx is given it must hold an advance for each of them; null uses
    // the font's own spacing.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCTSTR text, UINT count, const INT* dx)
    {
        return ::ExtTextOutW(m_hDC, x, y, options, rc, text, count, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& text, const INT* dx)
    {
        return ::ExtTextOutW(m_hDC, x, y, options, rc, text, static_cast<UINT>(text.GetLength()), dx);
    }
    // A count of -1 means the text is null-terminated. With DT_CALCRECT nothing is drawn and rc
    // receives the size needed, hence the non-const pointer.
    int DrawText(LPCTSTR text, int count, LPRECT rc, UINT format)
    {
        return ::DrawTextW(m_hDC, text, count, rc, format);
    }
    int DrawText(const CString& text, LPRECT rc, UINT format)
    {
        return ::DrawTextW(m_hDC, text, text.GetLength(), rc, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
    // Same call on the same handle as GetTextMetrics, so the two give equal results.
    BOOL GetOutputTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
    // Both ends are included, so widths needs last - first + 1 entries: 26 for 'A' to 'Z'.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const
    {
        return ::GetCharWidth32W(m_hDC, first, last, widths);
    }
    int GetTextFace(int count, LPWSTR face) const { return ::GetTextFaceW(m_hDC, count, face); }
    int GetTextFace(CString& face) const;

    HDC m_hDC = nullptr;
    // The inline queries, GetDeviceCaps and GetTextMetrics among them, read m_hDC and not this
    // handle.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;
};
