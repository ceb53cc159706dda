#pragma once
// Services of the footnote-area layout that moving a footnote to the next page calls before that
// layout offers them. The link between a body frame and its footnote area is not in the model
// yet: until it is, a page's footnote area serves every body frame of the page.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

// provisional: CKivDoc::FindNoteText gives the first line of a note's text; the footnote texts
// (kind 1) are looked for in the note areas of the pages, the endnote texts (kind 4) in the body
// text, by the note number their lines carry. Null when there is none.
inline KVLine* FindNoteText(CKivDoc* document, int kind, LONG number)
{
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    for (int i = 0; pages && number > 0 && i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        KVFrameList* list = kind == 1 ? page->m_objectList : page->m_bodyList;
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
            if (f->m_kind != (kind == 1 ? frame_kind::kNoteArea : frame_kind::kBodyText))
                continue;
            KVLineList* lines = f->GetLineList();
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
                if (line->m_noteNumber == number)
                    return line;
        }
    }
    return nullptr;
}

// provisional: GetNoteAreaRect gives the rectangle of the footnote area of a body frame; until
// the area layout sizes it, an area of no height along the body frame's bottom, which the area
// layout grows to its text.
inline void GetNoteAreaRect(const KVFrame* body, RECT* out, int /*flag*/)
{
    if (body && out)
        *out = RECT{body->m_rect.left, body->m_rect.bottom, body->m_rect.right, body->m_rect.bottom};
}

// provisional: CreateFootnoteAreaFrame makes a note area (kind 18) with a new frame number and
// an empty line list for the body frame over the rectangle.
inline KVFrame* CreateFootnoteAreaFrame(CKivDoc* document, KVFrame* body, const RECT& rect)
{
    if (!document || !body)
        return nullptr;
    KVFrame* area = document->NewFrame(frame_kind::kNoteArea);
    area->SetPage(body->m_pPage, 0);
    area->SetRect(rect, TRUE);
    return area;
}

// provisional: the note area linked to a body frame: the page's footnote area.
inline KVFrame* GetLinkedNoteArea(KVPage* page, const KVFrame* /*body*/)
{
    return page ? page->GetNoteArea() : nullptr;
}

// provisional: FindNextLinkedFrame gives the note area linked to the first later body frame of
// the page that has one; with one area per page there is none.
inline KVFrame* FindNextLinkedFrame(const KVFrame* /*body*/) { return nullptr; }

// provisional: CKivDoc::MoveNoteTextsToArea moves the note texts of a paragraph's footnote anchors
// into the footnote area of the page that now holds the paragraph; with one area per page the
// texts are in it already (1).
inline int MoveNoteTextsToArea(CKivDoc* /*document*/, KVPage* page, KVFrame* /*body*/, LONG /*number*/)
{
    return page && page->GetNoteArea() ? 1 : 0;
}
