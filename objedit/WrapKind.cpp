// The text-wrap kind of the selected objects (commands 4550-4552), or the document's default.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"

void KVKivOp::SetWrapKind(int kind)
{
    if (!m_document)
        return;
    // An empty selection and a missing one are treated alike: the kind then goes to the document's
    // default.
    KVFrame* first = m_selection ? m_selection->GetHeadObject() : nullptr;
    if (!first) {
        // The default sits in bits 4-5 of the document flags: kind 2 clears 0x30 and sets 0x20,
        // leaving the other flags alone.
        m_document->m_flags = (m_document->m_flags & ~0x30u) | (static_cast<DWORD>(kind & 3) << 4);
    } else {
        for (KVSelectionNode* n = m_selection->GetHeadNode(); n; n = m_selection->GetNextNode(n))
            if (n->m_object)
                n->m_object->SetWrapMode(kind);
        if (first->m_pPage) {
            first->m_pPage->RebuildRunAround();
            m_document->RelayoutPageText(first->m_pPage);
        }
    }
    m_document->SetModifiedFlag(TRUE);
}
