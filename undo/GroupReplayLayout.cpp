#include "undo/GroupReplayLayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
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
    for (KVLine* l = line; l; l = GetNextLineInFlow(l)) {
        l->MarkForLayout();
        if (l == endLine || !endLine)
            break;
    }
}

KVDeferredBodyLayout::KVDeferredBodyLayout(KVKivOp* context)
    : m_context(context), m_document(context ? context->m_document : nullptr), m_previous(g_deferredDocument)
{
    if (m_document) {
        g_deferredDocument = m_document;
        g_hint = {};
    }
}

KVDeferredBodyLayout::~KVDeferredBodyLayout()
{
    if (!m_document)
        return;
    g_deferredDocument = m_previous;
    g_hint = {};
    if (IsBodyLayoutDeferred(m_document))
        return;  // an outer group lays it out
    // The marked lines up to where the text is laid out at all; what lies beyond is laid out
    // on demand as before.
    KVLine* first = nullptr;
    KVLine* last = nullptr;
    for (KVLine* l = m_document->GetFirstTextLine(); l && l->m_position != KVLine::kUnplaced; l = GetNextLineInFlow(l))
        if (l->GetNodeCount() > 0 && (l->m_flags[2] & line_flag::kNeedsLayout)) {
            if (!first)
                first = l;
            last = l;
        }
    if (first)
        m_document->RelayoutAfterEdit(first, last, edit_kind::kEither, 7, m_context);
}
