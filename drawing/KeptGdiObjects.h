#pragma once
// Solid pens and brushes of the calling thread, each made once for its width and colour and kept
// until the thread ends: painting a page made and freed a pen and a brush for each object, its
// strokes and its arrowheads, and making and freeing them cost more than most figures' pixels.
#include "platform/base/Types.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

// The kept solid pen (PS_SOLID) of the width and colour; null when the thread keeps as many as it
// may, and the caller makes its own.
HPEN KeptSolidPen(int width, COLORREF colour);
// The kept solid brush of the colour; null when the thread keeps as many as it may.
HBRUSH KeptSolidBrush(COLORREF colour);

// The kept pen, or one made in own (and freed with it) when the thread keeps as many as it may.
inline HGDIOBJ SolidPenOr(CPen& own, int width, COLORREF colour)
{
    if (HPEN kept = KeptSolidPen(width, colour))
        return kept;
    own.CreatePen(PS_SOLID, width, colour);
    return own.m_hObject;
}
// The kept brush, or one made in own (and freed with it).
inline HGDIOBJ SolidBrushOr(CBrush& own, COLORREF colour)
{
    if (HBRUSH kept = KeptSolidBrush(colour))
        return kept;
    own.CreateSolidBrush(colour);
    return own.m_hObject;
}
