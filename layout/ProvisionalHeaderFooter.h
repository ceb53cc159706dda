#pragma once
// Services of the header and footer layout that inserting a page calls before that layout
// offers them.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

// provisional: CKivDoc::CopyHeaderFooterToPage gives the page numbered pageNumber copies of the
// source page's header and footer frames (mode 3: both). Until the header and footer layout
// exists the copies are plain copies of the frames with their text, under new numbers; the
// areas are not laid out.
inline void CopyHeaderFooterToPage(CKivDoc* document, int pageNumber, KVPage* source, int /*mode*/)
{
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    KVPage* page = pages ? pages->GetAt(pageNumber - 1) : nullptr;
    if (!page || !source || !source->m_objectList || page == source)
        return;
    for (KVFrame* f = source->m_objectList->GetHead(); f; f = source->m_objectList->GetNext(f)) {
        if (f->m_kind != frame_kind::kHeader && f->m_kind != frame_kind::kFooter)
            continue;
        if (KVFrame* copy = document->CloneFrameForCopy(f, nullptr)) {
            copy->SetPage(page, 0);
            page->m_objectList->AddTail(copy);
        }
    }
}
