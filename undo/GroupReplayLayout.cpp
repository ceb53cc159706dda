#include "undo/GroupReplayLayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"

KVDeferredBodyLayout::KVDeferredBodyLayout(KVKivOp* context)
    : m_context(context), m_document(context ? context->m_document : nullptr),
      m_previous(GetBodyLayoutDeferredDocument())
{
    if (m_document)
        SetBodyLayoutDeferredDocument(m_document);
}

KVDeferredBodyLayout::~KVDeferredBodyLayout()
{
    if (!m_document)
        return;
    SetBodyLayoutDeferredDocument(m_previous);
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
