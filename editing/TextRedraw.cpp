#include "editing/TextRedraw.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LiveLines.h"
#include "docmodel/TextFlow.h"
#include "editing/ViewPainting.h"
#include "platform/gdi/CDC.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"

namespace {
BOOL g_redrawPending = FALSE;

constexpr BYTE kLineMarkedForRedraw = 0x02;  // line flag byte 2, bit 1

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }
bool IsFlowHolderKind(BYTE kind)
{
    return kind == frame_kind::kBodyText || kind == frame_kind::kCellText || kind == frame_kind::kNoteArea;
}
LONG PageNumberOf(const KVFrame* holder)
{
    const KVPage* page = holder ? GetHolderPage(holder) : nullptr;
    return page ? page->m_pageNumber : 0;
}

// The pages the document's views show: the edit context's visible range (1 and 1 by default).
void VisiblePageRange(const CKivDoc* doc, int* first, int* last)
{
    *first = 1;
    *last = 1;
    if (doc && doc->m_kivOp) {
        *first = doc->m_kivOp->m_firstVisiblePage;
        *last = doc->m_kivOp->m_lastVisiblePage;
    }
}

// A holder with an outline shape that grows with its text is always repainted whole.
bool ForcesWholeHolder(const KVFrame* holder)
{
    return holder->m_pOutlineShape && (holder->m_flags[1] & 0x10);
}

// The update area of one holder of a redraw, gathered line by line.
struct HolderArea {
    KVFrame* holder = nullptr;
    RECT rect{};
    bool empty = true;
    void Add(const RECT& r)
    {
        if (empty) {
            rect = r;
            empty = false;
        } else {
            UnionRect(&rect, &rect, &r);
        }
    }
};

// How far the area of a run of body text lines is grown before it is repainted: the glyphs of
// a line reach a little past its band.
constexpr LONG kLineAreaGrowth = 60;

// Every redraw repaints the whole view, but for a run of body text whose lines alone changed:
// it asks for their area alone, so that a keystroke repaints one line, not the view. When the
// run ends the holder's lines, the holder's rest below (or, in vertical text, to the left) goes
// too, where lines that moved up or away were shown. Other holders (headers and footers may
// show on every page, frames follow their text) and views that take no rectangle are repainted
// whole.
void InvalidateArea(CKivDoc* doc, const HolderArea& area, BYTE flags, bool endsHolder)
{
    KVFrame* holder = area.holder;
    KVPage* page = holder ? GetHolderPage(holder) : nullptr;
    KVViewPort* shown = doc->m_kivOp ? doc->m_kivOp->m_view : nullptr;
    if (!(flags & redraw_flag::kLinesAlone) || area.empty || !page || holder->m_kind != frame_kind::kBodyText ||
        (doc->m_flags & kivdoc_flags::kEditingMaster) || doc->m_redrawLocked || !shown) {
        doc->InvalidateView();
        return;
    }
    RECT r = area.rect;
    if (endsHolder) {
        const RECT& h = holder->m_rect;
        const RECT rest = holder->m_direction ? RECT{h.left, h.top, r.right, h.bottom} : RECT{h.left, r.top, h.right, h.bottom};
        UnionRect(&r, &r, &rest);
    }
    InflateRect(&r, kLineAreaGrowth, kLineAreaGrowth);
    if (!InvalidateViewPageRect(shown, page, r))
        doc->InvalidateView();
}

void InvalidateAndMaybePaint(CKivDoc* doc, const HolderArea& area, BYTE flags, KVViewPort* view, bool endsHolder = true)
{
    InvalidateArea(doc, area, flags, endsHolder);
    if ((flags & redraw_flag::kPaintNow) && view && !area.empty && area.holder)
        PaintViewRectNow(view, GetHolderPage(area.holder), area.rect);
}
}  // namespace

BOOL IsRedrawPending() { return g_redrawPending; }
void SetRedrawPending(BOOL pending) { g_redrawPending = pending; }

int InvertLineSegments(HDC dc, const std::vector<RECT>& segments, int brushMode)
{
    if (!dc)
        return 0;
    int inverted = 0;
    for (const RECT& r : segments) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        if (brushMode == 1) {
            // Created, used and deleted per segment: nothing outlives the call.
            HBRUSH brush = CreateSolidBrush(kBlockInvertColour);
            HGDIOBJ old = SelectObject(dc, brush);
            PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT);
            SelectObject(dc, old);
            DeleteObject(brush);
        } else {
            InvertRect(dc, &r);
        }
        ++inverted;
    }
    return inverted;
}

// ---- Invalidation and redraw of lines ----

void CKivDoc::InvalidateView()
{
    if (m_redrawLocked || !m_kivOp)
        return;
    if (m_kivOp->m_view)
        m_kivOp->m_view->InvalidateDocRect(nullptr, FALSE);
}

void CKivDoc::InvalidateFrame(KVFrame* frame)
{
    if (!frame || !frame->m_pPage)
        return;
    InvalidateView();
}

void CKivDoc::InvalidateSelectionSet(KVSelectionSet* selection)
{
    if (!selection || selection->IsEmpty())
        return;
    KVFrame* first = selection->GetHeadObject();
    if (!first || !first->m_pPage)
        return;
    InvalidateView();
}

KVLine* CKivDoc::FindRedrawEndLine(KVFrame* holder, KVLine* first, KVLine* last)
{
    if (!holder || !first)
        return nullptr;
    if (last && HolderOf(last) == holder)
        return last;
    if (IsFlowHolderKind(holder->m_kind)) {
        int a = 1, b = 1;
        VisiblePageRange(this, &a, &b);
        const KVPageArray* pages = GetPageArray();
        if (b < 1 || !pages || b > pages->GetSize())
            return nullptr;
        if (PageNumberOf(holder) > b)
            return first;
        KVLine* end = first;
        for (KVLine* next = GetNextLineInFlow(end); next && IsPlaced(next); next = GetNextLineInFlow(next)) {
            KVFrame* h = HolderOf(next);
            if (h != HolderOf(end) && PageNumberOf(h) > b)
                break;
            end = next;
        }
        return end;
    }
    holder->PrepareContent();
    KVLine* end = first;
    KVLineList* lines = holder->GetLineList();
    for (KVLine* next = lines ? lines->GetNext(first) : nullptr; next && IsPlaced(next); next = lines->GetNext(next))
        end = next;
    return end;
}

namespace {
// The walk shared by RedrawLines and InvalidateLines. Returns false when a line's update
// rectangle could not be worked out.
struct RedrawWalk {
    CKivDoc* doc;
    BYTE flags;
    KVViewPort* view;
    bool stopOnKey;
    int linesWalked = 0;
    bool cutShort = false;
    KVLine* endReached = nullptr;

    bool Run(KVLine* first, KVLine* end)
    {
        KVFrame* holder = HolderOf(first);
        HolderArea area;
        area.holder = holder;
        if (((flags & redraw_flag::kWholeHolder) || ForcesWholeHolder(holder)) && holder->m_kind != frame_kind::kBodyText &&
            (holder->m_pOutlineShape || (holder->m_flags[0] & 0x0C))) {
            RECT strip = holder->m_rect;
            if (holder->m_direction)
                strip.left = strip.right - 1;
            else
                strip.bottom = strip.top + 1;
            area.Add(strip);
            RECT lineRect;
            if (doc->GetLineUpdateRect(holder, first, &lineRect))
                area.Add(lineRect);
            if (!PaintKeeps(first, area))
                return false;
            area = HolderArea{};
            area.holder = HolderOf(first);
        }
        for (KVLine* line = first; line; line = GetNextLineInFlow(line)) {
            KVFrame* h = HolderOf(line);
            if (h != area.holder) {
                if (!PaintKeeps(line, area))
                    return false;
                area = HolderArea{};
                area.holder = h = HolderOf(line);
            }
            RECT r;
            if (!doc->GetLineUpdateRect(h, line, &r)) {
                g_redrawPending = TRUE;
                return false;
            }
            area.Add(r);
            ++linesWalked;
            endReached = line;
            if (line == end)
                break;
            if (stopOnKey && IsKeyInputPending()) {
                cutShort = true;
                g_redrawPending = TRUE;
                break;
            }
        }
        // A split table's cell: the area reaches over to the following part's holder.
        KVFrame* last = area.holder;
        if (last && last->m_kind == frame_kind::kCellText && last->m_pCell) {
            if (CTableCell* next = GetNextCellPiece(doc, last->m_pCell); next && next->m_pFrame) {
                RECT common;
                if (IntersectRect(&common, &area.rect, &next->m_pFrame->m_rect))
                    area.rect.left = next->m_pFrame->m_rect.left;
            }
        }
        InvalidateAndMaybePaint(doc, area, flags, view, EndsHolder(endReached));
        return true;
    }

    // Shows the area, at once where asked; painting at once lays out what waits for layout, which
    // can remove lines, the walk's own among them: the walk goes on only from a line still there,
    // else what it has not shown yet waits for the next redraw.
    bool PaintKeeps(KVLine* line, const HolderArea& shown)
    {
        const KVLineRef kept = line;
        InvalidateAndMaybePaint(doc, shown, flags, view);
        if (kept.Get())
            return true;
        cutShort = true;
        g_redrawPending = TRUE;
        return false;
    }

    // Whether the walk reached the last line of its holder's lines: below it the holder shows
    // nothing but what lines shown there before left.
    bool EndsHolder(KVLine* line) const
    {
        if (cutShort || !line || !line->m_pOwner)
            return false;
        return line->m_pOwner->GetNext(line) == nullptr;
    }
};
}  // namespace

void CKivDoc::InvalidateLines(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view)
{
    if (m_redrawLocked || !IsPlaced(first))
        return;
    KVLine* end = FindRedrawEndLine(HolderOf(first), first, last);
    if (!end)
        return;
    RedrawWalk walk{this, static_cast<BYTE>(flags & ~(redraw_flag::kPaintNow | redraw_flag::kStopOnKey)), view, false};
    walk.Run(first, end);
}

void CKivDoc::RedrawLines(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view)
{
    if (m_redrawLocked || !IsPlaced(first) || !HolderOf(first))
        return;
    if (!view)
        flags &= static_cast<BYTE>(~redraw_flag::kPaintNow);
    const BOOL pendingBefore = g_redrawPending;
    KVLine* end = IsPlaced(last) && HolderOf(last) == HolderOf(first) ? last : FindRedrawEndLine(HolderOf(first), first, last);
    if (!end)
        return;
    RedrawWalk walk{this, flags, view, (flags & redraw_flag::kStopOnKey) != 0};
    // The walk's last paint, at once, can lay out and remove the end line.
    const KVLineRef endKept = end;
    if (!walk.Run(first, end) || walk.cutShort)
        return;
    if (!endKept.Get()) {
        g_redrawPending = TRUE;
        return;
    }
    if (pendingBefore && walk.linesWalked > 1 && walk.endReached == end) {
        // The lines marked while an earlier redraw was cut short are shown now too.
        KVLine* from = GetNextLineInFlow(end);
        KVLine* to = nullptr;
        for (KVLine* l = from; l && (l->m_flags[2] & kLineMarkedForRedraw); l = GetNextLineInFlow(l))
            to = l;
        g_redrawPending = FALSE;
        if (to)
            InvalidateLines(from, to, 0, view);
    }
}

void CKivDoc::RelayoutAndRedraw(KVLine* first, KVLine* last, BYTE flags, KVViewPort* view)
{
    if (m_redrawLocked || !IsPlaced(first))
        return;
    const LONG oldTop = first->m_position - first->m_height;
    KVLine* from = first;
    while (from && from->GetNodeCount() == 0)
        from = GetNextLineInFlow(from);
    if (!from)
        from = first;
    if (flags & redraw_flag::kWholeHolder) {
        KVLineList* lines = first->m_pOwner;
        InvalidateLines(first, last ? last : (lines ? lines->GetTail() : nullptr), 0, view);
    }
    if (first->m_extra != 0) {
        // Lines that the first line's extent reaches into are laid out again too.
        KVLineList* lines = first->m_pOwner;
        for (KVLine* l = lines ? lines->GetNext(first) : nullptr; l; l = lines->GetNext(l))
            if (l->m_position - l->m_height < first->m_position - first->m_height + first->m_extra) {
                l->MarkForLayout();
                flags |= redraw_flag::kWholeHolder;
            }
    }
    KVLine* end = first == last || !last ? ReflowParagraphsFrom(first) : ReflowFrom(first, last, TRUE);
    if (!IsPlaced(from))
        return;
    if (from->m_position - from->m_height < oldTop)
        flags |= redraw_flag::kWholeHolder;
    // Lines passed over above the first one laid out (emptied ones) changed too: their area is
    // not the run's.
    if (from != first || from->m_position - from->m_height > oldTop)
        flags &= static_cast<BYTE>(~redraw_flag::kLinesAlone);
    RedrawLines(from, end, flags, view);
}

// ---- Inversion of a text block ----

namespace {
// The character offsets of the caret's column block on a line: the nodes whose left edge lies
// between the block's two x positions (relative to the holder).
void ColumnBlockSpan(const KVCaret& caret, const KVLine* line, int* from, int* to)
{
    const LONG x1 = std::min(caret.m_columnX1, caret.m_columnX2);
    const LONG x2 = std::max(caret.m_columnX1, caret.m_columnX2);
    const int n = line->GetNodeCount();
    *from = n;
    *to = n;
    if (line->m_xPositions.size() < static_cast<size_t>(n) + 1)
        return;
    for (int i = 0; i <= n; ++i)
        if (line->m_xPositions[static_cast<size_t>(i)] >= x1) {
            *from = i;
            break;
        }
    *to = *from;
    while (*to < n && line->m_xPositions[static_cast<size_t>(*to)] < x2)
        ++*to;
}

bool PageVisible(const KVKivOp& op, const KVPage* page)
{
    return page && page->m_pageNumber >= op.m_firstVisiblePage && page->m_pageNumber <= op.m_lastVisiblePage;
}

void InvertPiece(KVKivOp& op, CDC* dc, KVLine* line, int from, int to, int brushMode)
{
    KVFrame* holder = HolderOf(line);
    if (!holder || !op.m_document)
        return;
    RECT r;
    if (op.m_document->GetCharRangeRect(holder, line, from, to, &r))
        op.InvertLineSegments(dc, GetHolderPage(holder), holder, line, r, brushMode);
}
}  // namespace

void KVKivOp::InvertLineSegments(CDC* dc, KVPage* page, KVFrame* holder, KVLine* line, const RECT& rect, int brushMode)
{
    if (!dc || !holder || !line || !m_document || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    if (!PageVisible(*this, page))
        return;
    RECT band;
    if (!m_document->GetLineBand(holder, line, &band))
        return;
    const bool vertical = holder->m_direction != 0;
    if (vertical) {
        band.top = rect.top;
        band.bottom = rect.bottom;
    } else {
        band.left = rect.left;
        band.right = rect.right;
        band.bottom = std::min(band.bottom, holder->m_rect.bottom);
    }
    const KVRunAroundArray* wrap = holder->m_kind == frame_kind::kBodyText ? page->m_runAround : nullptr;
    int n = GetLineSegments(wrap, holder, line, band);
    if (n <= 0) {
        SetLineSegmentBand(vertical ? band.top : band.left, vertical ? band.bottom : band.right);
        n = 1;
    }
    std::vector<RECT> pieces;
    const KVLineSegment* table = GetLineSegmentTable();
    for (int i = 0; i < std::min(n, kLineSegmentCount); ++i) {
        const LONG a = std::max(table[i].start, vertical ? band.top : band.left);
        const LONG b = std::min(table[i].end, vertical ? band.bottom : band.right);
        if (b <= a)
            continue;
        RECT piece = vertical ? RECT{band.left, a, band.right, b} : RECT{a, band.top, b, band.bottom};
        PageRectToDevice(*this, page, piece);
        pieces.push_back(piece);
    }
    ::InvertLineSegments(dc->GetSafeHdc(), pieces, brushMode);
}

void KVKivOp::InvertColumnBlock(CDC* dc, KVLine* first, KVLine* last)
{
    if (!dc || !IsPlaced(first) || !m_caret)
        return;
    for (KVLine* line = first; line; line = GetNextLineInFlow(line)) {
        if (PageVisible(*this, line->GetPage())) {
            int from = 0, to = 0;
            ColumnBlockSpan(*m_caret, line, &from, &to);
            if (to > from)
                InvertPiece(*this, dc, line, from, to, 0);
        }
        if (line == last)
            break;
    }
}

void KVKivOp::InvertRangeBetween(CDC* dc, KVLine* a, KVLine* b, int offsetA, int offsetB, int brushMode)
{
    if (!dc || !a || !b || (a == b && offsetA == offsetB) || !IsPlaced(a))
        return;
    if (m_caret && m_caret->m_columnBlock) {
        InvertColumnBlock(dc, a, b);
        return;
    }
    if (a == b) {
        InvertPiece(*this, dc, a, offsetA, offsetB, brushMode);
        return;
    }
    InvertPiece(*this, dc, a, offsetA, -1, brushMode);
    for (KVLine* line = GetNextLineInFlow(a); line && line != b; line = GetNextLineInFlow(line)) {
        const KVPage* page = line->GetPage();
        if (page && page->m_pageNumber < m_firstVisiblePage)
            continue;
        if (page && page->m_pageNumber > m_lastVisiblePage)
            return;
        InvertPiece(*this, dc, line, -1, -1, brushMode);
    }
    InvertPiece(*this, dc, b, 0, offsetB, brushMode);
}

int KVKivOp::InvertTextRange(CDC* dc, KVLine* a, KVLine* b)
{
    if (!a || !b)
        return 0;
    OrderLines(a, b);
    InvertColumnBlock(dc, a, b);
    return 1;
}

namespace {
// Whether b follows a (or is a) in a's text flow.
bool FollowsInFlow(const KVLine* a, const KVLine* b)
{
    for (const KVLine* l = a; l; l = GetNextLineInFlow(l))
        if (l == b)
            return true;
    return false;
}
}  // namespace

int KVKivOp::UpdateBlockHighlight(CDC* dc, KVLine* a, KVLine* b, int offsetA, int offsetB)
{
    if (!a || !b)
        return 0;
    if (m_caret && m_caret->m_columnBlock) {
        InvertTextRange(dc, m_caret->m_anchorLine ? m_caret->m_anchorLine : a, m_caret->m_line ? m_caret->m_line : b);
        return 1;
    }
    if (a == b && offsetA == offsetB)
        return 1;
    if (a == b) {
        if (offsetB < offsetA)
            std::swap(offsetA, offsetB);
    } else if (!FollowsInFlow(a, b)) {
        // Positions in different text flows are not drawn.
        if (!FollowsInFlow(b, a))
            return 1;
        std::swap(a, b);
        std::swap(offsetA, offsetB);
    }
    InvertRangeBetween(dc, a, b, offsetA, offsetB, 0);
    return 1;
}
