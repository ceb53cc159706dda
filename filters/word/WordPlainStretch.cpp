#include "filters/word/WordPlainStretch.h"

#include <cstddef>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace word_text {

namespace {

// Any run: sizes of either sign, small letters shown as capitals.
PlainStretch TakeAnyStretch(const WCHAR* chars, LONG most, LONG width, const PlainRun& run, KVCharNode* out)
{
    PlainStretch s;
    for (; s.taken < most; ++s.taken) {
        const WCHAR c = chars[s.taken];
        const WCHAR shown = run.capitals && InRange(c, u'a', u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c;
        // The line goes on only while it has room: the next character may start a new one.
        if (!IsPlainTextChar(shown) || width == 0 || width > run.limit)
            break;
        s.spaces += c == 32;
        width = AddClamped(width, IsWideChar(shown) ? run.wide : run.narrow);
        s.widest = std::max(s.widest, width);
        ::new (out + s.taken) KVCharNode{node_kind::kText, 0, run.attIndex, shown};
    }
    s.width = width;
    return s;
}

constexpr LONGLONG kWidestLine = 0x7FFFFFFE;

#if defined(__SSE2__)
// The 16-bit lanes of x within [first, last], as unsigned numbers: all ones, or zero.
inline __m128i LanesInRange(__m128i x, unsigned first, unsigned last)
{
    const __m128i from = _mm_sub_epi16(x, _mm_set1_epi16(static_cast<short>(first)));
    return _mm_cmpeq_epi16(_mm_subs_epu16(from, _mm_set1_epi16(static_cast<short>(last - first))),
                           _mm_setzero_si128());
}

// One bit a lane of a mask of 16-bit lanes, lane 0 the lowest.
inline unsigned LaneBits(__m128i mask)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128()))) & 0xFF;
}

// The bits set in a byte, without the library call a machine without a population count
// instruction is compiled to.
inline unsigned CountBits(unsigned byte)
{
    byte = byte - ((byte >> 1) & 0x55);
    byte = (byte & 0x33) + ((byte >> 2) & 0x33);
    return (byte + (byte >> 4)) & 0x0F;
}

// Eight characters at a time, while all of a block fit on the line: the plain ones at its start
// are counted, measured and made nodes together. Returns how many were taken; it stops at the
// first character that is not plain, and before a block in which the line ends (the
// characters one by one decide that one). w is the line's width, above 0 and within the limit
// on entry.
LONG TakeBlocks(const WCHAR* chars, LONG most, LONGLONG& w, LONG& spaces, const PlainRun& run, KVCharNode* out)
{
    static_assert(sizeof(KVCharNode) == 8 && offsetof(KVCharNode, kind) == 0 && offsetof(KVCharNode, flags) == 1 &&
                  offsetof(KVCharNode, attIndex) == 2 && offsetof(KVCharNode, value) == 4);
    // A node's first four bytes: kind text, no flags, the run's attribute.
    const __m128i heads = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(run.attIndex) << 16));
    const __m128i zero = _mm_setzero_si128();
    LONG taken = 0;
    while (taken < most) {
        const LONG left = most - taken;
        // A last block shorter than eight is read from a copy ended by zeros, which are not plain.
        alignas(16) WCHAR padded[8] = {};
        const WCHAR* from = chars + taken;
        if (left < 8) {
            std::copy(from, from + left, padded);
            from = padded;
        }
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i plain =
            _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(40)), LanesInRange(c, 0x20, 0x7E)),
                         LanesInRange(c, 0x3000, 0xD7FF));
        const unsigned plainBits = LaneBits(plain);
        const unsigned n = plainBits == 0xFF ? 8 : static_cast<unsigned>(__builtin_ctz(~plainBits));
        if (n == 0)
            break;
        const unsigned lanes = (1u << n) - 1;
        // Of the plain characters, the syllables and ideographs are wide (the compatibility
        // ideographs lie above the plain ones).
        const __m128i wide = _mm_or_si128(_mm_or_si128(LanesInRange(c, 0xAC00, 0xD7A3), LanesInRange(c, 0x3400, 0x4DBF)),
                                          LanesInRange(c, 0x4E00, 0x9FAF));
        const unsigned wideBits = LaneBits(wide);
        const LONG wides = static_cast<LONG>(CountBits(wideBits & lanes));
        const LONGLONG added = LONGLONG{wides} * run.wide + LONGLONG{static_cast<LONG>(n) - wides} * run.narrow;
        const LONG last = (wideBits >> (n - 1)) & 1 ? run.wide : run.narrow;
        // The widths only grow: each character had room when the last one had.
        if (w + added - last > run.limit || w + added > kWidestLine)
            break;
        const __m128i low = _mm_unpacklo_epi16(c, zero), high = _mm_unpackhi_epi16(c, zero);
        alignas(16) KVCharNode made[8];
        KVCharNode* to = left >= 8 ? out + taken : made;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi32(heads, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2), _mm_unpackhi_epi32(heads, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpacklo_epi32(heads, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 6), _mm_unpackhi_epi32(heads, high));
        if (to == made)
            std::copy(made, made + n, out + taken);
        spaces += static_cast<LONG>(CountBits(LaneBits(_mm_cmpeq_epi16(c, _mm_set1_epi16(32))) & lanes));
        w += added;
        taken += static_cast<LONG>(n);
        if (n < 8)
            break;
    }
    return taken;
}
#endif

}  // namespace

PlainStretch TakePlainStretch(const WCHAR* chars, LONG most, LONG width, const PlainRun& run, KVCharNode* out)
{
    if (run.capitals || run.wide < 0 || run.narrow < 0)
        return TakeAnyStretch(chars, most, width, run, out);
    // The common run: characters as they are, and sizes that only ever widen the line. A line
    // with room (above 0) keeps it above 0, and it is widest after its last character.
    PlainStretch s;
    s.width = width;
    if (width == 0 || width > run.limit)
        return s;
    LONGLONG w = width;
    LONG taken = 0, spaces = 0;
#if defined(__SSE2__)
    taken = TakeBlocks(chars, most, w, spaces, run, out);
#endif
    for (; taken < most; ++taken) {
        const WCHAR c = chars[taken];
        if (!IsPlainTextChar(c) || w > run.limit)
            break;
        spaces += c == 32;
        w = std::min<LONGLONG>(w + (IsWideChar(c) ? run.wide : run.narrow), kWidestLine);
        ::new (out + taken) KVCharNode{node_kind::kText, 0, run.attIndex, c};
    }
    s.taken = taken;
    s.spaces = spaces;
    s.width = static_cast<LONG>(w);
    s.widest = taken > 0 ? s.width : 0;
    return s;
}

}  // namespace word_text
