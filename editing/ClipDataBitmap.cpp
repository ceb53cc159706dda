// Copied objects as a picture for other programs: drawn on white into a bitmap exactly as large
// as their painted bounds at 96 dots per inch, and that bitmap as a packed DIB.
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVViewOptions.h"
#include "imaging/pixels/DeviceBitmapServices.h"
#include "layout/PagePainting.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace {
constexpr LONG kClipboardDpi = 96;
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t{32} * 1024 * 1024;

// The screen's device context for the life of the object.
class ScreenDC {
public:
    ScreenDC() : m_dc(GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (m_dc)
            ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};
}  // namespace

HBITMAP KVClipData::RenderBitmap(CKivDoc* source)
{
    if (!source || !m_objects || m_objects->IsEmpty())
        return nullptr;
    RECT bounds;
    m_objects->GetBounds(&bounds, 2);
    KVDrawContext context;
    context.m_dpiX = context.m_dpiY = kClipboardDpi;
    context.m_zoom = 100;
    context.m_document = source;
    // Pictures shown, no guides or marks: the objects as they print.
    context.m_options.InitForBitmap();
    RECT device = bounds;
    context.TwipsToDeviceRect(&device, FALSE);
    const int64_t wide = int64_t{device.right} - device.left, high = int64_t{device.bottom} - device.top + 1;
    // Objects of a damaged document may reach far beyond any paper: no picture rather than a
    // bitmap that cannot be had.
    if (wide <= 0 || high <= 0 || wide > kMaxSide || high > kMaxSide || wide * high > kMaxPixels)
        return nullptr;
    device.top -= 1;
    const int width = static_cast<int>(wide), height = static_cast<int>(high);
    context.m_originX = -device.left;
    context.m_originY = -device.top;

    ScreenDC screen;
    HDC memory = CreateCompatibleDC(screen.Get());
    if (!memory)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), width, height);
    if (!bitmap) {
        DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        CDC dc;
        dc.Attach(memory);
        const BYTE rendering = source->m_renderingForExport;
        source->m_renderingForExport = 1;
        DrawFrameList(m_objects, &dc, &context, -1);
        source->m_renderingForExport = rendering;
        dc.Detach();
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    return bitmap;
}

HLOCAL KVClipData::RenderDib(CKivDoc* source)
{
    HBITMAP bitmap = RenderBitmap(source);
    if (!bitmap)
        return nullptr;
    int depth = 24;
    {
        ScreenDC screen;
        if (screen.Get())
            depth = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    }
    PackedDib dib = DibFromBitmap(bitmap, depth, FALSE, kClipboardDpi);
    DeleteObject(bitmap);
    return static_cast<HLOCAL>(dib);
}
