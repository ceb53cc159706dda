// The flip commands of the selection: each unlocked object mirrors itself, and the page's text
// flows again around what moved.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"

namespace {
constexpr BYTE kPositionLocked = 0x01;

bool IsLocked(const KVFrame* frame) { return (frame->m_flags[0] & kPositionLocked) != 0; }

// Returns null for a missing or empty selection; otherwise returns the selection, even when no
// object was flipped.
template <typename Flip>
KVSelectionSet* FlipSelection(KVKivOp& op, Flip flip)
{
    KVSelectionSet* selection = op.m_selection;
    if (!selection || selection->IsEmpty())
        return nullptr;
    bool flipped = false;
    // The lock test comes before flip in the condition, so a locked object is never touched. One
    // success among several objects is enough to set flipped.
    for (KVSelectionNode* n = selection->GetHeadNode(); n; n = selection->GetNextNode(n))
        if (n->m_object && !IsLocked(n->m_object) && flip(*n->m_object))
            flipped = true;
    if (!flipped || !op.m_document)
        return selection;
    op.m_document->InvalidateSelectionSet(selection);
    KVFrame* first = selection->GetHeadObject();
    // Text flows again only when the head object stands outside the text, has a page, and
    // something selected wraps text. The run-around is rebuilt before the relayout, which follows
    // it on the same page.
    if (first && !first->IsPlacedInText() && op.SelectionHasTextWrap() && first->m_pPage) {
        first->m_pPage->RebuildRunAround();
        op.m_document->RelayoutPageText(first->m_pPage);
    }
    op.m_document->SetModifiedFlag(TRUE);
    return selection;
}
}  // namespace

BOOL KVKivOp::SelectionHasTextWrap()
{
    return m_selection && m_selection->HasWrapObject();
}

KVSelectionSet* KVKivOp::FlipSelectionHorizontal()
{
    return FlipSelection(*this, [](KVFrame& f) { return f.FlipHorizontal() != 0; });
}

KVSelectionSet* KVKivOp::FlipSelectionVertical()
{
    return FlipSelection(*this, [](KVFrame& f) { return f.FlipVertical() != 0; });
}
