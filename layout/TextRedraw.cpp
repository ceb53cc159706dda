#include "layout/TextRedraw.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LiveLines.h"
#include "docmodel/TextFlow.h"
#include "docmodel/ViewPainting.h"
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

// ---- Invalidation and redraw of lines ----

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
    // The keep rules may carry the lines before `from` on into a wider holder, where they take
    // its text in and it goes: the text changed from those lines on, further than the reflow
    // tells, and the view is shown anew.
    const KVLineRef fromKept = from;
    KVLine* end = first == last || !last ? ReflowParagraphsFrom(first) : ReflowFrom(first, last, TRUE);
    if (fromKept.IsGone()) {
        InvalidateView();
        return;
    }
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
