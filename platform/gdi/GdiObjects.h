/*
 * Wraps drawing handles in C++ objects. The create methods defined here pass a new handle from the
 * matching global function to Attach, directly or through a sibling, and return what Attach
 * reports. The handle sits in m_hObject, which queries and region operations hand back to the
 * global functions. A bare handle goes through the typed FromHandle, which looks for an owning
 * wrapper of that class before taking a temporary one. The typed classes hold no data of their
 * own.
 */
#pragma once
// The class library's wrappers of drawing objects: CGdiObject and its pens, brushes, fonts,
// bitmaps, regions and palettes. A wrapper owns its handle and deletes it when destroyed;
// FromHandle gives the wrapper of any handle (a temporary one for handles no wrapper owns,
// kept until the handle is deleted).
#include "platform/gdi/Gdi.h"

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    // Two wrappers of one handle would both delete it when destroyed, so copying is ruled out.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The wrapper owning the handle, else a temporary one; null for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ object);
    // The wrapper of the handle as class T: the owning wrapper when it is a T, else a
    // temporary T.
    template <typename T>
    static T* FromHandleAs(HGDIOBJ object)
    {
        // FromHandle gives null for a null handle and the cast of null fails, so without this test
        // null would go on to Temporary.
        if (!object)
            return nullptr;
        // The cast is checked at run time because the handle may be attached to a wrapper of
        // another class, such as a plain CGdiObject.
        if (T* owner = dynamic_cast<T*>(FromHandle(object)))
            return owner;
        // Also reached when the owner is not a T, so a handle can have an owner and a temporary
        // wrapper at once.
        return static_cast<T*>(Temporary(object));
    }

    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    // Resets nothing; the result only tells whether a handle is attached.
    BOOL UnrealizeObject() { return m_hObject ? TRUE : FALSE; }

    // Null while nothing is attached. Other wrappers read it directly, as CreatePatternBrush does
    // with a bitmap's.
    HGDIOBJ m_hObject = nullptr;

private:
    static CGdiObject* Temporary(HGDIOBJ object);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped, so a caller that must know whether the pen was made has
    // to look at the handle.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    static CPen* FromHandle(HPEN pen) { return FromHandleAs<CPen>(pen); }
    // The leading :: is needed here and in the methods like it: the plain name would find the
    // method itself, which hides the global function.
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
};

class CBitmap : public CGdiObject {
public:
    static CBitmap* FromHandle(HBITMAP bitmap)
    {
        return FromHandleAs<CBitmap>(bitmap);
    }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, like the bitmap constructor, so that neither a number nor a bitmap pointer turns
    // into a brush unasked.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    static CBrush* FromHandle(HBRUSH brush) { return FromHandleAs<CBrush>(brush); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    BOOL CreatePatternBrush(CBitmap* bitmap)
    {
        // A null bitmap becomes a null handle, for which no brush is made. The brush copies the
        // pixels, so the bitmap may change or go afterwards.
        return Attach(::CreatePatternBrush(bitmap ? bitmap->m_hObject : nullptr));
    }
    BOOL CreateDIBPatternBrush(const void* packedDib, UINT usage)
    {
        return Attach(::CreateDIBPatternBrushPt(packedDib, usage));
    }
    // For BS_NULL the handle attached is the shared stock brush; the global DeleteObject leaves
    // stock objects in place.
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    // The system color is read once, here, so a later change of it does not reach the brush.
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(::GetSysColor(index)); }
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
};

class CFont : public CGdiObject {
public:
    static CFont* FromHandle(HFONT font) { return FromHandleAs<CFont>(font); }
    BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCWSTR face)
    {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                                    strikeOut, charSet, outPrecision, clipPrecision, quality,
                                    pitchAndFamily, face));
    }
    // pointSize is in tenths of a point, at the screen's pixels per inch.
    BOOL CreatePointFont(int pointSize, LPCWSTR face, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
};

class CRgn : public CGdiObject {
public:
    static CRgn* FromHandle(HRGN rgn) { return FromHandleAs<CRgn>(rgn); }
    // Corners may come in either order, and the right and bottom edges lie outside: (0, 0, 10, 5)
    // covers x 0 to 9 and y 0 to 4.
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rc) { return Attach(::CreateRectRgnIndirect(rc)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT rc)
    {
        // The rectangle is taken apart here, so null must be refused before its fields are read.
        return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : FALSE;
    }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
    {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode)
    {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
    {
        return Attach(::CreatePolyPolygonRgn(points, counts, polygons, fillMode));
    }
    // This wrapper must already hold a region, whose contents are replaced; no handle is made.
    // Either source may be this same region, because the result is worked out before it is stored.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr, mode);
    }
    // RGN_COPY is the one mode that accepts a null second source.
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    // The result is dropped, so a wrapper without a region stays as it is without notice.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(m_hObject, l, t, r, b); }
    void SetRectRgn(LPCRECT rc) { ::SetRectRgn(m_hObject, rc->left, rc->top, rc->right, rc->bottom); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(m_hObject, dx, dy); }
    int OffsetRgn(POINT p) { return ::OffsetRgn(m_hObject, p.x, p.y); }
    int GetRgnBox(LPRECT rc) const { return ::GetRgnBox(m_hObject, rc); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(m_hObject, p.x, p.y); }
    BOOL RectInRegion(LPCRECT rc) const { return ::RectInRegion(m_hObject, rc); }
    // A missing region equals nothing, not even another missing one.
    BOOL EqualRgn(const CRgn* other) const
    {
        return ::EqualRgn(m_hObject, other ? other->m_hObject : nullptr);
    }
};

class CPalette : public CGdiObject {
public:
    static CPalette* FromHandle(HPALETTE palette)
    {
        return FromHandleAs<CPalette>(palette);
    }
    BOOL CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    int GetEntryCount() const
    {
        // Stays 0 when GetObject copies nothing, so a wrapper without a palette reads as an empty
        // one. The type matches the WORD that GetObject gives for palettes.
        WORD n = 0;
        GetObject(sizeof(n), &n);
        return n;
    }
    // With null entries the result is the palette's total number of entries, whatever start and
    // count are.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const
    {
        return ::GetPaletteEntries(m_hObject, start, count, entries);
    }
    UINT GetNearestPaletteIndex(COLORREF color) const
    {
        return ::GetNearestPaletteIndex(m_hObject, color);
    }
};
