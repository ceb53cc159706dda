#pragma once
// What the layers below the text engine ask of its display of the caret and the selection: the
// caret and block taken off the screen (KVKivOp::ResetCaretDisplay), the selection ended
// (KVKivOp::ClearSelection), the caret shown again where it stands (KVCaret::Revalidate) and the
// caret's own selection taken off the screen before it moves (KVCaret::ClearSelectionMode). The
// text engine fills them in once at start-up (editing's InstallSelectionDisplayHooks); one still
// unset leaves the caret and the selection as they are.
class KVCaret;
class KVKivOp;

struct KVSelectionDisplayHooks {
    void (*resetCaretDisplay)(KVKivOp& op) = nullptr;
    void (*clearSelection)(KVKivOp& op) = nullptr;
    void (*revalidateCaret)(KVCaret& caret) = nullptr;
    void (*clearSelectionMode)(KVCaret& caret) = nullptr;
};
KVSelectionDisplayHooks& SelectionDisplayHooks();

// The hooks, each doing nothing while unset.
void ResetCaretDisplayOf(KVKivOp& op);
void ClearSelectionOf(KVKivOp& op);
void RevalidateCaretOf(KVCaret& caret);
void ClearSelectionModeOf(KVCaret& caret);
