#pragma once
// The objects anchored in a table's cells moved with their cells after an undo record put the
// table's geometry back.
#include <map>

#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;

// After the table's geometry was exchanged: the objects anchored in each cell's text follow
// their cell sideways from where it stood before (`before`: CellFrameCorners of that time).
void MoveObjectsWithCellFrames(KVKivOp* op, LONG tableId, const std::map<KVFrame*, POINT>& before);
