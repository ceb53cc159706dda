// The mapping of the frames that do not belong to a page's text flow: the frames of "Anchored
// Frame", matched against the objects the converted text anchors, and the floating frames of
// every page, which join the document's master and body anchored frame lists.
#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr DWORD kFrameWordKeptBits = 0x003FFFFF;  // bits 22 to 31 are cleared
constexpr DWORD kAnchoringBits = 0x300;

int64_t PageOf(const KVLegacyFrame& frame)
{
    const int64_t page = static_cast<LONG>(LoadU32(frame.Record()));
    return page < 0 ? -page : page;
}

DWORD NumberOf(const KVLegacyFrame& frame) { return LoadU32(frame.Record() + 4); }
}  // namespace

std::unique_ptr<KVConvFrame> KVLegacyDoc::ConvertAnchoredFrame(const KVLegacyFrame& older)
{
    std::unique_ptr<KVConvFrame> converted = older.IsPicture() ? std::make_unique<KVConvImageFrame>()
                                                               : std::make_unique<KVConvFrame>();
    ConvertFrame(older, *converted);
    BYTE* record = converted->m_record.Body();
    const DWORD word = LoadU32(older.Record() + 112);
    // A frame anchored in a text line that now anchors as a character drops its anchoring state.
    if (((word & kAnchoringBits) >> 8) == 1 && record[14] == 2)
        StoreU32(record + 112, word & ~kAnchoringBits & kFrameWordKeptBits);
    return converted;
}

void KVLegacyDoc::MatchAnchoredFrames(KVConvFrameList& target, bool master)
{
    const auto& frames = m_anchoredFrames.m_frames;
    const size_t pages = master ? m_masterPages.size() : m_bodyPages.size();
    // Page by page, each page's frames in stored order; frames of no page of the list stay out.
    std::vector<const KVLegacyFrame*> taken;
    for (const auto& frame : frames)
        if (PageOf(*frame) >= 1 && static_cast<size_t>(PageOf(*frame)) <= pages)
            taken.push_back(frame.get());
    std::stable_sort(taken.begin(), taken.end(),
                     [](const KVLegacyFrame* a, const KVLegacyFrame* b) { return PageOf(*a) < PageOf(*b); });

    const BOOL wasMaster = m_convertedDoc->m_convertingMasterPages;
    if (master)
        m_convertedDoc->m_convertingMasterPages = TRUE;
    std::vector<std::unique_ptr<KVConvFrame>> converted;
    try {
        for (const KVLegacyFrame* frame : taken)
            converted.push_back(ConvertAnchoredFrame(*frame));
    } catch (...) {
        m_convertedDoc->m_convertingMasterPages = wasMaster;
        throw;
    }
    m_convertedDoc->m_convertingMasterPages = master ? FALSE : wasMaster;

    const std::vector<DWORD>& numbers = master ? m_masterAnchors : m_bodyAnchors;
    // Where each number stands in the text, so that long texts and lists match in linear time.
    std::unordered_map<DWORD, std::deque<size_t>> places;
    for (size_t n = 0; n < numbers.size(); ++n)
        places[numbers[n]].push_back(n);
    size_t matches = 0;
    if (taken.size() == numbers.size()) {
        matches = taken.size();
    } else {
        for (const KVLegacyFrame* frame : taken)
            if (const auto found = places.find(NumberOf(*frame)); found != places.end())
                matches += found->second.size();
    }
    if (matches == 0)
        return;

    std::vector<bool> used(numbers.size(), false);
    size_t appended = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        const auto found = places.find(NumberOf(*taken[i]));
        if (found == places.end() || found->second.empty())
            continue;
        used[found->second.front()] = true;
        found->second.pop_front();
        converted[i]->m_owner = &target;
        target.Add(std::move(converted[i]));
        ++appended;
    }
    if (appended >= numbers.size() || appended >= matches)
        return;
    // Numbers still open may name frames stored on no page of the list (page 0 or beyond).
    std::set<DWORD> open;
    for (size_t n = 0; n < numbers.size(); ++n)
        if (!used[n])
            open.insert(numbers[n]);
    for (const auto& frame : frames)
        if (open.count(NumberOf(*frame))) {
            auto again = ConvertAnchoredFrame(*frame);
            again->m_owner = &target;
            target.Add(std::move(again));
        }
}

void KVLegacyDoc::ConvertAnchoredFrames()
{
    const auto& frames = m_anchoredFrames.m_frames;
    if (frames.empty())
        return;
    if (!m_masterAnchors.empty())
        MatchAnchoredFrames(m_convertedDoc->m_masterFrames, true);
    if (m_bodyAnchors.size() < frames.size()) {
        MatchAnchoredFrames(m_convertedDoc->m_bodyFrames, false);
        return;
    }
    for (const auto& frame : frames) {
        auto converted = ConvertAnchoredFrame(*frame);
        converted->m_owner = &m_convertedDoc->m_bodyFrames;
        m_convertedDoc->m_bodyFrames.Add(std::move(converted));
    }
}

void KVLegacyDoc::ConvertFrameList(KVConvFrameList* target, const KVLegacyFrameList& older)
{
    const int before = target ? target->GetSize() : 0;
    ConvertFramesInto(target, older);
    if (!target)
        return;
    for (int i = before; i < target->GetSize(); ++i) {
        BYTE* record = target->GetAt(i)->m_record.Body();
        if (record[14] == 0) {
            StoreU32(record + 16, LoadU32(record + 24));
            StoreU32(record + 20, LoadU32(record + 28));
        }
    }
}

void KVLegacyDoc::ConvertPageFloatingFrames()
{
    for (const auto& page : m_masterPages)
        if (page && !page->m_floatingFrames.m_frames.empty())
            ConvertFrameList(&m_convertedDoc->m_masterFrames, page->m_floatingFrames);
    for (const auto& page : m_bodyPages)
        if (page && !page->m_floatingFrames.m_frames.empty())
            ConvertFrameList(&m_convertedDoc->m_bodyFrames, page->m_floatingFrames);
}
