#pragma once
// The deep copy of a table that a cloned table frame receives (copies for the clipboard, page
// and drag copies, and copies of clip data).
#include <utility>
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class KVClipData;
class KVFrame;
class KVPage;

// Gives clone its own copy of the source frame's table: the redraw rectangle, title-row count
// and flags, and every row and cell made anew, each cell taking the source cell's parts (text
// cloned through the clip data, which numbers the cell frames for a paste). A copy that stays in
// the document (newId, with a document) takes a new table id from the document's table editor,
// so that two tables never share one; a copy for a paste keeps the source's id, which the paste
// replaces. A copy made with neither document nor clip data keeps every cell frame whole, its
// number too: it is the table as it stands (the copy a frame's undo record keeps).
void CopyTable(CKivDoc* document, const KVFrame* source, KVFrame* clone, KVPage* page, KVClipData* clip,
               std::vector<std::pair<DWORD, DWORD>>* pairs, BOOL newId = FALSE);
