#include "layout/NoteAreaNumbers.h"

#include <algorithm>
#include <iterator>

#include "docmodel/CKivDoc.h"
#include "docmodel/FrameNumberInUse.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

namespace {
// A note area of the pages being edited that holds `number`, or null.
KVFrame* NoteAreaNumbered(const CKivDoc& document, DWORD number)
{
    KVPageArray* pages = document.GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        const KVFrameList* list = pages->GetAt(i) ? pages->GetAt(i)->m_objectList : nullptr;
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            if (f->m_kind == frame_kind::kNoteArea && f->m_frameNumber == number)
                return f;
    }
    return nullptr;
}

// Whether an area removed before gave `number` back and nothing holds it now: an entry stays
// while the area made again from it stands, and that one holds the number.
bool GivenBackAndFree(CKivDoc& document, DWORD number)
{
    return std::any_of(document.m_removedNoteAreas.begin(), document.m_removedNoteAreas.end(),
                       [&](const KVRemovedNoteArea& r) { return r.number == number; }) &&
           !NoteAreaNumbered(document, number) && !FrameNumberInUse(&document, number);
}

// The note area made again for the kept entry's body while another frame held the entry's
// number, when it holds the last number the counter gave out; null when there is none.
KVFrame* AreaWaitingForNumber(const CKivDoc& document, const KVRemovedNoteArea& kept, const KVFrame& going)
{
    KVPageArray* pages = document.GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        const KVFrameList* list = pages->GetAt(i) ? pages->GetAt(i)->m_objectList : nullptr;
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            if (f != &going && f->m_kind == frame_kind::kNoteArea && f->m_linkId == kept.body &&
                f->m_frameNumber == document.m_frameCounter)
                return f;
    }
    return nullptr;
}

// The area going holds a number kept for another body's area, made again while this one held it
// (with the counter's next number instead): that area takes the number now, with the corners and
// margins kept, and the counter steps back over the one it had. True when it did.
bool HandNumberToWaitingArea(CKivDoc& document, const KVFrame& going)
{
    auto& removed = document.m_removedNoteAreas;
    for (auto kept = removed.begin(); kept != removed.end(); ++kept) {
        if (kept->number != going.m_frameNumber || kept->body == going.m_linkId)
            continue;
        KVFrame* waiting = AreaWaitingForNumber(document, *kept, going);
        KVFrame* body = waiting && waiting->m_pPage ? waiting->m_pPage->FindFrame(kept->body) : nullptr;
        if (!body || body->m_linkId != waiting->m_frameNumber)
            continue;
        waiting->m_frameNumber = kept->number;
        body->m_linkId = kept->number;
        std::copy(std::begin(kept->corners), std::end(kept->corners), std::begin(waiting->m_corners));
        waiting->m_rotationCentre = kept->rotationCentre;
        waiting->m_outerMargins = kept->margins;
        --document.m_frameCounter;
        removed.erase(kept);
        return true;
    }
    return false;
}

// Corner points that span no height or no width.
bool Collapsed(const POINT (&corners)[4])
{
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return minX == maxX || minY == maxY;
}
}  // namespace

bool GiveBackNoteAreaNumber(CKivDoc& document, const KVFrame& area)
{
    if (area.m_frameNumber == 0 || area.m_linkId == 0)
        return false;
    if (HandNumberToWaitingArea(document, area))
        return false;
    auto& removed = document.m_removedNoteAreas;
    KVRemovedNoteArea kept;
    kept.body = area.m_linkId;
    kept.number = area.m_frameNumber;
    std::copy(std::begin(area.m_corners), std::end(area.m_corners), std::begin(kept.corners));
    kept.rotationCentre = area.m_rotationCentre;
    kept.margins = area.m_outerMargins;
    // An area collapsed to no height (to take the notes pushed on from the page before) that goes
    // before it grew has lost its corners: they never grow back from no height. Made again from a
    // kept entry, it keeps the corners that entry gave it, so that the area made again after it
    // has them.
    const auto madeFrom = std::find_if(removed.begin(), removed.end(), [&](const KVRemovedNoteArea& r) {
        return r.body == area.m_linkId && r.number == area.m_frameNumber;
    });
    if (madeFrom != removed.end() && Collapsed(kept.corners) && !Collapsed(madeFrom->corners)) {
        std::copy(std::begin(madeFrom->corners), std::end(madeFrom->corners), std::begin(kept.corners));
        kept.rotationCentre = madeFrom->rotationCentre;
    }
    std::erase_if(removed, [&](const KVRemovedNoteArea& r) { return r.body == area.m_linkId; });
    removed.push_back(kept);
    if (area.m_frameNumber != document.m_frameCounter)
        return true;
    --document.m_frameCounter;
    // An area removed while a later one still held the last number could not step the counter
    // back; now that the later one went, the counter steps over that number too, unless a frame
    // took it again meanwhile.
    while (document.m_frameCounter > 0 && GivenBackAndFree(document, document.m_frameCounter))
        --document.m_frameCounter;
    return true;
}

void TakeBackNoteAreaNumber(CKivDoc& document, KVFrame& area, KVFrame& body)
{
    auto& removed = document.m_removedNoteAreas;
    const auto kept = std::find_if(removed.begin(), removed.end(),
                                   [&](const KVRemovedNoteArea& r) { return r.body == body.m_frameNumber; });
    if (kept == removed.end())
        return;
    // A kept number above the one the counter gave now was handed out again after an undo set
    // the counter back below it, and one a frame holds was handed out again since the area went
    // (a page's frames rebuilt): the entry no longer names a free number.
    const bool free = !FrameNumberInUse(&document, kept->number);
    if (kept->number <= area.m_frameNumber && free) {
        if (kept->number != area.m_frameNumber && area.m_frameNumber == document.m_frameCounter)
            --document.m_frameCounter;
        area.m_frameNumber = kept->number;
        area.m_linkId = body.m_frameNumber;
        body.m_linkId = kept->number;
        std::copy(std::begin(kept->corners), std::end(kept->corners), std::begin(area.m_corners));
        area.m_rotationCentre = kept->rotationCentre;
        area.m_outerMargins = kept->margins;
        // The entry stays while the area stands, for the corners it gave (GiveBackNoteAreaNumber).
        return;
    } else if (kept->number < area.m_frameNumber && !free) {
        // The frame holding the number may be one the layout makes for a moment (an area a
        // footnote passes through while the text moves back): the entry waits for it to go.
        return;
    }
    removed.erase(kept);
}

void KeepTakenBackCorners(const CKivDoc& document, KVFrame& area)
{
    const auto& removed = document.m_removedNoteAreas;
    const auto kept = std::find_if(removed.begin(), removed.end(), [&](const KVRemovedNoteArea& r) {
        return r.body == area.m_linkId && r.number == area.m_frameNumber;
    });
    if (kept == removed.end())
        return;
    std::copy(std::begin(kept->corners), std::end(kept->corners), std::begin(area.m_corners));
    area.m_rotationCentre = kept->rotationCentre;
}

void NumberBodyForNoteArea(CKivDoc& document, KVFrame& body)
{
    body.m_frameNumber = document.NextFrameNumber();
    document.m_bodyNumbersForNoteAreas.push_back(body.m_frameNumber);
}

void GiveBackBodyNumber(CKivDoc& document, KVFrame& body, DWORD givenBackAreaNumber)
{
    auto& numbered = document.m_bodyNumbersForNoteAreas;
    const auto it = std::find(numbered.begin(), numbered.end(), body.m_frameNumber);
    if (it == numbered.end())
        return;
    numbered.erase(it);
    if (body.m_frameNumber == 0 || body.m_frameNumber != document.m_frameCounter || body.m_linkId != 0)
        return;
    // The kept area still names the body by this number: an area made again for it numbers the
    // body anew from the same counter, so the two meet again.
    body.m_frameNumber = 0;
    --document.m_frameCounter;
    if (givenBackAreaNumber != 0 && givenBackAreaNumber == document.m_frameCounter)
        --document.m_frameCounter;
}
