#pragma once
// What the picture frame's animation asks of the page painting before the painter exists.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class KVDrawContext;
class KVFrame;

// provisional: KVDrawContext::TwipsToDeviceRect maps a rectangle from twips to device pixels with
// the painting context's zoom and resolution. There is no painting context yet: nothing is
// mapped and the answer is FALSE, so nothing is drawn.
inline BOOL TwipsToDeviceRect(KVDrawContext* /*context*/, RECT* /*rect*/, int /*mode*/)
{
    return FALSE;
}

// provisional: KVFrame::Draw paints a frame's decorations (border shape, text, separators).
// Until the page painter exists there is nothing to paint them with.
inline void DrawFrameDecorations(KVFrame* /*frame*/, HDC /*dc*/, KVDrawContext* /*context*/) {}
