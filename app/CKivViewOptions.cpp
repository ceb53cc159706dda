// The user zoom and its dialog, several pages per row, the grid settings and the view-option
// switches of the view.
#include <algorithm>
#include <cmath>

#include "app/CKivView.h"
#include "dialogs/ViewOptionDialogs.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVVectorArray.h"
#include "platform/base/MulDiv.h"

namespace {
// Set by OnMultiPageView and cleared by LeaveMultiPageView; while it is nonzero the pages stand in
// rows of kPagesPerRowOption.
constexpr int kMultiPageOption = 12;
constexpr int kPagesPerRowOption = 13;
constexpr int kFitModeOption = 14;
// Also the last entry of kViewOptionOfCommand, so command 4725 switches the same option that the
// grid dialog sets.
constexpr int kGridShowOption = 9;
constexpr int kGridSnapOption = 10;
constexpr int kGridSpacingOption = 11;
constexpr int kGridShapeOption = 21;
constexpr UINT kFirstViewOption = 4716;
constexpr UINT kUserZoomLabel = 21710;
// The option each of commands 4716-4725 switches.
constexpr int kViewOptionOfCommand[] = {1, 4, 18, 5, 16, 20, 7, 8, 6, 9};
// Twips in one millimetre: 1440 to the inch over 25.4, both scaled by ten to stay in integers,
// about 56.7 before MulDiv makes it whole.
LONG Millimetre() { return MulDiv(1, 14400, 254); }
}  // namespace

// The percentage at which perRow pages fill the client width. The gaps are 3 mm at each edge and 6
// mm between pages, which adds up to 6 mm per page. perRow must be positive, or the divisor is
// zero.
LONG ComputeFitPagesPerRowZoom(LONG clientTwips, int perRow, LONG pageWidth)
{
    // Adding 0.5 before the cast rounds to nearest: 14400 twips for two pages 11906 wide gives
    // about 58.8, so 59. The lower bound of 2 keeps a tiny window from yielding zoom 0.
    const double zoom = clientTwips / static_cast<double>(perRow * 6 * Millimetre() + perRow * pageWidth) * 100.0 + 0.5;
    return std::max<LONG>(static_cast<LONG>(zoom), 2);
}

// Puts the pages back into their ordinary positions. Origins are computed before the extent, the
// same order FitPagesPerRow follows.
void CKivView::LeaveMultiPageView()
{
    if (!m_kivOp || !m_kivOp->m_options.Get(kMultiPageOption))
        return;
    m_kivOp->m_options.Set(kMultiPageOption, 0);
    if (CKivDoc* doc = GetDocument()) {
        m_kivOp->ComputePagePositions(doc->GetPageArray(), 1, 0);
        m_kivOp->UpdateDocExtent(doc->GetPageArray());
    }
}

// Applies the zoom stored in the application environment, which OnZoomDialog writes before calling
// here. Multi-page view and fit mode are both switched off, since each would impose a zoom of its
// own.
void CKivView::OnUserZoom()
{
    const KVAppEnv* env = GetAppEnv();
    if (!m_kivOp || !env || m_kivOp->m_zoom == static_cast<SHORT>(env->normalZoom))
        return;
    const LONG zoom = env->normalZoom;
    m_kivOp->m_zoom = static_cast<SHORT>(zoom);
    LeaveMultiPageView();
    m_kivOp->m_options.Set(kFitModeOption, 0);
    // Both axes get the same zoom at scale 100/100, the state OnUpdateZoomStep needs before it
    // ticks a step.
    if (SetZoom(zoom, zoom, 100, 100))
        UpdateScrollBars(3);
}

// Lays the pages out in rows of perRow and picks the zoom that fits one row. It writes the zoom
// fields directly instead of going through SetZoom, so the caller restores the anchor afterwards
// with KeepAnchorAfterZoom.
void CKivView::FitPagesPerRow(int perRow)
{
    CKivDoc* doc = GetDocument();
    KVPageArray* pages = doc ? doc->GetPageArray() : nullptr;
    KVPage* first = pages ? pages->GetAt(0) : nullptr;
    if (!m_kivOp || !first || !first->m_paper || perRow < 1 || !m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    const int dpi = m_kivOp->m_dpiX > 0 ? m_kivOp->m_dpiX : 96;
    // Pixels to twips at the screen resolution: 960 pixels at 96 dpi are 14400 twips.
    const LONG width = MulDiv(client.right - client.left, 144000, dpi * 100);
    // The first page's width stands for all of them; a row holding wider pages can run past the
    // window.
    const LONG zoom = ComputeFitPagesPerRowZoom(width, perRow, first->m_paper->m_width);
    m_kivOp->m_zoom = static_cast<SHORT>(zoom);
    m_zoom[0] = m_zoom[1] = zoom;
    const LONG g = Millimetre();
    LONG x = 3 * g;
    LONG y = 3 * g;
    LONG rowHeight = 0;
    m_kivOp->m_pageOrigins->SetCount(pages->GetSize());
    for (int i = 0; i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        const LONG w = page && page->m_paper ? page->m_paper->m_width : 0;
        const LONG h = page && page->m_paper ? page->m_paper->m_height : 0;
        // Origins are indexed by page number, which starts at 1, while the page array starts at 0.
        m_kivOp->m_pageOrigins->SetAt(i + 1, POINT{x, y});
        // A missing page or paper counts as height 0, so the tallest real page decides how far
        // down the next row starts.
        rowHeight = std::max(rowHeight, h);
        // With perRow 3 the row ends after i = 2, 5 and 8; the next page returns to the left
        // margin.
        if ((i + 1) % perRow == 0) {
            x = 3 * g;
            y += rowHeight + 6 * g;
            rowHeight = 0;
        } else {
            x += w + 6 * g;
        }
    }
    m_kivOp->UpdateDocExtent(pages);
}

void CKivView::OnViewOption(UINT id)
{
    CKivDoc* doc = GetDocument();
    // The table has ten entries, so this range test is what keeps the index below valid.
    if (!m_kivOp || !doc || !doc->GetCaret() || id < kFirstViewOption || id >= kFirstViewOption + 10)
        return;
    const int option = kViewOptionOfCommand[id - kFirstViewOption];
    const bool on = m_kivOp->m_options.Get(option) != 0;
    // Option 1 is switched without repainting or marking the document as modified, unlike the
    // others.
    if (option == 1) {
        m_kivOp->m_options.Set(option, on ? 0 : 1);
        return;
    }
    if (option == 7 || option == 8) {
        KVCaret* caret = doc->GetCaret();
        const BYTE areaKind = option == 7 ? frame_kind::kHeader : frame_kind::kFooter;
        // The option is still on here and about to go off. A caret or block inside that header or
        // footer is hidden first, so that it is not left in an area no longer shown.
        if (on && caret->m_frame && caret->m_frame->m_kind == areaKind)
            m_kivOp->HideCaretAndBlock();
        m_kivOp->m_options.Set(option, on ? 0 : 1);
        Invalidate(FALSE);
        doc->SetModifiedFlag(TRUE);
        return;
    }
    m_kivOp->m_options.Set(option, on ? 0 : 1);
    Invalidate(FALSE);
    doc->SetModifiedFlag(TRUE);
}

void CKivView::OnUpdateZoomStep(CCmdUI* ui)
{
    ui->Enable(TRUE);
    const UINT id = ui->m_nID;
    if (id < view_command::kZoomStepFirst || id > view_command::kZoomStepLast)
        return;
    const LONG step = kViewZoomSteps[id - view_command::kZoomStepFirst];
    // Both axes must match the step at scale 100; a zoom between steps leaves every item unticked.
    ui->SetCheck(m_scale[0] == 100 && m_scale[1] == 100 && m_zoom[0] == step && m_zoom[1] == step ? 1 : 0);
}

void CKivView::OnUpdateUserZoom(CCmdUI* ui)
{
    const KVAppEnv* env = GetAppEnv();
    CString label;
    label.LoadString(kUserZoomLabel);
    CString text;
    // The doubled percent sign prints one, so a zoom of 125 appears as the label followed by
    // (125%). Without an environment 100 is shown.
    text.Format(u"%s(%d%%)", static_cast<LPCTSTR>(label), env ? static_cast<int>(env->normalZoom) : 100);
    ui->SetText(text);
}

void CKivView::OnUpdateViewOption(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    const UINT id = ui->m_nID;
    if (!doc || (doc->m_flags & kivdoc_flags::kReadOnly)) {
        ui->Enable(FALSE);
        return;
    }
    ui->Enable(TRUE);
    if (m_kivOp && id >= kFirstViewOption && id < kFirstViewOption + 10)
        ui->SetCheck(m_kivOp->m_options.Get(kViewOptionOfCommand[id - kFirstViewOption]) != 0 ? 1 : 0);
}

void CKivView::OnZoomDialog()
{
    KVAppEnv* env = GetAppEnv();
    if (!env)
        return;
    // The dialog works on this copy, so cancelling leaves the stored zoom as it was.
    int zoom = env->normalZoom;
    if (!RunZoomDialog(this, &zoom))
        return;
    env->normalZoom = static_cast<WORD>(zoom);
    OnUserZoom();
}

void CKivView::OnMultiPageView()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc || (doc->m_flags & kivdoc_flags::kWebLayout))
        return;
    // A stored value of 0 or 1 is raised to 2, the smallest number of pages offered as a row.
    int perRow = std::max<int>(2, m_kivOp->m_options.Get(kPagesPerRowOption));
    if (!RunMultiPageViewDialog(this, &perRow))
        return;
    m_kivOp->m_options.Set(kMultiPageOption, 1);
    m_kivOp->m_options.Set(kPagesPerRowOption, perRow);
    m_kivOp->m_options.Set(kFitModeOption, 0);
    FitPagesPerRow(static_cast<BYTE>(perRow));
    // Has to follow FitPagesPerRow, which changes both the zoom and the page origins.
    KeepAnchorAfterZoom();
}

void CKivView::OnGridSettings()
{
    CKivDoc* doc = GetDocument();
    if (!m_kivOp || !doc)
        return;
    // The dialog edits this copy; the options are written back together after OK, and cancelling
    // changes none of them.
    GridViewOptions grid;
    grid.show = m_kivOp->m_options.Get(kGridShowOption) != 0;
    grid.snap = m_kivOp->m_options.Get(kGridSnapOption) != 0;
    grid.spacingMillimetres = m_kivOp->m_options.Get(kGridSpacingOption);
    grid.shape = static_cast<BYTE>(m_kivOp->m_options.Get(kGridShapeOption));
    if (!RunGridDialog(this, &grid))
        return;
    m_kivOp->m_options.Set(kGridShowOption, grid.show ? 1 : 0);
    m_kivOp->m_options.Set(kGridSnapOption, grid.snap ? 1 : 0);
    m_kivOp->m_options.Set(kGridSpacingOption, grid.spacingMillimetres);
    m_kivOp->m_options.Set(kGridShapeOption, grid.shape);
    Invalidate(FALSE);
    doc->SetModifiedFlag(TRUE);
}
