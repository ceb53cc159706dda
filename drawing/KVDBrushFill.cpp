// Filling areas with the brush: a solid colour or a two-colour 8 x 8 pattern.
#include "docmodel/KVDBrush.h"
#include "drawing/DashPattern.h"
#include "drawing/KeptGdiObjects.h"
#include "drawing/PolygonDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"

// preparedSequence is emptied on both sides of the painting, so no colours carry over from one
// fill to the next.
void KVDBrush::FillPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount)
{
    preparedSequence.SetSize(0, KVColorArray::kDefaultGrowBy);
    if (fillKind == kSolidOrPattern)
        FillSolidOrPattern(dc, points, counts, polygonCount);
    preparedSequence.SetSize(0, KVColorArray::kDefaultGrowBy);
}

void KVDBrush::FillPolygon(CDC* dc, const POINT* points, int count)
{
    // A single polygon is passed on as a list of one, so both entry points share the same painting
    // path.
    const INT counts[1] = {count};
    FillPolyPolygon(dc, points, counts, 1);
}

void KVDBrush::FillRect(CDC* dc, int left, int top, int right, int bottom)
{
    if (left == right || top == bottom)
        return;
    const POINT corners[4] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    FillPolygon(dc, corners, 4);
}

void KVDBrush::FillSolidOrPattern(CDC* dc, const POINT* points, const INT* counts,
                                  int polygonCount)
{
    if (fillMode == 0)
        return;
    const int saved = dc->SaveDC();
    HGDIOBJ oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    // Modes 1 and 2 need no pattern. The mask clears the top byte of the COLORREF, leaving plain
    // red, green and blue.
    if (fillMode <= 2) {
        const COLORREF solid = fillMode == 1 ? backColor : foreColor;
        CBrush brush;
        HGDIOBJ oldBrush = dc->SelectObject(SolidBrushOr(brush, solid & 0xFFFFFF));
        DrawPolyPolygon(dc, points, counts, polygonCount);
        dc->SelectObject(oldBrush);
    } else if (foreColor != kNoColor || backColor != kNoColor) {
        // The pattern number is one less than the mode, so mode 3 asks for pattern 2; printing is
        // passed along as it may call for other rows.
        const PatternRows rows = GetDashPattern(fillMode - 1, dc->IsPrinting());
        const COLORREF text = foreColor == kNoColor ? backColor : foreColor;
        const COLORREF back = backColor == kNoColor ? foreColor : backColor;
        // A monochrome pattern brush takes its two colours from the DC, so they must be set before
        // the polygons are drawn.
        const COLORREF oldText = dc->SetTextColor(text);
        const COLORREF oldBack = dc->SetBkColor(back);
        CBitmap bitmap;
        CreatePatternBitmap(&bitmap, rows.get());
        CBrush brush;
        brush.CreatePatternBrush(&bitmap);
        HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));
        DrawPolyPolygon(dc, points, counts, polygonCount);
        // The pattern brush has to leave the DC before DeleteObject, because GDI refuses to delete
        // a selected brush.
        dc->SelectObject(oldBrush);
        brush.DeleteObject();
        bitmap.DeleteObject();
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBack);
    }
    dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}
