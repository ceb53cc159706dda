#include "docmodel/KVTextWrap.h"

#include <utility>

#include "docmodel/KVRunAroundArray.h"

namespace {
KVLineSegment g_segments[kLineSegmentCount];

bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

bool IsEmpty(const KVLineSegment& s) { return s.start == s.end; }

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

int CollectPageWrapRects(const KVRunAroundArray* array, const RECT& band,
                         std::vector<RECT>& exclusions)
{
    if (!array)
        return static_cast<int>(exclusions.size());
    for (int i = 0; i < array->GetCount(); ++i) {
        const KVRunAroundEntry& e = array->GetAt(i);
        if (!Overlaps(e.rect, band))
            continue;
        if (e.wrapMode == 2) {
            exclusions.assign(1, band);
            break;
        }
        if (e.wrapMode == 1 && exclusions.size() < kMaxWrapExclusions)
            exclusions.push_back(e.rect);
    }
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
