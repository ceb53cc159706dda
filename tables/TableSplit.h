#pragma once
// The table side of cutting a table in the text flow across line holders and of pulling its
// rows back: where a part is cut, the new part's frame and anchor, moving rows between parts,
// whether a new part is worth keeping, and removing a part that was left without rows. The
// line composer calls these while it fits a line that holds a table.
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableRow;
class KVFrame;
class KVLine;
class KVPage;

namespace split_mode {
inline constexpr int kFit = 1;    // cut where the rows and the cells' text still fit
inline constexpr int kForce = 2;  // keep the first row, move the rest on
}  // namespace split_mode

// The split setting of a table (the two low bits of its flags): 2 means never cut.
inline constexpr DWORD kNeverSplit = 2;

// The first table anchor of the line whose frame is a table in the text flow; its node index
// goes out. Returns the frame when the table must be cut, with *bottom narrowed to the cut line;
// null when it is not to be cut (never split, the first row does not fit, the cut would leave
// nothing above it).
KVFrame* FindTableSplitPoint(CKivDoc* doc, KVLine* line, LONG* bottom, int* nodeIndex, int mode, BOOL nested);
// The row at which SplitTableAtRow cuts: in mode 1 the lowest row boundary at or above the cut
// line that cuts no cell, in mode 2 the first boundary after the first row; null when none.
CTableRow* FindCutRow(const CTable* table, LONG cutLine, int mode);
// A new table frame (kind 15) for a part continuing continued (its margins, flags and number of
// title rows), with an empty table of the id, on the page, with the rectangle. rows and cells
// make that many empty rows of cells; a part frame gets none.
KVFrame* NewTablePartFrame(CKivDoc* doc, KVPage* page, KVFrame* continued, LONG tableId, const RECT& rect,
                           int rows, int cellsPerRow, LONG titleRows, int flag);
// Anchors the new part after index of the old anchor's line: in the first line of the next
// holder when the line runs on into it, else at the start of a new line split off there. The
// line that holds the new anchor; null for an index outside the line.
KVLine* InsertTablePartAnchor(CKivDoc* doc, KVLine* line, KVFrame* part, int index);
// Cuts the part at the cut line (mode 1) or before its second row (mode 2), moving the rows
// below into the new part. 1 when done or nothing to do, 0 on failure.
int SplitTableAtRow(CKivDoc* doc, KVFrame* holder, KVFrame* part, KVFrame* newPart, LONG cutLine, int mode);
// True when the part holds more than one row, more than one cell, or a cell with a line.
BOOL IsTablePartNonEmpty(CKivDoc* doc, const CTable* part);
// Whether the rows of next may come back into part with room left: 1 pull them back, 2 leave
// them, 0 nothing left to pull (an empty next part has been removed).
int CanPullRowsBack(CKivDoc* doc, CTable* part, CTable* next, LONG room);
// Deletes a part: its frame and its anchor node (index -1: searched in the line). The table
// editor's parts that pointed to it go to the successor (else the previous part).
void RemoveTablePartAnchor(CKivDoc* doc, KVLine* line, int index, CTable* part, CTable* successor);
// The same for a line whose only node is the part's anchor; the line goes too.
void RemoveTablePartLine(CKivDoc* doc, KVLine* line, CTable* successor, BOOL pullBack);
// The height from the top of the first part's first row to the lowest bottom of its title rows.
LONG GetTitleRowsHeight(CKivDoc* doc, const CTable* part);
// Moves every cell of the table by (dx, dy) (the frame's own rectangle stays) and gives the
// frame the page.
void OffsetTableFrame(KVPage* page, KVFrame* tableFrame, LONG dx, LONG dy, int flag);
// Gives a resized table frame the rectangle with every cell scaled from the frame's corner (the
// cells' minimum heights too); the right and bottom become those of the scaled cells, and the
// table editor lays the cells out again (tables/TableScaling.cpp).
void ScaleTableToRect(KVFrame* tableFrame, const RECT& rect);
// The table frame and its cells, with the tables in their text, get the page (nothing when the
// frame and its first cell are on it already).
void SetTablePage(KVFrame* tableFrame, KVPage* page);
// Moves the frame and its cells by (dx, dy).
void MoveTableFrameBy(KVFrame* tableFrame, LONG dx, LONG dy);
