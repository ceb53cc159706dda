// Old-Hangul codes to Unicode. Three byte tables turn the three bytes of a code into a
// normalised key (per position: 0 no code, 1 empty, 2 + k the k-th jamo of the position). A
// sorted key table gives the syllables Unicode holds precomposed; every other key is split by
// three index tables into its initial, medial and final jamo. All code points come from one
// table of 16-bit values stored big-endian. The tables are built here at compile time from the
// Unicode jamo blocks, so every jamo of the blocks has its byte and no entry is typed by hand.
#include "layout/OldHangulCodes.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct JamoBlock {
    char16_t first;
    int count;
};

// Main and extended block of each position.
constexpr JamoBlock kInitialBlocks[2] = {{0x1100, 95}, {0xA960, 29}};
constexpr JamoBlock kMedialBlocks[2] = {{0x1161, 71}, {0xD7B0, 23}};
constexpr JamoBlock kFinalBlocks[2] = {{0x11A8, 88}, {0xD7CB, 49}};
constexpr char16_t kInitialFiller = 0x115F;
constexpr char16_t kMedialFiller = 0x1160;

// The modern jamo open each main block: 19 initials, 21 medials, 27 finals.
constexpr int kModernInitials = 19;
constexpr int kModernMedials = 21;
constexpr int kModernFinals = 27;

// The compatibility letters of the modern initials and finals (the medials are U+314F + n).
constexpr char16_t kInitialLetters[kModernInitials] = {
    0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
    0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kFinalLetters[kModernFinals] = {
    0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
    0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144,
    0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kFirstMedialLetter = 0x314F;
constexpr char16_t kFirstSyllable = 0xAC00;

constexpr int kEmpty = 1; // normalised index of an empty position
constexpr int kFirstJamo = 2;

constexpr int Inventory(const JamoBlock (&blocks)[2])
{
    return blocks[0].count + blocks[1].count;
}

// Byte value -> normalised index of one position.
using ByteTable = std::array<BYTE, 256>;

constexpr ByteTable MakeByteTable(const JamoBlock (&blocks)[2])
{
    ByteTable table{};
    table[kOldHangulNone] = kEmpty;
    int index = kFirstJamo;
    for (int n = 0; n < blocks[0].count; ++n)
        table[kOldHangulMainBase + n] = static_cast<BYTE>(index++);
    for (int n = 0; n < blocks[1].count; ++n)
        table[kOldHangulExtendedBase + n] = static_cast<BYTE>(index++);
    return table;
}

constexpr ByteTable kInitialBytes = MakeByteTable(kInitialBlocks);
constexpr ByteTable kMedialBytes = MakeByteTable(kMedialBlocks);
constexpr ByteTable kFinalBytes = MakeByteTable(kFinalBlocks);

// The code-point table: the initial filler and the initials, the medial filler and the medials,
// the finals, then the precomposed forms of the key table in key order.
constexpr int kInitialEntries = 1 + Inventory(kInitialBlocks);
constexpr int kMedialEntries = 1 + Inventory(kMedialBlocks);
constexpr int kFinalEntries = Inventory(kFinalBlocks);
constexpr int kKeyEntries = kModernInitials * kModernMedials * (kModernFinals + 1) +
                            kModernInitials + kModernMedials + kModernFinals;
constexpr int kInitialStart = 0;
constexpr int kMedialStart = kInitialStart + kInitialEntries;
constexpr int kFinalStart = kMedialStart + kMedialEntries;
constexpr int kPrecomposedStart = kFinalStart + kFinalEntries;
constexpr int kCodePoints = kPrecomposedStart + kKeyEntries;
static_assert(kCodePoints < 0xFFFF);

constexpr uint32_t Key(int initial, int medial, int final)
{
    return (uint32_t(initial) << 16) | (uint32_t(medial) << 8) | uint32_t(final);
}

struct KeyEntry {
    uint32_t key;
    uint16_t codePoint; // index into the code-point table
};

struct Tables {
    std::array<BYTE, 2 * kCodePoints> codePoints{}; // big-endian
    std::array<KeyEntry, kKeyEntries> keys{};
    std::array<uint16_t, 1 + kInitialEntries> initialIndex{}; // by normalised index; [0] unused
    std::array<uint16_t, 1 + kMedialEntries> medialIndex{};
    std::array<uint16_t, 2 + kFinalEntries> finalIndex{}; // [kEmpty] is kNoCodePoint
};
constexpr uint16_t kNoCodePoint = 0xFFFF;

constexpr void Put(Tables& t, int at, char16_t c)
{
    t.codePoints[2 * at] = static_cast<BYTE>(c >> 8);
    t.codePoints[2 * at + 1] = static_cast<BYTE>(c & 0xFF);
}

// Lays the jamo of one position into the code-point table from entry first on, and points the
// position's index table at them: normalised index kFirstJamo + k at entry first + k.
template <size_t N>
constexpr void LayJamo(Tables& t, std::array<uint16_t, N>& index, const JamoBlock (&blocks)[2],
                       int first)
{
    int at = first;
    int normalised = kFirstJamo;
    for (const JamoBlock& block : blocks)
        for (int n = 0; n < block.count; ++n) {
            Put(t, at, static_cast<char16_t>(block.first + n));
            index[normalised++] = static_cast<uint16_t>(at++);
        }
}

constexpr Tables MakeTables()
{
    Tables t{};
    Put(t, kInitialStart, kInitialFiller);
    t.initialIndex[kEmpty] = kInitialStart;
    LayJamo(t, t.initialIndex, kInitialBlocks, kInitialStart + 1);
    Put(t, kMedialStart, kMedialFiller);
    t.medialIndex[kEmpty] = kMedialStart;
    LayJamo(t, t.medialIndex, kMedialBlocks, kMedialStart + 1);
    t.finalIndex[kEmpty] = kNoCodePoint;
    LayJamo(t, t.finalIndex, kFinalBlocks, kFinalStart);

    // Whole modern syllables, and lone modern jamo as their compatibility letters, walked in
    // ascending key order (initial, then medial, then final).
    int entry = 0;
    auto add = [&](uint32_t key, char16_t c) {
        const int at = kPrecomposedStart + entry;
        Put(t, at, c);
        t.keys[static_cast<size_t>(entry++)] = KeyEntry{key, static_cast<uint16_t>(at)};
    };
    for (int i = kEmpty; i < kFirstJamo + kModernInitials; ++i)
        for (int m = kEmpty; m < kFirstJamo + kModernMedials; ++m)
            for (int f = kEmpty; f < kFirstJamo + kModernFinals; ++f) {
                const bool hasI = i != kEmpty, hasM = m != kEmpty, hasF = f != kEmpty;
                if (hasI && hasM) {
                    const int syllable = ((i - kFirstJamo) * kModernMedials + (m - kFirstJamo)) *
                                             (kModernFinals + 1) +
                                         (f - kEmpty);
                    add(Key(i, m, f), static_cast<char16_t>(kFirstSyllable + syllable));
                } else if (hasI && !hasF) {
                    add(Key(i, m, f), kInitialLetters[i - kFirstJamo]);
                } else if (hasM && !hasI && !hasF) {
                    add(Key(i, m, f), static_cast<char16_t>(kFirstMedialLetter + (m - kFirstJamo)));
                } else if (hasF && !hasI && !hasM) {
                    add(Key(i, m, f), kFinalLetters[f - kFirstJamo]);
                }
            }
    return t;
}

constexpr Tables kTables = MakeTables();

static_assert(std::is_sorted(kTables.keys.begin(), kTables.keys.end(),
                             [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; }));
static_assert(kTables.keys.back().codePoint == kCodePoints - 1, "every key entry is filled");

char16_t CodePointAt(uint16_t at)
{
    return static_cast<char16_t>((kTables.codePoints[2u * at] << 8) |
                                 kTables.codePoints[2u * at + 1]);
}

} // namespace

int Map3ByteCodeToUnicode(DWORD code, WCHAR* out, BOOL secondFont)
{
    // Both faces draw standard conjoining jamo, so the face that serves changes nothing here.
    (void)secondFont;
    if (!out)
        return 0;
    const int i = kInitialBytes[(code >> 16) & 0xFF];
    const int m = kMedialBytes[(code >> 8) & 0xFF];
    const int f = kFinalBytes[code & 0xFF];
    if (!i || !m || !f || (i == kEmpty && m == kEmpty && f == kEmpty))
        return 0;
    const uint32_t key = Key(i, m, f);
    const auto hit = std::lower_bound(kTables.keys.begin(), kTables.keys.end(), key,
                                      [](const KeyEntry& e, uint32_t k) { return e.key < k; });
    if (hit != kTables.keys.end() && hit->key == key) {
        out[0] = CodePointAt(hit->codePoint);
        return 2;
    }
    out[0] = CodePointAt(kTables.initialIndex[static_cast<size_t>(i)]);
    out[1] = CodePointAt(kTables.medialIndex[static_cast<size_t>(m)]);
    const uint16_t final = kTables.finalIndex[static_cast<size_t>(f)];
    if (final == kNoCodePoint)
        return 4;
    out[2] = CodePointAt(final);
    return 6;
}
