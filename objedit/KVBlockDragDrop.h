#pragma once
// Dragging a selected text block to another place of the text with the pointer: the insertion
// marker follows the pointer, and at the release the block is moved there, or copied with Ctrl
// (a column block, or one whose ends lie in different notes, is always copied). A move and its
// drop are one undo step.
#include "platform/base/Types.h"

class CDC;
class KVKivOp;

// Whether a drag of the caret's block copies it (Ctrl, a column block, ends in two notes).
BOOL BlockDragCopies(const KVKivOp& op, UINT keys);
// A move with the button down while a block is dragged: cursor, scrolling at the view's edges
// and the insertion marker.
void DragBlockOverView(KVKivOp& op, CDC* dc, POINT point, UINT keys);
// The release of a block drag at the point.
void DropBlockAtPointer(KVKivOp& op, CDC* dc, POINT point, UINT keys);
// Moves (or with Ctrl in keys copies) the caret's block to the insertion marker's place; 1 when
// the text changed. A drop into the block itself, or of note anchors into a note or any holder
// but the body text, only moves the caret there.
int DropDraggedBlock(KVKivOp& op, CDC* dc, UINT& keys);
