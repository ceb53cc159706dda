#include "layout/PageMadeAgain.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRunAroundArray.h"
#include "layout/HeaderFooterAreas.h"
#include "layout/PageFrameNumbers.h"

namespace {
KVPageSettings SettingsOf(const KVPage& page)
{
    KVPageSettings settings;
    if (page.m_paper)
        settings.paper = *page.m_paper;
    if (page.m_pageDef)
        settings.pageDef = *page.m_pageDef;
    settings.masterNumber = page.m_masterNumber;
    settings.flags = page.m_flags;
    return settings;
}

bool SamePaper(const KVPaperSize& a, const KVPaperSize& b)
{
    return a.m_width == b.m_width && a.m_height == b.m_height && a.m_kind == b.m_kind &&
           a.m_landscape == b.m_landscape && a.m_option == b.m_option && a.m_margins.left == b.m_margins.left &&
           a.m_margins.top == b.m_margins.top && a.m_margins.right == b.m_margins.right &&
           a.m_margins.bottom == b.m_margins.bottom;
}

// A frame anchored to a paragraph is placed by the layout of its anchor's line; one whose anchor
// is in no line (a file may hold one so) has only its page, as a frame anchored to the page.
bool StandsOnlyOnItsPage(const KVFrame& frame)
{
    return frame.m_anchorKind != anchor_kind::kParagraph || !frame.m_pAnchorLine;
}

bool HasSettings(const KVPage& page, const KVPageSettings& settings)
{
    return page.m_paper && page.m_pageDef && SamePaper(*page.m_paper, settings.paper) &&
           *page.m_pageDef == settings.pageDef && page.m_masterNumber == settings.masterNumber &&
           (page.m_flags & 1) == (settings.flags & 1);
}
}  // namespace

void KeepRemovedPageSettings(CKivDoc& document, KVPage& page, const KVPage& before)
{
    KVRemovedPage& kept = document.m_removedPages.emplace_back();
    kept.pageNumber = page.m_pageNumber;
    kept.own = SettingsOf(page);
    kept.header.reset(std::exchange(page.m_header, new KVHeaderFooter));
    kept.footer.reset(std::exchange(page.m_footer, new KVHeaderFooter));
    for (const KVFrame* f = page.m_objectList ? page.m_objectList->GetHead() : nullptr; f; f = page.m_objectList->GetNext(f))
        if (f->m_kind == frame_kind::kHeader || f->m_kind == frame_kind::kFooter) {
            KVFrame* copy = f->CloneWithContent();
            copy->m_pPage = nullptr;  // the page goes
            kept.areas.emplace_back(copy);
        }
    kept.heldRunAround = page.m_runAround != nullptr;
    for (const KVFrame* f = page.m_bodyList ? page.m_bodyList->GetHead() : nullptr; f; f = page.m_bodyList->GetNext(f))
        kept.bodyFramePageNumbers.push_back(f->m_pageNumber);
    kept.before = SettingsOf(before);
}

void ReturnPageAnchoredFrames(CKivDoc& document, KVPage& page)
{
    KVFrameList* list = document.GetAnchoredFrameList();
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (!f->m_pPage && !f->IsPlacedInText() && StandsOnlyOnItsPage(*f) && f->m_pageNumber == page.m_pageNumber)
            f->SetPage(&page, 5);
}

namespace {
// The page's frames, all new, take their numbers from the counter again from `counterBefore`.
void Renumber(CKivDoc& document, KVPage& page, DWORD counterBefore)
{
    std::vector<KVFrame*> frames;
    for (const KVFrameList* list : {page.m_bodyList, page.m_objectList})
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
            if (f->m_frameNumber <= counterBefore)
                return;
            frames.push_back(f);
        }
    document.m_frameCounter = counterBefore;
    for (KVFrame* f : frames)
        f->m_frameNumber = document.NextFrameNumber();
}

// The page made again holds the removed page's own header and footer areas, with their text, in
// place of the copies of the page before's that a new page is given; the page's frames, all new,
// take their numbers from the counter again as if the copies had never been made.
void GiveBackRemovedAreas(CKivDoc& document, KVPage& page, KVRemovedPage& kept, DWORD counterBefore)
{
    if (!page.m_objectList)
        return;
    const int copies = (page.GetHeaderArea() ? header_footer::kHeader : 0) | (page.GetFooterArea() ? header_footer::kFooter : 0);
    if (!copies && kept.areas.empty())
        return;
    if (copies)
        document.RemoveHeaderFooterFromPages(page.m_pageNumber, page.m_pageNumber, copies, header_footer::kEveryPage);
    // The page goes to the areas and their lines only: an object anchored in the text the page
    // took with it stays off the page, as it was left when the page went.
    constexpr int kHandDownToMembers = 5;
    for (std::unique_ptr<KVFrame>& area : kept.areas) {
        area->m_frameNumber = document.NextFrameNumber();
        KVFrame* frame = area.release();
        frame->SetPage(&page, kHandDownToMembers);
        page.m_objectList->AddFrame(frame, KVFrame::kNoOrder);
    }
    kept.areas.clear();
    Renumber(document, page, counterBefore);
    // The text-wrap list names the areas by their numbers.
    page.RebuildRunAround();
}
}  // namespace

void TakeBackRemovedPage(CKivDoc& document, KVPage& page)
{
    TakeBackPageFrameNumbers(document, page);
    ReturnPageAnchoredFrames(document, page);
}

KVFrame* InsertPageMadeAgain(CKivDoc& document, int after)
{
    std::vector<KVRemovedPage>& removed = document.m_removedPages;
    const int number = after + 1;
    // Pages are removed from the last one back and made again in text order: a kept page before
    // this place was not made again where it stood, and what it kept no longer applies.
    while (!removed.empty() && removed.back().pageNumber < number)
        removed.pop_back();
    KVRemovedPage kept;
    if (!removed.empty() && removed.back().pageNumber == number) {
        KVPageArray* pages = document.GetPageArray();
        const KVPage* before = pages && after >= 1 && after <= pages->GetSize() ? pages->GetAt(after - 1) : nullptr;
        if (before && HasSettings(*before, removed.back().before))
            kept = std::move(removed.back());
        removed.pop_back();
    }
    const DWORD counterBefore = document.m_frameCounter;
    KVFrame* made = document.InsertPage(after, FALSE, kept.pageNumber ? &kept.own : nullptr);
    KVPage* page = made ? made->m_pPage : nullptr;
    if (!page)
        return made;
    // The areas copied from the page before stand where these settings place them when the
    // two pages' settings are the same, as they are where the page was made from that one.
    for (auto [mine, theirs] : {std::pair{&page->m_header, &kept.header}, std::pair{&page->m_footer, &kept.footer}})
        if (*theirs) {
            delete *mine;
            *mine = theirs->release();
        }
    if (kept.pageNumber)
        GiveBackRemovedAreas(document, *page, kept, counterBefore);
    TakeBackRemovedPage(document, *page);
    if (kept.pageNumber && page->m_bodyList && page->m_bodyList->GetCount() == static_cast<int>(kept.bodyFramePageNumbers.size())) {
        size_t i = 0;
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
            f->m_pageNumber = kept.bodyFramePageNumbers[i++];
    }
    // A new page is given a text-wrap array; the removed one may have had none, and an empty
    // array is stored.
    if (kept.pageNumber && !kept.heldRunAround) {
        page->m_readWithoutRunAround = true;
        page->DropEmptyRunAroundNotRead();
    }
    return made;
}
