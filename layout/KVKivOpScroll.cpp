// Keeping the caret's character in view: the edit context scrolls the view so that a character
// of a line is shown, placed by the caller's placement code; and the range of pages the view
// shows after a scroll.
#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LiveLines.h"
#include "docmodel/TextFlow.h"
#include "tables/CTableCell.h"

namespace {
constexpr LONG kTwentyMm = 1134;
constexpr int kMaxPagesLaidOutForJump = 500;

// Not yet placed, or marked for layout. The line-state test (NeedsLayout) also holds for every
// line with an anchored object, which is laid out like any other: a caret on the line of a
// picture was never scrolled into view.
bool IsUnplaced(const KVLine* line)
{
    return line->m_position == KVLine::kUnplaced ||
           (line->GetNodeCount() > 0 && (line->m_flags[2] & line_flag::kNeedsLayout));
}

// The origin moves so that the document point (twips) stands at the view's top-left corner.
void ScrollIntoView(KVKivOp& op, LONG x, LONG y)
{
    RECT client{};
    if (op.m_view)
        op.m_view->GetViewClientRect(&client);
    const LONG clientWidth = DeviceToDocX(op, client.right - client.left);
    // Only scroll sideways when the point lies outside the width shown.
    if (x < op.m_originX || x > op.m_originX + clientWidth)
        op.m_originX = std::max<LONG>(x - clientWidth / 3, 0);
    op.m_originY = std::max<LONG>(y, 0);
    if (op.m_view) {
        op.m_view->UpdateScrollBars(3);
        op.UpdateVisiblePages();
        op.ReflowToPage(op.m_lastVisiblePage, FALSE);
        op.m_view->Invalidate(FALSE);
    }
}
}  // namespace

int KVKivOp::ScrollToTextPos(KVLine* line, int offset, int placement, int)
{
    if (!line || !m_caret || m_caret->m_mode == caret_mode::kNone || !m_document || !m_view)
        return 0;
    if (m_view->IsRedrawDeferred()) {
        // An undo group is being replayed: the view goes to where its caret ends up, once.
        m_view->DeferScrollToCaret(placement);
        return 1;
    }
    KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder)
        return 0;
    if (IsUnplaced(line)) {
        if (holder->m_kind != frame_kind::kBodyText)
            return 0;
        // The layout may remove the line (an empty one goes): a line the caret stood on is
        // followed where the caret went, any other ends the scroll.
        const bool caretLine = m_caret->m_line == line;
        for (int guard = 0; guard < 100000 && IsUnplaced(line); ++guard) {
            const int pageNumber = GetPageIndex(GetHolderPage(holder)) + 1;
            const int count = m_document->GetPageCount();
            if (pageNumber >= count && count > kMaxPagesLaidOutForJump)
                break;
            const SHORT before = m_document->m_pendingLayoutPage;
            const KVLineRef kept = line;
            ReflowToPage(pageNumber + 1, FALSE);
            if (kept.IsGone()) {
                if (!caretLine || !m_caret->m_line)
                    return 0;
                line = m_caret->m_line;
                offset = m_caret->m_offset;
            }
            if (m_document->m_pendingLayoutPage == before && IsUnplaced(line))
                break;
            holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
            if (!holder)
                return 0;
        }
        if (IsUnplaced(line))
            return 0;
    }
    const KVFrame* shown = holder;
    if (holder->m_kind == frame_kind::kCellText && holder->m_pCell)
        if (const KVFrame* table = holder->m_pCell->GetTableFrame())
            shown = table;
    KVPage* page = GetHolderPage(shown);
    const int pageNumber = GetPageIndex(page) + 1;
    if (pageNumber <= 0)
        return 0;
    const bool vertical = holder->m_direction != 0;
    const LONG charX = m_document->GetCharX(line, offset);
    const LONG gap = m_document->GetLineGap(line, FALSE);
    const LONG lineTop = line->m_position - line->m_height;
    RECT client{};
    if (m_view)
        m_view->GetViewClientRect(&client);
    if (pageNumber < m_firstVisiblePage - 1 || pageNumber > m_lastVisiblePage + 1) {
        const POINT origin = GetPageOrigin(*this, pageNumber);
        if (!vertical) {
            const LONG x = origin.x + holder->m_rect.left + charX;
            LONG y = origin.y + holder->m_rect.top;
            switch (placement) {
            case '!':
            case '$':
            case '&':
                y += lineTop;
                break;
            case '"':
            case '#':
            case '(':
                y += line->m_position + gap - DeviceToDocY(*this, client.bottom - client.top);
                break;
            default:
                y += lineTop - kTwentyMm;
                break;
            }
            ScrollIntoView(*this, x, y);
        } else {
            ScrollIntoView(*this, origin.x + holder->m_rect.right - line->m_position,
                           origin.y + holder->m_rect.top + charX - kTwentyMm);
        }
        return 1;
    }
    // Near the visible pages: scroll only as far as the line needs.
    LONG topX = vertical ? holder->m_rect.right - holder->m_rect.left - line->m_position : charX;
    LONG topY = vertical ? charX : lineTop;
    FramePointToDevice(*this, *holder, topX, topY);
    LONG bottomX = vertical ? holder->m_rect.right - holder->m_rect.left - line->m_position - line->m_height - gap : charX;
    LONG bottomY = vertical ? charX : line->m_position + gap;
    FramePointToDevice(*this, *holder, bottomX, bottomY);
    const LONG height = client.bottom - client.top;
    const LONG width = client.right - client.left;
    const bool topInside = topX >= client.left && topX < client.right && topY >= client.top && topY < client.bottom;
    const bool bottomInside =
        bottomX >= client.left && bottomX < client.right && bottomY >= client.top && bottomY <= client.bottom;
    if (topInside && (bottomInside || bottomY - topY > height))
        return 0;
    LONG dy = 0;
    if (topY < client.top)
        dy = vertical ? topY - (client.top + height / 3) : topY - client.top;
    else if (bottomY > client.bottom)
        dy = vertical ? topY - (client.top + 2 * height / 3) : bottomY - client.bottom;
    LONG dx = 0;
    if (topX < client.left)
        dx = vertical ? topX - client.left : topX - (client.left + width / 3);
    else if (topX >= client.right)
        dx = vertical ? bottomX - client.right : topX - (client.left + 2 * width / 3);
    // The view's own scrolling: its steps, limits, bars and page offsets hold for the caret too.
    if (dx || dy)
        m_view->OnScrollBy(dx, dy, TRUE);
    return 1;
}

void KVKivOp::ScrollByArrowKey(UINT key)
{
    if (!m_view)
        return;
    // One inch a key through the view's scrolling, none towards an end the bar has reached.
    LONG dx = 0, dy = 0;
    switch (key) {
    case 37:
        dx = m_view->GetScrollPos(SB_HORZ) != 0 ? -m_dpiX : 0;
        break;
    case 39:
        dx = m_view->GetScrollPos(SB_HORZ) < m_view->GetScrollLimit(0) ? m_dpiX : 0;
        break;
    case 38:
        dy = m_view->GetScrollPos(SB_VERT) != 0 ? -m_dpiY : 0;
        break;
    case 40:
        dy = m_view->GetScrollPos(SB_VERT) < m_view->GetScrollLimit(1) ? m_dpiY : 0;
        break;
    default:
        break;
    }
    if (dx || dy)
        m_view->OnScrollBy(dx, dy, TRUE);
}

void KVKivOp::UpdateVisiblePages()
{
    const int count = m_document ? m_document->GetPageCount() : 0;
    if (count <= 0) {
        m_firstVisiblePage = m_lastVisiblePage = 1;
        return;
    }
    RECT client{};
    LONG height = 0;
    if (m_view && m_view->GetViewClientRect(&client) && m_dpiY > 0 && m_zoom > 0)
        height = static_cast<LONG>(int64_t{client.bottom - client.top} * 144000 / (int64_t{m_dpiY} * m_zoom));
    const LONG top = m_originY;
    const LONG bottom = top + height;
    KVPageArray* pages = m_document->GetPageArray();
    int first = 0, last = 0;
    for (int n = 1; n <= count; ++n) {
        const LONG y = GetPageOriginY(n);
        const LONG h = pages ? pages->GetPaperSize(n - 1).cy : 0;
        if (y + h >= top && y <= bottom) {
            if (!first)
                first = n;
            last = n;
        }
    }
    if (!first) {
        first = last = top < GetPageOriginY(1) ? 1 : count;
    }
    m_firstVisiblePage = static_cast<SHORT>(first);
    m_lastVisiblePage = static_cast<SHORT>(last);
}
