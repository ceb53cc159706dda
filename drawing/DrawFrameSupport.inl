#pragma once
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

namespace drawframe {
template <typename F> void ForEachFrameOnPage(KVPage* page, F f)
{
    CKivDoc* doc = DocumentOf(page);
    if (!doc)
        return;
    KVFrameList* list = page->m_owner == doc->m_masterPages.get() ? doc->m_masterFrames.get()
                                                                  : doc->m_bodyFrames.get();
    if (!list)
        return;
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame))
        if (frame->m_pPage == page && !f(frame))
            return;
}
}  // namespace drawframe
