#pragma once
// The object that edits the tables of a document: which table the user works in, the selected
// block of cells, the grid of the current table, the state of a cell-edge drag, the settings of
// the next new table and the cells waiting to be laid out again. The document and the import
// body each hold one; its one stored record is the counter that numbers new tables.
#include <memory>
#include <vector>

#include "docmodel/KVTextPosInfo.h"
#include "docmodel/LiveObjects.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class CRgn;
class CKivDoc;
class CTable;
class CTableCell;
class CTableRow;
class KVCaret;
class KVCellBlockList;
class KVClipData;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVLine;
class KVPage;
class KVSelectionSet;
class KVTablePenStroke;
class KVUndoCellDelete;
class KVUndoCellMerge;

// Two ints: a cell coordinate {row index over all parts, index in the row} or a grid position
// {row boundary index, column boundary index}.
class KVCellCoord {
public:
    KVCellCoord() = default;
    KVCellCoord(int row, int column) : m_row(row), m_column(column) {}
    KVCellCoord(const KVCellCoord&) = default;
    KVCellCoord& operator=(const KVCellCoord&) = default;
    virtual ~KVCellCoord() = default;

    void Set(int row, int column)
    {
        m_row = row;
        m_column = column;
    }
    bool operator==(const KVCellCoord& other) const { return m_row == other.m_row && m_column == other.m_column; }

    int m_row = 0;
    int m_column = 0;
};

// Caret-movement directions of KVTableEditor::CanMoveFromCell.
namespace cell_move {
inline constexpr int kLeft = 2;
inline constexpr int kRight = 3;
inline constexpr int kUp = 4;
inline constexpr int kDown = 5;
inline constexpr int kRowStart = 6;
inline constexpr int kRowEnd = 7;
inline constexpr int kTableTop = 8;
inline constexpr int kTableBottom = 9;
}  // namespace cell_move

class KVTableEditor {
public:
    static constexpr DWORD kRecordTag = 0x15000000;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadError = 20166;
    // The kinds of every list FindFrameByIdOfKinds searches for a table.
    static constexpr LONG kAllLists = 0x31F0300;

    KVTableEditor();
    virtual ~KVTableEditor();
    KVTableEditor(const KVTableEditor&) = delete;
    KVTableEditor& operator=(const KVTableEditor&) = delete;

    // Everything back to the state of a new editor; only the constructor runs it.
    void InitState();
    // The document's contents are going: the cell selection is emptied and every pointer into
    // the old model (the current table, the cells, the re-layout list, the view context) is
    // forgotten. The table-id counter stays; the bytes kept from the file that was read go.
    void OnContentsDiscarded();

    // Record 0x15000000 with the table-id counter. A body longer than 4 bytes and an extra block
    // are written back as they were read. A record that cannot be read shows 20166 and throws
    // CUserException.
    void Serialize(CArchive& ar);

    // The counter, then counts on; the value handed out is remembered as the new table id.
    int NewTableId();
    int GetTableIdCounter() const { return m_tableIdCounter; }
    CKivDoc* GetDocument() const;
    KVCaret* GetCaret() const;
    KVTablePenStroke* GetPenStroke();
    void ClearPendingFlag() { m_pendingExtension = 0; }
    // The view context that asked for the editor last; its document and caret are the editor's.
    void SetViewContext(KVKivOp* op) { m_viewContext = op; }
    KVKivOp* GetViewContext() const { return m_viewContext; }

    // The selection sets of the selected rows are deleted and the array emptied; the selection
    // state is left to the caller.
    void ClearCellSelection();
    void SetSelectionState(int state);
    // A key-down while the caret is in a table or a block of cells is selected: 1 when the table
    // took it (the caret moved from cell to cell), 0 to let the caret take it.
    int OnKey(UINT key);
    // A typed Tab (Shift+Tab) or Backspace: 1 when the key was used, 0 to let the text take it.
    int OnTabKey(UINT key, KVCaret* caret);
    // Ends the cell block; the caret goes to the end of the cell's (else the anchor cell's) text.
    void EndCellSelection(CTableCell* cell);
    // Tab in the table's last cell: a row as high as the cell added below, its cells copying the
    // borders of the row above. FALSE when the cell is not the last or no row may be added.
    BOOL AppendRowAtEnd(CTableCell* cell);

    // Current table.
    int SetCurrentTable(int tableId, KVFrame* tableFrame);
    void SetCurrentTableById(int tableId);
    int AttachToCellFrame(KVFrame* frame);
    CTable* GetCurrentTable() const { return m_currentTable; }
    int GetCurrentTableId() const { return m_currentTableId; }
    // Forgets the current table (id -1).
    void ForgetCurrentTable();
    // Ends a selected cell block (its highlight removed) and forgets the current table.
    void EndCellMode(CDC* dc);

    // The highlight of the selected cells: without the region flag each selected cell frame on
    // a visible page is inverted on dc, one pixel wider and higher than the frame; with it the
    // selection's area is repainted. Nothing while an inversion runs.
    void InvertCellSelection(CDC* dc, BOOL regionFlag);
    // Repaints the block's area, then drops it (selection state 0, rows cleared).
    void CancelCellSelection(CDC* dc);
    // Drops the block without touching its cells: rows cleared, state 0, the view repainted.
    void DropCellSelection();
    // A piece of a cut cell joined into another piece of its cell is about to be deleted: the
    // block, the anchor, cursor and drag cells and the re-layout list hold the piece it joined
    // instead (the layout joins pieces while a block may stay selected, as over an undo).
    void TakeOverJoinedPiece(const CTableCell* gone, CTableCell* into);

    // The selected block of cells. Kinds: 1 no table, 2 no block, 3 a block, 4 whole rows,
    // 5 whole columns, 6 the whole table.
    void SetCellSelectState(int state) { SetSelectionState(state); }
    int GetCellSelectionKind();
    int IsWholeTableSelected(const CTable* firstPart, const CTable* lastPart) const;
    int IsWholeRowsSelected() const;
    int IsWholeColumnsSelected(const CTable* firstPart, const CTable* lastPart) const;
    // 1 when the selected cells exactly fill the selection bounds.
    int IsSelectionRectangular() const;
    // The device rectangle of the selected cells on the visible pages, each grown by margin.
    void GetSelectionBounds(RECT* out, const CPtrArray& rows, LONG margin) const;
    void InvalidateSelection();
    int IsCellFrameSelected(const KVFrame* frame) const;
    // A page point on a vertical (edge kind 3) or horizontal (2) edge of a selected cell.
    int IsOnSelectedCellEdge(LONG x, LONG y, int edgeKind) const;
    int SelectionHasLockedCell() const;
    // Shift with an arrow, Home, End, Page Up or Page Down: the block grows to the cell the key
    // leads to, never leaving the table.
    void ExtendCellSelection(UINT key);
    // Copied cells into the selected block: the copied table's rows and cells laid over the
    // selected rows and cells from their first, repeated where the block is larger; each cell
    // takes a clone of its source cell's text (its attributes merged into the document's through
    // the clip data). One undo step (8227); 0 without a block, a copied cell, or with a locked
    // cell in the block.
    int PasteIntoCells(CKivDoc* document, const CTable* copied, KVClipData* clip);
    int PasteLinesIntoCells(CKivDoc* document, const CTable* copied, KVClipData* clip);
    // Copies of the selected cells (their text through the clip data) as a new table, owned by
    // the caller, filled with empty cells where the block leaves gaps so that it is a proper
    // table; the union of the copies' rectangles goes out. A block over several parts of a
    // table in the text is copied from the joined parts (the layout cuts them again). Null
    // without a block.
    CTable* CopySelectedCells(CKivDoc* document, RECT* out, KVClipData* clip);
    // That copy in a table frame like the current table's (table id 1, the copied rectangle),
    // added to the list (order -99999); 1 when added.
    int CopyCellsToFrameList(CKivDoc* document, KVFrameList* list, KVClipData* clip);
    // 1 when the cell spans more than one grid row, plus 2 for more than one grid column.
    int GetCellSpanFlags(const CTableCell* cell) const;
    int IsSelectionOneSplitCell() const;
    // The questions of the cell dialogs (KVTableEditorQueries.h) asked from inside the editor.
    BOOL IsSelectionRectangular(KVTableEditor* editor) const { return editor && editor->IsSelectionRectangular(); }
    BOOL IsSelectionOneSplitCell(KVTableEditor* editor) const { return editor && editor->IsSelectionOneSplitCell(); }

    // The grid of a cell: boundary indexes of its top and bottom (a cut cell spanning all its
    // pieces) and of its left and right; 0 when the cell is not on the current table's grid.
    int GetCellRowSpan(const CTableCell* cell, int* top, int* bottom) const;
    int GetCellColumnSpan(const CTableCell* cell, int* left, int* right) const;
    CTableCell* GetCellAtGrid(int row, int column) const;

    // Building the block from its corner cells. Modes: 2 the grid rectangle of the anchor and
    // cursor cells, 3 and 7 whole columns, 4 and 8 whole rows, 5 the anchor cell with all its
    // pieces, 6 the whole table. The list gets one selection set per selected row.
    int CollectSelectedCells(CPtrArray& rows, int mode);
    int BeginCellTracking(CDC* dc, CTableCell* cell);
    int ExtendCellTracking(CDC* dc, CTableCell* cell, int flag, int hitKind);
    int CompleteCellTracking(CDC* dc, CTableCell* cell, int flag, int hitKind);
    void UpdateCellBlock(CDC* dc);
    // The region of the block before (empty without one) and after it is collected again from
    // its corner cells with the tracking phase as mode; the block counts as selected after.
    void ReplaceCellBlock(CDC* dc, CRgn* oldRegion, CRgn* newRegion);
    // The union of the device rectangles of the listed cell frames on the visible pages, each
    // grown by inflation twips, moved by (dx, dy) and one pixel wider and higher; 0 for a list
    // without sets or when a region cannot be made.
    int BuildSelectionRegion(CDC* dc, const CPtrArray& rows, LONG inflation, CRgn* region, LONG dx, LONG dy);
    // The device rectangles, grown by 120 twips, of the objects anchored in the text of the
    // selected cells, for repainting after an edit of the block.
    void AddAnchoredObjectRects(std::vector<RECT>* rects);
    // After a paste: a table frame lays out all its cells again (with its parts when asked), a
    // group frame each of its members; other frames are left as they are.
    void RelayoutPastedFrame(KVFrame* frame, int relayoutParts);
    void SelectCurrentCell(CTableCell* cell);
    void SelectFromCell(CTableCell* cell, CTableCell* cursor, int mode);
    void SelectFromCellPieces(CTableCell* cell, CTableCell* cursor, int mode);
    void SelectWholeTable();
    void SelectionToCellCoords();

    // The pointer on a table. kind: 0 no button, 1 pressed, 3 released after moving, 4 tapped,
    // 5 moved with the button down, 6 held; x, y device pixels; keys 4 Shift, 8 Ctrl. 1 lets
    // the view's text handling go on, 0 when the table used the event.
    int OnPointer(CDC* dc, CKivDoc* document, int kind, int x, int y, int keys);
    // Where a page point lies on the current table's parts on the page: 0 left edge, 1 top edge,
    // 2 near a cell's bottom, 3 near a cell's right, 4 inside a cell, 5 in a cell's left margin
    // band, -1 nothing. The cell found goes out.
    int HitTestTableEdge(KVPage* page, CTableCell** cell, LONG x, LONG y) const;

    // Counting and lookup over every part of a table.
    CTableRow* GetNextRowAcrossParts(const CTableRow* row) const;
    CTableRow* GetPrevRowAcrossParts(const CTableRow* row) const;
    int GetRowIndexBackward(const CTableRow* row) const;
    int GetTotalRowCount(const CTable* table) const;
    int GetRowIndex(const CTableRow* row) const;
    int GetMaxRowCellCount(const CTable* table) const;
    int GetIndexInRow(const CTableCell* cell) const;
    CTableCell* GetCellAt(int rowIndex, int cellIndex) const;
    CTableRow* GetRowAt(const CTable* table, int rowIndex) const;
    void GetCellPosition(const CTableCell* cell, KVCellCoord* coord) const;
    int GetCellCoord(KVCellCoord* coord, const CTableCell* cell) const;
    int IsCellFrameOfTable(const KVFrame* tableFrame, const KVFrame* cellFrame) const;
    int CellsShareTable(const KVFrame* first, const KVFrame* second) const;
    CTableRow* CutRowsFrom(CTable* table, CTableRow* row) const;
    int CanAppendRow(const CTableCell* cell) const;

    // The grid of the current table over all its parts, stacked: the grid y of each row's top
    // and the total height; the cells' left edges relative to their part and the first part's
    // width. With the drop flag, cells of zero width are deleted on the way.
    int BuildGridLines(int dropFlag);
    const CArray<LONG, LONG>& GetRowBoundaries() const { return m_rowBoundaries; }
    const CArray<LONG, LONG>& GetColumnBoundaries() const { return m_columnBoundaries; }
    // The grid position of a cell (of its first piece when it is cut): the boundaries its top and
    // left edges lie on or just below.
    void GetCellGridPos(const CTableCell* cell, KVCellCoord* pos) const;
    // The grid positions of the block's first and last cells, or of the caret's cell, renewed.
    void RefreshGridCoords();
    // The distinct cell left edges, each relative to its part's frame, over all the table's parts.
    int CountGridColumns(const CTable* table) const;
    // The width of the grid columns the selected cells cover, divided evenly (the caret's cell
    // becomes the selection without a block); 0 without cells.
    LONG GetAverageColumnWidth();
    // The height that makes the grid rows from first down to the bottom of last's lowest cell
    // equal, at least the tallest text of their cells; the last grid row goes out. -1 when a row
    // is missing or first has no cells.
    LONG GetUniformRowHeight(CTableRow* first, CTableRow* last, int* lastGridRow);

    // The caret's cell.
    CTableCell* GetCaretCell() const;
    CTableCell* GetCaretCellAnyMode() const;
    CTableCell* TakeCaretCell();
    void ShowCaretForMode();
    void SetActiveCell(const CTableCell* cell);

    // Caret movement from cell to cell: each puts the caret into the target cell, makes it the
    // active cell and returns it; null when there is no target (the caret stays, unless the leave
    // flag lets it step out of a table in the text flow).
    int CanMoveFromCell(const CTableCell* cell, int direction) const;
    CTableCell* GoToPrevCell(CTableCell* cell, int leave);
    CTableCell* GoToNextCell(CTableCell* cell, int leave);
    CTableCell* GoToCellAbove(CTableCell* cell, int leave);
    CTableCell* GoToCellBelow(CTableCell* cell, int leave);
    CTableCell* GoToFirstCellInRow(CTableCell* cell);
    CTableCell* GoToLastCellInRow(CTableCell* cell);
    CTableCell* GoToCellInFirstRow(CTableCell* cell);
    CTableCell* GoToCellInLastRow(CTableCell* cell);
    // The caret at the start of the cell (a cell block cancelled first), the cell's table current
    // and the cell active; 0 without cell, frame or line.
    int SetCaretToCell(CTableCell* cell);
    // The jumps of the row and table commands: to the row's first (last) cell on the table's left
    // (right) side, to the cell of the table's first row (last part's bottom) under the cell's
    // left edge. 1 when the caret moved.
    int MoveToRowStart(CTableCell* cell);
    int MoveToRowEnd(CTableCell* cell);
    int MoveToTableTop(CTableCell* cell);
    int MoveToTableBottom(CTableCell* cell);
    CTableCell* GoToPrevCellPiece(CTableCell* cell);
    CTableCell* GoToNextCellPiece(CTableCell* cell);
    // From row on up (down) across parts: the first cell whose span holds cell's left edge.
    CTableCell* FindCellAbove(const CTableRow* row, const CTableCell* cell) const;
    CTableCell* FindCellBelow(const CTableRow* row, const CTableCell* cell) const;

    // Re-layout list.
    void AddTableToRelayoutList(const CTable* table);
    void AddCellToRelayoutList(CTableCell* cell);
    void RelayoutTouchedCells(int relayoutParts);
    const CPtrArray& GetRelayoutList() const { return m_relayoutCells; }

    // After a document was opened.
    void RepairTablesAfterLoad();

    // Table commands: each is one undo step (the division clears the history instead).
    // Joins the parts of a table cut across pages into the first one; 1 when joined or whole.
    int JoinTableParts(CTable* firstPart, CTable* lastPart);
    // Rebuilds the cell selection from a block list: one selection set per entry, the anchor and
    // cursor cells, the parts and the bounds; 0 when an entry names no cell.
    int SelectCellBlock(const KVCellBlockList* block);
    // The anchor and cursor cells, parts and bounds taken again from the selected rows.
    void NormalizeCellSelection(int redraw);
    // The table pen's stroke applied to the table under it.
    void ApplyPenStroke(KVTablePenStroke* stroke, CDC* dc);
    // Merging: the selected block becomes its first cell; the record, when given, is refilled.
    CTableCell* MergeCells(CKivDoc* document, KVUndoCellMerge* record);
    int OnMergeCells();
    LONG GetMergedMinHeight() const;
    // Deleting the rows or columns the block covers; the removed cells come back in the result.
    CPtrArray* DeleteRows(KVUndoCellDelete* record);
    CPtrArray* DeleteColumns(KVUndoCellDelete* record);
    // The cell the caret goes to once the selected rows or columns are deleted, taken before they
    // are: the caret must not stay in a cell the deletion removes (nullptr when none is left).
    CTableCell* CellAfterDeletion(int kind);
    int OnDeleteCells(int kind);
    // The whole table handed to the view's delete of the selection (as text when it is placed
    // in the text); 0 without a cell block, document or table frame.
    int DeleteWholeTable();
    // Diagonals of the block or the caret's cell (0 none, 1 forward, 2 reverse, 3 both).
    int SetDiagonals(int kind);
    // The all-sizes-fixed flag of every part.
    int OnFixAllSizes();
    void SetFixedSizes(int fixed);
    // Sizing: grid rows first..end (null: to the bottom) h high, the selected grid columns w
    // wide (0 means 1 mm); the selected cells of each row equally wide.
    int SetRowHeights(CTableRow* first, CTableRow* end, LONG h, int fix);
    int SetColumnWidths(LONG w);
    int EqualizeColumnWidths();
    int GetSelectionGridRange(KVCellCoord* topLeft, KVCellCoord* bottomRight) const;
    int OnBiggerCells(int heightFlag, int widthFlag);
    int OnSmallerCells(int heightFlag, int widthFlag);
    int CanMakeSameHeight();
    int CanMakeSameWidth();
    int ApplySameSize(int flags);
    // Modes: 1 same height, 2 same width, 3 both.
    int MakeSameSize(int mode);
    int OnCellSize();

    // New tables. Insertion modes: 0 at the caret as a character, 1 drawn with the table tool.
    // The table takes the editor's new-table settings; with the mark flag paragraph marks keep
    // it apart from a table next to it. Width modes: 0 the text column, 1 the holder's width,
    // 2 the given width; height mode 1: at least the given height.
    void InsertNewTable(CKivDoc* document, int insertionMode, int markFlag);
    CTable* InsertTableAtPos(CKivDoc* document, int tableId, int rows, int columns, int widthMode, int heightMode,
                             LONG width, LONG height, KVLine* line, int offset, int markFlag);
    // The table the table tool draws: rows x columns equal cells in the rectangle on the page.
    KVFrame* CreateTableFrame(CKivDoc* document, KVPage* page, int tableId, const RECT& rect, int rows, int columns);

    // Dragging a cell edge (kinds 2 bottom edge, 3 right edge) and the keys that move edges.
    void BeginEdgeDrag(CKivDoc* document, KVPage* page, CTableCell* cell, BOOL draw);
    int TrackEdgeDrag(POINT devicePoint);
    void DrawEdgeFeedback(CDC* dc, KVPage* page);
    int DragCellEdge(CKivDoc* document, CDC* dc, BOOL erase);
    LONG GetEdgeMinX(CTableCell* cell);
    LONG GetEdgeMaxX(CTableCell* cell);
    LONG GetShrinkableWidth(const CTableCell* cell) const;
    int CanTableGrowBy(CKivDoc* document, KVPage* page, CTableCell* cell, LONG dy);
    LONG ScaleDragOffset(LONG right, LONG x, LONG offset) const;
    int KeyResizeCell(UINT key);
    int KeyMoveCellEdge(UINT key);
    int KeyMoveColumnEdge(UINT key);

    // Title rows of a table in the text flow: switched on up to the first complete row below the
    // caret's (or the block's last) row, or off.
    int OnTitleRow();
    int SetTitleRowCount(int count);
    // The size-fixed flag of the band of rows of the caret's cell (each piece's band for a cut
    // cell), or of the selected cells, toggled from the caret's (first selected) cell.
    int OnFixRowSizes();
    void SetCellsFixed(const std::vector<KVSelectionSet*>& sets, int fixed);
    // The cells of the rows from the last complete row at or above the cell's row to the row
    // before the next complete row below it (a tall cell's rows together); nothing when no
    // complete row lies above an incomplete one.
    void CollectLineBand(KVSelectionSet* set, CTableCell* cell);
    // Every selected cell (or the caret's cell) that covers several grid cells split into one
    // cell per grid cell, the first taking the text. Empties the undo history.
    int OnAutoSplitCells();
    // One cell's split; the new cells come out one list per grid row. 0 for a cell on one grid
    // cell or without grid span.
    int SplitMergedCell(CTableCell* cell, std::vector<std::vector<CTableCell*>>* gridRows);

    // Inserting rows (111) or columns (112) above or left (8805), below or right (8806) of the
    // block or the caret's cell; -1 asks. 1 inserted.
    int OnInsertCells(int direction, int position);
    // The table may grow to the right by n times the block's width.
    int HasRoomToWiden(int n);
    // New rows and columns for the insertion, not yet linked into the table; the caller owns
    // them. A row at the row's top with a copy of each cell met along that edge, as high as the
    // lowest of the row's first cell and the copies of cells starting there; a row below the
    // cell, copying the cells met along its bottom edge, as high as the cell; n copies of every
    // cell of the row, stacked from its top (above) or bottom, as high as its lowest cell (no
    // higher than the frame holding the table's anchor), linked to each other; in every row of
    // every part a copy of the cell covering the cell's left (right, with after) edge, each
    // remembering the cell it copies as its previous cell, all as narrow as the narrowest.
    CTableRow* BuildRowAbove(CTableRow* row);
    CTableRow* BuildRowBelow(CTableCell* cell);
    CTableRow* BuildCopiedRows(CTableRow* row, int n, BOOL above);
    CPtrArray* BuildColumnCells(CTableCell* cell, BOOL after);
    // The table brought to the rectangle's width, every cell edge keeping its relative place,
    // when the text of the frame holding its anchor is at least that wide and the table is now
    // at least as wide as that text; 1 when scaled.
    int ScaleTableWidth(CTable* table, const RECT& rect);
    // Walking out from the part through the cells holding it: the first part of the table that
    // stands in body text (the part reached there with the stop flag, which a step out through a
    // cell clears), or the part where the walk ends.
    CTable* GetOuterSplitTable(CTable* part, int stop);
    // The text from the anchor line of the part to that of the table's last part laid out again.
    void ReflowSplitTableRange(CTable* part);
    // The rows of the current table part linked again in the order of their first cells' tops
    // (rows without cells are deleted); with a record, the position each row had, by its new
    // position. 1 when the current table has rows.
    int SortRowsByTop(class KVUndoCellSize* record);
    // After the cell's bottom edge moved: of two rows of its table that start at that edge, the
    // later one gives its cells to the earlier one and leaves the table (kept by the record, or
    // freed). 1 when rows were joined.
    int MoveRowCellsUp(CTableCell* cell, class KVUndoCellSize* record);
    // The same for the first cell of every row of the table; rows without cells are freed.
    void CompactRows(CTable* table);
    // x (page twips), or the left or right edge of another cell of the current table within one
    // device pixel of it, taken into the cell's part.
    LONG SnapEdgeToCells(const CTableCell* cell, LONG x) const;
    // Dividing the block's cells (or the caret's cell) into rows x columns; -1, -1 asks. The
    // history is emptied. 1 divided.
    int OnDivideCells(int rows, int columns);
    // The smallest cell width and height of the cells to divide (at most 7560), the smallest
    // grid-row span above 1 (1 when none) and the grid rows covered; 0 without a cell.
    int MeasureDivideLimits(LONG* width, LONG* height, int* span, int* rowsCovered);
    // The cell and line shape command: the border lines, diagonals and margins of the selected
    // cells from the bundle; the touched cells go to the re-layout list.
    int GetCellSideKinds(const CPtrArray& rows, const CTableCell* cell) const;
    void ApplyCellShape(const CPtrArray& rows, struct KVCellShapeInfo& info);
    // The bundle the border dialog starts from, owned by the caller; null without a row.
    struct KVCellShapeInfo* BuildCellShapeInfo(const CPtrArray& rows);
    int OnTableBorder();
    // The view's line and fill commands on the selected block: 5 line style, 6 line width, 8 line
    // colour (the diagonals take it too) on every border line of the selected cells, 7 their
    // fill colour (-1 none); any other code 0. One undo step each.
    int ApplyLineAttr(int code, LONG value);
    int ApplyBorderLine(int code, LONG value);
    // Gives each selected cell a border shape when it has none and fills it with the colour (-1:
    // no fill); a cell showing a picture keeps it.
    int SetCellFillColour(COLORREF colour);
    // Splitting the table at the caret's row into two tables, and joining a table with the
    // next one; -1 for a new id or any other id. 1 done.
    int OnSplitTable();
    // With fillers, the frame numbers of the empty cells the split puts under the cells that
    // reach across the cut.
    int SplitTableAt(int newTableId, class KVUndoTableJoin* record, std::vector<DWORD>* fillers = nullptr);
    // A cell above the cell's row (upwards through the earlier parts) whose bottom lies at or
    // below the cell's top: its frame number and bottom, as the undo of a split gives it back.
    struct CellBottom {
        DWORD frameNumber = 0;
        LONG bottom = 0;
    };
    void CollectCellIdsBelow(const CTableCell* cell, std::vector<CellBottom>* out) const;
    int OnJoinTables();
    int JoinWithFollowingTable(int expectedId, class KVUndoTableJoin* record);

    // A table about to be drawn with the table tool or the pen: what the view and the document
    // were before, for the undo record of the drawn table (its frame number, once made, tells
    // the record builder that this is the table noted).
    struct DrawStart {
        bool noted = false;
        DWORD frameNumber = 0;
        SHORT tool = 0;
        SHORT mode = 0;
        int idCounter = 0;
        DWORD frameCounter = 0;
        KVTextPosInfo caret;
        BYTE caretMode = 0;
    };
    void NoteDrawStart();
    DrawStart m_drawStart;

    // State the other table operations (selection, grid, edge drags, new tables) share.
    int m_inversionGuard = 0;
    KVKivOp* m_viewContext = nullptr;
    CTable* m_currentTable = nullptr;
    int m_currentTableId = -1;
    int m_selectionState = 0;
    int m_tableIdCounter = 0;
    int m_newTableRows = 0;
    int m_newTableColumns = 0;
    int m_newTableId = 0;
    int m_dragKind = 0;
    int m_trackPhase = 0;
    int m_dragVariant = 0;
    int m_dragMode = 0;
    int m_dragStart = 0;
    int m_dragCurrent = 0;
    int m_dragLowerLimit = 0;
    int m_dragUpperLimit = 0;
    KVPage* m_dragPage = nullptr;
    // Cells kept from one event to the next; an undo may take them out of the table and the
    // history free them later, after which they read null.
    KVCellRef m_dragCell;
    KVCellRef m_dragStartCell;
    KVCellRef m_anchorCell;
    KVCellRef m_cursorCell;
    std::unique_ptr<KVTablePenStroke> m_penStroke;
    int m_newTableWidthMode = 0;
    int m_newTableHeightMode = 0;
    int m_newTableWidth = 0;
    int m_newTableHeight = 0;
    int m_pendingExtension = 0;
    CTable* m_firstSelectedPart = nullptr;
    CTable* m_lastSelectedPart = nullptr;
    CPtrArray m_relayoutCells;   // CTableCell*, not owned
    CPtrArray m_selectedRows;    // KVSelectionSet*, owned
    RECT m_selectionBounds = {0, 0, 0, 0};
    int m_unevenBlock = 0;
    CString m_statusText;
    KVCellCoord m_activeCell;
    KVCellCoord m_lastCell;
    KVCellCoord m_savedFirstGridPos;
    KVCellCoord m_savedLastGridPos;
    CArray<LONG, LONG> m_rowBoundaries;
    CArray<LONG, LONG> m_columnBoundaries;
    KVCellCoord m_firstGridPos;
    KVCellCoord m_lastGridPos;

private:
    // Frees the selected-row sets without touching the frames they name.
    void ForgetSelectedRows();
    CTableCell* PlaceCaret(CTableCell* cell, KVLine* line, int offset);
    // A block edit's start (block, joined parts, the 8400 record) and end (highlight, record
    // pushed, re-layout, grid, selection regrouped).
    int PrepareBlockEdit(CKivDoc** document, std::unique_ptr<class KVUndoCellBorder>* record);
    void FinishBlockEdit(CKivDoc* document, std::unique_ptr<class KVUndoCellBorder>& record, int relayoutCells);
    // The caret into the target (its first piece when it is cut).
    int JumpToCell(CTableCell* target);
    // The offset in line under the remembered caret column, taking the column from the caret
    // first when it is unset.
    int OffsetUnderCaretX(KVLine* line);
    CTableCell* PrevPiece(const CTableCell* cell) const;
    CTableCell* NextPiece(const CTableCell* cell) const;
    KVLine* ChainLastLine(const CTableCell* cell) const;
    void LeaveForward(CTableCell* cell, KVLine* from);

    // The body and extra block of the record as a file brought them, and the counter they gave.
    std::vector<BYTE> m_storedBody;
    std::vector<BYTE> m_storedExtra;
    int m_loadedCounter = 0;
};

// The editor of the context's document (KVKivOp::GetTableEditor), for callers that may hold no
// context: null without context or document.
KVTableEditor* GetTableEditor(KVKivOp* op);
