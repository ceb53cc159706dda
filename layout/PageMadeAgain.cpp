#include "layout/PageMadeAgain.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "layout/PageFrameNumbers.h"

void ReturnPageAnchoredFrames(CKivDoc& document, KVPage& page)
{
    KVFrameList* list = document.GetAnchoredFrameList();
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (!f->m_pPage && !f->IsPlacedInText() && f->m_anchorKind != anchor_kind::kParagraph &&
            f->m_pageNumber == page.m_pageNumber)
            f->SetPage(&page, 5);
}

void TakeBackRemovedPage(CKivDoc& document, KVPage& page)
{
    TakeBackPageFrameNumbers(document, page);
    ReturnPageAnchoredFrames(document, page);
}
