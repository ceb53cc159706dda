#pragma once
// What the pointer's hit test finds on a table frame: an edge or margin band of its cells, the
// text of a cell, or the table itself.
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVPage;

namespace table_hit {
inline constexpr int kCellLeftZone = 16;
inline constexpr int kTopEdge = 17;
inline constexpr int kLeftEdge = 18;
inline constexpr int kRightEdge = 19;
inline constexpr int kRightEdgeFixed = 20;
inline constexpr int kBottomEdge = 21;
inline constexpr int kBottomEdgeFixed = 22;
inline constexpr int kInsideCell = 23;
inline constexpr int kFloatingTable = 14;
inline constexpr int kTableInText = 15;
}  // namespace table_hit

// The cell frame of the table part under a page point, or null.
KVFrame* HitTestTableCells(KVKivOp* op, KVPage* page, KVFrame* table, POINT point);
// The hit kind of a page point on a table frame (table_hit), with the cell frame hit (else the
// table) as the object; 0 when the table does not answer. textTool: the text tool is active or
// the view edits; anyTool: no drawing tool, or the view edits or selects, so that the table
// itself may be hit. The edges are those the table editor tells apart, found with this table
// made current for the call only.
int HitTestTableEdges(KVKivOp& op, KVPage* page, KVFrame* table, POINT point, BOOL textTool, BOOL anyTool,
                      KVFrame** object);
