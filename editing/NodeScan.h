#pragma once
// A fast pass over a line's nodes for the search: where the next node with one of two character
// codes, or the next frame anchor or field marker, stands.
#include <cstddef>
#include <cstdint>

#include "docmodel/KVCharNode.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MELVAR_NODE_SCAN_X86 1
#endif

namespace node_scan {
inline bool IsHit(const KVCharNode& node, WORD code, WORD otherCode)
{
    return node.Code() == code || node.Code() == otherCode || node.kind == node_kind::kAnchor ||
           node.kind == node_kind::kField;
}

#if defined(MELVAR_NODE_SCAN_X86)
static_assert(sizeof(KVCharNode) == 8 && offsetof(KVCharNode, kind) == 0 && offsetof(KVCharNode, value) == 4);
// The vector passes keep, of each 8-byte node, the comparison of its code (bytes 4 and 5) with
// the wanted codes and of its kind (byte 0) with the mark kinds; a mask bit b then names node
// b / 8 of the register.
inline constexpr long long kCodeLanes = static_cast<long long>(std::uint64_t{0xFFFF} << 32);
inline constexpr long long kKindByte = 0xFF;

// Sixteen bytes (two nodes) a register, eight nodes a round.
inline int SkipSse2(const KVCharNode* nodes, int i, int to, WORD code, WORD otherCode)
{
    const __m128i wanted = _mm_set1_epi64x(static_cast<long long>(std::uint64_t{code} << 32));
    const __m128i other = _mm_set1_epi64x(static_cast<long long>(std::uint64_t{otherCode} << 32));
    const __m128i codeLanes = _mm_set1_epi64x(kCodeLanes);
    const __m128i kindByte = _mm_set1_epi64x(kKindByte);
    const __m128i anchorKind = _mm_set1_epi8(node_kind::kAnchor);
    const __m128i fieldKind = _mm_set1_epi8(node_kind::kField);
    auto hits = [&](int at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + at));
        const __m128i codes = _mm_or_si128(_mm_cmpeq_epi16(x, wanted), _mm_cmpeq_epi16(x, other));
        const __m128i kinds = _mm_or_si128(_mm_cmpeq_epi8(x, anchorKind), _mm_cmpeq_epi8(x, fieldKind));
        return _mm_or_si128(_mm_and_si128(codes, codeLanes), _mm_and_si128(kinds, kindByte));
    };
    for (; i + 8 <= to; i += 8) {
        const __m128i a = hits(i), b = hits(i + 2), c = hits(i + 4), d = hits(i + 6);
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))))
            continue;
        const __m128i blocks[] = {a, b, c, d};
        for (int k = 0; k < 4; ++k)
            if (const int mask = _mm_movemask_epi8(blocks[k]))
                return i + 2 * k + __builtin_ctz(static_cast<unsigned>(mask)) / 8;
    }
    for (; i < to; ++i)
        if (IsHit(nodes[i], code, otherCode))
            return i;
    return to;
}

// Of four nodes, the hits as SkipSse2 keeps them.
__attribute__((target("avx2"))) inline __m256i HitsAvx2(const KVCharNode* at, __m256i wanted, __m256i other)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i codes = _mm256_or_si256(_mm256_cmpeq_epi16(x, wanted), _mm256_cmpeq_epi16(x, other));
    const __m256i kinds = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(node_kind::kAnchor)),
                                          _mm256_cmpeq_epi8(x, _mm256_set1_epi8(node_kind::kField)));
    return _mm256_or_si256(_mm256_and_si256(codes, _mm256_set1_epi64x(kCodeLanes)),
                           _mm256_and_si256(kinds, _mm256_set1_epi64x(kKindByte)));
}

// Thirty-two bytes (four nodes) a register, sixteen nodes a round.
__attribute__((target("avx2"))) inline int SkipAvx2(const KVCharNode* nodes, int i, int to, WORD code,
                                                    WORD otherCode)
{
    const __m256i wanted = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{code} << 32));
    const __m256i other = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{otherCode} << 32));
    for (; i + 16 <= to; i += 16) {
        const __m256i a = HitsAvx2(nodes + i, wanted, other), b = HitsAvx2(nodes + i + 4, wanted, other),
                      c = HitsAvx2(nodes + i + 8, wanted, other), d = HitsAvx2(nodes + i + 12, wanted, other);
        if (!_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d))))
            continue;
        const __m256i blocks[] = {a, b, c, d};
        for (int k = 0; k < 4; ++k)
            if (const int mask = _mm256_movemask_epi8(blocks[k]))
                return i + 4 * k + __builtin_ctz(static_cast<unsigned>(mask)) / 8;
    }
    return SkipSse2(nodes, i, to, code, otherCode);
}

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
}  // namespace node_scan

// The first index in [from, to) whose node carries code or otherCode in its low 16 bits or is of
// kind 3 or 4; to when there is none. The caller judges the node it lands on. Pass the same code
// twice for one.
inline int SkipToCodeOrMark(const KVCharNode* nodes, int from, int to, WORD code, WORD otherCode)
{
#if defined(MELVAR_NODE_SCAN_X86)
    return node_scan::HasAvx2() ? node_scan::SkipAvx2(nodes, from, to, code, otherCode)
                                : node_scan::SkipSse2(nodes, from, to, code, otherCode);
#else
    for (int i = from; i < to; ++i)
        if (node_scan::IsHit(nodes[i], code, otherCode))
            return i;
    return to;
#endif
}

inline int SkipToCodeOrMark(const KVCharNode* nodes, int from, int to, WORD code)
{
    return SkipToCodeOrMark(nodes, from, to, code, code);
}
