#pragma once
// Questions the cell dialogs ask the table editor about the selected block of cells.
#include "platform/base/Types.h"

class KVTableEditor;

// Which insert and delete operations the selected block (else the caret's cell) allows: 1 rows
// and columns, 2 rows only, 3 columns only, 4 the whole table, 0 neither.
int ClassifyCellBlock(KVTableEditor* editor);
// The editor's own tests: the selected cells fill the selection bounds; the block is one cell
// or the pieces of one cut cell.
BOOL IsSelectionRectangular(KVTableEditor* editor);
BOOL IsSelectionOneSplitCell(KVTableEditor* editor);
