#pragma once
// What the view hands the table editor of its pointer messages: the event kinds the editor's
// pointer handling understands, made from the button state of the last messages.
#include "platform/base/Types.h"

class CDC;
class CKivDoc;
class CTableCell;
class KVKivOp;
class KVTableEditor;

namespace pointer_kind {
inline constexpr int kNoButton = 0;
inline constexpr int kPressed = 1;
inline constexpr int kReleasedAfterMove = 3;
inline constexpr int kTapped = 4;
inline constexpr int kDragged = 5;
inline constexpr int kHeld = 6;
}  // namespace pointer_kind

// The kind of a button-down, move or button-up message at a device point; -1 for messages of
// other kinds. A move counts once the pointer has left the press point by a pixel.
int TablePointerKind(UINT message, WPARAM wParam, POINT point);

// The view's pointer message through the table editor of the edit context: 1 lets the view's
// text handling go on, 0 when the table used the message.
int RouteTablePointer(KVKivOp* op, UINT message, WPARAM wParam, POINT point);

// The editor's edge-drag operations (begin: document, cell, draw flag, on the cell's page;
// track: device point; commit: document, device context, erase flag).
void EditorBeginEdgeDrag(KVTableEditor* editor, CKivDoc* document, CTableCell* cell, BOOL draw);
int EditorTrackEdgeDrag(KVTableEditor* editor, POINT point);
int EditorDragCellEdge(KVTableEditor* editor, CKivDoc* document, CDC* dc, BOOL erase);

// How the pointer reaches an edge drag; a test may put its own operations in.
struct KVTableEdgeDragHooks {
    void (*beginEdgeDrag)(KVTableEditor* editor, CKivDoc* document, CTableCell* cell, BOOL draw) = EditorBeginEdgeDrag;
    int (*trackEdgeDrag)(KVTableEditor* editor, POINT point) = EditorTrackEdgeDrag;
    int (*dragCellEdge)(KVTableEditor* editor, CKivDoc* document, CDC* dc, BOOL erase) = EditorDragCellEdge;
};
KVTableEdgeDragHooks& TableEdgeDragHooks();
