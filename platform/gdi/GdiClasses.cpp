// The wrapper classes: handle maps for FromHandle, and the CDC members that do more than pass
// their arguments on.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiInternal.h"

namespace {

// Wrappers that own their handle (permanent) and wrappers made for FromHandle (temporary).
struct WrapperMaps {
    // Holds plain pointers: a wrapper belongs to whoever made it, and its entry lasts from Attach
    // until Detach or until the handle is freed.
    std::unordered_map<const void*, CGdiObject*> owners;
    // The map owns these wrappers, so callers of FromHandle must not delete them; ForgetWrappers
    // destroys them.
    std::unordered_map<const void*, std::unique_ptr<CGdiObject>> temporary;
    std::unordered_map<const void*, CDC*> dcOwners;
    std::unordered_map<const void*, std::unique_ptr<CDC>> dcTemporary;
    // Recursive because CGdiObject::FromHandle calls Temporary with the lock held, and Temporary
    // locks again on the same thread.
    std::recursive_mutex mutex;
};
WrapperMaps& Maps()
{
    // Allocated once and not freed, so wrappers destroyed during program exit still find their
    // maps.
    static auto* m = new WrapperMaps;
    return *m;
}

// Reads h->kind unchecked, so h must be a live handle; Temporary tests that first. The wrapper
// gets the class matching the kind, which lets it be used as a CPen, CBrush and so on.
std::unique_ptr<CGdiObject> MakeWrapper(HGDIOBJ h)
{
    switch (h->kind) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    case OBJ_PAL: return std::make_unique<CPalette>();
    default: return std::make_unique<CGdiObject>();
    }
}

}  // namespace

// Called when a handle is freed: its temporary wrapper goes with it.
void gdi::ForgetWrappers(const void* h)
{
    // The keys are bare addresses. An entry left behind would hand an old wrapper to a later
    // object allocated at the same address, so all four maps are searched.
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    auto o = m.owners.find(h);
    if (o != m.owners.end()) {
        // The owning wrapper lives on, but empty, so its destructor does not delete the handle a
        // second time.
        o->second->m_hObject = nullptr;
        m.owners.erase(o);
    }
    auto t = m.temporary.find(h);
    if (t != m.temporary.end()) {
        // Cleared before the erase, because erasing runs ~CGdiObject, which would otherwise call
        // DeleteObject on the handle now being freed.
        t->second->m_hObject = nullptr;
        m.temporary.erase(t);
    }
    auto od = m.dcOwners.find(h);
    if (od != m.dcOwners.end()) {
        od->second->m_hDC = od->second->m_hAttribDC = nullptr;
        m.dcOwners.erase(od);
    }
    auto d = m.dcTemporary.find(h);
    if (d != m.dcTemporary.end()) {
        // As above: ~CDC calls DeleteDC for a handle still set, so it is emptied before the erase.
        d->second->m_hDC = nullptr;
        d->second->m_hAttribDC = nullptr;
        m.dcTemporary.erase(d);
    }
}

CGdiObject::~CGdiObject() { DeleteObject(); }

// An owning wrapper is preferred, so code that attached an object gets its own wrapper back. Null
// and handles no longer live give null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (!object || !gdi::IsLive(object))
        return nullptr;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    auto o = m.owners.find(object);
    if (o != m.owners.end())
        return o->second;
    return Temporary(object);
}

// Passes over the owners and reuses the temporary wrapper for the handle, or makes one. The
// pointer stays valid until ForgetWrappers runs for that handle.
CGdiObject* CGdiObject::Temporary(HGDIOBJ object)
{
    if (!object || !gdi::IsLive(object))
        return nullptr;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    auto& slot = m.temporary[object];
    if (!slot) {
        slot = MakeWrapper(object);
        slot->m_hObject = object;
    }
    return slot.get();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // Tested before DeleteObject, so a failed creation passed straight in returns FALSE and leaves
    // the present object in place.
    if (!object)
        return FALSE;
    DeleteObject();
    m_hObject = object;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    m.owners[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h) {
        auto& m = Maps();
        std::lock_guard lock(m.mutex);
        auto o = m.owners.find(h);
        // Two wrappers can hold the same handle, for instance one stock object, and the later
        // Attach replaces the entry. The earlier wrapper must not remove an entry that now names
        // the other.
        if (o != m.owners.end() && o->second == this)
            m.owners.erase(o);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs first, so this wrapper is already empty and out of the map when the handle is
    // freed.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const
{
    return ::GetObject(m_hObject, size, buffer);
}

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ h = ::GetStockObject(index);
    return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR face, CDC* dc)
{
    LOGFONTW lf;
    // Without a DC the screen's resolution is used; only this borrowed DC is released below, not
    // one passed in.
    HDC screen = dc ? dc->m_hDC : ::GetDC(nullptr);
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    if (!dc)
        ::ReleaseDC(nullptr, screen);
    // pointSize is in tenths of a point, 720 to the inch, and adding 360 rounds to nearest: 110 at
    // 96 dpi gives (10560 + 360) / 720 = 15, so lfHeight is -15. The negative sign asks for
    // character height rather than cell height. The 64-bit product cannot overflow.
    lf.lfHeight = -static_cast<LONG>((int64_t(pointSize) * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // A null face copies nothing, and a name longer than LF_FACESIZE - 1 characters is cut.
    for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return CreateFontIndirect(&lf);
}

// ---- CDC ----

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC dc)
{
    // ToDC also checks the kind, so a live pen or bitmap handle is refused here, while memory DCs
    // pass.
    if (!dc || !gdi::ToDC(dc))
        return nullptr;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    auto o = m.dcOwners.find(dc);
    if (o != m.dcOwners.end())
        return o->second;
    auto& slot = m.dcTemporary[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = dc;
    }
    return slot.get();
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    auto& m = Maps();
    std::lock_guard lock(m.mutex);
    m.dcOwners[dc] = this;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h) {
        auto& m = Maps();
        std::lock_guard lock(m.mutex);
        auto o = m.dcOwners.find(h);
        if (o != m.dcOwners.end() && o->second == this)
            m.dcOwners.erase(o);
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // A null dc asks for a memory DC compatible with the screen.
    HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!h)
        return FALSE;
    return Attach(h);
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

// Returns the wrapper of the pen selected before, so the caller can select it back later. It is
// null when the call yields no live handle. The brush, font and bitmap overloads work alike.
CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr));
}
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
// Unlike the other overloads this returns the int from SelectClipRgn, not a previous object to
// restore.
int CDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    // An unknown index leaves the DC's selection alone. The result is the base class because the
    // index decides which kind of object was replaced.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    return CPalette::FromHandle(
        ::SelectPalette(m_hDC, palette ? palette->m_hObject : nullptr, forceBackground));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

namespace {
// Adapts calls that report a point through a pointer. The setters built on it return the value
// from before the change. p starts at zero, so a call that writes nothing yields (0, 0).
template <typename Fn>
CPoint PointCall(Fn fn)
{
    POINT p{};
    fn(&p);
    return CPoint(p);
}
}  // namespace

CPoint CDC::SetBrushOrg(int x, int y) { return PointCall([&](LPPOINT p) { ::SetBrushOrgEx(m_hDC, x, y, p); }); }
CPoint CDC::GetBrushOrg() const { return PointCall([&](LPPOINT p) { ::GetBrushOrgEx(m_hDC, p); }); }
CPoint CDC::SetViewportOrg(int x, int y)
{
    return PointCall([&](LPPOINT p) { ::SetViewportOrgEx(m_hDC, x, y, p); });
}
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    return PointCall([&](LPPOINT p) { ::OffsetViewportOrgEx(m_hDC, dx, dy, p); });
}
CPoint CDC::GetViewportOrg() const { return PointCall([&](LPPOINT p) { ::GetViewportOrgEx(m_hDC, p); }); }
// ToDevice subtracts the window origin and adds the viewport origin: x 10 with window origin 4 and
// viewport origin 100 lands on device x 106.
CPoint CDC::SetWindowOrg(int x, int y)
{
    return PointCall([&](LPPOINT p) { ::SetWindowOrgEx(m_hDC, x, y, p); });
}
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    return PointCall([&](LPPOINT p) { ::OffsetWindowOrgEx(m_hDC, dx, dy, p); });
}
CPoint CDC::GetWindowOrg() const { return PointCall([&](LPPOINT p) { ::GetWindowOrgEx(m_hDC, p); }); }
CPoint CDC::MoveTo(int x, int y) { return PointCall([&](LPPOINT p) { ::MoveToEx(m_hDC, x, y, p); }); }
CPoint CDC::GetCurrentPosition() const
{
    return PointCall([&](LPPOINT p) { ::GetCurrentPositionEx(m_hDC, p); });
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF color)
{
    // The background colour paints the rectangle, as the class library does it.
    if (!rc)
        return;
    // Kept so that the DC's own background colour is back in place after the fill.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Right and bottom are exclusive: x 10 with cx 5 covers columns 10 to 14.
    RECT rc{x, y, melvar::geom::Add(x, cx), melvar::geom::Add(y, cy)};
    FillSolidRect(&rc, color);
}

void CDC::Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight)
{
    if (rc)
        Draw3dRect(rc->left, rc->top, melvar::geom::Sub(rc->right, rc->left), melvar::geom::Sub(rc->bottom, rc->top), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left edges stop one pixel short, leaving the top right and bottom left corners
    // to bottomRight. For x 10, cx 5 the top edge covers columns 10 to 13.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The width of -1 reaches back from the exclusive edge: x 10, cx 5 gives left 15 and right 14,
    // meaning column 14. The fill must therefore accept swapped edges.
    FillSolidRect(melvar::geom::Add(x, cx), y, -1, cy, bottomRight);
    FillSolidRect(x, melvar::geom::Add(y, cy), cx, -1, bottomRight);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    // Zeroed so that a measurement that writes nothing returns an empty size.
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, text, count, &s);
    return CSize(s);
}

int CDC::GetTextFace(CString& face) const
{
    // Zero-filled, so face becomes an empty string if no name is written.
    WCHAR buffer[LF_FACESIZE] = {};
    int n = ::GetTextFaceW(m_hDC, LF_FACESIZE, buffer);
    face = CString(buffer);
    return n;
}
