#pragma once
// The mark nodes of bookmarks in the text: finding the pair of a bookmark and removing marks
// from copied frames.
#include "docmodel/KVBookmark.h"
#include "docmodel/KVTextRange.h"
#include "platform/base/Types.h"

class KVFrame;
class KVFrameList;
class KVLine;

// Walks the text flow from line through the lines that hold marks (or await layout): the first
// mark of the id is the begin, the second the end. False when the pair is not completed.
BOOL FindBookmarkMarksInFlow(KVLine* line, WORD id, KVTextRange* range);
// FindBookmarkMarksInFlow that writes the positions into the bookmark itself.
BOOL FindBookmarkPositionsInFlow(KVLine* line, KVBookmark* bookmark);
// The same over every frame of a list that holds lines and, recursively, the members of groups
// and the cells of tables.
BOOL FindBookmarkMarksInFrames(const KVFrameList* frames, WORD id, KVTextRange* range);
// The same over the text of every cell of a table frame, row after row.
BOOL FindBookmarkMarksInTable(const KVFrame* tableFrame, WORD id, KVTextRange* range);
BOOL FindBookmarkPositionsInTable(const KVFrame* tableFrame, KVBookmark* bookmark);
// Removes every bookmark mark from the lines of a frame that holds lines.
void StripBookmarkMarks(KVFrame* frame);
