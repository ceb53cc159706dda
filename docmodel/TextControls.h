#pragma once
// The bookmarks and the objects placed in a run of text that leaves the document: an undo record
// keeps them while the text is out, and gives them back with it.
#include <vector>

class CKivDoc;
class KVBkMkArray;
class KVFrameList;
class KVLineList;

// Moves the bookmarks that begin and end in `lines` into `bookmarks` and the objects anchored
// there into `objects` (picture frames give up their image reference while out). Null targets
// delete what they would take. With places, the place each object had in the anchored-frame list
// when it left is appended there, one per object, in the order of `objects`. False when an
// anchored object could not be taken off its list.
bool TakeTextControls(CKivDoc* document, KVLineList* lines, KVBkMkArray* bookmarks, KVFrameList* objects,
                      std::vector<int>* places = nullptr);

// Puts bookmarks and objects back into the document and deletes (and nulls) both lists. With
// places (as TakeTextControls kept them), each object goes back to its own place in the
// anchored-frame list, the last taken first; without, they go to the list's front.
void PutTextControlsBack(CKivDoc* document, KVBkMkArray*& bookmarks, KVFrameList*& objects,
                         std::vector<int>* places = nullptr);

// The document's bookmark list, or null.
KVBkMkArray* DocumentBookmarkList(CKivDoc* document);
