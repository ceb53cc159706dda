#pragma once
// Questions the cell dialogs ask the table editor about the selected block of cells.
#include "platform/base/Types.h"

class KVTableEditor;

// provisional: the block classification comes with the cell insert and delete commands; until
// then every block keeps the remembered direction (2 would be rows only, 3 columns only).
int ClassifyCellBlock(KVTableEditor* editor);
// provisional: the rectangle test comes with the cell split command; until then every block is
// taken for a rectangle.
BOOL IsSelectionRectangular(KVTableEditor* editor);
// provisional: the same for the pieces of one split cell; until then no block is one.
BOOL IsSelectionOneSplitCell(KVTableEditor* editor);
