#pragma once
// Putting one frame in another's place, in a frame list or in a table cell.
#include "platform/base/Types.h"

class KVFrame;

// The new frame takes the old one's place: a cell frame takes the old one's cell and stays
// self-linked, any other goes before the old frame in its list, and the old frame leaves the
// ring. A line holder or table without content of its own takes over the old frame's content.
// With deleteOld the old frame is then deleted (it owns nothing the new one uses). A selection
// entry pointing at the old frame is pointed at the new one.
void ReplaceFrame(KVFrame** selectionEntry, KVFrame* oldFrame, KVFrame* newFrame, BOOL deleteOld);
