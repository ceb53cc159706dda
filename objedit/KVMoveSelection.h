#pragma once
// Dragging the selection: an XOR outline follows the pen (snapped to guides and grid, Shift
// keeping one axis, auto-scrolling at the view's edges); on release the selection moves to the
// drop point, onto another page when the pen is over one, or is copied there with Ctrl. The model
// operation of the drop, which the arrow keys and the undo of a move use too, comes with it.
#include "platform/base/Types.h"
#include "undo/SelectionDrop.h"

class CDC;
class KVFrame;
class KVKivOp;
class KVPage;
class KVSelectionSet;
struct KVPointerEvent;

int TrackMoveSelection(KVKivOp& op, CDC* dc, KVPointerEvent& event);
int TrackInlineObjectDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// Moves or copies (Ctrl) the selection to the device drop point, with one undo step when asked.
void DragSelection(KVKivOp& op, CDC* dc, POINT drop, UINT keyFlags, BOOL undo);
// Copies of the unlocked selected frames, moved by the device offset onto the page, take the
// copied frames' places in the selection.
void CopySelectionToPage(KVKivOp& op, KVPage* target, POINT offset);
// Shortens the offset so that the device rectangle moved by it stays on the page's paper.
void ClampDragOffsetToPage(KVKivOp& op, const KVPage* page, LONG& dx, LONG& dy, const RECT& rect);
void DrawMoveFeedback(KVKivOp& op, CDC* dc, POINT point, KVFrame* pressed, BOOL withBounds);
void EraseMoveFeedback(KVKivOp& op, CDC* dc, KVFrame* pressed, BOOL withBounds);
BOOL SelectionHasConnections(KVKivOp& op, const KVPage* page, KVSelectionSet* set);
