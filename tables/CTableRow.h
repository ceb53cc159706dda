#pragma once
// One row of a table part: the cells whose top edges lie on one line, chained by left edge.
// Rows are chained in the part by top edge.
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableCell;
class KVPage;

class CTableRow {
public:
    CTableRow() = default;
    // A row of count empty cells, linked to table (it is not put into the table's chain).
    CTableRow(CTable* table, int count);
    // Deletes every cell of the row.
    virtual ~CTableRow();
    CTableRow(const CTableRow&) = delete;
    CTableRow& operator=(const CTableRow&) = delete;

    // Sets the first cell and makes it belong to this row.
    void SetFirstCell(CTableCell* cell);
    CTableCell* GetLastCell() const;
    int GetCellCount() const;
    CTableCell* GetCell(int n) const;

    // Links row before / after this one, in this row's table; before the first row it becomes
    // the table's first row.
    void InsertBefore(CTableRow* row);
    void InsertAfter(CTableRow* row);
    // Links a cell as the first / last (or only) cell of the row.
    void InsertCellAtFront(CTableCell* cell);
    void AppendCell(CTableCell* cell);
    // Unlinks a cell; the cell is not deleted.
    void RemoveCell(CTableCell* cell);

    // The neighbouring row; across parts, the walk goes on in the previous / next part.
    CTableRow* GetPrevRow(BOOL acrossParts = FALSE) const;
    CTableRow* GetNextRow(BOOL acrossParts = FALSE) const;

    // Horizontal searches, in coordinates relative to each cell's own table frame.
    // The cell whose span (left <= x < right) holds the left edge of cell.
    CTableCell* FindCellAtX(const CTableCell* cell) const;
    // The cell with the same left and right edge as cell.
    CTableCell* FindCellWithSameSpan(const CTableCell* cell) const;
    // The first cell whose left edge is at or beyond x.
    CTableCell* FindCellFromX(LONG x, BOOL unused = FALSE) const;

    LONG GetMinCellHeight() const;
    LONG GetMinCellTop() const;
    LONG GetTotalWidth() const;
    // Every cell shares the first cell's top and bottom and the widths add up to the width of
    // the table's frame.
    BOOL IsUniformRow() const;
    // The largest attribute-based text extent of the first lines; a piece of a cut cell counts
    // with the text of its chain's first piece. -1 without document.
    LONG GetMaxTextExtent(CKivDoc* document) const;
    // Every cell frame gets the page, with the objects anchored in its lines.
    void SetCellsPage(KVPage* page);
    // Appends every middle or last piece of this row, and of the tables anchored in their text,
    // to pieces.
    void CollectContinuationPieces(CPtrArray& pieces) const;
    // From this row to the last of its part: the first cut-cell piece whose frame carries the
    // chain id, searching the tables anchored in the cells too. Anchors whose frame is gone are
    // removed on the way. Null when none, or without chain id or document.
    CTableCell* FindChainPiece(DWORD chainId, CKivDoc* document) const;

    CTableRow* m_pPrev = nullptr;
    CTableRow* m_pNext = nullptr;
    CTable* m_pTable = nullptr;
    CTableCell* m_pFirstCell = nullptr;  // owned, with the chain behind it
};
