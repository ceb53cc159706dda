// Finding or adding many distinct character attributes, as a file with a shape of its own for
// every character does: the HWP 3.0 reader's hash index against a search of the table.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/Hwp3TableLookup.h"

namespace {

KVTextAtt Distinct(int i)
{
    KVTextAtt att;
    att.SetDefault();
    att.sizeWide = static_cast<WORD>(20 + i % 4000);
    att.letterSpacing = static_cast<SHORT>(i / 4000);
    return att;
}

// Each attribute added once, then found once more.
void BM_Hwp3HashIndex(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KVTextAttArray table;
        Hwp3AttLookup<KVTextAtt> lookup;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(lookup.FindOrAdd(table, Distinct(i)));
    }
}

void BM_TableSearch(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        KVTextAttArray table;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(table.FindOrAdd(Distinct(i)));
    }
}

MELVAR_PEER(BM_Hwp3HashIndex, BM_TableSearch);

}  // namespace

BENCHMARK(BM_Hwp3HashIndex)->Arg(1000)->Arg(16000);
BENCHMARK(BM_TableSearch)->Arg(1000)->Arg(16000);
