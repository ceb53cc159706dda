#include "layout/LayoutQueries.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/TextFlow.h"

namespace {
bool s_extended = false;  // a self-sizing frame was stretched to the page edge
}

KVLine* GetFirstUnplacedLine(KVFrame* frame)
{
    if (!frame)
        return nullptr;
    frame->PrepareContent();
    KVLineList* lines = frame->GetLineList();
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        if (l->m_position == KVLine::kUnplaced)
            return l;
    return nullptr;
}

BOOL IsPageBlank(const KVPage* page)
{
    if (!page)
        return FALSE;
    for (KVFrame* f = page->m_bodyList ? page->m_bodyList->GetHead() : nullptr; f; f = page->m_bodyList->GetNext(f))
        if (f->GetFirstLine())
            return FALSE;
    for (KVFrame* f = page->m_objectList ? page->m_objectList->GetHead() : nullptr; f;
         f = page->m_objectList->GetNext(f)) {
        const bool area = f->m_kind == frame_kind::kNoteArea || f->m_kind == frame_kind::kHeader ||
                          f->m_kind == frame_kind::kFooter;
        if (!area || (f->m_kind == frame_kind::kNoteArea && f->GetFirstLine()))
            return FALSE;
    }
    // A floating object on the page (in the document's anchored list, not the page's) keeps it:
    // the page going would leave the object on no page, unseen, and out of reach of every walk
    // that finds objects page by page.
    return page->IsBlank(FALSE);
}

BOOL RemoveEmptyNoteArea(KVPage* page)
{
    KVFrame* area = page ? page->GetNoteArea() : nullptr;
    if (!area || area->GetFirstLine())
        return FALSE;
    area->RemoveAndDelete();
    if (page->m_runAround && page->m_objectList) {
        page->m_runAround->Rebuild(*page->m_objectList);
        page->DropEmptyRunAroundNotRead();
    }
    return TRUE;
}

BOOL ExtendAutoSizeFrame(KVPage* page, KVFrame* frame)
{
    s_extended = false;
    if (!page || !frame || !page->m_paper)
        return FALSE;
    RECT r = frame->m_rect;
    if (frame->m_direction) {
        if (r.left <= 0)
            return FALSE;
        r.left = 0;
    } else {
        const LONG paperHeight = page->m_paper->m_height;
        if (r.bottom >= paperHeight)
            return FALSE;
        r.bottom = paperHeight;
    }
    frame->SetRect(r, TRUE);
    s_extended = true;
    return TRUE;
}

int GetLinePageNumber(const KVLine* line)
{
    const KVPage* page = line ? line->GetPage() : nullptr;
    return page ? GetPageIndex(page) + 1 : 0;
}
