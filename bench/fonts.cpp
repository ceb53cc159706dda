// The font cache: width queries from the scaled table against measuring each character, and
// look-ups that hit the last entry found against ones that walk a full cache.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include "docmodel/InstalledFontTables.h"
#include "docmodel/KFCache.h"

namespace {

// Two pairs of timings for the font cache, on keys that differ only in height. The first pair adds
// up the widths of characters 32 to 127, once through the cache and once by measuring each with
// GetTextExtentPoint32W. The second fills a cache and then looks up either one key over and over
// or two keys in turn.
LOGFONTW Key(LONG height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"바탕";
    for (int i = 0; face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

void CachedWidths(benchmark::State& state)
{
    InitFontTables();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    KVFontCache cache;
    // Created before the loop, so that only the width queries are timed; MeasuredWidths uses the
    // same key.
    CFont* font = cache.FindOrCreate(Key(-200));
    for (auto _ : state) {
        int sum = 0;
        for (UINT c = 32; c < 128; ++c)
            sum += cache.GetCharWidth(&dc, font, c);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(CachedWidths);

void MeasuredWidths(benchmark::State& state)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    LOGFONTW lf = Key(-200);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    for (auto _ : state) {
        int sum = 0;
        for (UINT c = 32; c < 128; ++c) {
            SIZE size;
            const WCHAR ch = static_cast<WCHAR>(c);
            GetTextExtentPoint32W(dc, &ch, 1, &size);
            sum += size.cx;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MeasuredWidths);

void LookupLastHit(benchmark::State& state)
{
    KVFontCache cache;
    // Heights -1, -2 and so on give a different key each time, as many as kKeptEntries.
    for (LONG h = 1; h <= KVFontCache::kKeptEntries; ++h)
        cache.FindOrCreate(Key(-h));
    const LOGFONTW key = Key(-1);  // the oldest, at the end
    // This untimed look-up makes the key the last one found, so even the first timed one is a
    // repeat.
    cache.Lookup(key);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.Lookup(key));
}
BENCHMARK(LookupLastHit);

void LookupAlternating(benchmark::State& state)
{
    KVFontCache cache;
    for (LONG h = 1; h <= KVFontCache::kKeptEntries; ++h)
        cache.FindOrCreate(Key(-h));
    const LOGFONTW first = Key(-1);  // at the end
    const LOGFONTW second = Key(-2);
    for (auto _ : state) {
        // Each look-up asks for the key the previous one did not, so the last entry found never
        // matches.
        benchmark::DoNotOptimize(cache.Lookup(first));
        benchmark::DoNotOptimize(cache.Lookup(second));
    }
}
BENCHMARK(LookupAlternating);

MELVAR_PEER(CachedWidths, MeasuredWidths);
MELVAR_PEER(LookupLastHit, LookupAlternating);

}  // namespace
