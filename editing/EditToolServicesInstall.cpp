/*
 * Fills the service table with lambdas that capture nothing and forward to the context or caret
 * passed in, so no object is held.
 */
#include "editing/EditToolServicesInstall.h"

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "drawing/EditTools.h"

void InstallEditToolServices()
{
    KVEditToolServices& services = EditToolServices();
    services.resetCaretDisplay = [](KVKivOp& op) { op.ResetCaretDisplay(); };
    services.clearSelection = [](KVKivOp& op) { op.ClearSelection(); };
    services.revalidateCaret = [](KVCaret& caret) { caret.Revalidate(); };
}
