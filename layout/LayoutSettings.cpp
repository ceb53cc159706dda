/*
 * Keeps two process-wide settings, a table of replaceable hooks and a bulk-reflow flag. The
 * queries for pending keys and character widths ask their hook first when one is set, and
 * otherwise fall back to the message queue or the document.
 */
#include "layout/LayoutSettings.h"

#include "docmodel/CKivDoc.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"

namespace {
bool g_bulkReflow = false;
}

KVLayoutHooks& LayoutHooks()
{
    static KVLayoutHooks hooks;
    return hooks;
}

BOOL IsKeyInputPending()
{
    if (LayoutHooks().isKeyInputPending)
        return LayoutHooks().isKeyInputPending();
    MSG msg{};
    // PM_NOREMOVE leaves the message queued, so asking does not swallow the user's key.
    return PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE);
}

int MeasureLayoutChar(CKivDoc* doc, const KVTextAtt* att, WORD code, const KVCharNode* node,
                      const KVCharNodeArray* nodes, int index)
{
    if (LayoutHooks().measureChar)
        return LayoutHooks().measureChar(doc, att, code, node, nodes, index);
    return doc ? doc->MeasureChar(att, code, node, nodes, index) : 0;
}

bool IsBulkReflow() { return g_bulkReflow; }
void SetBulkReflow(bool on) { g_bulkReflow = on; }
