#pragma once
// The view's pointer messages on their way to object editing: every move asks what lies under
// the pointer (and chooses the cursor and, between text and objects, the tool); a press with a
// drawing tool draws a new object, with the selection tool selects, moves or resizes. The view's
// tool commands come with it.
#include "drawing/EditTools.h"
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
