/*
 * Fills the shared hook table with lambdas that forward to the edit context and caret, so callers
 * reach the selection display through the table alone.
 */
#include "editing/SelectionDisplayHooksInstall.h"

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/SelectionDisplayHooks.h"

void InstallSelectionDisplayHooks()
{
    KVSelectionDisplayHooks& hooks = SelectionDisplayHooks();
    hooks.resetCaretDisplay = [](KVKivOp& op) { op.ResetCaretDisplay(); };
    hooks.clearSelection = [](KVKivOp& op) { op.ClearSelection(); };
    hooks.revalidateCaret = [](KVCaret& caret) { caret.Revalidate(); };
    hooks.clearSelectionMode = [](KVCaret& caret) { caret.ClearSelectionMode(); };
}
