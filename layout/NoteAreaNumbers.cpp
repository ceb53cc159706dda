#include "layout/NoteAreaNumbers.h"

#include <algorithm>
#include <iterator>

#include "docmodel/CKivDoc.h"
#include "docmodel/FrameNumberInUse.h"
#include "docmodel/KVFrame.h"

void GiveBackNoteAreaNumber(CKivDoc& document, const KVFrame& area)
{
    if (area.m_frameNumber == 0 || area.m_linkId == 0)
        return;
    auto& removed = document.m_removedNoteAreas;
    std::erase_if(removed, [&](const KVRemovedNoteArea& r) { return r.body == area.m_linkId; });
    KVRemovedNoteArea& kept = removed.emplace_back();
    kept.body = area.m_linkId;
    kept.number = area.m_frameNumber;
    std::copy(std::begin(area.m_corners), std::end(area.m_corners), std::begin(kept.corners));
    kept.rotationCentre = area.m_rotationCentre;
    kept.margins = area.m_outerMargins;
    if (area.m_frameNumber == document.m_frameCounter)
        --document.m_frameCounter;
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
    if (kept->number <= area.m_frameNumber && !FrameNumberInUse(&document, kept->number)) {
        if (kept->number != area.m_frameNumber && area.m_frameNumber == document.m_frameCounter)
            --document.m_frameCounter;
        area.m_frameNumber = kept->number;
        area.m_linkId = body.m_frameNumber;
        body.m_linkId = kept->number;
        std::copy(std::begin(kept->corners), std::end(kept->corners), std::begin(area.m_corners));
        area.m_rotationCentre = kept->rotationCentre;
        area.m_outerMargins = kept->margins;
    }
    removed.erase(kept);
}

void NumberBodyForNoteArea(CKivDoc& document, KVFrame& body)
{
    body.m_frameNumber = document.NextFrameNumber();
    document.m_bodyNumbersForNoteAreas.push_back(body.m_frameNumber);
}

void GiveBackBodyNumber(CKivDoc& document, KVFrame& body, const KVFrame& area)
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
    if (area.m_frameNumber != 0 && area.m_frameNumber == document.m_frameCounter)
        --document.m_frameCounter;
}
