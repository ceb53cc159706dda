// The view's side of scrolling: by pixels (horizontally in 8-pixel steps), the wheel, and
// bringing a point of the client area into view.
#include "app/CKivView.h"
#include "docmodel/KVKivOp.h"
#include "editing/KVCaret.h"
#include "platform/ui/Messages.h"

LONG SnapScrollStep(LONG amount)
{
    if (amount < 0)
        return -((-amount + 7) / 8 * 8);
    if (amount == 0)
        return 0;
    if (amount < 9)
        return 8;
    return amount / 8 * 8;
}

void CKivView::OnScrollBy(LONG dx, LONG dy, BOOL doScroll)
{
    if (!m_kivOp)
        return;
    KVCaret* caret = GetCaret();
    const bool showsCaret = caret && caret->m_mode == caret_mode::kCaret;
    if (showsCaret)
        caret->Hide();
    if (m_kivOp->m_options.Get(14) == 1)
        dx = 0;
    if (doScroll && dx != 0)
        dx = SnapScrollStep(dx);
    if (dx || dy)
        ScrollViewBy(static_cast<int>(dx), static_cast<int>(dy), doScroll);
    m_kivOp->UpdateVisiblePages();
    if (doScroll) {
        Invalidate(FALSE);
        StartAnimationTimer(TRUE);
    }
    if (showsCaret)
        caret->Update();
}

void CKivView::DoMouseWheel(UINT keyFlags, SHORT delta)
{
    if (!m_kivOp)
        return;
    if (keyFlags & MK_CONTROL) {
        // The first eight steps (10 % to 200 %): one notch goes to the neighbouring step.
        int pick = -1;
        for (int i = 0; i < 8; ++i)
            if (delta > 0 ? kViewZoomSteps[i] > m_kivOp->m_zoom && pick < 0 : kViewZoomSteps[i] < m_kivOp->m_zoom)
                pick = i;
        if (pick >= 0)
            OnZoomStep(view_command::kZoomStepFirst + static_cast<UINT>(pick));
        return;
    }
    if (!(keyFlags & MK_SHIFT))
        OnScrollBy(0, -delta, TRUE);
}

void CKivView::ScrollToShowPoint(POINT point)
{
    RECT client{};
    if (!GetViewClientRect(&client))
        return;
    LONG dx = 0;
    LONG dy = 0;
    const LONG midX = (client.left + client.right) / 2;
    const LONG midY = (client.top + client.bottom) / 2;
    if (point.x < client.left || point.x >= client.right)
        dx = point.x - midX;
    if (point.y < client.top || point.y >= client.bottom)
        dy = point.y - midY;
    if (dx || dy)
        OnScrollBy(dx, dy, TRUE);
}
