#pragma once
// The floating frames (anchored to the document, not placed in the text) that lie on a run of
// pages: what the web page's extent and width follow.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPageArray.h"

inline bool IsFrameOnPages(const KVFrame* frame, const KVPageArray* pages)
{
    for (int i = 0; frame->m_pPage && i < pages->GetSize(); ++i)
        if (pages->GetAt(i) == frame->m_pPage)
            return true;
    return false;
}

// Calls f for every floating frame (not placed in the text) that lies on one of the pages.
template <typename F>
void ForEachFloatingFrame(const CKivDoc* doc, const KVPageArray* pages, F f)
{
    KVFrameList* list = doc ? doc->GetAnchoredFrameList() : nullptr;
    for (KVFrame* frame = list ? list->GetHead() : nullptr; frame; frame = list->GetNext(frame))
        if (!frame->IsPlacedInText() && IsFrameOnPages(frame, pages))
            f(*frame);
}
