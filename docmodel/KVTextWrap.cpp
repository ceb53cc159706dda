#include "docmodel/KVTextWrap.h"

#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVRunAroundArray.h"

namespace {
KVLineSegment g_segments[kLineSegmentCount];

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

bool IsEmpty(const KVLineSegment& s) { return s.start == s.end; }

// The frame a node of the line anchors: through the installed lookup, else in the document that
// holds the line.
const KVFrame* AnchoredFrameOf(const KVLine* line, DWORD number)
{
    if (auto find = FrameServices().findFrameByNumber)
        return find(line, number);
    const CKivDoc* doc = line ? line->GetDocument() : nullptr;
    return doc ? doc->FindFrameById(number) : nullptr;
}

// The range [first, last) of the band less every exclusion range, in the table.
int Subtract(LONG first, LONG last, const std::vector<std::pair<LONG, LONG>>& exclusions)
{
    KVLineSegment* seg = g_segments;
    for (int i = 0; i < kLineSegmentCount; ++i)
        seg[i] = {};
    seg[0] = {first, last};
    int count = 1;
    for (auto [L, R] : exclusions) {
        for (int i = 0; i < count; ++i) {
            KVLineSegment& s = seg[i];
            if (s.start == 0 && s.end == 0)
                continue;
            if (s.start < L && s.end <= L)
                continue;  // left of the exclusion
            if (s.start < L) {
                if (R >= s.end) {
                    s.end = L;
                    continue;
                }
                if (count >= kLineSegmentCount)
                    break;  // the table is full; keep what is there
                for (int j = count; j > i + 1; --j)
                    seg[j] = seg[j - 1];
                seg[i + 1] = {R, s.end};
                s.end = L;
                ++count;
                break;
            }
            if (R >= s.end) {
                s = {0, 0};  // inside the exclusion
                continue;
            }
            if (s.start < R)
                s.start = R;
            break;
        }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (!IsEmpty(seg[i]))
            seg[kept++] = seg[i];
    for (int i = kept; i < kLineSegmentCount; ++i)
        seg[i] = {};
    return kept;
}
}  // namespace

KVLineSegment* GetLineSegmentTable() { return g_segments; }

void SetLineSegmentBand(LONG start, LONG end) { g_segments[0] = {start, end}; }

int FindFilledLineSegment(int count, int from)
{
    if (from < 0 || from > kLineSegmentCount - 1)
        return -1;
    for (int i = from; i < count && i < kLineSegmentCount; ++i)
        if (!IsEmpty(g_segments[i]))
            return i;
    return -1;
}

BOOL GetLineSegment(int index, LONG* start, LONG* length)
{
    if (index < 0 || index > kLineSegmentCount - 1)
        return FALSE;
    if (start)
        *start = g_segments[index].start;
    if (length)
        *length = g_segments[index].end - g_segments[index].start;
    return TRUE;
}

namespace {
bool CollectPageEntries(const KVRunAroundArray* array, const RECT& band, std::vector<RECT>& exclusions)
{
    if (!array)
        return true;
    for (int i = 0; i < array->GetCount(); ++i) {
        const KVRunAroundEntry& e = array->GetAt(i);
        if (!Overlaps(e.rect, band))
            continue;
        if (e.wrapMode == 2) {
            exclusions.assign(1, band);
            return false;
        }
        if (e.wrapMode == 1 && exclusions.size() < kMaxWrapExclusions)
            exclusions.push_back(e.rect);
    }
    return true;
}
}  // namespace

int CollectPageWrapRects(const KVRunAroundArray* array, const RECT& band,
                         std::vector<RECT>& exclusions)
{
    CollectPageEntries(array, band, exclusions);
    return static_cast<int>(exclusions.size());
}

int SubtractWrapSegments(const RECT& band, const std::vector<RECT>& exclusions)
{
    std::vector<std::pair<LONG, LONG>> ranges;
    for (const RECT& r : exclusions)
        ranges.emplace_back(r.left, r.right);
    return Subtract(band.left, band.right, ranges);
}

int SubtractWrapSegmentsVertical(const RECT& band, const std::vector<RECT>& exclusions)
{
    std::vector<std::pair<LONG, LONG>> ranges;
    for (const RECT& r : exclusions)
        ranges.emplace_back(r.top, r.bottom);
    return Subtract(band.top, band.bottom, ranges);
}

int GetBodyLineSegments(const KVRunAroundArray* array, const RECT& band, BOOL vertical)
{
    std::vector<RECT> exclusions;
    CollectPageWrapRects(array, band, exclusions);
    if (exclusions.empty()) {
        for (KVLineSegment& s : g_segments)
            s = {};
        if (vertical)
            SetLineSegmentBand(band.top, band.bottom);
        else
            SetLineSegmentBand(band.left, band.right);
        return 1;
    }
    return vertical ? SubtractWrapSegmentsVertical(band, exclusions)
                    : SubtractWrapSegments(band, exclusions);
}

namespace {
// One wrapping rectangle (with its margins) of a frame of mode 1 or 2 against the band: mode 1
// adds it when it overlaps the band (the list is full at 50); mode 2, widened to the band's
// width (height in vertical writing) where it overlaps in that direction, replaces the list by
// the band when it overlaps it. False when a mode-2 frame ended the collection.
bool AddWrapRect(int mode, RECT r, const RECT& band, bool vertical, std::vector<RECT>& exclusions)
{
    if (mode == 1) {
        if (Overlaps(r, band) && exclusions.size() < kMaxWrapExclusions)
            exclusions.push_back(r);
        return true;
    }
    if (mode != 2)
        return true;
    if (vertical) {
        if (r.top < band.bottom && r.bottom > band.top) {
            r.top = band.top;
            r.bottom = band.bottom;
        }
    } else if (r.left < band.right && r.right > band.left) {
        r.left = band.left;
        r.right = band.right;
    }
    if (!Overlaps(r, band))
        return true;
    exclusions.assign(1, band);
    return false;
}

// Whether the document lets the members of floating groups anchored in the text wrap it.
bool GroupMembersWrap(const KVLine* line)
{
    const CKivDoc* doc = line ? line->GetDocument() : nullptr;
    return doc && (doc->m_flags2 & kWrapAroundFloatingObjects) != 0;
}

constexpr int kMaxGroupDepth = 32;  // groups within groups
}  // namespace

BOOL CollectGroupWrapRects(const KVFrame* group, const POINT& shift, const RECT& band, BOOL vertical,
                           std::vector<RECT>& exclusions, int depth)
{
    KVFrameList* members = group ? group->GetMemberList() : nullptr;
    if (!members || depth > kMaxGroupDepth)
        return TRUE;
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        const int mode = m->GetWrapMode();
        if (mode == 0) {
            if (m->m_kind == frame_kind::kGroup) {
                m->PrepareContent();
                if (!CollectGroupWrapRects(m, shift, band, vertical, exclusions, depth + 1))
                    return FALSE;
            }
            continue;
        }
        RECT r = m->GetOuterRect();
        OffsetRect(&r, shift.x, shift.y);
        if (!AddWrapRect(mode, r, band, vertical != FALSE, exclusions))
            return FALSE;
    }
    return TRUE;
}

namespace {
// The holders whose lines the walk for anchored frames takes, in text order: for body text every
// column of the holder's page up to the holder itself (a frame anchored in an earlier column can
// reach into this one), for any other holder the holder alone.
std::vector<const KVFrame*> HoldersUpTo(const KVFrame* holder)
{
    std::vector<const KVFrame*> holders;
    if (const KVFrameList* columns = holder->m_kind == frame_kind::kBodyText ? holder->m_pOwner : nullptr) {
        const KVFrame* f = columns->GetHead();
        for (; f && f != holder; f = columns->GetNext(f))
            if (f->m_kind == frame_kind::kBodyText && f->m_pPage == holder->m_pPage && f->GetLineList())
                holders.push_back(f);
        if (!f)
            holders.clear();  // not in its own list: only its lines are known to come before
    }
    holders.push_back(holder);
    return holders;
}
}  // namespace

BOOL CollectAnchoredWrapRects(const KVFrame* holder, const KVLine* line, const RECT& band,
                              std::vector<RECT>& exclusions)
{
    const KVLineList* lines = holder ? holder->GetLineList() : nullptr;
    if (!lines)
        return TRUE;
    const bool vertical = holder->m_direction == 1;
    const KVLine* previous = nullptr;  // the line before in the walk
    bool reached = false;
    for (const KVFrame* h : HoldersUpTo(holder)) {
        const KVLineList* list = h->GetLineList();
        for (const KVLine* l = list->GetHead(); l && !reached; previous = l, l = list->GetNext(l)) {
            const bool current = l == line;
            reached = current;
            if (!current && (l->m_flags[0] & line_flag::kHasAnchors) == 0)
                continue;
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                const KVCharNode* node = l->GetNode(i);
                if (node->kind != 3)
                    continue;
                const KVFrame* frame = AnchoredFrameOf(l, node->value);
                if (!frame || frame->IsPlacedInText())
                    continue;
                const int mode = frame->GetWrapMode();
                if (mode == 0) {
                    // A group that does not wrap the text itself lets its members do it, once
                    // the text before its line is there.
                    const bool before = !current || previous != nullptr;
                    if (frame->m_kind != frame_kind::kGroup || !before || !GroupMembersWrap(l))
                        continue;
                    const_cast<KVFrame*>(frame)->PrepareContent();
                    RECT placed;
                    ComputeAnchoredFrameRect(l, &placed, frame, FALSE, FALSE);
                    const POINT shift = {placed.left - frame->m_rect.left, placed.top - frame->m_rect.top};
                    if (!CollectGroupWrapRects(frame, shift, band, vertical, exclusions, 0))
                        return FALSE;
                    continue;
                }
                RECT r;
                ComputeAnchoredFrameRect(l, &r, frame, TRUE, FALSE);
                if (!AddWrapRect(mode, r, band, vertical, exclusions))
                    return FALSE;
            }
        }
        if (reached)
            break;
    }
    // Objects placed in earlier lines that reach below their line into the band.
    for (const KVLine* l = lines->GetHead(); l && l != line; l = lines->GetNext(l)) {
        if ((l->m_flags[0] & line_flag::kHasAnchors) == 0)
            continue;
        const LONG reach = l->m_position + l->m_extra;
        const bool intoBand = vertical ? holder->m_rect.right - reach < band.right
                                       : holder->m_rect.top + reach > band.top;
        if (!intoBand)
            continue;
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* node = l->GetNode(i);
            if (node->kind != 3)
                continue;
            const KVFrame* frame = AnchoredFrameOf(l, node->value);
            if (!frame || !frame->IsPlacedInText() || ((frame->m_flags[0] >> 6) & 3) == 0)
                continue;
            RECT r = frame->m_rect;
            if (vertical) {
                r.top -= frame->m_outerMargins.top;
                r.bottom += frame->m_outerMargins.bottom;
            } else {
                r.left -= frame->m_outerMargins.left;
                r.right += frame->m_outerMargins.right;
            }
            if (Overlaps(r, band) && exclusions.size() < kMaxWrapExclusions)
                exclusions.push_back(r);
        }
    }
    return TRUE;
}

int GetLineSegments(const KVRunAroundArray* pageArray, const KVFrame* holder, const KVLine* line,
                    const RECT& band)
{
    if (!holder)
        return 0;
    const bool vertical = holder->m_direction == 1;
    std::vector<RECT> exclusions;
    bool goOn = true;
    if (holder->m_kind == frame_kind::kBodyText) {
        if (!holder->m_pPage) {
            for (KVLineSegment& s : g_segments)
                s = {};
            return 0;
        }
        goOn = CollectPageEntries(pageArray, band, exclusions);
    }
    if (goOn)
        CollectAnchoredWrapRects(holder, line, band, exclusions);
    if (exclusions.empty()) {
        for (KVLineSegment& s : g_segments)
            s = {};
        if (vertical)
            SetLineSegmentBand(band.top, band.bottom);
        else
            SetLineSegmentBand(band.left, band.right);
        return 1;
    }
    return vertical ? SubtractWrapSegmentsVertical(band, exclusions)
                    : SubtractWrapSegments(band, exclusions);
}
