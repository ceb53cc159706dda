/*
 * Keeps one process-wide pair, the waiting document and its paragraph hint, so at most one
 * document can be deferred at a time.
 */
#include "docmodel/BodyLayoutDeferral.h"

#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"

namespace {
const CKivDoc* g_deferredDocument = nullptr;
BodyParagraphHint g_hint;
}  // namespace

bool IsBodyLayoutDeferred(const CKivDoc* doc) { return doc && doc == g_deferredDocument; }

BodyParagraphHint* DeferredBodyParagraphHint(const CKivDoc* doc)
{
    return IsBodyLayoutDeferred(doc) ? &g_hint : nullptr;
}

void MarkForDeferredLayout(KVLine* line, KVLine* endLine)
{
    // A null endLine marks just the first line. An endLine that does not follow line in the flow
    // is never met, and marking runs to the flow's end.
    for (KVLine* l = line; l; l = GetNextLineInFlow(l)) {
        l->MarkForLayout();
        if (l == endLine || !endLine)
            break;
    }
}

const CKivDoc* GetBodyLayoutDeferredDocument() { return g_deferredDocument; }

void SetBodyLayoutDeferredDocument(const CKivDoc* doc)
{
    g_deferredDocument = doc;
    g_hint = {};
}
