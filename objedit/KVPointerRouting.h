#pragma once
// The view's pointer messages on their way to object editing: every move asks what lies under
// the pointer (and chooses the cursor and, between text and objects, the tool); a press with a
// drawing tool draws a new object, with the selection tool selects, moves or resizes. The view's
// tool commands are here too.
#include "platform/base/Types.h"

class KVViewPort;
class KVKivOp;

// TRUE when object editing took the message; FALSE leaves it to the view's text handling.
BOOL RoutePointerToObjects(KVKivOp& op, KVViewPort* view, UINT message, WPARAM wParam, LPARAM lParam);
// The text mouse handler's event code for a message of the view, from the button history of
// the last messages; -1 for a move or release that does not belong to a press of the text tool.
int TextPointerCode(UINT message);
// Between the text tool and the selection tool by what lies under the pointer.
void AdjustToolForHit(KVKivOp& op, KVViewPort* view, int hitKind);

// The tools (commands 5001-5004 and 5015-5047).
void SetSelectTool(KVKivOp& op);
void SetTextTool(KVKivOp& op, KVViewPort* view, BOOL showCaret);
void SetTextFrameTool(KVKivOp& op);
// Tool 0 means the last shape tool (the rectangle when none was chosen yet).
void SetDrawingTool(KVKivOp& op, SHORT tool);

// The view's selection of objects: a set owned by its edit context. The objects are forgotten
// (not touched) before the context goes, since the document may have deleted them already.
void AttachViewSelection(KVKivOp& op);
void ForgetSelectedObjects(KVKivOp* op);
