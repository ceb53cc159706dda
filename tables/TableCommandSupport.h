#pragma once
// Small steps the table commands share: where a cell lies on the grid, moving rows, rebuilding
// a selection from a block list, and the checks every command makes before it changes a table.
#include <memory>
#include <vector>

#include "docmodel/KVUndoManager.h"
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableCell;
class CTableRow;
class KVCellBlockList;
class KVFrame;
class KVLine;
class KVTableEditor;

namespace table_commands {

// A cell's place on the editor's grid: the boundary indexes of its top, left, bottom and right
// edges. False when an edge lies on no boundary.
struct GridSpan {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
bool GetCellGridSpan(const KVTableEditor& editor, const CTableCell* cell, GridSpan* span);

// Moves every cell frame of row and of the rows after it in its part by (dx, dy).
void ShiftRowsFrom(CTableRow* row, LONG dx, LONG dy);
// Moves cell and every later cell of its row by dx.
void ShiftCellsFrom(CTableCell* cell, LONG dx);
void SetCellRect(CTableCell* cell, const RECT& rect);

// The table of the current table's parts whose rows are counted first.
CTable* FirstPartOfCurrent(const KVTableEditor& editor);
// True when the current table is one part.
bool IsSinglePart(const KVTableEditor& editor);

// Undo records are made unless the document is being opened.
bool UndoRecording(CKivDoc* document);
// A table floating on its page whose frame rectangle is no longer before lays the page's text
// out again when that text wraps around it; true when it did.
bool ReflowWrappedTextAround(KVFrame* tableFrame, const RECT& before);
KVUndoManager* UndoManagerOf(CKivDoc* document);

// Pushes the record with its code; a record that is missing (it could not be made) or cannot be
// pushed clears the history instead.
template <class Record>
void PushOrClear(CKivDoc* document, std::unique_ptr<Record>& record, UINT code)
{
    KVUndoManager* undo = UndoManagerOf(document);
    if (!undo)
        return;
    if (record && undo->Push(code, record.get()))
        record.release();
    else
        undo->Clear();
    record.reset();
}

// The caret at the start of the cell's first line, the cell the active one.
void PutCaretInCell(KVTableEditor& editor, CTableCell* cell);

// The cells of the selected rows, row by row.
std::vector<CTableCell*> SelectedCells(const KVTableEditor& editor);
// The caret's cell becomes the only selected row, and the anchor and cursor cell; the
// selection state is the caller's. False without a caret cell.
bool SelectCaretCellAlone(KVTableEditor& editor);
// An empty copy of source in row (borders, diagonals, flags, first-line attributes), whole, with
// the rectangle, on the source's page, with one empty line.
CTableCell* NewEmptyCellCopy(CKivDoc* document, CTableRow* row, const CTableCell* source, const RECT& rect);

// Count paragraph marks (code 10) with the attribute, put into the line before node index at.
void InsertParagraphMarks(KVLine* line, int at, int count, WORD att);

// The union of the selected cell frames' rectangles, page twips; false without a selected cell.
bool GetSelectionUnionRect(const KVTableEditor& editor, RECT* rect);

}  // namespace table_commands
