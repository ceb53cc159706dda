/*
 * Scales twips to device pixels for a repaint. Both axes share one formula, each with its own
 * resolution, and the page origin, already in pixels, is added after scaling.
 * KVKivOp::GetPaintInfo sets the values that the conversions read.
 */
#include "docmodel/KVDrawContext.h"

#include "docmodel/KVKivOp.h"
#include "platform/base/MulDiv.h"

namespace {
// 144000 is 1440 twips per inch times 100 percent: 1440 twips at zoom 100 and 300 dpi give 1440 *
// 30000 / 144000 = 300 pixels.
LONG Map(LONG v, LONG zoom, LONG dpi)
{
    return MulDiv(v, zoom * dpi, 144000);
}
}  // namespace

KVDrawContext::KVDrawContext()
{
    // The option bytes start from their defaults and are then cleared with the members after
    // the zoom: a new context reads every option as 0.
    m_options.InitDefaults();
    m_options = KVViewOptions{{0, 0, 0, 0}};
}

LONG KVDrawContext::TwipsToDeviceX(LONG v) const
{
    return Map(v, m_zoom, m_dpiX);
}

LONG KVDrawContext::TwipsToDeviceY(LONG v) const
{
    return Map(v, m_zoom, m_dpiY);
}

void KVDrawContext::TwipsToDeviceRect(RECT* rect, BOOL addOrigin) const
{
    const LONG ox = addOrigin ? m_originX : 0;
    const LONG oy = addOrigin ? m_originY : 0;
    // Mapping edges, not sizes, keeps edges shared in twips shared in pixels.
    rect->left = TwipsToDeviceX(rect->left) + ox;
    rect->right = TwipsToDeviceX(rect->right) + ox;
    rect->top = TwipsToDeviceY(rect->top) + oy;
    rect->bottom = TwipsToDeviceY(rect->bottom) + oy;
}

void KVDrawContext::TwipsToDevicePoint(POINT* point, BOOL addOrigin) const
{
    TwipsToDevicePoint(&point->x, &point->y, addOrigin);
}

void KVDrawContext::TwipsToDevicePoint(LONG* x, LONG* y, BOOL addOrigin) const
{
    *x = TwipsToDeviceX(*x) + (addOrigin ? m_originX : 0);
    *y = TwipsToDeviceY(*y) + (addOrigin ? m_originY : 0);
}

// Leaves m_deviceKind as the caller had it.
void KVKivOp::GetPaintInfo(KVDrawContext* context) const
{
    context->m_dpiX = m_dpiX;
    context->m_dpiY = m_dpiY;
    context->m_zoom = m_zoom;
    context->m_originX = 0;
    context->m_originY = 0;
    context->m_document = m_document;
    context->m_options = m_options;
    context->m_framePass = 0;
}
