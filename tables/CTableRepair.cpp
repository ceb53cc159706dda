// After a table part was loaded: its geometry put into the shape the table code relies on (rows
// by top, cells by left edge, no empty rows or zero-width cells, cells closing up to their
// neighbours and to the table's outline).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "docmodel/KVFrame.h"
#include "platform/base/MulDiv.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

namespace {
constexpr int kLeftSide = 1;
constexpr int kTopSide = 2;
constexpr int kRightSide = 4;
constexpr int kBottomSide = 8;

// Tops are compared on the 96-dpi pixel they fall on.
int TopPixel(LONG y) { return MulDiv(y, 9600, 144000); }

// Sets one edge of a cell's frame; a frame with an outline shape goes through its rectangle
// setter so the shape follows.
void SetCellEdge(CTableCell* cell, LONG RECT::*edge, LONG value)
{
    KVFrame* frame = cell ? cell->m_pFrame : nullptr;
    if (!frame)
        return;
    if (frame->m_pOutlineShape) {
        RECT rect = frame->m_rect;
        rect.*edge = value;
        frame->SetRect(rect, TRUE);
    } else {
        frame->m_rect.*edge = value;
    }
}

template <typename Visit> void ForEachCell(CTableRow* first, Visit visit)
{
    for (CTableRow* row = first; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            visit(cell);
}

// Stored coordinates can be anything; the sums wrap rather than overflow.
LONG Add(LONG a, int64_t b) { return static_cast<LONG>(static_cast<int64_t>(a) + b); }

// Moves the frame, keeping its size (its corner points are relative to its box and stay); a
// floating frame's anchor offsets move with it.
void MoveFrame(KVFrame* frame, int64_t dx, int64_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    RECT& r = frame->m_rect;
    r = RECT{Add(r.left, dx), Add(r.top, dy), Add(r.right, dx), Add(r.bottom, dy)};
    if (!frame->IsPlacedInText())
        frame->m_anchorOffset = POINT{Add(frame->m_anchorOffset.x, dx), Add(frame->m_anchorOffset.y, dy)};
}

void NormaliseRect(CTableCell* cell)
{
    if (!cell || !cell->m_pFrame)
        return;
    RECT& r = cell->m_pFrame->m_rect;
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (r.left > r.right)
        std::swap(r.left, r.right);
}

bool InLeftEdgeOrder(const CTableRow* row)
{
    for (const CTableCell* cell = row->m_pFirstCell; cell && cell->m_pNext; cell = cell->m_pNext)
        if (cell->GetLeft() > cell->m_pNext->GetLeft())
            return false;
    return true;
}

// Each cell goes before the first cell already relinked that starts at or beyond its right
// edge, else to the end.
void RelinkByLeftEdge(CTableRow* row)
{
    std::vector<CTableCell*> cells;
    while (CTableCell* cell = row->m_pFirstCell) {
        row->RemoveCell(cell);
        cells.push_back(cell);
    }
    for (CTableCell* cell : cells) {
        CTableCell* before = nullptr;
        for (CTableCell* linked = row->m_pFirstCell; linked && !before; linked = linked->m_pNext)
            if (linked->GetLeft() >= cell->GetRight())
                before = linked;
        if (before)
            before->InsertBefore(cell);
        else
            row->AppendCell(cell);
    }
}

// Rows ordered by the top of their first cell, keeping the order of equal tops; rows without
// cells go last (the repair drops them).
void OrderRowsByTop(CTable& table)
{
    std::vector<CTableRow*> rows;
    for (CTableRow* row = table.m_pFirstRow; row; row = row->m_pNext)
        rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(), [](const CTableRow* a, const CTableRow* b) {
        if (!a->m_pFirstCell || !b->m_pFirstCell)
            return a->m_pFirstCell != nullptr && b->m_pFirstCell == nullptr;
        return a->m_pFirstCell->GetTop() < b->m_pFirstCell->GetTop();
    });
    CTableRow* prev = nullptr;
    for (CTableRow* row : rows) {
        row->m_pPrev = prev;
        row->m_pNext = nullptr;
        if (prev)
            prev->m_pNext = row;
        prev = row;
    }
    table.m_pFirstRow = rows.empty() ? nullptr : rows.front();
}
}  // namespace

void CTable::RepairAfterLoad()
{
    KVFrame* frame = m_pOwnerFrame;
    if (!frame)
        return;

    // Rows must be in top order. A single exchange of neighbours only moves a row up by one
    // place, so the rows are ordered whole first; the frame is then aligned to the cell that
    // really starts the table.
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        NormaliseRect(row->m_pFirstCell);
    OrderRowsByTop(*this);

    // The frame starts where its first cell starts.
    if (const CTableCell* first = GetFirstCell(); first && first->m_pFrame) {
        const int64_t dx = int64_t{first->GetLeft()} - frame->m_rect.left;
        const int64_t dy = m_titleRowCount == 0 ? int64_t{first->GetTop()} - frame->m_rect.top : 0;
        MoveFrame(frame, dx, dy);
    }

    const RECT frameRect = frame->m_rect;
    std::vector<CTableCell*> freeRight, freeBottom, freeTop;
    CTableRow* row = m_pFirstRow;
    while (row) {
        CTableRow* next = row->m_pNext;
        if (!row->m_pTable)
            row->m_pTable = this;
        NormaliseRect(row->m_pFirstCell);

        for (CTableCell* cell = row->m_pFirstCell; cell;) {
            CTableCell* following = cell->m_pNext;
            if (cell->GetLeft() == cell->GetRight()) {
                row->RemoveCell(cell);
                delete cell;
            } else {
                MoveCellToRowByTop(cell);
            }
            cell = following;
        }

        if (!InLeftEdgeOrder(row))
            RelinkByLeftEdge(row);

        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const int sides = GetFreeSides(cell, frameRect);
            if (sides & kRightSide)
                freeRight.push_back(cell);
            if (sides & kBottomSide)
                freeBottom.push_back(cell);
            if (sides & kTopSide)
                freeTop.push_back(cell);
        }

        if (!row->m_pFirstCell) {
            RemoveRow(row);
            delete row;
        }
        row = next;
    }

    for (CTableCell* cell : freeRight)
        ExtendCellToNeighbours(cell, kRightSide);
    for (CTableCell* cell : freeBottom)
        ExtendCellToNeighbours(cell, kBottomSide);
    for (CTableCell* cell : freeTop)
        ExtendCellToNeighbours(cell, kTopSide);
}

void CTable::MoveCellToRowByTop(CTableCell* cell)
{
    if (!cell || !cell->m_pFrame)
        return;
    const int top = TopPixel(cell->GetTop());
    CTableRow* target = nullptr;
    for (CTableRow* row = m_pFirstRow; row && !target; row = row->m_pNext)
        if (row != cell->m_pRow && row->m_pFirstCell && TopPixel(row->m_pFirstCell->GetTop()) == top)
            target = row;
    if (!target)
        return;

    const LONG left = cell->GetLeft();
    const LONG right = cell->GetRight();
    for (const CTableCell* other = target->m_pFirstCell; other; other = other->m_pNext) {
        const LONG l = other->GetLeft();
        const LONG r = other->GetRight();
        if ((l == left && r == right) || (l < left && left < r) || (l < right && right < r))
            return;
    }

    const LONG rowTop = target->m_pFirstCell->GetTop();
    if (cell->m_pRow)
        cell->m_pRow->RemoveCell(cell);
    CTableCell* before = nullptr;
    for (CTableCell* other = target->m_pFirstCell; other && !before; other = other->m_pNext)
        if (other->GetLeft() > left)
            before = other;
    if (before)
        before->InsertBefore(cell);
    else
        target->AppendCell(cell);

    const LONG oldTop = cell->GetTop();
    if (oldTop == rowTop)
        return;
    SetCellEdge(cell, &RECT::top, rowTop);
    ForEachCell(m_pFirstRow, [&](CTableCell* other) {
        if (other != cell && other->m_pFrame && other->GetBottom() == oldTop)
            other->SetBottom(rowTop);
    });
}

int CTable::GetFreeSides(CTableCell* cell, const RECT& frameRect) const
{
    if (!cell || !cell->m_pFrame)
        return 0;
    int sides = kLeftSide | kTopSide | kRightSide | kBottomSide;
    if (m_titleRowCount > 0 && cell->m_pRow == m_pFirstRow)
        sides &= ~kTopSide;
    for (const CTableRow* row = m_pFirstRow; row && sides; row = row->m_pNext) {
        for (const CTableCell* other = row->m_pFirstCell; other && sides; other = other->m_pNext) {
            if (other == cell || !other->m_pFrame)
                continue;
            const CRect o = other->GetRect();
            // A cell of the same span starting inside this one ends this one where it starts.
            if (o.left == cell->GetLeft() && o.right == cell->GetRight() &&
                cell->GetTop() < o.top && o.top < cell->GetBottom() && o.bottom >= cell->GetBottom())
                cell->SetBottom(o.top);
            const CRect c = cell->GetRect();
            if (c.left == frameRect.left || c.left == o.right)
                sides &= ~kLeftSide;
            if (c.top == frameRect.top || c.top == o.bottom)
                sides &= ~kTopSide;
            if (c.right == frameRect.right || c.right == o.left)
                sides &= ~kRightSide;
            if (c.bottom == frameRect.bottom || c.bottom == o.top)
                sides &= ~kBottomSide;
        }
    }
    return sides;
}

void CTable::ExtendCellToNeighbours(CTableCell* cell, int side) const
{
    if (!cell || !cell->m_pFrame)
        return;
    const CRect c = cell->GetRect();
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (const CTableCell* other = row->m_pFirstCell; other; other = other->m_pNext) {
            if (other == cell || !other->m_pFrame)
                continue;
            const CRect o = other->GetRect();
            // A neighbour beyond the side, or one holding it; never one that would turn the cell
            // inside out.
            switch (side) {
            case kRightSide:
                if (o.top == c.top && o.bottom == c.bottom && c.right <= o.right && c.left < o.left) {
                    cell->SetRight(o.left);
                    return;
                }
                break;
            case kBottomSide:
                if (o.left == c.left && o.right == c.right && c.bottom <= o.bottom && c.top < o.top) {
                    cell->SetBottom(o.top);
                    return;
                }
                break;
            case kTopSide:
                if (o.left == c.left && o.right == c.right && o.top <= c.top && o.bottom < c.bottom) {
                    SetCellEdge(cell, &RECT::top, o.bottom);
                    return;
                }
                break;
            default: return;
            }
        }
    }

    const RECT frameRect = m_pOwnerFrame ? m_pOwnerFrame->m_rect : RECT{0, 0, 0, 0};
    if (!m_pOwnerFrame)
        return;
    if (side == kRightSide && !cell->m_pNext) {
        cell->SetRight(frameRect.right);
    } else if (side == kBottomSide && c.top < frameRect.bottom) {
        if (c.bottom > frameRect.bottom) {
            cell->SetBottom(frameRect.bottom);
        } else {
            const CRect strip(c.left, c.bottom, c.right, frameRect.bottom);
            bool meets = false;
            ForEachCell(m_pFirstRow, [&](CTableCell* other) {
                if (other == cell || !other->m_pFrame || meets)
                    return;
                const CRect o = other->GetRect();
                meets = o.left < strip.right && strip.left < o.right && o.top < strip.bottom &&
                        strip.top < o.bottom;
            });
            if (!meets)
                cell->SetBottom(frameRect.bottom);
        }
    }
}
