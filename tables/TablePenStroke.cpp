// What a stroke of the table pen means: its kind while it is drawn, and whether it may run.
#include "tables/TablePenStroke.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

using namespace pen_stroke;

namespace {
// In twips, like the stroke's coordinates: a start 49 away from an edge moves onto it, one 50 away
// stays where it is.
constexpr LONG kSnapDistance = 50;
constexpr UINT kLockedCellMessage = 21514;

// The cell's rectangle with the sides on the table's outline reaching out for the pen.
CRect Widened(const CTable& table, const RECT& cell)
{
    CRect r(cell);
    const CRect outline = table.GetFrameRect();
    // An inner side stays exact, because ground beyond it belongs to a neighbouring cell. Beyond
    // the outline there is no neighbour, so a pen slightly off the table still counts for the
    // border cell.
    if (r.left == outline.left)
        r.left -= CTable::kEdgeHitMargin;
    if (r.top == outline.top)
        r.top -= CTable::kEdgeHitMargin;
    if (r.right == outline.right)
        r.right += CTable::kEdgeHitMargin;
    if (r.bottom == outline.bottom)
        r.bottom += CTable::kEdgeHitMargin;
    return r;
}

// The right and bottom sides count as inside, unlike in CRect::PtInRect, so a point exactly on a
// cell's border is accepted.
bool Holds(const CRect& r, LONG x, LONG y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// Snaps the coordinate pair of a line along an axis: lo and hi are the cell's edges across the
// stroke; both ends take the nearer edge when the stroke is erasing or lies close to an edge.
void Snap(KVTablePenStroke* stroke, LONG* start, LONG* end, LONG lo, LONG hi)
{
    // Only the start decides, and a tie goes to the low edge. A start in the widened margin lies
    // beyond the edge, so its distance is negative and it snaps as well.
    const bool nearerLow = *start - lo <= hi - *start;
    stroke->m_nearerEdge = nearerLow ? 1 : 0;
    if (stroke->m_mode == kErase) {
        *start = *end = nearerLow ? lo : hi;
        return;
    }
    // With edges at 1000 and 3000, a start at 1030 puts both ends on 1000 and marks the stroke as
    // lying on an edge. A start at 2000 keeps its place and the end is set to 2000 too, so the
    // line comes out straight.
    if (*start - lo < kSnapDistance || hi - *start < kSnapDistance) {
        *start = *end = nearerLow ? lo : hi;
        stroke->m_mode = kDrawOnEdge;
        return;
    }
    *end = *start;
}
}  // namespace

int PenStrokeDirection(LONG w, LONG h, LONG dx, LONG dy, int mode, int diagonalKind)
{
    // Computed in double so that squaring long strokes cannot overflow a LONG. The doubled square
    // is held against the smaller side: with a side of 400, a flat stroke of 14 gives 392 and is
    // ignored, one of 15 gives 450 and counts.
    const double length = 2.0 * (double(dx) * dx + double(dy) * dy);
    if (!(length > w || length > h))
        return kNothing;
    // Has to come before the slope is formed, which divides by dx. The test of h below guards the
    // other division.
    if (dx == 0)
        return kVertical;
    if (h == 0)
        return dy == 0 ? kHorizontal : kNothing;
    // The slope is measured against the cell's own diagonal, so 1 means parallel to it whatever
    // the cell's shape. In a cell of 2000 by 400, a stroke of (1000, 200) gives 5 * 0.2 = 1, a
    // diagonal; (1000, 30) gives 0.15, horizontal; (100, 150) gives 7.5, vertical. Values between
    // these bands are too unclear and give kNothing.
    const float s = (static_cast<float>(w) / static_cast<float>(h)) * (static_cast<float>(dy) / static_cast<float>(dx));
    const float a = std::fabs(s);
    if (a > 0.8f && a < 1.2f) {
        // y grows downwards, so a positive slope runs from top left to bottom right.
        const int kind = s > 0 ? kForwardDiagonal : kReverseDiagonal;
        if (mode != kErase)
            return kind;
        const bool has = diagonalKind == 3 || (diagonalKind == 1 && kind == kForwardDiagonal) ||
                         (diagonalKind == 2 && kind == kReverseDiagonal);
        return has ? kind : kNothing;
    }
    if (a < 0.2f)
        return kHorizontal;
    if (a > 5.0f)
        return kVertical;
    return kNothing;
}

// Classifies the stroke and also rewrites it: the ends move onto the cell edges, and the mode and
// the end cell may change. A stroke that ends within the start cell is fitted to that cell; one
// that ends elsewhere may only be an axis line and is stretched over both cells.
int CTable::ClassifyPenStroke(int diagonalKind, KVTablePenStroke* stroke, const RECT& startCellRect) const
{
    if (!stroke)
        return kNothing;
    const CRect cell(startCellRect);
    const CRect wide = Widened(*this, cell);
    if (!Holds(wide, stroke->m_startX, stroke->m_startY))
        return kNothing;
    const int result = PenStrokeDirection(cell.Width(), cell.Height(), stroke->m_endX - stroke->m_startX,
                                          stroke->m_endY - stroke->m_startY, stroke->m_mode, diagonalKind);
    if (Holds(wide, stroke->m_endX, stroke->m_endY)) {
        switch (result) {
        case kVertical:
            stroke->m_endRow = stroke->m_startRow;
            stroke->m_endCell = stroke->m_startCell;
            // The line always runs the full height of the cell, however short the stroke; Snap
            // then settles the x that both ends share.
            stroke->m_startY = cell.top;
            stroke->m_endY = cell.bottom;
            Snap(stroke, &stroke->m_startX, &stroke->m_endX, cell.left, cell.right);
            break;
        case kHorizontal:
            stroke->m_endRow = stroke->m_startRow;
            stroke->m_endCell = stroke->m_startCell;
            stroke->m_startX = cell.left;
            stroke->m_endX = cell.right;
            Snap(stroke, &stroke->m_startY, &stroke->m_endY, cell.top, cell.bottom);
            break;
        case kForwardDiagonal:
            stroke->m_startX = cell.left, stroke->m_startY = cell.top;
            stroke->m_endX = cell.right, stroke->m_endY = cell.bottom;
            // A diagonal does not lie on an edge, so an edge mode left from an earlier
            // classification goes back to plain drawing. Erase mode is kept.
            if (stroke->m_mode == kDrawOnEdge)
                stroke->m_mode = kDraw;
            break;
        case kReverseDiagonal:
            stroke->m_startX = cell.left, stroke->m_startY = cell.bottom;
            stroke->m_endX = cell.right, stroke->m_endY = cell.top;
            if (stroke->m_mode == kDrawOnEdge)
                stroke->m_mode = kDraw;
            break;
        default:
            if (stroke->m_mode == kDrawOnEdge)
                stroke->m_mode = kDraw;
            break;
        }
        stroke->m_kind = static_cast<BYTE>(result);
        return result;
    }
    // Diagonals do not reach beyond one cell. The stroke keeps the kind it had last, and its
    // coordinates are not touched.
    if (result != kVertical && result != kHorizontal) {
        if (stroke->m_mode == kDrawOnEdge)
            stroke->m_mode = kDraw;
        return stroke->m_kind;
    }
    int endRow = 0, endIndex = 0;
    CTableCell* end = HitTestCell(stroke->m_endX, stroke->m_endY, &endRow, &endIndex);
    stroke->m_pEndCell = end;
    stroke->m_endRow = endRow;
    stroke->m_endCell = endIndex;
    if (!end)
        return stroke->m_kind;
    const CRect other = end->GetRect();
    // Row, cell index and pointer must change places together, so that the start keeps naming the
    // upper or left cell, in line with the coordinates.
    auto swapEnds = [stroke] {
        std::swap(stroke->m_startRow, stroke->m_endRow);
        std::swap(stroke->m_startCell, stroke->m_endCell);
        std::swap(stroke->m_pStartCell, stroke->m_pEndCell);
    };
    if (result == kVertical) {
        // A stroke drawn upwards is turned round. From a cell at 600-900 to one in an earlier row
        // at 0-300 it becomes 0 to 900, with the ends swapped.
        const bool endFirst = endRow < stroke->m_startRow;
        stroke->m_startY = endFirst ? other.top : cell.top;
        stroke->m_endY = endFirst ? cell.bottom : other.bottom;
        if (endFirst)
            swapEnds();
        // The edges are still those of the cell where the pen went down, even after a swap.
        Snap(stroke, &stroke->m_startX, &stroke->m_endX, cell.left, cell.right);
    } else {
        const bool endLeft = other.left < cell.left;
        stroke->m_startX = endLeft ? other.left : cell.left;
        stroke->m_endX = endLeft ? cell.right : other.right;
        if (endLeft)
            swapEnds();
        Snap(stroke, &stroke->m_startY, &stroke->m_endY, cell.top, cell.bottom);
    }
    stroke->m_kind = static_cast<BYTE>(result);
    return result;
}

BOOL CTable::CheckNoFixedCells(const KVTablePenStroke* stroke) const
{
    // A null stroke counts as refused here, which also keeps the loop below from reading it.
    bool refused = (m_flags & table_flags::kSizesLocked) || !stroke ||
                   (stroke->m_pStartCell && stroke->m_pStartCell->IsSizeLocked());
    for (const CTableRow* row = m_pFirstRow; row && !refused; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell && !refused; cell = cell->m_pNext) {
            if (!cell->IsSizeLocked())
                continue;
            const CRect r = cell->GetRect();
            if (stroke->m_kind == kVertical) {
                // Compared for equality, which relies on ClassifyPenStroke having put the stroke
                // exactly on a cell edge first.
                const LONG x = stroke->m_startX;
                // A locked cell that the stroke runs the whole height of is in its way too.
                refused = ((x == r.left || x == r.right) && r.top >= stroke->m_startY && r.bottom <= stroke->m_endY) ||
                          (x == r.right && r.top >= stroke->m_startY && r.bottom > stroke->m_endY);
            } else if (stroke->m_kind == kHorizontal) {
                const LONG y = stroke->m_startY;
                refused = r.left >= stroke->m_startX && r.right <= stroke->m_endX && (y == r.top || y == r.bottom);
            }
        }
    // The user is told here, so a caller only has to drop the stroke on FALSE.
    if (refused)
        AfxMessageBox(kLockedCellMessage, MB_OK | MB_ICONINFORMATION);
    return refused ? FALSE : TRUE;
}
