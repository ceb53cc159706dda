#pragma once
// Where the drop marker stands for a place in the text and where a drop at a point would land.
#include "docmodel/DropMarkerState.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;
class KVTextPos;

// The mark's segment in page twips for a place in a placed line; FALSE when it has none.
BOOL DropMarkerSegment(CKivDoc* doc, KVLine* line, int offset, RECT* segment);
// The text position a drop at the device point of the context's view would take (the nearer
// character boundary in the text holder under it); FALSE over no text.
BOOL DropPositionAt(KVKivOp& op, POINT point, KVTextPos& position);
