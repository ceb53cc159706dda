#pragma once
// Laying text out again after an edit, with tables in mind: inside a cell the row grows or
// shrinks so that the cell fits its text, and a table in the text flow is laid out again at
// its anchor so that it is cut across pages anew. These are the document's table services; they
// take the document as their first argument.
#include "platform/base/Types.h"

class CKivDoc;
class CTableCell;
class KVFrame;
class KVKivOp;
class KVLine;

// After an edit of lines edited..end of a cell frame: a whole cell (or a last piece) lays its
// lines out again and its row fits their height; a first or middle piece lays its text out on
// through the later pieces. Edit kinds are those of CKivDoc::RelayoutAfterEdit.
void RelayoutCellAfterEdit(CKivDoc* doc, KVFrame* cellFrame, KVLine* edited, KVLine* end, int editKind,
                           BYTE redrawFlags, KVKivOp* op);
// The lines of a whole cell (or a last piece) laid out again and the row re-sized.
void RelayoutCellParagraph(CKivDoc* doc, KVFrame* cellFrame, KVLine* first, KVLine* end, int editKind,
                           BYTE redrawFlags, KVKivOp* op);
// The row of the cell made exactly as tall as the cell's text needs, then the same for the cell
// holding the table when it is nested.
void ResizeRowToCellText(CKivDoc* doc, CTableCell* cell);
// The row grown when the cell's last line did not fit, then the table laid out again.
void GrowCellForText(CKivDoc* doc, CTableCell* cell);
// An undone edit gives the row of a whole cell back the height the cell had before it: the
// layout after an edit fits the row to its text, and a row may be taller than that. Grow: the
// row grows until the cell is `height` tall. Shrink: the row shrinks as far as its text lets it,
// but the cell not below `height`. Either lays the table out again when the row changed.
void GrowCellBackTo(CKivDoc* doc, CTableCell* cell, LONG height);
void ShrinkCellBackTo(CKivDoc* doc, CTableCell* cell, LONG height);
// A table laid out again after an edit: at its anchor for a table in the text flow (which cuts
// and joins its parts), else repainted. 1 when done.
int RelayoutTableParts(CKivDoc* doc, KVFrame* part, int wrapFlag);
