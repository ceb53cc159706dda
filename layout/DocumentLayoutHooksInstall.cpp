/*
 * Fills the shared hook table with lambdas that forward their arguments to a member function of
 * the document, page or operation they are given. They capture nothing, so the table is tied to no
 * document and one installation serves them all. Where a hook has a result, the lambda passes it
 * back as it came.
 */
#include "layout/DocumentLayoutHooksInstall.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "layout/FramePainting.h"

void InstallDocumentLayoutHooks()
{
    // Bound by reference, because the assignments below must reach the shared table and not a
    // local copy.
    KVDocumentLayoutHooks& hooks = DocumentLayoutHooks();
    hooks.composeFrameLines = [](CKivDoc& doc, KVFrame* frame) { doc.ComposeFrameLines(frame); };
    hooks.reflowFrame = [](CKivDoc& doc, KVFrame* frame) { return doc.ReflowFrame(frame); };
    hooks.reflowFrom = [](CKivDoc& doc, KVLine* line, KVLine* stopLine, BOOL reanchor) {
        return doc.ReflowFrom(line, stopLine, reanchor);
    };
    hooks.relayoutAfterEdit = [](CKivDoc& doc, KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags,
                                 KVKivOp* context) { doc.RelayoutAfterEdit(line, endLine, editKind, redrawFlags, context); };
    hooks.relayoutObjectAnchor = [](CKivDoc& doc, KVFrame* frame) { doc.RelayoutObjectAnchor(frame); };
    hooks.relayoutAndRedraw = [](CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view) {
        doc.RelayoutAndRedraw(first, last, flags, view);
    };
    hooks.invalidateLines = [](CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view) {
        doc.InvalidateLines(first, last, flags, view);
    };
    hooks.getCharX = [](CKivDoc& doc, KVLine* line, int index) { return doc.GetCharX(line, index); };
    hooks.getCharRangeRect = [](CKivDoc& doc, KVFrame* holder, KVLine* line, int from, int to, RECT* out) {
        return doc.GetCharRangeRect(holder, line, from, to, out);
    };
    hooks.ensureFrameLayout = [](CKivDoc& doc, KVFrame* frame) { return doc.EnsureFrameLayout(frame); };
    hooks.reflowText = [](KVPage& page) { return page.ReflowText(); };
    hooks.reflowToPage = [](KVKivOp& op, int pageNumber, BOOL withinHolder) { op.ReflowToPage(pageNumber, withinHolder); };
    // Frame painting has its own installer; calling it here lets one start-up call set up both.
    InstallFramePaintingHooks();
}
