#pragma once
// The view's tool commands and its selection of objects: choosing a tool ends the selection and
// the edit mode of the last one and sets the pointer's cursor.
#include "platform/base/Types.h"

class KVCaret;
class KVKivOp;
class KVViewPort;

// What choosing a tool asks of the text engine above: the caret and block taken off the screen
// (KVKivOp::ResetCaretDisplay), the selection ended (KVKivOp::ClearSelection) and the caret shown
// again where it stands (KVCaret::Revalidate). The text engine fills them in once at start-up
// (editing's InstallEditToolServices); one still unset leaves the caret and the selection as they
// are.
struct KVEditToolServices {
    void (*resetCaretDisplay)(KVKivOp& op) = nullptr;
    void (*clearSelection)(KVKivOp& op) = nullptr;
    void (*revalidateCaret)(KVCaret& caret) = nullptr;
};
KVEditToolServices& EditToolServices();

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
