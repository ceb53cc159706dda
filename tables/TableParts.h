#pragma once
// The parts of a table cut across line holders: table frames that share the table id and follow
// each other in the text flow.
class CKivDoc;
class CTable;
class CTableCell;
class KVFrame;

// The table of a table frame (kind 15), or null.
CTable* GetFrameTable(const KVFrame* frame);

// provisional: the table layout across pages keeps the chain of parts; until it does, the next
// (previous) part is the next (previous) table with the same id anchored in the text flow after
// (before) this part's recorded anchor. Null at the ends, without an anchor or without an id.
KVFrame* GetNextTablePart(CKivDoc* document, const KVFrame* part);
KVFrame* GetPrevTablePart(CKivDoc* document, const KVFrame* part);
KVFrame* GetFirstTablePart(CKivDoc* document, KVFrame* part);
KVFrame* GetLastTablePart(CKivDoc* document, KVFrame* part);

// The pieces of a cell cut across the parts of a split table (one chain id): the piece of the
// next (previous) part; null for a whole cell, past the last (first) piece, or when the part
// holds no piece of the chain.
CTableCell* GetNextCellPiece(CKivDoc* document, const CTableCell* cell);
CTableCell* GetPrevCellPiece(CKivDoc* document, const CTableCell* cell);
