// Placing a new frame as a floating frame of its page.
#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"

void KVKivOp::InsertFloatingObject(BOOL doIt, KVFrame* frame, KVPage* page, int anchorBits, int anchorKind, LONG order)
{
    KVFrameList* list = m_document ? m_document->GetAnchoredFrameList() : nullptr;
    if (!doIt || !frame || !list)
        return;
    if (page && frame->m_pPage != page)
        frame->SetPage(page, 4);
    // Replaces just the two low bits of the byte and keeps the other six: anchorBits 5 is stored
    // as 1.
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | (anchorBits & 3));
    frame->m_anchorKind = static_cast<BYTE>(anchorKind);
    // When the list refuses the frame, nothing below runs, but the page, anchor bits and kind set
    // above stay on it.
    if (!list->AddFrame(frame, order))
        return;
    frame->AttachToText();
    frame->UpdateAnchorOffset();
    KVLine* line = nullptr;
    int index = 0;
    // The anchor line is both ends of the relayout range; without one no relayout is asked for.
    if (frame->HitTestAnchorPos(&line, &index) && line)
        doc_layout::RelayoutAfterEdit(*m_document, line, line, edit_kind::kAttributes, 2, this);
}
