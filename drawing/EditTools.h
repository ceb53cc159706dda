#pragma once
// The view's tool commands and its selection of objects: choosing a tool ends the selection and
// the edit mode of the last one and sets the pointer's cursor.
#include "platform/base/Types.h"

class KVKivOp;
class KVViewPort;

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
