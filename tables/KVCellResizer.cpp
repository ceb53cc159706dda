/*
 * Measures how far the bottom edge of a table cell may move, and moves it together with the cells
 * it touches. Bind comes first, since it finds the table, frames and document the other methods
 * work on. Growth is measured by composing the text in a very tall cell, shrinking from the line
 * positions already there. A move changes the bottom of cells at or across the edge, shifts the
 * cells below it whole, and then fits the table frame to its last row.
 */
#include "tables/KVCellResizer.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {
constexpr DWORD kFixedSizeFlag = 0x40000;  // the frame's flag word
constexpr BYTE kAlignBits = 0x0C;          // frame flag byte 0: vertical alignment
// A cell spanning later rows keeps this much below the top of the last of them.
constexpr LONG kSpanKeep = 360;

DWORD FlagWord(const KVFrame* f)
{
    // Byte 0 is the lowest, so kFixedSizeFlag is bit 2 of byte 2.
    return static_cast<DWORD>(f->m_flags[0]) | static_cast<DWORD>(f->m_flags[1]) << 8 |
           static_cast<DWORD>(f->m_flags[2]) << 16 | static_cast<DWORD>(f->m_flags[3]) << 24;
}

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

// Points move in 32-bit arithmetic that wraps, so that a point at the edge of the range (a
// rotation centre mapped from a box of no width) comes back when the row moves back.
LONG Shifted(LONG v, LONG d) { return static_cast<LONG>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d)); }

// A row below a moved edge moves whole: its cells' corner points and rotation centre move with
// the rectangle. A cell's corners need not lie on its rectangle (an edge set moves the rectangle
// alone), and put onto the moved rectangle they would not come back when the row moves back.
void MoveFrame(KVFrame* f, LONG dy)
{
    const RECT r = f->m_rect;
    // With an outline shape the move goes through SetRect alone, and the direct shift of corners
    // and centre is skipped.
    if (f->m_pOutlineShape) {
        f->SetRect(RECT{r.left, r.top + dy, r.right, r.bottom + dy}, TRUE);
        return;
    }
    f->m_rect = RECT{r.left, r.top + dy, r.right, r.bottom + dy};
    for (POINT& p : f->m_corners)
        p.y = Shifted(p.y, dy);
    f->m_rotationCentre.y = Shifted(f->m_rotationCentre.y, dy);
}
// How far vertical alignment put a cell's text below the top of its text area: room above the
// text that the text does not need.
LONG AlignmentOffset(const KVFrame* frame)
{
    const KVLine* first = frame->GetFirstLine();
    if (!(frame->m_flags[0] & kAlignBits) || !IsPlaced(first))
        return 0;
    // Position 700, height 200 and top margin 100 give an offset of 400; text above the margin
    // counts as 0.
    return std::max<LONG>(first->m_position - first->m_height - frame->m_textMargins.top, 0);
}
}  // namespace

LONG GetCellTextBottom(CKivDoc* doc, const KVFrame* cellFrame)
{
    const KVLineList* lines = cellFrame ? cellFrame->GetLineList() : nullptr;
    const KVLine* last = nullptr;
    // Stops at the first line that is not placed, so the result covers only the placed run at the
    // start. With no such line, the two margins are the whole height.
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line && IsPlaced(line); line = lines->GetNext(line))
        last = line;
    if (!last)
        return cellFrame ? cellFrame->m_textMargins.top + cellFrame->m_textMargins.bottom : 0;
    const LONG gap = doc && !(doc->m_flags2 & 1) ? doc->GetLineGap(last, 0) : 0;
    return last->m_position + last->m_extra + gap + cellFrame->m_textMargins.bottom;
}

// Returns the height the text needs, 0 without a document or cell, or -1 when the cell, or a table
// not placed in the text, already reaches kCellSizeLimit.
LONG GetCellTextHeight(CKivDoc* doc, KVFrame* tableFrame, KVFrame* cellFrame, BOOL atLeastMinimum)
{
    if (!doc || !cellFrame)
        return 0;
    if (cellFrame->m_rect.bottom - cellFrame->m_rect.top >= kCellSizeLimit)
        return -1;
    if (tableFrame && !tableFrame->IsPlacedInText() && tableFrame->m_rect.bottom >= kCellSizeLimit)
        return -1;
    KVLine* first = cellFrame->GetFirstLine();
    // For a cell with another text direction nothing is composed; the first line's height and
    // extra stand for the need.
    if (cellFrame->m_direction != 0)
        return first ? first->m_height + first->m_extra : 0;
    const RECT saved = cellFrame->m_rect;
    const BYTE savedAlign = cellFrame->m_flags[0];
    // The text is composed with a bottom far below and the alignment bits cleared, so that neither
    // the present height nor an alignment shift enters the measure. Both are put back afterwards;
    // the composed lines are not.
    cellFrame->m_rect.bottom = saved.top + kCellSizeLimit;
    cellFrame->m_flags[0] = static_cast<BYTE>(cellFrame->m_flags[0] & ~kAlignBits);
    doc_layout::ComposeFrameLines(*doc, cellFrame);
    LONG need = GetCellTextBottom(doc, cellFrame);
    cellFrame->m_flags[0] = savedAlign;
    cellFrame->m_rect.bottom = saved.bottom;
    if (atLeastMinimum && cellFrame->m_pCell)
        need = std::max(need, cellFrame->m_pCell->m_minHeight);
    return need;
}

void KVCellResizer::Bind(CTableCell* cell)
{
    m_cell = cell;
    m_cellFrame = cell ? cell->m_pFrame : nullptr;
    m_table = cell ? cell->GetTable() : nullptr;
    m_tableFrame = m_table ? m_table->m_pOwnerFrame : nullptr;
    m_document = nullptr;
    if (KVPage* page = m_tableFrame ? m_tableFrame->m_pPage : nullptr)
        m_document = page->m_owner ? page->m_owner->m_document : nullptr;
    // A table frame without a page leads to no document, so the cell's first line is asked
    // instead.
    if (!m_document && m_cellFrame && m_cellFrame->GetFirstLine())
        m_document = m_cellFrame->GetFirstLine()->GetDocument();
    // Binding drops any earlier indexes, so LocateCell has to run after it.
    m_rowIndex = m_cellIndex = -1;
}

int KVCellResizer::LocateCell()
{
    if (!m_table || !m_cell)
        return 0;
    int r = 0;
    // Indexes count from 0 within this part of the table only; when the cell is not found they
    // keep their value.
    for (const CTableRow* row = m_table->m_pFirstRow; row; row = row->m_pNext, ++r) {
        int c = 0;
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext, ++c)
            if (cell == m_cell) {
                m_rowIndex = r;
                m_cellIndex = c;
                return 1;
            }
    }
    return 0;
}

// Returns a positive amount to grow by, 0 when the table may not or cannot grow, and -1 when the
// text already fits. The -1 from GetCellTextHeight also ends as -1 here.
LONG KVCellResizer::GetGrowth()
{
    if (!m_tableFrame || !m_tableFrame->m_pPage || (FlagWord(m_tableFrame) & kFixedSizeFlag) || !m_cellFrame)
        return 0;
    const LONG height = m_cellFrame->m_rect.bottom - m_cellFrame->m_rect.top;
    const LONG need = GetCellTextHeight(m_document, m_tableFrame, m_cellFrame, TRUE);
    if (need <= height)
        return -1;
    const LONG growth = need - height;
    if (m_tableFrame->IsPlacedInText())
        return growth;
    const KVPaperSize* paper = m_tableFrame->m_pPage->m_paper;
    // Without a paper size the limit is the grown bottom itself, so the room computed below equals
    // the full growth.
    const LONG paperHeight = paper ? paper->m_height : m_tableFrame->m_rect.bottom + growth;
    if (m_tableFrame->m_rect.bottom + growth < paperHeight)
        return growth;
    // Growth stops at the paper's edge: paper height 16000, table bottom 15800 and growth 500
    // leave a room of 200.
    const LONG room = std::max<LONG>(paperHeight - m_tableFrame->m_rect.bottom, 0);
    if (room == 0 && m_document)
        doc_layout::ReflowFrame(*m_document, m_cellFrame);
    return room;
}

LONG KVCellResizer::TextNeed(const CTableCell* cell, BOOL useMinimum) const
{
    const KVFrame* frame = cell->m_pFrame;
    LONG need = 0;
    if (frame->m_direction != 0) {
        const KVLine* first = frame->GetFirstLine();
        need = first ? first->m_height + first->m_extra : 0;
    } else {
        // Aligned text has its last line pushed down by the offset, which is taken off again so
        // that only the text itself counts.
        need = GetCellTextBottom(m_document, frame) - AlignmentOffset(frame);
    }
    const LONG height = frame->m_rect.bottom - frame->m_rect.top;
    // The minimum applies only to a cell that is already that high. With minimum 400 and need 200,
    // a cell of height 300 still reports 200.
    if (useMinimum && need < cell->m_minHeight && height >= cell->m_minHeight)
        need = cell->m_minHeight;
    return need;
}

// The result is the least spare height among the bound cell and the cells its bottom edge touches
// or crosses. smallest gets the least among those ending exactly on that edge.
LONG KVCellResizer::GetShrink(BOOL useMinimum, LONG* smallest, BOOL skipInnerRows)
{
    if (!m_document || !m_table || !m_cell || !m_cellFrame)
        return 0;
    const LONG f = m_cellFrame->m_rect.bottom;
    LONG c = 0;
    if (!skipInnerRows) {
        bool first = true;
        for (const CTableRow* row = m_cell->m_pRow ? m_cell->m_pRow->m_pNext : nullptr; row; row = row->m_pNext) {
            if (!row->m_pFirstCell)
                continue;
            const LONG top = row->m_pFirstCell->GetTop();
            // A next row starting right at the cell's bottom means that the cell spans no later
            // row, and c stays 0.
            if (first && top == f)
                break;
            first = false;
            if (top >= f)
                break;
            // Ends as the top of the last row that starts inside the cell.
            c = top;
        }
    }
    const LONG height = m_cellFrame->m_rect.bottom - m_cellFrame->m_rect.top;
    LONG free = std::max<LONG>(height - TextNeed(m_cell, useMinimum), 0);
    // The edge may not come nearer than kSpanKeep to that row's top. With f 2000, c 1500 and free
    // 900, the edge would land at 1100, so free becomes 140 and the edge stops at 1860.
    if (c > 0 && f - free <= c) {
        if (f - c <= kSpanKeep)
            free = 0;
        else
            free = f - c - kSpanKeep;
    }
    if (smallest)
        *smallest = free;
    LONG result = free;
    for (const CTableRow* row = m_table->m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (cell == m_cell || !cell->m_pFrame || cell->m_pFrame->m_direction != 0)
                continue;
            // Keeps cells that start above the edge and end on it or below it, since these limit
            // the move too.
            if (!(cell->GetTop() < f && cell->GetBottom() >= f))
                continue;
            const LONG own = std::max<LONG>(cell->GetHeight() - TextNeed(cell, useMinimum), 0);
            result = std::min(result, own);
            if (cell->GetBottom() == f && smallest && own < *smallest)
                *smallest = own;
        }
    return std::max<LONG>(result, 0);
}

LONG KVCellResizer::GetShrinkAmount(LONG* total)
{
    if (!m_tableFrame || (FlagWord(m_tableFrame) & kFixedSizeFlag))
        return 0;
    LONG smallest = 0;
    const LONG a = GetShrink(TRUE, &smallest, FALSE);
    if (total)
        *total = smallest;
    if (a <= 0)
        return 0;
    // What the cells ending on the edge could still give up after this step: smallest 300 and a
    // 100 leave 200, and the method returns -100.
    if (total)
        *total = std::max<LONG>(*total - a, 0);
    return -a;
}

void KVCellResizer::CollectEdgeCells(LONG y)
{
    m_endingCells.clear();
    m_startingCells.clear();
    if (!m_table)
        return;
    for (CTableRow* row = m_table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            // Ends the whole scan, not just the row, which relies on the tops never decreasing
            // from one cell to the next in row order.
            if (cell->GetTop() > y)
                return;
            // A cell of no height at y meets both tests and is listed only as ending.
            if (cell->GetBottom() == y)
                m_endingCells.push_back(cell);
            else if (cell->GetTop() == y)
                m_startingCells.push_back(cell);
        }
}

void KVCellResizer::ResizeRowsAtEdge(LONG dy)
{
    if (!m_table || !m_cellFrame)
        return;
    // The old edge is read once, and all cells are sorted before one is moved; changing them
    // during the scan would alter the tops and bottoms it compares.
    const LONG y = m_cellFrame->m_rect.bottom;
    std::vector<CTableCell*> above;
    std::vector<CTableCell*> below;
    for (CTableRow* row = m_table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (!cell->m_pFrame)
                continue;
            const LONG top = cell->GetTop();
            const LONG bottom = cell->GetBottom();
            // The second test catches a cell of no height on the edge: it is stretched, not moved
            // with the rows below.
            if ((top < y && y <= bottom) || (top == bottom && top == y))
                above.push_back(cell);
            else if (top >= y)
                below.push_back(cell);
        }
    for (CTableCell* cell : above) {
        cell->SetBottom(cell->GetBottom() + dy);
        AdjustCellFrame(cell->m_pFrame, 0);
    }
    for (CTableCell* cell : below)
        MoveFrame(cell->m_pFrame, dy);
    if (m_tableFrame) {
        const CTableRow* last = m_table->GetLastRow();
        if (last && last->m_pFirstCell) {
            RECT r = m_tableFrame->m_rect;
            // Read after the cells have moved, so the table frame ends where its last row now
            // does.
            r.bottom = last->m_pFirstCell->GetBottom();
            m_tableFrame->SetRect(r, TRUE);
        }
    }
}

// Works on the two lists from CollectEdgeCells, which must have been filled first. A negative dy
// raises the bottoms of the ending cells and the tops of the starting ones.
void KVCellResizer::MoveStartingCells(LONG dy)
{
    for (CTableCell* cell : m_endingCells) {
        cell->SetBottom(cell->GetBottom() + dy);
        AdjustCellFrame(cell->m_pFrame, 0);
    }
    for (CTableCell* cell : m_startingCells) {
        KVFrame* f = cell->m_pFrame;
        if (!f)
            continue;
        RECT r = f->m_rect;
        // Only the top changes, so the cell gains or loses height while its bottom stays.
        r.top += dy;
        f->SetRect(r, TRUE);
        AdjustCellFrame(f, dy);
    }
}

void KVCellResizer::AdjustCellFrame(KVFrame* frame, LONG)
{
    if (!frame || !m_document)
        return;
    const KVLine* first = frame->GetFirstLine();
    if (!first)
        return;
    // Text that is already laid out only needs its vertical alignment redone for the new height;
    // the rest, and cells with another direction, are reflowed.
    const bool laidOut = !(first->m_flags[2] & line_flag::kNeedsLayout) && IsPlaced(first);
    if (frame->m_direction == 0 && laidOut) {
        if ((frame->m_flags[0] & kAlignBits) && m_document->ApplyVerticalAlignment(frame, TRUE))
            m_document->InvalidateView();
        return;
    }
    doc_layout::ReflowFrame(*m_document, frame);
}

void KVCellResizer::MoveEdge(LONG edgeY, LONG dy, LONG unused1, LONG unused2, LONG pullUp)
{
    if (dy == 0 && pullUp == 0 && unused1 == 0 && unused2 == 0)
        return;
    // Collected before the resize, so the lists hold the cells that met at the old edge.
    // ResizeRowsAtEdge takes its edge from the bound cell's bottom, so edgeY has to be that bottom
    // for both steps to act on one edge.
    CollectEdgeCells(edgeY);
    if (dy != 0)
        ResizeRowsAtEdge(dy);
    // pullUp is a distance upward: 50 moves the shared edge by -50.
    if (pullUp > 0)
        MoveStartingCells(-pullUp);
}
