/*
 * Forwards caret and selection requests through one table of function pointers shared by the
 * process and created on first use. Each wrapper tests its pointer at every call, so hooks may be
 * set later.
 */
#include "docmodel/SelectionDisplayHooks.h"

KVSelectionDisplayHooks& SelectionDisplayHooks()
{
    static KVSelectionDisplayHooks hooks;
    return hooks;
}

void ResetCaretDisplayOf(KVKivOp& op)
{
    if (auto reset = SelectionDisplayHooks().resetCaretDisplay)
        reset(op);
}

void ClearSelectionOf(KVKivOp& op)
{
    if (auto clear = SelectionDisplayHooks().clearSelection)
        clear(op);
}

void RevalidateCaretOf(KVCaret& caret)
{
    if (auto revalidate = SelectionDisplayHooks().revalidateCaret)
        revalidate(caret);
}

void ClearSelectionModeOf(KVCaret& caret)
{
    if (auto clear = SelectionDisplayHooks().clearSelectionMode)
        clear(caret);
}
