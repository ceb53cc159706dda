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

// provisional: dragging a cell edge comes with the cell-edge commands. Until they are there a
// press near an edge starts nothing and the drag kind goes back to none. The commands install
// these with the editor's own operations (begin: document, page, cell, draw flag; track: device
// point; commit: document, device context, erase flag).
struct KVTableEdgeDragHooks {
    void (*beginEdgeDrag)(KVTableEditor* editor, CKivDoc* document, CTableCell* cell, BOOL draw) = nullptr;
    int (*trackEdgeDrag)(KVTableEditor* editor, POINT point) = nullptr;
    int (*dragCellEdge)(KVTableEditor* editor, CKivDoc* document, CDC* dc, BOOL erase) = nullptr;
};
KVTableEdgeDragHooks& TableEdgeDragHooks();
