/*
 * Forwards layout requests from lower code to function pointers held in one process-wide table.
 * Each wrapper reads its pointer at the moment of the call, so a hook installed later takes effect
 * at once, and passes its arguments on unchanged. While the pointer is null, wrappers with a
 * result return null, 0 or FALSE and the others simply return.
 */
#include "docmodel/DocumentLayoutHooks.h"

// The table is built on the first call, so start-up code can fill it in whatever order static
// objects are initialised.
KVDocumentLayoutHooks& DocumentLayoutHooks()
{
    static KVDocumentLayoutHooks hooks;
    return hooks;
}

namespace doc_layout {

void ComposeFrameLines(CKivDoc& doc, KVFrame* frame)
{
    if (auto hook = DocumentLayoutHooks().composeFrameLines)
        hook(doc, frame);
}

KVLine* ReflowFrame(CKivDoc& doc, KVFrame* frame)
{
    auto hook = DocumentLayoutHooks().reflowFrame;
    return hook ? hook(doc, frame) : nullptr;
}

KVLine* ReflowFrom(CKivDoc& doc, KVLine* line, KVLine* stopLine, BOOL reanchor)
{
    auto hook = DocumentLayoutHooks().reflowFrom;
    return hook ? hook(doc, line, stopLine, reanchor) : nullptr;
}

void RelayoutAfterEdit(CKivDoc& doc, KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags, KVKivOp* context)
{
    if (auto hook = DocumentLayoutHooks().relayoutAfterEdit)
        hook(doc, line, endLine, editKind, redrawFlags, context);
}

void RelayoutObjectAnchor(CKivDoc& doc, KVFrame* frame)
{
    if (auto hook = DocumentLayoutHooks().relayoutObjectAnchor)
        hook(doc, frame);
}

void RelayoutAndRedraw(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view)
{
    if (auto hook = DocumentLayoutHooks().relayoutAndRedraw)
        hook(doc, first, last, flags, view);
}

void InvalidateLines(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view)
{
    if (auto hook = DocumentLayoutHooks().invalidateLines)
        hook(doc, first, last, flags, view);
}

LONG GetCharX(CKivDoc& doc, KVLine* line, int index)
{
    auto hook = DocumentLayoutHooks().getCharX;
    return hook ? hook(doc, line, index) : 0;
}

// Without a hook out is left unwritten, so a caller must test the result before reading the
// rectangle.
BOOL GetCharRangeRect(CKivDoc& doc, KVFrame* holder, KVLine* line, int from, int to, RECT* out)
{
    auto hook = DocumentLayoutHooks().getCharRangeRect;
    return hook ? hook(doc, holder, line, from, to, out) : FALSE;
}

int EnsureFrameLayout(CKivDoc& doc, KVFrame* frame)
{
    auto hook = DocumentLayoutHooks().ensureFrameLayout;
    return hook ? hook(doc, frame) : 0;
}

KVLine* ReflowText(KVPage& page)
{
    auto hook = DocumentLayoutHooks().reflowText;
    return hook ? hook(page) : nullptr;
}

void ReflowToPage(KVKivOp& op, int pageNumber, BOOL withinHolder)
{
    if (auto hook = DocumentLayoutHooks().reflowToPage)
        hook(op, pageNumber, withinHolder);
}

}  // namespace doc_layout
