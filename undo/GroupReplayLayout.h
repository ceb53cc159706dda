#pragma once
// While the records of an undo group are taken back or done again, the body text they change
// is laid out once, after the last of them: each record's edit only marks its lines, and the
// end of the group lays out the marked lines of the flow in one run.
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;
class KVLine;

// True while the body text of the document waits for the group's one layout.
bool IsBodyLayoutDeferred(const CKivDoc* doc);
// Marks line .. endLine of the flow for the group's layout (what an edit's relayout does then).
void MarkForDeferredLayout(KVLine* line, KVLine* endLine);

// Defers the body text's layout of context's document for its lifetime, then lays out the
// marked lines of the flow that are placed, from the first to the last, at once.
class KVDeferredBodyLayout {
public:
    explicit KVDeferredBodyLayout(KVKivOp* context);
    ~KVDeferredBodyLayout();
    KVDeferredBodyLayout(const KVDeferredBodyLayout&) = delete;
    KVDeferredBodyLayout& operator=(const KVDeferredBodyLayout&) = delete;

private:
    KVKivOp* m_context = nullptr;
    CKivDoc* m_document = nullptr;
    const CKivDoc* m_previous = nullptr;
};
