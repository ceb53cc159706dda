// A footnote whose text no longer fits on its page moves on to the note area of the next page.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineNodes.h"
#include "layout/NoteAreas.h"
#include "layout/PageFrameNumbers.h"
#include "layout/PageMadeAgain.h"

namespace {

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Where the text of the line ends in its frame, with what hangs below it.
LONG LineBottom(const KVLine* line) { return line->m_position + line->m_extra; }

void RebuildRunAround(KVPage* page)
{
    if (page && page->m_runAround && page->m_objectList) {
        page->m_runAround->Rebuild(*page->m_objectList);
        page->DropEmptyRunAroundNotRead();
    }
}

}  // namespace

int CKivDoc::MoveFootnoteToNextPage(KVPage* page, LONG noteNumber)
{
    KVPageArray* pages = GetPageArray();
    KVLine* text = FindNoteText(1, noteNumber);
    KVFrame* area = HolderOf(text);
    if (!page || !pages || !area || area->m_kind != frame_kind::kNoteArea || area->m_pPage != page ||
        area->m_pOwner != page->m_objectList)
        return 0;
    const DWORD counterBefore = m_frameCounter;
    const DWORD areaNumber = area->m_frameNumber;
    const int number = page->m_pageNumber;
    if (number >= pages->GetSize()) {
        // Made where the layout removed a page before (an undo sending the note there again), the
        // page takes back what that page left.
        if (!InsertPageMadeAgain(*this, number))
            return 0;
    }
    KVPage* next = nullptr;
    KVFrame* body = nullptr;
    for (int n = number + 1; n <= pages->GetSize() && !body; ++n) {
        next = pages->GetAt(n - 1);
        body = next ? next->GetFirstFrame() : nullptr;
    }
    if (!body)
        return 0;
    KVFrame* target = GetLinkedNoteArea(next, body);
    if (!target) {
        RECT rect;
        GetNoteAreaRect(body, &rect, 0);
        target = CreateFootnoteAreaFrame(this, body, rect);
        if (!target)
            return 0;
        if (KVFrame* after = FindNextLinkedFrame(body))
            next->m_objectList->InsertAfter(after, target);
        else
            next->m_objectList->AddHead(target);
    }
    if (!target->m_pContent)
        target->m_pContent = KVFrame::CreateContent(target, frame_kind::kNoteArea);
    KVLineList* targetLines = target->GetLineList();
    if (!targetLines)
        return 0;
    targetLines->m_pOwnerFrame = target;

    // The areas after this one on the page give all their lines, from the last one back.
    for (KVFrame* f = page->m_objectList->GetTail(); f && f != area;) {
        KVFrame* previous = page->m_objectList->GetPrev(f);
        if (f->m_kind == frame_kind::kNoteArea) {
            if (KVLineList* lines = f->GetLineList())
                targetLines->PrependList(*lines);
            RemoveNoteArea(this, f, target);
        }
        f = previous;
    }
    const RECT oldRect = area->m_rect;
    MoveLinesToHolder(text, target, FALSE);
    KVLineList* rest = area->GetLineList();
    if (rest && !rest->IsEmpty()) {
        RECT shrunk = area->m_rect;
        shrunk.top = shrunk.bottom - LineBottom(rest->GetTail());
        // Text not laid out yet (the notes an undo sent back) gives the area no height. Its
        // corner points stay as they are until the note layout fits it to that text: mapped onto
        // a rectangle of no height they would keep none of their shape, and never grow back.
        area->SetRect(shrunk, shrunk.top < shrunk.bottom);
    } else {
        RemoveNoteArea(this, area, target);
        CloseFrameNumberGap(*this, *next, areaNumber, counterBefore);
    }
    if (m_kivOp && m_kivOp->m_view)
        m_kivOp->m_view->InvalidateDocRect(&oldRect, FALSE);
    RebuildRunAround(page);
    RebuildRunAround(next);
    return 1;
}

int CKivDoc::RelocateFootnote(KVPage* page, KVFrame* bodyFrame, LONG noteNumber)
{
    if (!page || !bodyFrame)
        return 0;
    if (bodyFrame == page->GetLastFrame())
        return MoveFootnoteToNextPage(page, noteNumber);
    KVFrame* area = HolderOf(FindNoteText(1, noteNumber));
    if (!area || area->m_pPage != page || area != GetLinkedNoteArea(page, bodyFrame))
        return 0;
    return MoveNoteTextsToArea(page, bodyFrame, noteNumber);
}
