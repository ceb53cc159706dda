#pragma once
// Pairs a benchmark with its peer in the same program: the row of the benchmark then carries
// "pct_of_peer", its real time per iteration as a percentage of the peer's (100 is as fast,
// 50 twice as fast). Rows with the same arguments are paired; named counters both rows report
// (a heap size, a rate) get a percentage of their own, "<name>_pct_of_peer".
#include <initializer_list>
#include <string>

namespace bench_peer {
bool Pair(const char* benchmark, const char* peer, std::initializer_list<const char*> counters = {});
}

#define MELVAR_PEER_CAT2(a, b) a##b
#define MELVAR_PEER_CAT(a, b) MELVAR_PEER_CAT2(a, b)
// MELVAR_PEER_NAMED("BM_Ours/case", "BM_Theirs/case", "heap_MB"): by the names as registered.
#define MELVAR_PEER_NAMED(ours, theirs, ...)                                                          \
    [[maybe_unused]] static const bool MELVAR_PEER_CAT(melvar_peer_, __LINE__) =                      \
        ::bench_peer::Pair(ours, theirs, {__VA_ARGS__})
// MELVAR_PEER(BM_Ours, BM_Theirs) or MELVAR_PEER(BM_Ours, BM_Theirs, "heap_MB")
#define MELVAR_PEER(ours, theirs, ...) MELVAR_PEER_NAMED(#ours, #theirs __VA_OPT__(, ) __VA_ARGS__)
