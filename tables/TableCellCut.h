#pragma once
// Cutting the cells of a table part across a line when not even its first row fits in the room
// of its holder, and joining the pieces of a cut cell again where two parts meet.
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableRow;
class KVFrame;

// Cuts every cell of the part that crosses cutLine: the cell keeps what lies above the line and
// a lower piece of the same chain takes the rest with the lines that no longer fit. The pieces
// go into a row linked after the rows that begin above the line (the row that begins on it, when
// there is one); that row is returned. Null when no cell crosses the line or when no line had to
// move (the cut is then taken back).
CTableRow* CutCellsAcross(CKivDoc* doc, KVFrame* holder, CTable* part, CTable* receiver, LONG cutLine);
// The continuation pieces (middle and last) of row are joined into the pieces of the same chain
// in the rows from `from` on; row, left without cells, leaves owner's chain and is deleted. The
// pieces that took lines are composed. The number of pieces joined.
int JoinPiecesAtSeam(CKivDoc* doc, CTable* owner, CTableRow* row, CTableRow* from);
// Whether a cell of the part starts above y and ends below it.
BOOL HasCellsAcross(const CTable* part, LONG y);
