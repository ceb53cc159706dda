#pragma once
// What the undo records of frames and drawing objects share: finding a recorded frame again by
// number, selecting it, reaching its drawing object, and the few view services a handler calls
// before and after it runs.
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVDrawObj;
class KVFrameList;
class KVKivOp;
class KVPage;
class KVSelectionSet;
class KVTextPos;
struct KVTextPosInfo;

namespace frame_records {

// The frame with the number anywhere in the document; null when it is gone.
KVFrame* FindFrame(CKivDoc* document, DWORD number);
// Adds the frame to the selection unless it is already there.
void Select(KVSelectionSet* selection, KVFrame* frame);
// The drawing object of a graphic frame, after the frame made its content current.
KVDrawObj* DrawObjectOf(KVFrame* frame);
// Whether a handler can run at all: an edit context with a document and a selection set.
bool HasContext(const KVKivOp* context);
// 1-based number of the frame's page in the page array being edited; 0 without one.
SHORT PageNumberOf(CKivDoc* document, const KVFrame* frame);
// The number of the frame before this one in its frame list, 0 when it is first or in none.
DWORD PreviousNumberOf(const KVFrame* frame);
// The frame, linked in list, moves back after the frame numbered previous (to the head for 0)
// when that one is directly in the list; else it stays where it is.
void RestoreListPlace(KVFrameList* list, KVFrame* frame, DWORD previous);
// Each frame of the list whose number one of the anchor nodes holds, with its place in the list,
// in the list's order.
std::vector<std::pair<DWORD, int>> ListPlacesOf(const KVFrameList* list, const KVCharNodeArray& anchors);
// The frames named by places, all in the list, move to their places (those ListPlacesOf gave,
// on the list as it was then); a frame not in the list is passed over.
void MoveToListPlaces(KVFrameList* list, const std::vector<std::pair<DWORD, int>>& places);
// A recorded text position turned back into a line and an offset. Body text is found from the
// document's first text line whatever its frame is numbered (a new document's body frame has
// number 0); other holders by their number. False for an empty record or a place that is gone.
bool ResolveRecordedPosition(CKivDoc* document, const KVTextPosInfo& info, KVTextPos* out, int flags = 0);
// Position lock (flag word bit 0) and behind-text mark (bit 1).
inline bool IsLocked(const KVFrame* frame) { return (frame->m_flags[0] & 1) != 0; }
inline void SetLocked(KVFrame* frame, bool on)
{
    frame->m_flags[0] = static_cast<BYTE>(on ? frame->m_flags[0] | 1 : frame->m_flags[0] & ~1);
}
inline void SetBehindText(KVFrame* frame, bool on)
{
    frame->m_flags[0] = static_cast<BYTE>(on ? frame->m_flags[0] | 2 : frame->m_flags[0] & ~2);
}
inline bool IsBehindText(const KVFrame* frame) { return (frame->m_flags[0] & 2) != 0; }

// Whether the frame is the outer one or lies inside it: in its group, in its text (anchored
// there), in a cell of its table, at any depth.
bool FrameLiesIn(const KVFrame* inner, const KVFrame* outer);
// Whether the caret's line lies in the text of the frame (or of a frame inside it).
bool CaretStandsIn(CKivDoc* document, const KVFrame* frame);
// The table editor's table (with its cell selection), or the cells its last block of cells began
// and ended in, lie in a frame about to leave the document: the editor lets go of them, which the
// record keeping the frame frees with it.
void TableEditorLetsGoOf(CKivDoc* document, const KVFrame* frame);
// A caret in the text of a frame about to leave the document goes where the frame was anchored,
// or to the start of its page: the record that keeps the frame frees it with its lines.
void MoveCaretOutOf(CKivDoc* document, KVFrame* frame);

// A frame put back from a record, and the frames inside it (a group's members, a table's cells),
// let go of any page the document no longer holds: the layout may have removed the page while
// the record kept the frame, and the frame would go on naming it. Pages are compared, never read;
// the layout gives the frame its page again.
void LetGoOfRemovedPages(CKivDoc* document, KVFrame* frame);

// The view of the context switches to the object selection tool before an undo runs.
void SetSelectTool(KVKivOp* context);
// The selected objects are repainted.
void InvalidateSelectionSet(KVKivOp* context);
// The text at the anchor of a frame placed in the text is laid out again.
inline void RelayoutObjectAnchor(CKivDoc* document, KVFrame* frame)
{
    if (document)
        document->RelayoutObjectAnchor(frame);
}
// The text the selected frames affect is laid out again.
inline void ReflowAroundSelectedFrames(CKivDoc* document, KVSelectionSet* selection)
{
    if (document)
        document->ReflowAroundSelectedFrames(selection);
}
// A picture frame has no animation timer of its own to stop: the view's one timer finds the
// animated pictures through the document's lists at every tick, and a changed frame is simply
// painted in its new shape at the next one.
inline void StopImageAnimation(KVFrame* /*frame*/) {}

}  // namespace frame_records
