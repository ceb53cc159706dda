#pragma once
// Dragging a selected text block, or an object placed in the text, to another place of the
// text with the pointer: the insertion marker follows the pointer, and at the release the block
// or object is moved there, or copied with Ctrl (a column block, or one whose ends lie in
// different notes, is always copied). A move and its drop are one undo step.
#include "platform/base/Types.h"

class CDC;
class KVViewPort;
class KVClipData;
class KVKivOp;
class KVUndoDrop;

// The private messages of a block dropped into another view: the source view is asked for the
// block as a copy or a move, then the target view drops it at the point in its client area (x
// in the low, y in the high 16 bits of the second parameter).
inline constexpr UINT kDragCopyMessage = 1035;
inline constexpr UINT kDragMoveMessage = 1036;
inline constexpr UINT kDropFromViewMessage = 1037;

// The document view under a point of the view's client area (device pixels), found through the
// screen: this view, another view of the program, or null over anything else.
KVViewPort* ViewFromPoint(const KVKivOp& op, KVViewPort* view, POINT point);
// Whether a drag of the caret's block copies it (Ctrl, a column block, ends in two notes).
BOOL BlockDragCopies(const KVKivOp& op, UINT keys);
// A move with the button down while a block is dragged: cursor, scrolling at the view's edges
// and the insertion marker.
void DragBlockOverView(KVKivOp& op, CDC* dc, POINT point, UINT keys);
// The release of a block drag at the point.
void DropBlockAtPointer(KVKivOp& op, CDC* dc, POINT point, UINT keys);
// Moves (or with Ctrl in keys copies) the caret's block (text) or the selected object the caret
// stands before (not text) to the insertion marker's place; 1 when the text changed. A drop
// into the block itself, or of note anchors into a note or any holder but the body text, only
// moves the caret there; an object dropped onto its own place or into its own text stays.
// replay is the record of an object move being undone or redone: the drop then needs no shown
// marker and rewrites the record instead of pushing one.
int DropDraggedBlock(KVKivOp& op, CDC* dc, UINT& keys, BOOL text = TRUE, KVUndoDrop* replay = nullptr);
// Takes the selected object's node (caret before it, object mode) out of the text into clip
// data of the dragged-object kind naming the frame, which keeps its list; null otherwise.
KVClipData* CutDraggedBlock(KVKivOp& op);
