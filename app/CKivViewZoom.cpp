// Fitting the page to the window: its width (the document's extent) or its height.
#include <algorithm>
#include <cstdlib>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "platform/base/MulDiv.h"

namespace {
bool IsWebLayout(const CKivDoc* doc) { return doc && (doc->m_flags & kivdoc_flags::kWebLayout); }
constexpr int kFitModeOption = 14;
constexpr LONG kMinFit = 10;
// Lengths here are in 1/1440 inch. A millimetre is 56.69 of them, which MulDiv rounds to 57.
LONG Millimetre() { return MulDiv(1, 14400, 254); }
}  // namespace

// Takes the width zoom as a and the height zoom as b. Zooms at most 1 apart give the smaller for
// either fit: 100 and 101 give 100. Further apart, 80 and 120 give 80 for width and 120 for
// height.
LONG ChooseFitZoom(LONG a, LONG b, BOOL heightFit)
{
    if (std::labs(a - b) <= 1)
        return heightFit ? (a < b ? a : b) : (a >= b ? b : a);
    return heightFit ? b : a;
}

LONG CKivView::GetFitExtentWidthZoom()
{
    if (!m_kivOp || !m_hWnd)
        return m_kivOp ? m_kivOp->m_zoom : 100;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiX > 0 ? m_kivOp->m_dpiX : 96;
    // With no client width or no extent there is nothing to divide by, so the current zoom stands.
    if (client.right <= client.left || m_kivOp->m_extentWidth <= 0)
        return m_kivOp->m_zoom;
    // Pixels become 1/1440 inch: 960 pixels at 96 dpi are 14400, and an extent of 11906 then gives
    // zoom 121.
    const LONG width = MulDiv(client.right - client.left, 144000, dpi * 100);
    return std::max(MulDiv(width, 100, m_kivOp->m_extentWidth), kMinFit);
}

LONG CKivView::GetFitPageHeightZoom()
{
    CKivDoc* doc = GetDocument();
    KVPage* first = doc && doc->GetPageArray() ? doc->GetPageArray()->GetAt(0) : nullptr;
    if (!first || !first->m_paper)
        return 100;
    if (!m_kivOp || !m_hWnd)
        return m_kivOp ? m_kivOp->m_zoom : 100;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiY > 0 ? m_kivOp->m_dpiY : 96;
    // Only the first page is measured, with two millimetres (114 units) added to its height.
    const LONG page = first->m_paper->m_height + 2 * Millimetre();
    if (client.bottom <= client.top || page <= 0)
        return m_kivOp->m_zoom;
    const LONG height = MulDiv(client.bottom - client.top, 144000, dpi * 100);
    return std::max(MulDiv(height, 100, page), kMinFit);
}

void CKivView::OnFitPageWidth()
{
    if (!m_kivOp)
        return;
    if (IsWebLayout(GetDocument())) {
        OnZoomStep(view_command::kWebZoomStep);
        return;
    }
    LeaveMultiPageView();
    // Both zooms are needed even for a width fit, because ChooseFitZoom compares them.
    const LONG zoom = ChooseFitZoom(GetFitExtentWidthZoom(), GetFitPageHeightZoom(), FALSE);
    m_kivOp->m_options.Set(kFitModeOption, 2);
    // The scroll bars are updated only when SetZoom reports success.
    if (SetZoom(zoom, zoom, 100, 100))
        UpdateScrollBars(3);
}

void CKivView::OnFitPageHeight()
{
    if (!m_kivOp)
        return;
    if (IsWebLayout(GetDocument())) {
        OnZoomStep(view_command::kWebZoomStep);
        return;
    }
    LeaveMultiPageView();
    const LONG zoom = ChooseFitZoom(GetFitExtentWidthZoom(), GetFitPageHeightZoom(), TRUE);
    // Option 14 records the kind of fit: 3 for height here, 2 for width above.
    m_kivOp->m_options.Set(kFitModeOption, 3);
    if (SetZoom(zoom, zoom, 100, 100))
        UpdateScrollBars(3);
}
