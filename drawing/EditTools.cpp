/*
 * Switches the current tool in m_tool together with the cursor, selection and edit mode, and looks
 * after the selection set. Leaving the text tool for another one resets the caret display, which
 * is decided from the old m_tool, so the new value must be stored afterwards. The frame and
 * drawing tools leave everything unchanged in a read-only document.
 */
#include "drawing/EditTools.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/SelectionDisplayHooks.h"
#include "drawing/ObjectEditing.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PointerTracking.h"

namespace {
// Shared by every KVKivOp, so a tool chosen through one is also the default for the others.
SHORT g_lastShapeTool = tool::kRectangle;

bool ReadOnly(const KVKivOp& op) { return op.m_document && (op.m_document->m_flags & kivdoc_flags::kReadOnly); }

void EndSelectionForTool(KVKivOp& op)
{
    if (op.m_tool == tool::kText)
        ResetCaretDisplayOf(op);
    ClearSelectionOf(op);
    SetEditMode(op, edit_mode::kSelect);
}
}  // namespace

void SetSelectTool(KVKivOp& op)
{
    if (op.m_tool == tool::kText)
        ResetCaretDisplayOf(op);
    SetPointerCursor(IDC_ARROW);
    op.m_tool = tool::kSelect;
    ClearSelectionOf(op);
    SetEditMode(op, edit_mode::kSelect);
}

void SetTextTool(KVKivOp& op, KVViewPort* view, BOOL showCaret)
{
    if (view)
        if (view->m_toolLock == 2)
            view->m_toolLock = 0;
    SetPointerCursor(294);
    op.m_tool = tool::kText;
    ClearSelectionOf(op);
    SetEditMode(op, edit_mode::kSelect);
    // A read-only document still gets the text tool, but its caret is not revalidated.
    if (showCaret && op.m_caret && !ReadOnly(op))
        RevalidateCaretOf(*op.m_caret);
}

void SetTextFrameTool(KVKivOp& op)
{
    if (ReadOnly(op))
        return;
    EndSelectionForTool(op);
    SetPointerCursor(287);
    op.m_tool = tool::kTextFrame;
}

void SetDrawingTool(KVKivOp& op, SHORT t)
{
    if (ReadOnly(op))
        return;
    EndSelectionForTool(op);
    // A tool of 0 asks for the last one used: after kConnector, 0 selects the connector again.
    if (t == 0)
        t = g_lastShapeTool;
    g_lastShapeTool = t;
    SetPointerCursor(t == tool::kConnector ? 475 : 286);
    op.m_tool = t;
    ClearPointerEvent(PointerEvent());
    SetCursorForEvent(op, PointerEvent());
}

void AttachViewSelection(KVKivOp& op)
{
    if (op.m_selection)
        return;
    // The new set is allocated before the old object is deleted, so a failed allocation leaves op
    // as it was. m_ownedObject then owns the set, and m_selection points to the same object.
    auto* selection = new KVSelectionSet;
    delete op.m_ownedObject;
    op.m_ownedObject = selection;
    op.m_selection = selection;
}

void ForgetSelectedObjects(KVKivOp* op)
{
    if (!op || !op->m_selection)
        return;
    // The nodes stay in the list and only lose their object, so code walking the selection
    // afterwards must expect null.
    for (KVSelectionNode* n = op->m_selection->GetHeadNode(); n; n = op->m_selection->GetNextNode(n))
        n->m_object = nullptr;
}
