/*
 * Turns a pointer to a note area, header or footer into a plain value and later resolves that
 * value to a frame again. GetPageAreaPlace reads the area itself, so it has to run before a layout
 * that may remove it. FindPageArea tries the recorded page position first and, for note areas,
 * then goes by the note's text.
 */
#include "layout/PageAreaPlace.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/TextFlow.h"
#include "layout/NoteAreas.h"

bool IsPageArea(const KVFrame* holder)
{
    return holder && (holder->m_kind == frame_kind::kNoteArea || holder->m_kind == frame_kind::kHeader ||
                      holder->m_kind == frame_kind::kFooter);
}

PageAreaPlace GetPageAreaPlace(const KVFrame* area, const KVLine* line)
{
    // Left at its defaults, a place has kind 0, which FindPageArea answers with null.
    PageAreaPlace place;
    if (!IsPageArea(area) || !area->m_pPage)
        return place;
    place.kind = area->m_kind;
    place.pages = area->m_pPage->m_owner;
    place.pageIndex = GetPageIndex(area->m_pPage);
    place.frameNumber = area->m_frameNumber;
    place.noteNumber = line ? line->m_noteNumber : 0;
    return place;
}

KVFrame* FindPageArea(CKivDoc* document, const PageAreaPlace& place)
{
    if (!document || place.kind == 0)
        return nullptr;
    // Pages may have gone since, so the index is checked against the present size.
    if (place.pages && place.pageIndex >= 0 && place.pageIndex < place.pages->GetSize())
        if (KVPage* page = place.pages->GetAt(place.pageIndex))
            if (KVFrame* area = page->FindFrame(place.frameNumber); area && area->m_kind == place.kind)
                return area;
    if (place.kind != frame_kind::kNoteArea || place.noteNumber <= 0)
        return nullptr;
    KVLine* text = FindNoteText(document, 1, place.noteNumber);
    KVFrame* holder = text && text->m_pOwner ? text->m_pOwner->m_pOwnerFrame : nullptr;
    return holder && holder->m_kind == frame_kind::kNoteArea ? holder : nullptr;
}
