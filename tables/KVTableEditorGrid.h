#pragma once
// The parts of a table stacked one below the other, as the table editor's grid sees them: each
// part's offset on the grid and the title band it leaves out.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableRow;
class KVFrame;

struct KVStackedPart {
    KVFrame* frame = nullptr;
    CTable* table = nullptr;
    LONG offset = 0;  // grid y of the part frame's top
    LONG lift = 0;    // the title band at the top of a later part, which takes no room
    // Grid y of a page y inside this part.
    LONG GridY(LONG pageY) const;
    LONG GridX(LONG pageX) const;
    // The part's height on the grid.
    LONG Height() const;
};

// Every part of the table of anyPart from the first, in order; empty without table.
std::vector<KVStackedPart> StackTableParts(CKivDoc* document, KVFrame* anyPart);
// The total height of the stacked parts.
LONG StackedHeight(const std::vector<KVStackedPart>& parts);
// A row at the top of a later part that only continues cut cells of the part before.
bool IsContinuationRow(const CTableRow* row);
class CTableCell;
// The first piece of a cut cell (the cell itself when whole or first); null when a later
// piece has lost its first.
const CTableCell* FirstPieceOf(CKivDoc* document, const CTableCell* cell);
// The grid x and y of a cell's top-left corner (its first piece's for a cut cell).
bool CellGridCorner(CKivDoc* document, const CTableCell* cell, LONG* x, LONG* y);
// The grid y of a cell's bottom: for a cut cell its first piece's bottom plus the heights of
// every later piece.
bool CellGridBottom(CKivDoc* document, const CTableCell* cell, LONG* y);
// The last piece of a cut cell; null for a whole cell.
CTableCell* LastPieceOf(CKivDoc* document, const CTableCell* cell);
