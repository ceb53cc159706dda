// The view's side of scrolling: by pixels (horizontally in 8-pixel steps) within the document's
// limits, keeping the page offsets and the origin they were taken at, the wheel, and bringing a
// point of the client area into view.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/ProcessFlags.h"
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

namespace {
constexpr int kFitModeOption = 14;
constexpr LONG kCoordinateLimit = 32767;
constexpr LONG kWebPageHeightMm = 297;

LONG ToDevice(const KVKivOp& op, int axis, LONG twips)
{
    return axis == 0 ? DocToDeviceX(op, twips) : DocToDeviceY(op, twips);
}

LONG ToTwips(const KVKivOp& op, int axis, LONG pixels)
{
    const LONG size = axis == 0 ? DeviceToDocX(op, std::labs(pixels)) : DeviceToDocY(op, std::labs(pixels));
    return pixels < 0 ? -size : size;
}
}  // namespace

void CKivView::GetScrollOriginLimits(int axis, LONG* low, LONG* high) const
{
    *low = *high = 0;
    if (!m_kivOp || !m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    const LONG window = axis == 0 ? DeviceToDocX(*m_kivOp, client.right - client.left)
                                  : DeviceToDocY(*m_kivOp, client.bottom - client.top);
    const LONG spare = (axis == 0 ? m_kivOp->m_extentWidth : m_kivOp->m_extentHeight) - window;
    // A document narrower than the window stands centred at its one horizontal origin.
    if (spare < 0) {
        *low = *high = axis == 0 ? spare / 2 : 0;
        return;
    }
    *high = spare;
}

LONG CKivView::ScrollAxisBy(int axis, LONG amount)
{
    KVKivOp& op = *m_kivOp;
    LONG& origin = axis == 0 ? op.m_originX : op.m_originY;
    LONG low = 0, high = 0;
    GetScrollOriginLimits(axis, &low, &high);
    LONG target = origin + ToTwips(op, axis, amount);
    if (target < low) {
        if (m_savedOriginKept[axis]) {
            // Back before the origin the offsets were last taken at: the content comes back by
            // what was scrolled since, and nothing is left to move.
            m_pageOffset[axis] = 0;
            amount = 0;
        } else {
            amount = m_pageOffset[axis];
        }
        m_savedOriginKept[axis] = FALSE;
        m_savedOrigin[axis] = 0;
        target = low;
    } else if (target > high) {
        amount = ToDevice(op, axis, high - origin) + m_pageOffset[axis];
        target = high;
    }
    origin = target;
    SetScrollPos(axis == 0 ? SB_HORZ : SB_VERT, std::max<LONG>(target, 0), !g_documentBusy);
    m_pageOffset[axis] -= amount;
    return amount;
}

void CKivView::RebaseFarPageOffset()
{
    // The pages are painted at their offsets from the origin the offsets were taken at; a few
    // pages' height further on, the origin in force becomes that base, so that no drawing
    // coordinate grows past 16 bits.
    CKivDoc* doc = GetDocument();
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    if (!pages || !m_hWnd)
        return;
    LONG tallest = 0;
    if ((doc->m_flags & kivdoc_flags::kWebLayout) != 0) {
        tallest = MillimetresToTwips(kWebPageHeightMm);
    } else {
        for (int number : {static_cast<int>(m_kivOp->m_firstVisiblePage), static_cast<int>(m_kivOp->m_lastVisiblePage)})
            if (KVPage* page = number >= 1 && number <= pages->GetSize() ? pages->GetAt(number - 1) : nullptr; page && page->m_paper)
                tallest = std::max(tallest, page->m_paper->m_height);
        tallest += MillimetresToTwips(2);
    }
    RECT client{};
    GetClientRect(&client);
    const int64_t reach = int64_t{DocToDeviceY(*m_kivOp, 5 * tallest)} + std::labs(m_pageOffset[1]) +
                          (client.bottom - client.top);
    if (reach <= kCoordinateLimit)
        return;
    m_savedOrigin[1] = m_kivOp->m_originY;
    m_savedOriginKept[1] = TRUE;
    m_pageOffset[1] = 0;
    Invalidate(FALSE);
}

LONG CKivView::ThumbJumpTarget(LONG y) const
{
    CKivDoc* doc = GetDocument();
    if (!doc || !m_kivOp || !m_hWnd)
        return y;
    const int count = doc->GetPageCount();
    int under = 1;
    for (int n = 2; n <= count && m_kivOp->GetPageOriginY(n) <= y; ++n)
        under = n;
    if (under == m_kivOp->m_firstVisiblePage)
        return y;
    RECT client{};
    GetClientRect(&client);
    const LONG target = m_kivOp->GetPageOriginY(under) - MillimetresToTwips(1);
    if (target + DeviceToDocY(*m_kivOp, client.bottom - client.top) > m_kivOp->m_extentHeight)
        return y;
    return target;
}

void CKivView::OnScrollBy(LONG dx, LONG dy, BOOL doScroll)
{
    if (!m_kivOp)
        return;
    KVCaret* caret = GetCaret();
    const bool showsCaret = caret && caret->m_mode == caret_mode::kCaret;
    if (showsCaret)
        caret->Hide();
    if (m_kivOp->m_options.Get(kFitModeOption) == 1)
        dx = 0;
    // Either bar scrolls when it has a range or stands away from its start.
    if (doScroll && dx != 0 && (m_kivOp->m_extentWidth > 0 || m_kivOp->m_originX != 0))
        ScrollAxisBy(0, SnapScrollStep(dx));
    if (doScroll && dy != 0 && (m_kivOp->m_extentHeight > 0 || m_kivOp->m_originY != 0)) {
        ScrollAxisBy(1, dy);
        RebaseFarPageOffset();
    }
    m_kivOp->UpdateVisiblePages();
    if (doScroll) {
        // The pages now in view are laid out when they were not yet.
        m_kivOp->ReflowToPage(m_kivOp->m_lastVisiblePage, FALSE);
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
