#pragma once
// What the model and the table model ask of the layout above them: composing and reflowing
// lines, laying objects and edited text out again, redrawing lines, the positions of characters
// on their lines, a frame laid out on demand and the pages laid out up to one. Each is the
// member of the same name (CKivDoc, KVPage, KVKivOp), which lives with the layout; the layout
// fills these in once at start-up (InstallDocumentLayoutHooks in layout/). One still unset does
// nothing: no line moves, positions are 0, no rectangle is found.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVLine;
class KVPage;
class KVViewPort;

struct KVDocumentLayoutHooks {
    void (*composeFrameLines)(CKivDoc& doc, KVFrame* frame) = nullptr;
    KVLine* (*reflowFrame)(CKivDoc& doc, KVFrame* frame) = nullptr;
    KVLine* (*reflowFrom)(CKivDoc& doc, KVLine* line, KVLine* stopLine, BOOL reanchor) = nullptr;
    void (*relayoutAfterEdit)(CKivDoc& doc, KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags,
                              KVKivOp* context) = nullptr;
    void (*relayoutObjectAnchor)(CKivDoc& doc, KVFrame* frame) = nullptr;
    void (*relayoutAndRedraw)(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view) = nullptr;
    void (*invalidateLines)(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view) = nullptr;
    LONG (*getCharX)(CKivDoc& doc, KVLine* line, int index) = nullptr;
    BOOL (*getCharRangeRect)(CKivDoc& doc, KVFrame* holder, KVLine* line, int from, int to, RECT* out) = nullptr;
    int (*ensureFrameLayout)(CKivDoc& doc, KVFrame* frame) = nullptr;
    KVLine* (*reflowText)(KVPage& page) = nullptr;
    void (*reflowToPage)(KVKivOp& op, int pageNumber, BOOL withinHolder) = nullptr;
};
KVDocumentLayoutHooks& DocumentLayoutHooks();

// The hooks under the members' names, for the folders below the layout.
namespace doc_layout {
void ComposeFrameLines(CKivDoc& doc, KVFrame* frame);
KVLine* ReflowFrame(CKivDoc& doc, KVFrame* frame);
KVLine* ReflowFrom(CKivDoc& doc, KVLine* line, KVLine* stopLine, BOOL reanchor);
void RelayoutAfterEdit(CKivDoc& doc, KVLine* line, KVLine* endLine, int editKind, BYTE redrawFlags, KVKivOp* context);
void RelayoutObjectAnchor(CKivDoc& doc, KVFrame* frame);
void RelayoutAndRedraw(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view);
void InvalidateLines(CKivDoc& doc, KVLine* first, KVLine* last, BYTE flags, KVViewPort* view);
LONG GetCharX(CKivDoc& doc, KVLine* line, int index);
BOOL GetCharRangeRect(CKivDoc& doc, KVFrame* holder, KVLine* line, int from, int to, RECT* out);
int EnsureFrameLayout(CKivDoc& doc, KVFrame* frame);
KVLine* ReflowText(KVPage& page);
void ReflowToPage(KVKivOp& op, int pageNumber, BOOL withinHolder);
}  // namespace doc_layout
