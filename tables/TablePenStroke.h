#pragma once
// What a stroke of the table pen means over the cells of a table.
#include "docmodel/KVTablePenStroke.h"
#include "platform/base/Types.h"

// The kind of a stroke of (dx, dy) twips over a cell of the size: an axis, a diagonal or
// nothing. In erase mode a diagonal counts only where the cell has it (diagonal kind 0-3).
int PenStrokeDirection(LONG width, LONG height, LONG dx, LONG dy, int mode, int diagonalKind);
