#pragma once
// A fast pass over a line's nodes for the search: where the next node with a given character
// code, or the next frame anchor or field marker, stands.
#include <cstddef>

#include "docmodel/KVCharNode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first index in [from, to) whose node carries code in its low 16 bits or is of kind 3 or
// 4; to when there is none. The caller judges the node it lands on.
inline int SkipToCodeOrMark(const KVCharNode* nodes, int from, int to, WORD code)
{
    int i = from;
#if defined(__SSE2__)
    static_assert(sizeof(KVCharNode) == 8 && offsetof(KVCharNode, kind) == 0 && offsetof(KVCharNode, value) == 4);
    // Two nodes a register: the code is 16-bit lanes 2 and 6, the kind bytes 0 and 8.
    const __m128i wanted = _mm_set1_epi64x(static_cast<long long>(static_cast<unsigned long long>(code) << 32));
    const __m128i anchorKind = _mm_set1_epi8(node_kind::kAnchor);
    const __m128i fieldKind = _mm_set1_epi8(node_kind::kField);
    auto hits = [&](const KVCharNode* at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const int codes = _mm_movemask_epi8(_mm_cmpeq_epi16(x, wanted)) & 0x3030;
        const int kinds =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, anchorKind), _mm_cmpeq_epi8(x, fieldKind))) & 0x0101;
        return codes | kinds;
    };
    for (; i + 4 <= to; i += 4)
        if (hits(nodes + i) | hits(nodes + i + 2))
            break;
#endif
    for (; i < to; ++i) {
        const KVCharNode& node = nodes[i];
        if (node.Code() == code || node.kind == node_kind::kAnchor || node.kind == node_kind::kField)
            return i;
    }
    return to;
}
