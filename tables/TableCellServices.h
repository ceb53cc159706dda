#pragma once
// Services around the cells of a table that text editing and the table undo records call: a
// cut cell's emptied piece taking up the text of the next one, the first table anchored in a
// stretch of a line, and the places a title-row cell is shown again in the later parts.
#include <utility>
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class CTableCell;
class KVFrame;
class KVLine;
class KVPage;

// An empty line at the head of a cut cell piece whose last line is empty too: the empty lines
// from it on through the flow leave, and the first line with nodes after them moves to the head
// of this piece and is returned. Null when the line is not such a line or no text follows.
KVLine* CollapseEmptyCellLines(KVLine* line);

// The first table frame anchored between the indexes first and last (-1: the line's end) of a
// line that may hold anchors (it needs layout or holds anchored objects); its index in found.
KVFrame* FindTableAnchorInRange(KVLine* line, int first, int last, int* found);

// Where a cell of the title rows of the first part of a cut table is shown again: for every
// later part that repeats the title rows, the page and the cell's rectangle there (page twips).
std::vector<std::pair<KVPage*, RECT>> GetTitleCellRepeats(CKivDoc* doc, const CTableCell* cell);
