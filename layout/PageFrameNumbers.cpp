#include "layout/PageFrameNumbers.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/FrameNumberInUse.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVRunAroundArray.h"

namespace {
std::vector<KVFrame*> FramesOf(const KVPage& page)
{
    std::vector<KVFrame*> frames;
    for (const KVFrameList* list : {page.m_bodyList, page.m_objectList})
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            frames.push_back(f);
    return frames;
}

// The page's text-wrap list names its frames by their numbers: it follows the new ones.
void FollowNewNumbers(KVPage& page, const std::map<DWORD, DWORD>& renumbered)
{
    if (page.m_runAround && !renumbered.empty())
        page.m_runAround->RenumberFrames([&](DWORD n) {
            const auto it = renumbered.find(n);
            return it == renumbered.end() ? n : it->second;
        });
}
}  // namespace

void GiveBackPageFrameNumbers(CKivDoc& document, const KVPage& page)
{
    const std::vector<KVFrame*> frames = FramesOf(page);
    std::vector<DWORD> numbers;
    for (const KVFrame* f : frames)
        numbers.push_back(f->m_frameNumber);
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    // While numbers of pages removed before wait to be taken, the counter stays: the pages are
    // made again in text order, this one (before them) first, and it takes its own numbers from
    // the kept ones as they would come from the counter.
    const bool waiting = !document.m_freedPageFrameNumbers.empty();
    // A number below the highest ones was not the last given out: a frame made after it may
    // still live, so the counter goes no further back than the first gap.
    bool all = !waiting;
    if (!waiting)
        for (DWORD n : numbers) {
            if (n == 0 || n != document.m_frameCounter) {
                all = false;
                break;
            }
            --document.m_frameCounter;
        }
    if (all)
        return;
    // The rest is kept, taken off the back in the order of the page's frames.
    for (auto f = frames.rbegin(); f != frames.rend(); ++f)
        if ((*f)->m_frameNumber == 0 || (*f)->m_frameNumber <= document.m_frameCounter)
            document.m_freedPageFrameNumbers.push_back((*f)->m_frameNumber);
}

void TakeBackPageFrameNumbers(CKivDoc& document, KVPage& page)
{
    std::vector<DWORD>& kept = document.m_freedPageFrameNumbers;
    // An undo that set the counter back below a kept number hands that number out again.
    std::erase_if(kept, [&](DWORD n) { return n > document.m_frameCounter; });
    if (kept.empty())
        return;
    const std::vector<KVFrame*> frames = FramesOf(page);
    // The page's numbers are the last the counter gave out, in the order of its frames.
    const DWORD count = static_cast<DWORD>(frames.size());
    if (count == 0 || document.m_frameCounter < count)
        return;
    const DWORD before = document.m_frameCounter - count;
    for (DWORD i = 0; i < count; ++i)
        if (frames[i]->m_frameNumber != before + 1 + i)
            return;
    // Nor a number the counter handed out again since: to this page's own frames (above
    // `before`: it would stand above the counter once their numbers go back to it), or, below, to
    // a frame made meanwhile that holds it still. A frame read without a number (0) takes none
    // back.
    std::erase_if(kept, [&](DWORD n) { return n != 0 && (n > before || FrameNumberInUse(&document, n)); });
    if (kept.empty())
        return;
    document.m_frameCounter = before;
    std::map<DWORD, DWORD> renumbered;
    for (KVFrame* f : frames) {
        const DWORD was = f->m_frameNumber;
        if (!kept.empty()) {
            f->m_frameNumber = kept.back();
            kept.pop_back();
        } else {
            f->m_frameNumber = document.NextFrameNumber();
        }
        renumbered[was] = f->m_frameNumber;
    }
    FollowNewNumbers(page, renumbered);
}

void CloseFrameNumberGap(CKivDoc& document, KVPage& page, DWORD removedNumber, DWORD counterBefore)
{
    if (removedNumber == 0 || removedNumber != counterBefore || document.m_frameCounter <= counterBefore)
        return;
    std::vector<KVFrame*> made;
    for (KVFrame* f : FramesOf(page))
        if (f->m_frameNumber > counterBefore)
            made.push_back(f);
    // Only when the page holds every number given out since; a frame elsewhere with one of them
    // would keep a number a frame of this page then takes.
    if (made.size() != document.m_frameCounter - counterBefore)
        return;
    auto lower = [&](DWORD n) { return n >= removedNumber && n <= document.m_frameCounter ? n - 1 : n; };
    std::map<DWORD, DWORD> renumbered;
    for (KVFrame* f : FramesOf(page)) {
        if (f->m_frameNumber > counterBefore) {
            const DWORD was = f->m_frameNumber;
            f->m_frameNumber = lower(was);
            renumbered[was] = f->m_frameNumber;
        }
        if (f->m_linkId > counterBefore)
            f->m_linkId = lower(f->m_linkId);
    }
    FollowNewNumbers(page, renumbered);
    --document.m_frameCounter;
}
