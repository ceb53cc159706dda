#pragma once
// The scope of an undo group's replay: the body text the group's records change is laid out
// once, at its end (docmodel/BodyLayoutDeferral.h holds the state the edits ask about).
#include "docmodel/BodyLayoutDeferral.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;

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
