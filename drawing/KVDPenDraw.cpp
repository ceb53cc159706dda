// The pen's GDI objects around each stroke: what BeginDraw selects and EndDraw puts back.
#include "docmodel/KVDPen.h"
#include "drawing/DashPattern.h"
#include "drawing/KeptGdiObjects.h"
#include "platform/gdi/CDC.h"

// Each case saves just what it replaces, in a single set of fields, so a second BeginDraw on the
// same pen before EndDraw would overwrite the handles due to be put back.
void KVDPen::BeginDraw(CDC* dc)
{
    if (!dc)
        return;
    const BOOL printing = dc->IsPrinting();
    // Pattern 2 draws solid lines in foreColor; any other pattern that GetDrawCase treats as solid
    // draws them in backColor.
    const COLORREF solid = pattern == 2 ? foreColor : backColor;
    switch (GetDrawCase()) {
    case DrawCase::ThinSolid:
        gdiPen.DeleteObject();
        savedPen = dc->SelectObject(SolidPenOr(gdiPen, GetEffectiveWidth(FALSE), solid));
        savedTextColor = dc->SetTextColor(solid);
        break;
    case DrawCase::ThickSolid: {
        gdiBrush.DeleteObject();
        const HGDIOBJ brush = SolidBrushOr(gdiBrush, solid);
        if (printing) {
            savedPen = dc->SelectObject(GetStockObject(NULL_PEN));
        } else {
            // A one-pixel rim in the line colour around the polygons and discs of the stroke.
            gdiPen.DeleteObject();
            savedPen = dc->SelectObject(SolidPenOr(gdiPen, 1, solid));
        }
        savedTextColor = dc->SetTextColor(foreColor);
        savedBrush = dc->SelectObject(brush);
        break;
    }
    case DrawCase::Pattern:
        // The argument is one below the pattern, so pattern 3 asks for 2. The text colour set
        // below paints the 0 bits of the monochrome brush, the background colour its 1 bits.
        patternBits = GetDashPattern(static_cast<int8_t>(pattern) - 1, printing);
        gdiBitmap.DeleteObject();
        gdiBrush.DeleteObject();
        CreatePatternBitmap(&gdiBitmap, patternBits.get());
        gdiBrush.CreatePatternBrush(&gdiBitmap);
        savedPen = dc->SelectObject(GetStockObject(NULL_PEN));
        savedTextColor = dc->SetTextColor(foreColor);
        savedBackColor = dc->SetBkColor(backColor);
        savedBrush = dc->SelectObject(static_cast<HGDIOBJ>(gdiBrush.m_hObject));
        break;
    }
}

// GetDrawCase is asked again here, so nothing it depends on may change after BeginDraw, or the
// wrong objects would be put back. The saved objects are selected before the pen's own are
// deleted, because GDI does not delete a pen or brush still selected in a context.
void KVDPen::EndDraw(CDC* dc)
{
    if (!dc)
        return;
    auto restore = [dc](HGDIOBJ saved) {
        if (saved)
            dc->SelectObject(saved);
    };
    switch (GetDrawCase()) {
    case DrawCase::ThinSolid:
        restore(savedPen);
        gdiPen.DeleteObject();
        dc->SetTextColor(savedTextColor);
        break;
    case DrawCase::ThickSolid:
        restore(savedPen);
        gdiPen.DeleteObject();  // nothing was made when printing
        restore(savedBrush);
        gdiBrush.DeleteObject();
        dc->SetTextColor(savedTextColor);
        break;
    case DrawCase::Pattern:
        dc->SetTextColor(savedTextColor);
        dc->SetBkColor(savedBackColor);
        restore(savedPen);
        patternBits.reset();
        restore(savedBrush);
        gdiBitmap.DeleteObject();
        gdiBrush.DeleteObject();
        break;
    }
    // Cleared so that a later restore cannot select a stale handle.
    savedPen = nullptr;
    savedBrush = nullptr;
}
