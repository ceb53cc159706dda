#pragma once
// Moves the edge below a cell when its text needs more or less height: the cells that end on
// the edge grow or shrink and everything below it moves. A short-lived object bound to one cell
// of one table part; split tables are cut again by the callers afterwards.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableCell;
class KVFrame;

class KVCellResizer {
public:
    KVCellResizer() = default;
    explicit KVCellResizer(CTableCell* cell) { Bind(cell); }
    virtual ~KVCellResizer() = default;
    KVCellResizer(const KVCellResizer&) = delete;
    KVCellResizer& operator=(const KVCellResizer&) = delete;

    void Bind(CTableCell* cell);
    // 1 when the bound cell was found in its part (row and cell index kept).
    int LocateCell();
    // How much taller the cell must become; -1 when its text fits, 0 when it may not grow.
    LONG GetGrowth();
    // How far the edge below the cell may move up (0 or more); the smallest free space of the
    // cells ending on the edge goes out.
    LONG GetShrink(BOOL useMinimum, LONG* smallest, BOOL skipInnerRows);
    // The (negative) distance to move the edge for a paragraph re-layout; total is lowered by it.
    LONG GetShrinkAmount(LONG* total);
    // Moves the edge at y by dy: the cells reaching it grow, those below move; a pull-up amount
    // moves the edge up with the cells below it growing upward.
    void MoveEdge(LONG edgeY, LONG dy, LONG unused1, LONG unused2, LONG pullUp);

    void CollectEdgeCells(LONG y);
    void ResizeRowsAtEdge(LONG dy);
    void MoveStartingCells(LONG dy);
    void AdjustCellFrame(KVFrame* frame, LONG dy);

    CKivDoc* m_document = nullptr;
    KVFrame* m_tableFrame = nullptr;
    KVFrame* m_cellFrame = nullptr;
    CTable* m_table = nullptr;
    CTableCell* m_cell = nullptr;
    std::vector<CTableCell*> m_endingCells;
    std::vector<CTableCell*> m_startingCells;
    int m_rowIndex = -1;
    int m_cellIndex = -1;

private:
    // The height a cell's text needs, as the shrink computation measures it.
    LONG TextNeed(const CTableCell* cell, BOOL useMinimum) const;
};

// The height a cell's text needs: its lines composed in a frame without a height limit, plus
// the text margins, at least the minimum height when asked. -1 past the size limit.
LONG GetCellTextHeight(CKivDoc* doc, KVFrame* tableFrame, KVFrame* cellFrame, BOOL atLeastMinimum);
// The bottom of the cell frame's last placed line with its gap and the bottom text margin.
LONG GetCellTextBottom(CKivDoc* doc, const KVFrame* cellFrame);

// The size limit of a cell: 297 mm in twips, a thousand times.
inline constexpr LONG kCellSizeLimit = 16838000;
