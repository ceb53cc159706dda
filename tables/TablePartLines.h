#pragma once
// Lines that hold a table or a part of a table split across columns and pages; the walks over
// them are CKivDoc::IsBetweenTableParts, SkipTablePartLines and SkipTablePartLinesFrom.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
struct KVCharNode;

BOOL IsTablePartLine(const KVLine* line);

// The table frame (or part of a split table) a node of the line anchors; null for any other node.
KVFrame* AnchoredTable(CKivDoc& doc, const KVLine* line, const KVCharNode* node);
