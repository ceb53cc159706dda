#pragma once
// The drop marker's process-wide state: one mark at a time (KVKivOp::DrawDropMarker,
// EraseDropMarker and TrackDropMarker draw and move it).
#include "docmodel/LiveLines.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVViewPort;
class KVKivOp;
class KVLine;
class KVTextPos;

struct DropMarkerState {
    KVViewPort* view = nullptr;
    // Null once the line is deleted or rebuilt by layout.
    KVLineRef line;
    WORD offset = 0;
    BYTE shown = 0;
    // How often a mark was drawn (or erased by drawing it again), for the tests.
    int drawCount = 0;
};
DropMarkerState& DropMarker();

// The mark's segment in page twips for a place in a placed line; FALSE when it has none.
BOOL DropMarkerSegment(CKivDoc* doc, KVLine* line, int offset, RECT* segment);
// The text position a drop at the device point of the context's view would take (the nearer
// character boundary in the text holder under it); FALSE over no text.
BOOL DropPositionAt(KVKivOp& op, POINT point, KVTextPos& position);
