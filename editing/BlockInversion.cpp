// Inverting the pieces of a text block: it shows without a repaint, and a second inversion
// takes it back.
#include "editing/BlockInversion.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTextWrap.h"
#include "docmodel/TextFlow.h"
#include "platform/gdi/CDC.h"

namespace {
// A line reaches its frame through its owner; a break in that chain gives null, and InvertPiece
// then paints nothing.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }
}  // namespace

// Both brush modes undo themselves when repeated over the same pixels, which lets a highlight be
// removed by drawing it again. The result counts the rectangles painted, leaving out empty and
// reversed ones.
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
            // PATINVERT combines the brush colour with the pixels by exclusive or. The old brush
            // has to be selected back before the deletion, since a brush still selected into a
            // device context must not be deleted.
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

namespace {
// The character offsets of the caret's column block on a line: the nodes whose left edge lies
// between the block's two x positions (relative to the holder).
void ColumnBlockSpan(const KVCaret& caret, const KVLine* line, int* from, int* to)
{
    // The two x positions may come in either order. The span includes a node starting exactly at
    // x1 and excludes one starting at x2: with edges 0, 10, 20, 30 and a block from 5 to 20, from
    // is 1 and to is 2, so just node 1 is taken.
    const LONG x1 = std::min(caret.m_columnX1, caret.m_columnX2);
    const LONG x2 = std::max(caret.m_columnX1, caret.m_columnX2);
    const int n = line->GetNodeCount();
    *from = n;
    *to = n;
    // The search below reads position n, the right end of the last node, so n + 1 entries are
    // needed. With fewer, both offsets stay at n and the span is empty.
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
    // Offsets of -1 from InvertRangeBetween are handed on unchanged; when no rectangle can be had,
    // the piece is left out.
    if (op.m_document->GetCharRangeRect(holder, line, from, to, &r))
        op.InvertLineSegments(dc, GetHolderPage(holder), holder, line, r, brushMode);
}
}  // namespace

// Takes the band of the whole line, narrows it to rect along the text direction, cuts it where the
// text runs around objects, and converts what remains to device coordinates for the global
// function of the same name. Across the text direction the extent comes from the band, not from
// rect.
void KVKivOp::InvertLineSegments(CDC* dc, KVPage* page, KVFrame* holder, KVLine* line, const RECT& rect, int brushMode)
{
    if (!dc || !holder || !line || !m_document || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // This also rejects a null page, which the run-around lookup below relies on.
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
        // A horizontal line reaching below its frame is inverted only down to the frame's bottom
        // edge.
        band.bottom = std::min(band.bottom, holder->m_rect.bottom);
    }
    const KVRunAroundArray* wrap = holder->m_kind == frame_kind::kBodyText ? page->m_runAround : nullptr;
    int n = GetLineSegments(wrap, holder, line, band);
    if (n <= 0) {
        // With no segments reported, the band itself becomes the single segment, so the line is
        // still highlighted. This has to happen before the table is read.
        SetLineSegmentBand(vertical ? band.top : band.left, vertical ? band.bottom : band.right);
        n = 1;
    }
    std::vector<RECT> pieces;
    const KVLineSegment* table = GetLineSegmentTable();
    for (int i = 0; i < std::min(n, kLineSegmentCount); ++i) {
        // Segments cover the line's free stretches and are cut to the selected part: segments 0 to
        // 100 and 150 to 300 with a selection from 80 to 200 leave 80 to 100 and 150 to 200.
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
    // The walk only goes forward, so first must not come after last in the flow; otherwise it runs
    // on to the flow's end. Testing for last after painting keeps that line in the block.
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
    // A column block takes its extent from the caret's x positions, so both offsets and the brush
    // mode are ignored here.
    if (m_caret && m_caret->m_columnBlock) {
        InvertColumnBlock(dc, a, b);
        return;
    }
    if (a == b) {
        InvertPiece(*this, dc, a, offsetA, offsetB, brushMode);
        return;
    }
    // Expects a before b in the flow: the first line is inverted from offsetA on, the lines
    // between in full, and the last up to offsetB.
    InvertPiece(*this, dc, a, offsetA, -1, brushMode);
    for (KVLine* line = GetNextLineInFlow(a); line && line != b; line = GetNextLineInFlow(line)) {
        const KVPage* page = line->GetPage();
        if (page && page->m_pageNumber < m_firstVisiblePage)
            continue;
        // Page numbers are taken to rise along the flow, so past the last visible page neither the
        // remaining lines nor b can show. Lines before the first visible page are merely skipped,
        // as visible ones may follow.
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
    // The lines are put in order first because InvertColumnBlock walks only forward. A result of 1
    // means both lines were given, not that anything was painted.
    OrderLines(a, b);
    InvertColumnBlock(dc, a, b);
    return 1;
}

namespace {
// Whether b follows a (or is a) in a's text flow.
bool FollowsInFlow(const KVLine* a, const KVLine* b)
{
    // Costs a walk to the end of the flow when b is not found.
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
        // The caret's own anchor and current lines take precedence over a and b, which serve only
        // where the caret has none.
        InvertTextRange(dc, m_caret->m_anchorLine ? m_caret->m_anchorLine : a, m_caret->m_line ? m_caret->m_line : b);
        return 1;
    }
    if (a == b && offsetA == offsetB)
        return 1;
    if (a == b) {
        // Within one line only the offsets can be reversed: 7 and 3 become 3 and 7.
        if (offsetB < offsetA)
            std::swap(offsetA, offsetB);
    } else if (!FollowsInFlow(a, b)) {
        // Positions in different text flows are not drawn.
        if (!FollowsInFlow(b, a))
            return 1;
        // Each offset belongs to its line, so lines and offsets are exchanged together;
        // InvertRangeBetween needs the earlier position first.
        std::swap(a, b);
        std::swap(offsetA, offsetB);
    }
    InvertRangeBetween(dc, a, b, offsetA, offsetB, 0);
    return 1;
}
