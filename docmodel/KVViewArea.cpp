/*
 * Tests device points and page rectangles against what the view shows. Each function starts from
 * the view's client rectangle, then shrinks, grows, shifts or converts it before comparing. They
 * read only the operation's view and keep no state, so a result holds just for the window position
 * and scroll state at the time of the call.
 */
#include "docmodel/KVViewArea.h"

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"
#include "platform/base/Geometry.h"

using melvar::geom::Add;
using melvar::geom::Sub;

BOOL PointInViewArea(const KVKivOp& op, POINT point, int dx, int dy, int* band)
{
    if (!op.m_view)
        return FALSE;
    RECT client;
    op.m_view->GetViewClientRect(&client);
    if (!band) {
        // Negative amounts shrink the rectangle. PtInRect counts the left and top edges as inside,
        // the right and bottom ones as outside.
        InflateRect(&client, -dx, -dy);
        return PtInRect(&client, point);
    }
    if (PtInRect(&client, point))
        return TRUE;
    InflateRect(&client, dx, dy);
    *band = PtInRect(&client, point) ? 1 : 2;
    return FALSE;
}

BOOL PointInFrameWindowArea(const KVKivOp& op, POINT point, int dx, int dy)
{
    if (!op.m_view)
        return FALSE;
    RECT client, view, main;
    op.m_view->GetViewClientRect(&client);
    op.m_view->GetViewWindowRect(&view);
    KVViewPort::GetMainWindowRect(&main);
    // Each client edge moves by the distance between the matching window edges, which turns screen
    // coordinates into client ones. With client.left 0, view.left 200 and main.left 50 the result
    // is -150.
    client.left = Add(client.left, Sub(main.left, view.left));
    client.top = Add(client.top, Sub(main.top, view.top));
    client.right = Add(client.right, Sub(main.right, view.right));
    client.bottom = Add(client.bottom, Sub(main.bottom, view.bottom));
    InflateRect(&client, -dx, -dy);
    return PtInRect(&client, point);
}

int RectVisibility(const KVKivOp& op, const KVPage* page, const RECT& rect)
{
    RECT visible{};
    if (op.m_view)
        op.m_view->GetViewClientRect(&visible);
    DeviceRectToPage(op, page, visible);
    // The comparisons are strict, so rectangles that merely touch count as visible. Vertical tests
    // come first: one both above and to the left reports kAbove.
    if (rect.bottom < visible.top)
        return rect_visibility::kAbove;
    if (visible.bottom < rect.top)
        return rect_visibility::kBelow;
    if (rect.right < visible.left)
        return rect_visibility::kLeft;
    if (visible.right < rect.left)
        return rect_visibility::kRight;
    return rect_visibility::kVisible;
}
