/*
 * Moves the scroll origin kept in KVKivOp, in document twips, then brings the scroll bars and the
 * picture in line with it. GotoPage sets a raw origin, has AdjustScrollOrigin bring it into range
 * or centre it, and then lets KeepBodyInView shift it sideways; the order matters, because the
 * last step reads a negative origin as "already centred". ToggleMasterPage instead exchanges the
 * whole view position with a saved one. AutoScrollAt counts in device pixels and leaves the move
 * to the view, while ScrollIntoView writes the origin itself.
 */
#include "tables/KVPageNavigation.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/TextFlow.h"
#include "docmodel/SelectionDisplayHooks.h"
#include "drawing/ObjectEditing.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/Keyboard.h"

namespace {

constexpr int kCaretInText = 1;
constexpr int kCaretBlock = 2;
constexpr int kScrollBarHorz = 0;
constexpr int kScrollBarVert = 1;
constexpr int kBothScrollBars = 3;
constexpr int kVirtualKeyLeftButton = 0x01;
// How far beyond the edge the pen scrolls slowly.
constexpr LONG kSlowBand = 100;

// One millimetre in twips: 14400 / 254 is 56.69, which MulDiv rounds to 57.
LONG PageMarginTwips() { return MulDiv(1, 14400, 254); }

// The view's scroll limit takes the place of a target beyond it.
LONG LimitTarget(LONG target, LONG limit) { return (limit > 1 && limit < target) ? limit : target; }

// A point 40 pixels out with a step of 50 gives 50 / 10 + 1 = 6, one 150 pixels out the full 50.
// The added one keeps steps below 10 from becoming a standstill.
int StepToward(LONG beyond, int step, bool slow)
{
    return (slow && beyond < kSlowBand) ? step / 10 + 1 : step;
}

int CaretMode(const KVKivOp& op) { return op.m_caret ? op.m_caret->m_mode : caret_mode::kNone; }

// The 0 returned without a view makes LimitTarget leave the target alone, since it ignores limits
// of 1 or less.
LONG ScrollLimit(const KVKivOp& op, int bar) { return op.m_view ? op.m_view->GetScrollLimit(bar) : 0; }

void UpdateScrollBars(KVKivOp& op)
{
    if (op.m_view)
        op.m_view->UpdateScrollBars(kBothScrollBars);
}

void InvalidateWholeView(KVKivOp& op)
{
    if (op.m_view)
        op.m_view->InvalidateDocRect(nullptr, FALSE);
}

void ClearPageLayoutMarks(KVPage* page)
{
    if (page)
        page->ClearLayoutMarks();
}

// Saturates instead of wrapping when a 64-bit result is put back into a LONG.
LONG Narrow(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void GotoPage(KVKivOp& op, UINT n)
{
    CKivDoc* doc = op.m_document;
    if (!doc)
        return;
    const UINT count = static_cast<UINT>(doc->GetPageCount());
    const UINT number = n == 0 ? 1 : (n > count ? count : n);
    op.m_currentPage = static_cast<SHORT>(number);
    KVPage* page = GetDocPage(static_cast<int>(number), doc);
    if (!page)
        return;

    // Read before the selection is ended, because the branches below need the mode the caret had
    // on entry.
    const int caretMode = CaretMode(op);
    ClearSelectionOf(op);
    // Ending the selection follows the caret's page; the page gone to stays current.
    op.m_currentPage = static_cast<SHORT>(number);

    const int pageNumber = static_cast<int>(number);
    LONG targetX = melvar::geom::Sub(op.GetPageOriginX(pageNumber), PageMarginTwips());
    LONG targetY = melvar::geom::Sub(op.GetPageOriginY(pageNumber), PageMarginTwips());
    // The comparison uses the target before any limit is applied, so a view held at its scroll
    // limit takes the long path below, reflow included.
    if (targetX == op.m_originX && targetY == op.m_originY) {
        // KeepBodyInView changes only the horizontal origin, so comparing this one value tells
        // whether a redraw is needed.
        const LONG before = op.m_originX;
        KeepBodyInView(op);
        if (op.m_originX != before) {
            UpdateScrollBars(op);
            InvalidateWholeView(op);
        }
        // Already in place: a caret (or the end of a block) stays where it was, shown again; ended
        // for good, a new or opened document would take no typing until a click.
        if (KVCaret* caret = op.m_caret; caret && caret->m_line && (caretMode == kCaretInText || caretMode == kCaretBlock)) {
            caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret);
            caret->Update();
        }
        return;
    }
    // With a target of 29943 and a limit of 25000 the origin becomes 25000.
    op.m_originX = LimitTarget(targetX, ScrollLimit(op, kScrollBarHorz));
    op.m_originY = LimitTarget(targetY, ScrollLimit(op, kScrollBarVert));
    AdjustScrollOrigin(op);
    KeepBodyInView(op);
    UpdateScrollBars(op);
    doc_layout::ReflowToPage(op, op.m_lastVisiblePage, FALSE);

    // The layout run by the scroll bars and the reflow may have removed the page gone to (an
    // empty page behind a page break it composed): the caret goes to the page standing at that
    // number now, or to the last page.
    const int countNow = doc->GetPageCount();
    if (countNow < pageNumber) {
        op.m_currentPage = static_cast<SHORT>(std::max(countNow, 1));
        page = GetDocPage(std::max(countNow, 1), doc);
    } else {
        page = GetDocPage(pageNumber, doc);
    }
    // Here a block collapses too: the caret goes to offset 0 of the page's first line. A page
    // without a line leaves the caret as ClearSelectionOf left it.
    if (page && op.m_caret && (caretMode == kCaretInText || caretMode == kCaretBlock)) {
        if (KVLine* first = GetPageFirstLine(page)) {
            op.m_caret->SetPos(first, 0, caret_mode::kCaret, TRUE);
            op.m_caret->Update();
        }
    }
    InvalidateWholeView(op);
}

int ToggleMasterPage(KVKivOp& op, int flag)
{
    // The current page and the tracking anchor are reset even when the call then returns 0.
    op.m_currentPage = 0;
    TrackState().anchor = POINT{0, 0};
    CKivDoc* doc = op.m_document;
    if (!doc)
        return 0;
    const bool editingMaster = (doc->m_flags & kivdoc_flags::kEditingMaster) != 0;
    // This test must come before the exchange below: swapping twice restores the old values, so a
    // repeated call in the same mode would show the other mode's position.
    if ((flag != 0) == editingMaster)
        return 0;

    if (op.m_selection)
        op.m_selection->RemoveAll(FALSE);
    if (KVCaret* caret = op.m_caret) {
        caret->Hide();
        caret->m_mode = caret_mode::kNone;
        caret->m_secondHighlight = 0;
    }

    if (flag)
        doc->m_flags |= kivdoc_flags::kEditingMaster;
    else
        doc->m_flags &= ~kivdoc_flags::kEditingMaster;
    if (KVPageArray* masters = doc->m_masterPages.get())
        for (int i = 0; i < masters->GetSize(); ++i)
            ClearPageLayoutMarks(masters->GetAt(i));

    // If the body stands at a vertical origin of 20000 and the saved one is 0, entering shows 0
    // and stores 20000; leaving brings 20000 back. A new value that belongs to the view position
    // needs its own swap here.
    std::swap(op.m_zoom, op.m_savedZoom);
    std::swap(op.m_firstVisiblePage, op.m_savedFirstPage);
    std::swap(op.m_lastVisiblePage, op.m_savedLastPage);
    std::swap(op.m_originX, op.m_savedOriginX);
    std::swap(op.m_originY, op.m_savedOriginY);
    std::swap(op.m_extentWidth, op.m_savedExtentWidth);
    std::swap(op.m_extentHeight, op.m_savedExtentHeight);

    const int arrangement = doc->m_pagination ? doc->m_pagination->m_arrangement : 0;
    // Follows the exchange because the saved extent may be older than the present pages; positions
    // and extent are worked out from the page array again.
    op.ComputePagePositions(doc->GetPageArray(), 1, arrangement);
    op.UpdateDocExtent(doc->GetPageArray());
    if (op.m_view)
        op.m_view->KeepAnchorAfterZoom();
    return 1;
}

void AutoScrollAt(KVKivOp& op, CDC* /*dc*/, POINT point, int stepX, int stepY, BOOL slowNearEdge)
{
    if (!op.m_view)
        return;
    if (stepY == -1)
        stepY = stepX;
    RECT client;
    op.m_view->GetViewClientRect(&client);
    // GetKeyState returns a negative value while the key is held down.
    const bool penDown = slowNearEdge && GetKeyState(kVirtualKeyLeftButton) < 0;
    using melvar::geom::Neg;
    using melvar::geom::Sub;

    int dx = 0;
    // The second half of the condition asks whether the document's right edge still lies beyond
    // the window; once it is in sight, dx stays 0.
    if (point.x >= client.right && DocXToDevice(op, op.m_extentWidth) > client.right)
        dx = StepToward(Sub(point.x, client.right), stepX, penDown);
    else if (point.x <= client.left && DocXToDevice(op, 0) < client.left)
        dx = Neg(StepToward(Sub(client.left, point.x), stepX, penDown));

    int dy = 0;
    if (point.y >= client.bottom && DocYToDevice(op, op.m_extentHeight) > client.bottom)
        dy = StepToward(Sub(point.y, client.bottom), stepY, penDown);
    else if (point.y <= client.top && DocYToDevice(op, 0) < client.top)
        dy = Neg(StepToward(Sub(client.top, point.y), stepY, penDown));

    if (dx == 0 && dy == 0)
        return;
    KVTrackState& track = TrackState();
    // Shifted before the view scrolls, so whatever OnScrollBy runs already finds the moved point
    // in the tracking state.
    track.last.x = melvar::geom::Add(track.last.x, dx);
    track.last.y = melvar::geom::Add(track.last.y, dy);
    op.m_view->OnScrollBy(dx, dy, TRUE);
    if (CaretMode(op) == kCaretInText)
        op.m_view->MoveImeWindowToCaret();
}

void ScrollIntoView(KVKivOp& op, LONG x, LONG y)
{
    RECT client{};
    if (op.m_view)
        op.m_view->GetViewClientRect(&client);
    const LONG w = DeviceToDocX(op, client.right - client.left);
    const LONG h = DeviceToDocY(op, client.bottom - client.top);
    bool changed = false;
    // 64 bits: an origin near the end of the range plus the window must not wrap.
    auto place = [&changed](LONG& origin, LONG v, LONG extent, LONG size) {
        // A point at or past the extent is ignored, and one already visible moves nothing.
        if (v >= extent || (v >= origin && int64_t{v} <= int64_t{origin} + size))
            return;
        // The point becomes the window's near edge unless that would show space past the end. With
        // an extent of 10000 and a window of 4000, point 5000 gives origin 5000, but point 9000
        // gives 6000.
        const LONG target = int64_t{v} + size > extent ? static_cast<LONG>(int64_t{extent} - size) : v;
        if (target != origin) {
            origin = target;
            changed = true;
        }
    };
    // A negative origin centres a document smaller than the window: nothing to scroll there.
    if (op.m_originX >= 0)
        place(op.m_originX, x, op.m_extentWidth, w);
    if (op.m_originY >= 0)
        place(op.m_originY, y, op.m_extentHeight, h);
    if (changed) {
        UpdateScrollBars(op);
        InvalidateWholeView(op);
    }
}

void AdjustScrollOrigin(KVKivOp& op)
{
    RECT client;
    if (!op.m_view || !op.m_view->GetViewClientRect(&client))
        return;
    LONG width = client.right - client.left;
    LONG height = client.bottom - client.top;
    DeviceToDocXYSize(op, width, height);
    // An extent of 12000 in a window of 20000 leaves -8000 to spare, so the origin becomes -4000
    // and both sides get equal space.
    const int64_t spareX = int64_t{op.m_extentWidth} - width;
    if (spareX < 0)
        op.m_originX = Narrow(spareX / 2);
    else
        op.m_originX = Narrow(std::clamp<int64_t>(op.m_originX, 0, spareX));
    // The spare height is floored at 0, so a short document sits at the top instead of being
    // centred.
    const int64_t spareY = std::max<int64_t>(int64_t{op.m_extentHeight} - height, 0);
    op.m_originY = Narrow(std::clamp<int64_t>(op.m_originY, 0, spareY));
}

void KeepBodyInView(KVKivOp& op)
{
    RECT client;
    CKivDoc* doc = op.m_document;
    if (!doc || !op.m_view || !op.m_view->GetViewClientRect(&client))
        return;
    LONG width = client.right - client.left;
    LONG height = client.bottom - client.top;
    DeviceToDocXYSize(op, width, height);
    const int number = std::max<int>(1, op.m_firstVisiblePage);
    KVPage* page = GetDocPage(number, doc);
    const LONG extent = op.m_extentWidth;
    // A document that fits, or is already centred, is left alone; past this line extent - width is
    // positive.
    if (!page || !page->m_pageDef || extent <= width || op.m_originX < 0)
        return;
    const KVPageDef& def = *page->m_pageDef;
    // With a page origin of 0, a left margin of 1700, an extent of 11906 and a width of 8000, an
    // origin of 0 moves to 1700, short of the maximum of 3906.
    const LONG bodyLeft = Narrow(int64_t{op.GetPageOriginX(number)} + def.leftMargin);
    if (op.m_originX < bodyLeft)
        op.m_originX = std::min(bodyLeft, extent - width);
    constexpr int kFitModeOption = 14;
    // Overrides the step above. With both margins 1700 the body takes 8506 of 11906, so a width of
    // 9000 holds it and the origin becomes 2906 / 2 = 1453.
    if (op.m_options.Get(kFitModeOption) != 1 && int64_t{width} >= int64_t{extent} - def.leftMargin - def.rightMargin)
        op.m_originX = Narrow((int64_t{extent} - width) / 2);
}
