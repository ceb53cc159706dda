/*
 * Brings the scroll origin back into range for the view's client size, measured in document units;
 * without a view or its client rectangle the origin stays untouched.
 */
#include "objedit/ProvisionalDocServices.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/KVKivOp.h"
#include "objedit/KVCoordinateMapping.h"
#include "objedit/ProvisionalViewServices.h"
#include "platform/base/Geometry.h"

namespace {
LONG Narrow(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

void AdjustScrollOrigin(KVKivOp& op)
{
    if (!op.m_view)
        return;
    RECT client;
    if (!GetViewClientRect(op.m_view, &client))
        return;
    LONG width = client.right - client.left;
    LONG height = client.bottom - client.top;
    DeviceToDocXYSize(op, width, height);
    // An extent narrower than the view is centred by a negative origin: 1000 in a width of 1400
    // gives -200. Vertically the origin stays at 0 instead.
    const int64_t spareX = int64_t{op.m_extentWidth} - width;
    if (spareX < 0)
        op.m_originX = Narrow(spareX / 2);
    else
        op.m_originX = Narrow(std::clamp<int64_t>(op.m_originX, 0, spareX));
    const int64_t spareY = std::max<int64_t>(int64_t{op.m_extentHeight} - height, 0);
    op.m_originY = Narrow(std::clamp<int64_t>(op.m_originY, 0, spareY));
}
