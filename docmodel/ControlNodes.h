#pragma once
// The special character nodes of a piece of text (object anchors, bookmark marks, note anchors,
// field begins) collected before it is deleted or moved, the objects anchored in it taken out,
// and the character attributes of a range saved and put back. The collections of frames, lists,
// selections and pages are members of CKivDoc.
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class KVFrame;
class KVFrameList;
class KVLine;

// From (line, offset) on, while the node there anchors a part of the same table as tableFrame:
// the part leaves the text and its anchored-frame list without being deleted, forgets its anchor
// and goes to the head of target. The walk goes on at the start of the next line in flow and
// stops at the first other node; the number of parts taken.
int DetachTablePartAnchors(KVLine* line, int offset, KVFrame* tableFrame, KVFrameList* target);

// Mode 0 appends the character attribute index of every node that does not anchor an object,
// from (firstLine, firstOffset) up to (lastLine, lastOffset), to indexes; mode 1 writes them back
// in the same order. 1 when the last line was reached, 0 on a bad position or mode.
int SaveRangeAttrIndexes(KVLine* firstLine, int firstOffset, KVLine* lastLine, int lastOffset,
                         CWordArray& indexes, int mode);

// Both frames are parts of one table (table frames of the same table id).
BOOL AreSameTableParts(const KVFrame* a, const KVFrame* b);
