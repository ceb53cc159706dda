#pragma once
// The content of a table frame (kind 15): one part of a table, a chain of rows of cells. A table
// cut across pages has one CTable per part, all with the same table id. The geometry lives in
// the frames; the table keeps only the area to repaint after an edit.
#include "docmodel/KVCellContainer.h"
#include "platform/base/CObject.h"
#include "platform/base/Collections.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

class CArchive;
class CKivDoc;
class KVFrame;
class KVPage;
class KVSelectionSet;
struct KVCellShapeInfo;
class KVTablePenStroke;

namespace table_flags {
inline constexpr DWORD kSizesLocked = 0x04;
}

class CTable : public CObject, public KVCellContainer {
    DECLARE_SERIAL(CTable)
public:
    static constexpr DWORD kRecordTag = 0x11011900;
    // How far a cell edge on the table's outline reaches out for a hit.
    static constexpr LONG kEdgeHitMargin = 30;

    CTable();
    // Deletes every row.
    ~CTable() override;
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    // Sets the first row and makes it and every later row belong to this table.
    void SetFirstRow(CTableRow* row);
    void SetFrameRect(const RECT& rect);
    CRect GetFrameRect() const;
    KVPage* GetFramePage() const;

    CTableCell* GetFirstCell() const;
    CTableCell* GetLastCell() const;
    CTableRow* GetLastRow() const;
    int GetRowCount() const;
    CTableRow* GetRow(int n) const;
    // Unlinks a row; the row is not deleted.
    void RemoveRow(CTableRow* row);

    CTableRow* FindRowByTop(LONG y) const;
    // The first cell whose left edge is x and whose vertical span holds y: top <= y < bottom
    // (flag 0) or top < y <= bottom (flag 1).
    CTableCell* FindCellOnVerticalEdge(LONG x, LONG y, int flag) const;
    // The cell under the point (page twips); edges on the table's outline reach 30 twips out.
    CTableCell* HitTestCell(LONG x, LONG y, int* rowIndex, int* cellIndex) const;
    // From the last row back, each row from the right: the last cell whose frame holds a line.
    CTableCell* GetLastCellWithText() const;
    // The cells whose bottom is the table frame's bottom, ordered by left edge.
    void CollectBottomCells(CPtrArray& cells) const;
    BOOL HasSplitPieces() const;
    BOOL HasStringPairs() const;
    void ClearStringPairs();
    BOOL IsCellResizable(const CTableCell* cell) const;

    // The smallest non-zero line-based extent of the first row's first lines; 0 without rows.
    LONG GetMinRowExtent(CKivDoc* document, int flag) const;
    // The smallest non-zero minimum height of the first row, limited to the height of the
    // holder of the table's anchor line less 1.
    LONG GetMinFirstRowHeight() const;
    // Where to cut the part at or above y (no higher than lowerBound): at a row boundary, moved
    // up to the last line of text that still fits in each cell crossing it, or to the boundary
    // itself when a cell's minimum height would be cut.
    void FindCutPosition(CKivDoc* document, LONG* y, LONG lowerBound, BOOL withMargin,
                         BOOL stopAtBottom) const;
    // Joins every first or middle piece with the later pieces of its chain in this part.
    void JoinCellPieces(CKivDoc* document);
    // Sorts the cell frames by the edge at y: those reaching it from above (and empty ones on
    // it) into above, those at or below it into below. False when a set is missing.
    BOOL SplitCellsAtEdge(KVSelectionSet* above, KVSelectionSet* below, LONG y) const;
    // Table pen: the stroke's kind from its start cell (with that cell's rectangle and diagonal
    // kind), with its ends snapped onto the cells' edges; whether the stroke may change the
    // table (false after telling the user that a locked cell is in its way).
    int ClassifyPenStroke(int diagonalKind, KVTablePenStroke* stroke, const RECT& startCellRect) const;
    BOOL CheckNoFixedCells(const KVTablePenStroke* stroke) const;
    // kind 1: a's left and b's right line; 2: a's top and b's bottom line; 6: all four lines of
    // both; each set to the table pen's line. A null cell is skipped.
    void SetEdgeToDefaultLine(int kind, CTableCell* a, CTableCell* b) const;

    // The table owning the cell whose text holds this table's anchor (a table in the text flow
    // anchored in a cell), else null; the outermost one reached that way, null when this table
    // is not inside a cell.
    CTable* GetEnclosingTable() const;
    CTable* GetOutermostTable() const;

    // Sets the bundle's lines on the cells of this part by their place: the outer lines on the
    // outline, the inner ones between the cells, each side the bundle's side mask names, with the
    // members its three switches (width, style, colour) name. A neighbour that shares an edge
    // exactly takes the same line on its touching side.
    void ApplyCellShapeToAll(const KVCellShapeInfo& info);

    // Moves every row of the part that firstRow begins to the end of this part, below its
    // frame; this frame grows by the moved height, which is returned.
    LONG AppendRowsFromPart(CTableRow* firstRow);
    // Moves firstRow and the rows after it, taken from another part, to the front of this part;
    // the rows start at 0 and this frame grows by the moved height, which is returned.
    LONG MoveRowsToPart(CTableRow* firstRow, BOOL bodyText);

    // Stores the table record and every row with its cells, or loads them into a new chain of
    // rows that replaces the old one and then, with an owner frame, repairs the geometry. A table
    // record that cannot be read shows 20166, anything below it 20164; then CUserException.
    void Serialize(CArchive& ar) override;
    // Puts loaded geometry into shape: the frame aligned to the first cell, rows ordered by top,
    // zero-width cells dropped, cells moved into the row of their top, cells ordered by left
    // edge, empty rows dropped, and free cell sides extended to their neighbours or the frame.
    // Nothing without an owner frame.
    void RepairAfterLoad();
    // Moves the cell into the first other row whose top lies on the same 96-dpi pixel, unless a
    // cell of that row has the same span or holds one of its edges; the cell then takes the
    // row's top, and the bottoms that met its old top follow.
    void MoveCellToRowByTop(CTableCell* cell);
    // The sides of the cell (1 left, 2 top, 4 right, 8 bottom) that touch neither the frame's
    // outline nor another cell. A cell of the same span that starts inside this one and reaches
    // at least its bottom cuts this cell's bottom back to its top.
    int GetFreeSides(CTableCell* cell, const RECT& frameRect) const;
    // Moves one free side (4 right, 8 bottom, 2 top) to the first neighbour in line with it, or
    // for the right and bottom sides to the frame's outline when there is none.
    void ExtendCellToNeighbours(CTableCell* cell, int side) const;

    // The cell container the text flow and the document walkers see
    // (tables/CTableCellContainer.cpp).
    KVFrame* GetTableFrame() const override;
    KVFrame* GetFirstCellFrame() const override;
    KVFrame* GetLastCellFrame() const override;
    KVFrame* GetNextCellFrame(const KVFrame* cell) const override;
    KVFrame* GetPrevCellFrame(const KVFrame* cell) const override;
    LONG GetTableId() const override;
    void VisitCells(const std::function<void(CTableCell* cell, KVFrame* cellFrame)>& visit) const override;
    bool AnyCellFrame(const std::function<bool(KVFrame*)>& visit) const override;
    KVFrame* GetNextCellPieceFrame(CKivDoc* document, const KVFrame* cell) const override;
    KVFrame* GetPrevCellPieceFrame(CKivDoc* document, const KVFrame* cell) const override;
    BOOL IsLaterCellPiece(CKivDoc* document, const KVFrame* cell, const KVFrame* later) const override;
    BOOL IsCellPiece(const KVFrame* cell) const override;
    KVLine* GetPieceChainFirstLine(CKivDoc* document, const KVFrame* cell) const override;
    void SetCellsPage(KVPage* page) override;
    bool HasNextCellInRow(const CTableCell* cell) const override;

    // The area a repaint of the table covers (tables/TableRedrawRect.cpp): reset, the owner
    // frame grown by 240 twips on every side and by the shadow of its outline shape; extended,
    // only grown where the frame (so grown) reaches past it.
    void ResetRedrawRect();
    void ExtendRedrawRect();

    CTableRow* m_pFirstRow = nullptr;  // owned, with the chain behind it
    KVFrame* m_pOwnerFrame = nullptr;
    LONG m_tableId = -1;
    LONG m_titleRowCount = 0;
    DWORD m_flags = 0;
    RECT m_redrawRect = {0, 0, 0, 0};
};

// Lets a cell frame find its table's cell container; the first table made installs it, and so does
// the shell at start-up.
void InstallCellContainerLookup();
