// The lines of a cell shape bundle set on every cell of a table part by its place.
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellShapeInfo.h"

namespace {
using Side = KVCellBorders::Side;

// The third switch is passed for the last three parts of the line, so these are chosen together,
// while the first two parts each have their own switch.
void SetLine(const KVCellShapeInfo& info, CTableCell* cell, Side side, const KVBorderLineInfo& line)
{
    CopyBorderLineParts(&cell->m_borders.Line(side), &line, info.applySides[0] != 0, info.applySides[1] != 0,
                        info.applySides[2] != 0, info.applySides[2] != 0, info.applySides[2] != 0);
}

// Both edges must match exactly. A cell from 0 to 300 does not share its span with a neighbour
// from 0 to 100, so that neighbour's line is left alone.
bool SameSpan(const CTableCell* a, const CTableCell* b) { return a->GetTop() == b->GetTop() && a->GetBottom() == b->GetBottom(); }

// The vertical line on the cell's side, and on the touching side of the cell of the same row
// span beside it.
void SetVertical(const KVCellShapeInfo& info, const CTable& part, CTableCell* cell, Side side,
                 const KVBorderLineInfo& line)
{
    SetLine(info, cell, side, line);
    const LONG x = side == KVCellBorders::kLeft ? cell->GetLeft() : cell->GetRight();
    // The whole part is searched, not just the cell's own row, because the match goes by
    // coordinates. For a right edge at 200, a cell of the same span starting at 200 gets the line
    // on its left side, so both sides of the shared edge agree.
    for (CTableRow* row = part.m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* other = row->m_pFirstCell; other; other = other->m_pNext) {
            if (other == cell || !SameSpan(cell, other))
                continue;
            if (side == KVCellBorders::kLeft && other->GetRight() == x)
                SetLine(info, other, KVCellBorders::kRight, line);
            else if (side == KVCellBorders::kRight && other->GetLeft() == x)
                SetLine(info, other, KVCellBorders::kLeft, line);
        }
}

// The horizontal line on the cell's side, and on the touching side of the cells above or below
// it in the neighbouring row.
void SetHorizontal(const KVCellShapeInfo& info, CTableCell* cell, Side side, const KVBorderLineInfo& line)
{
    SetLine(info, cell, side, line);
    CTableRow* row = cell->m_pRow;
    // A cell without a row, or at the outer edge of the part, has no row beside it and only its
    // own line is set.
    CTableRow* beside = !row ? nullptr : side == KVCellBorders::kTop ? row->m_pPrev : row->m_pNext;
    const LONG y = side == KVCellBorders::kTop ? cell->GetTop() : cell->GetBottom();
    for (CTableCell* other = beside ? beside->m_pFirstCell : nullptr; other; other = other->m_pNext) {
        // Cells that merely meet at a corner are passed over: for a cell from 100 to 200, one
        // starting at 200 is skipped. One from 50 to 150 overlaps and, if its edge lies at the
        // same height, gets the line along its whole side.
        if (other->GetRight() <= cell->GetLeft() || other->GetLeft() >= cell->GetRight())
            continue;
        if (side == KVCellBorders::kTop && other->GetBottom() == y)
            SetLine(info, other, KVCellBorders::kBottom, line);
        else if (side == KVCellBorders::kBottom && other->GetTop() == y)
            SetLine(info, other, KVCellBorders::kTop, line);
    }
}
}  // namespace

// Whether a side is outer or inner follows from the cell's place in the row and cell chains, not
// from coordinates. A line whose bit is missing from the mask is not applied.
void CTable::ApplyCellShapeToAll(const KVCellShapeInfo& info)
{
    const LONG mask = info.sidesChanged;
    const bool severalRows = m_pFirstRow && m_pFirstRow->m_pNext;
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        const bool firstRow = row == m_pFirstRow;
        const bool lastRow = !row->m_pNext;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if ((mask & cell_sides::kLeft) && cell == row->m_pFirstCell)
                SetVertical(info, *this, cell, KVCellBorders::kLeft, info.left);
            if ((mask & cell_sides::kRight) && !cell->m_pNext)
                SetVertical(info, *this, cell, KVCellBorders::kRight, info.right);
            if ((mask & cell_sides::kTop) && firstRow)
                SetHorizontal(info, cell, KVCellBorders::kTop, info.top);
            if ((mask & cell_sides::kBottom) && lastRow)
                SetHorizontal(info, cell, KVCellBorders::kBottom, info.bottom);
            // Setting the right side of each cell but the last is enough, since SetVertical also
            // reaches the left side of a touching neighbour of the same span. In a row A, B, C
            // this covers the edges A to B and B to C.
            if ((mask & cell_sides::kInnerVertical) && cell->m_pNext)
                SetVertical(info, *this, cell, KVCellBorders::kRight, info.innerVertical);
            // Inner edges are set from both rows. Of three rows the first gets bottom lines, the
            // second both and the third top lines, so a cell gets its line even where no cell
            // beside it ends at exactly the same height.
            if ((mask & cell_sides::kInnerHorizontal) && severalRows) {
                if (!lastRow)
                    SetHorizontal(info, cell, KVCellBorders::kBottom, info.innerHorizontal);
                if (!firstRow)
                    SetHorizontal(info, cell, KVCellBorders::kTop, info.innerHorizontal);
            }
        }
    }
}
