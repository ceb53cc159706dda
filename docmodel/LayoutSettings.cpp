#include "docmodel/LayoutSettings.h"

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
    // Only a look: running the event loop here would paint and dispatch in the middle of a layout.
    return IsKeyMessageWaiting();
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
