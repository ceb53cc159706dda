#pragma once
// The parts of a table cut across line holders: table frames that share the table id and follow
// each other in the text flow.
#include "platform/base/Types.h"

class CKivDoc;
class CTable;
class CTableCell;
class KVFrame;
class KVLine;

// The table of a table frame (kind 15), or null.
CTable* GetFrameTable(const KVFrame* frame);

// The frame an anchor node of the line names (its frame number), or null.
KVFrame* FrameOfAnchor(const KVLine* line, DWORD number);

// The previous (backwards) or next part of a table in the text flow: the first table anchored
// next to this part's anchor with only anchor nodes between them, when it carries the same id.
// The part found records its anchor. Null at the ends, for a table not in the text flow, or
// without a recorded anchor.
KVFrame* GetAdjacentTablePart(CKivDoc* document, const KVFrame* part, BOOL backwards);
KVFrame* GetNextTablePart(CKivDoc* document, const KVFrame* part);
KVFrame* GetPrevTablePart(CKivDoc* document, const KVFrame* part);
KVFrame* GetFirstTablePart(CKivDoc* document, KVFrame* part);
KVFrame* GetLastTablePart(CKivDoc* document, KVFrame* part);

// The pieces of a cell cut across the parts of a split table (one chain id): the piece of the
// next (previous) part; null for a whole cell, past the last (first) piece, or when the part
// holds no piece of the chain.
CTableCell* GetNextCellPiece(CKivDoc* document, const CTableCell* cell);
CTableCell* GetPrevCellPiece(CKivDoc* document, const CTableCell* cell);
