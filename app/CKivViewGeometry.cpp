// The view's window as object editing and the trackers ask for it: its rectangles, the scroll
// limits and scrolling by device pixels.
#include <algorithm>
#include <cstdlib>

#include "app/CKivView.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "platform/base/Geometry.h"
#include "platform/ui/CWinApp.h"
#include "tables/KVPageNavigation.h"

LONG CKivView::GetScrollLimit(int bar) const
{
    KVKivOp* op = m_kivOp.get();
    RECT client{};
    if (!op || !GetViewClientRect(&client))
        return 0;
    LONG w = client.right - client.left, h = client.bottom - client.top;
    DeviceToDocXYSize(*op, w, h);
    return std::max<LONG>(0, bar == 0 ? op->m_extentWidth - w : op->m_extentHeight - h);
}

