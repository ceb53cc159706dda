/*
 * Fills the table editor's set of callable operations with lambdas that capture nothing and pass
 * their arguments straight to the op, caret or document they are given, which must not be null.
 */
#include "tableedit/TableEditorOperations.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "tables/KVTableEditorServices.h"

void InstallTableEditorOperations()
{
    // Held by reference, so the assignments below land in the editor's own set, not in a copy.
    KVTableEditorServices& operations = TableEditorOperations();
    operations.scrollToTextPos = [](KVKivOp* op, KVLine* line, int offset, int placement, int flag) {
        op->ScrollToTextPos(line, offset, placement, flag);
    };
    operations.hideCaretAndBlock = [](KVKivOp* op) { op->HideCaretAndBlock(); };
    operations.getOffsetAtX = [](KVCaret* caret, KVLine* line, LONG x) { return caret->GetOffsetAtX(line, x); };
    operations.getCharX = [](CKivDoc* doc, KVLine* line, int offset) -> LONG { return doc->GetCharX(line, offset); };
    operations.reflowFrame = [](CKivDoc* doc, KVFrame* frame) { doc->ReflowFrame(frame); };
}
