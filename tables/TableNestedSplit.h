#pragma once
// Tables held in the cells of a table that is cut across line holders: before the cells of a
// part are cut, the tables anchored in their text are cut at the same line, their lower rows
// going on in a part anchored at the start of the next line of the cell's text; when rows move
// between parts, the parts of the inner tables that come together are joined again.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableCell;
class CTableRow;
class KVFrame;
class KVLine;

// A table anchored at the start of a line of a cell, crossed by a cut line.
struct NestedTableAt {
    CTableCell* cell = nullptr;  // the cell whose text holds the anchor
    KVFrame* frame = nullptr;    // the inner table's part
    KVLine* line = nullptr;      // the line its anchor starts
};

// Cuts every table anchored in a cell of the part that cutLine crosses at that line, the inner
// bottom margin of its cell taken off; nothing when the cut lies below the part's bottom less
// the inner bottom margin of its first cell. The number of inner tables cut.
int SplitNestedTables(CKivDoc* doc, CTable* part, LONG cutLine);
// The non-empty inner parts crossed by cutLine in the cells of the part, each followed by the
// ones inside it; empty continuation parts met on the way lose their anchors. Nothing when the cut lies
// above the part's first row at its smallest minimum height.
void CollectNestedTablesAt(CKivDoc* doc, CTable* part, LONG cutLine, std::vector<NestedTableAt>& found);
// Cuts one inner table at cutLine: its lower rows go to the part that starts the next line of
// the flow (a new one when that is no part of this table), and the cell's text is composed
// again. True when rows moved.
BOOL SplitNestedTable(CKivDoc* doc, const NestedTableAt& at, LONG cutLine);
// For the rows from `from` to the end of their part: every table part anchored in their cells
// that continues a part met earlier in them (the part before it in the text flow) joins that
// part (its rows after that part's rows, its frame height into that part's frame) and loses its
// anchor, or its line when the anchor was the line's only node. The cells whose text changed
// are composed again. The number of parts joined.
int JoinNestedTableParts(CKivDoc* doc, CTableRow* from);
