#pragma once
// The entries a format change added to an attribute table: undo takes them out again once
// nothing in the document uses them, and redo puts them back at the same indexes, so a change
// undone leaves the stored tables as they were.
#include <vector>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVUndoManager;

// Moves the entries from index `before` on into `taken` when no line or node uses them.
void TakeTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVTextAtt>& taken);
void TakeTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVParaAtt>& taken);
// Appends the taken entries again when the table is back at `before` entries; empties `taken`.
void RestoreTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVTextAtt>& taken);
void RestoreTableTail(CKivDoc* doc, INT_PTR before, std::vector<KVParaAtt>& taken);

// Undo of a change that laid the text out again: pages the change added and the undo took away
// gave their frames numbers from the document's counter. The counter goes back to `before` when
// no frame of the document carries a number from there on and no undone edit waits for redo
// (a record there may hold such a frame).
void RestoreFrameCounter(CKivDoc* doc, DWORD before, const KVUndoManager& manager);
