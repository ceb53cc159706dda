// Two rectangle painters of the autoshape base: a fill under a raster operation and a hatched
// frame of four bars.
#include "drawing/DashPattern.h"
#include "drawing/KVTemplate.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

namespace {
// The frame's patterns: a half-tone checker, a diagonal hatch and a dotted grid; rows as
// CreatePatternBitmap takes them (a 1 bit paints the background colour).
constexpr WORD kCheckerRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr WORD kHatchRows[8] = {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE};
constexpr WORD kDotRows[8] = {0x7F, 0xF7, 0x7F, 0xF7, 0x7F, 0xF7, 0x7F, 0xF7};

const WORD* FrameRows(int kind)
{
    switch (kind) {
    case 0: return kCheckerRows;
    case 1: return kHatchRows;
    default: return kDotRows;
    }
}
}  // namespace

void KVTemplate::FillRectRop(CDC* dc, const RECT& r, int rop, COLORREF color)
{
    if (!dc || !dc->m_hDC)
        return;
    const int saved = dc->SaveDC();
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    dc->SetROP2(rop);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
    dc->RestoreDC(saved);
}

void KVTemplate::DrawHatchedFrame(CDC* dc, const RECT& r, int kind)
{
    if (!dc || !dc->m_hDC)
        return;
    CBitmap bitmap;
    if (!CreatePatternBitmap(&bitmap, FrameRows(kind)))
        return;
    CBrush brush(&bitmap);
    const int saved = dc->SaveDC();
    dc->SelectObject(GetStockObject(NULL_PEN));
    dc->SelectObject(&brush);
    dc->SetROP2(R2_COPYPEN);
    const LONG l = r.left, t = r.top, rt = r.right, b = r.bottom;
    dc->Rectangle(l - 1, t - 1, rt + 3, t + 1);
    dc->Rectangle(rt, t - 1, rt + 2, b + 3);
    dc->Rectangle(l - 1, b, rt + 3, b + 2);
    dc->Rectangle(l - 1, t - 1, l + 1, b + 3);
    dc->RestoreDC(saved);
}
