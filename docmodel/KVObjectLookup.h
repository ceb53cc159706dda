#pragma once
// Turning frame numbers back into frames, or into the text position of the node that anchors
// the frame. Frame numbers are the only references between objects that survive undo, copying
// and storage. An object is reachable as a frame of a frame list (a page's own list, its second
// list, the document's floating frames, a group's members, a table's cells) or through an
// object node in a text line (an anchor, or an object-like field), whose value is the number.
// Walks go in list order and the first hit ends the search.
#include "docmodel/KVTextPos.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVPage;
class KVPageArray;

namespace find_flags {
inline constexpr LONG kOwnFrames = 0x10000;        // the page's own frame list
inline constexpr LONG kFloatingFrames = 0x20000;   // the document's floating frames of the page
inline constexpr LONG kSecondFrames = 0x1C0000;    // any of these: the page's second frame list
inline constexpr LONG kPageArray = 0x1000000;      // the page array being edited
inline constexpr LONG kMasterFirst = 0x2000000;    // the master pages first
// A negative flag word: only the page array being edited, but only the master pages (their
// floating frames) while those are edited.
inline constexpr LONG kEverywhere = 0x31F0300;
inline constexpr LONG kAnchorOwner = 0x1F0300;
}  // namespace find_flags

// Frames by number. The position is set when the frame was found through a text node.
KVFrame* FindObjectById(CKivDoc* doc, DWORD id);
KVFrame* FindObjectInDoc(CKivDoc* doc, DWORD id, KVTextPos* pos, LONG flags);
KVFrame* FindObjectInPageArray(CKivDoc* doc, KVPageArray* pages, DWORD id, KVTextPos* pos, LONG flags);
KVFrame* FindObjectOnPage(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags);
KVFrame* FindObjectInFrameList(CKivDoc* doc, KVFrameList* list, DWORD id, KVTextPos* pos);
KVFrame* FindObjectInTable(CKivDoc* doc, KVFrame* table, DWORD id, KVTextPos* pos);
KVFrame* FindObjectInText(CKivDoc* doc, KVFrame* holder, DWORD id, KVTextPos* pos);

// Anchor positions by number: whether a text node anchoring the frame exists; the position is
// that node's. Object nodes whose frame no longer exists are removed on the way and their line
// is marked for layout.
BOOL FindIdInDoc(CKivDoc* doc, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdInPageArray(CKivDoc* doc, KVPageArray* pages, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdOnPage(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdInFloatingFrames(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdInFrameList(CKivDoc* doc, KVFrameList* list, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdInTable(CKivDoc* doc, KVFrame* table, DWORD id, KVTextPos* pos, LONG flags);
BOOL FindIdInText(CKivDoc* doc, KVFrame* holder, DWORD id, KVTextPos* pos, LONG flags);

// For an object placed as a character (or a split table part): the frame whose text holds its
// node; null for a floating object or when there is none.
KVFrame* FindAnchorOwner(CKivDoc* doc, KVFrame* object);
// For an object placed as a character, or a cell frame: the frame of its page's own list whose
// placed text holds a node with the object's number.
KVFrame* FindInlineObjectHolder(CKivDoc* doc, KVFrame* object);
// The cell of the table under a page point: a cell with lines whose vertical span holds y and
// whose right edge is at or right of x; failing that the last cell whose span holds y, failing
// that the first cell with lines. Null when no cell qualifies.
KVFrame* FindCellAtPoint(KVKivOp* op, KVFrame* table, KVFrame* excluded, POINT point);
