/*
 * Checks how Map3ByteCodeToUnicode turns a packed old-Hangul code, one byte each for initial,
 * medial and final, into UTF-16 text. Text() wraps the call and checks the byte count and the
 * buffer's tail, so every test that goes through it checks these as well. The helpers I, M and F
 * turn jamo code points into position bytes for hand-written cases, while Position maps bytes back
 * to jamo as the expected side of the exhaustive walk. For modern jamo, Qt's normaliser serves as
 * an independent judge of the results.
 */
#include "layout/OldHangulCodes.h"

#include <QString>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The text of a code, empty for no code; the byte count must match the text.
std::u16string Text(DWORD code)
{
    // U+FFFF is a noncharacter that no valid text contains, so any unit still holding it was not
    // written. The extra element catches a write just past the longest text.
    WCHAR out[kOldHangulMaxUnits + 1] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const int bytes = Map3ByteCodeToUnicode(code, out);
    EXPECT_TRUE(bytes == 0 || bytes == 2 || bytes == 4 || bytes == 6) << std::hex << code;
    for (int i = bytes / 2; i <= kOldHangulMaxUnits; ++i)
        EXPECT_EQ(out[i], 0xFFFF) << "nothing written past the text " << std::hex << code;
    // The length comes from the returned byte count, not from a terminator: the loop above
    // requires that none is written.
    return std::u16string(out, out + bytes / 2);
}

// The jamo of each position's bytes as the code is documented: main block from 0x21, extended
// block from 0x80.
struct Position {
    char16_t main;
    int mainCount;
    char16_t extended;
    int extendedCount;
    // The jamo of a byte, 0 for none, 0xFFFF for no code.
    char16_t Jamo(int byte) const
    {
        if (byte == kOldHangulNone)
            return 0;
        // For an initial, byte 0x7F gives 0x1100 + 0x7F - 0x21 = U+115E, the last jamo of its main
        // block.
        if (byte >= kOldHangulMainBase && byte < kOldHangulMainBase + mainCount)
            return static_cast<char16_t>(main + byte - kOldHangulMainBase);
        if (byte >= kOldHangulExtendedBase && byte < kOldHangulExtendedBase + extendedCount)
            return static_cast<char16_t>(extended + byte - kOldHangulExtendedBase);
        return 0xFFFF;
    }
};
// The initials' main block fills 0x21 to 0x7F and meets the extended block at 0x80, which ends at
// 0x9C. Medials stop at 0x67 and finals at 0x78, so for them the bytes from there up to 0x7F are
// no code.
constexpr Position kInitial{0x1100, 95, 0xA960, 29};
constexpr Position kMedial{0x1161, 71, 0xD7B0, 23};
constexpr Position kFinal{0x11A8, 88, 0xD7CB, 49};

// Bytes of some jamo, from their code points.
constexpr BYTE I(char16_t c)
{
    // Both extended and main code points fit one test because the extended block lies higher in
    // Unicode. U+112B becomes 0x21 + 0x2B = 0x4C, and U+A960 becomes 0x80. The argument must be a
    // jamo of this position, as nothing checks it.
    return static_cast<BYTE>(c >= 0xA960 ? 0x80 + c - 0xA960 : 0x21 + c - 0x1100);
}
constexpr BYTE M(char16_t c)
{
    return static_cast<BYTE>(c >= 0xD7B0 ? 0x80 + c - 0xD7B0 : 0x21 + c - 0x1161);
}
constexpr BYTE F(char16_t c)
{
    return static_cast<BYTE>(c >= 0xD7CB ? 0x80 + c - 0xD7CB : 0x21 + c - 0x11A8);
}
constexpr BYTE kNone = kOldHangulNone;

} // namespace

TEST(OldHangulCodes, CodesToTheirText)
{
    struct Case {
        const char* what;
        DWORD code;
        std::u16string text;
    };
    // An initial and a medial that are both modern, with a modern final or none, give one
    // precomposed syllable; a lone modern jamo gives its compatibility letter. Other combinations
    // stay a jamo sequence, in which U+115F stands for a missing initial and U+1160 for a missing
    // medial, while a missing final adds nothing. The row without an initial shows that modern
    // jamo alone do not make a syllable.
    const Case cases[] = {
        {"modern syllable", MakeOldHangulCode(I(0x1100), M(0x1175), F(0x11A8)), u"\uAE31"},
        {"modern syllable without final", MakeOldHangulCode(I(0x1100), M(0x1161), kNone),
         u"\uAC00"},
        {"last modern syllable", MakeOldHangulCode(I(0x1112), M(0x1175), F(0x11C2)), u"\uD7A3"},
        {"lone modern initial", MakeOldHangulCode(I(0x1112), kNone, kNone), u"\u314E"},
        {"lone modern medial", MakeOldHangulCode(kNone, M(0x1175), kNone), u"\u3163"},
        {"lone modern final", MakeOldHangulCode(kNone, kNone, F(0x11AA)), u"\u3133"},
        {"archaic initial", MakeOldHangulCode(I(0x112B), M(0x1161), kNone), u"\u112B\u1161"},
        {"archaic medial", MakeOldHangulCode(I(0x1100), M(0x119E), kNone), u"\u1100\u119E"},
        {"archaic final", MakeOldHangulCode(I(0x1100), M(0x1161), F(0x11EB)),
         u"\u1100\u1161\u11EB"},
        {"all archaic", MakeOldHangulCode(I(0x1140), M(0x119E), F(0x11F0)), u"\u1140\u119E\u11F0"},
        {"extended blocks, first", MakeOldHangulCode(I(0xA960), M(0xD7B0), F(0xD7CB)),
         u"\uA960\uD7B0\uD7CB"},
        {"extended blocks, last", MakeOldHangulCode(I(0xA97C), M(0xD7C6), F(0xD7FB)),
         u"\uA97C\uD7C6\uD7FB"},
        {"last of the main blocks", MakeOldHangulCode(I(0x115E), M(0x11A7), F(0x11FF)),
         u"\u115E\u11A7\u11FF"},
        {"no initial", MakeOldHangulCode(kNone, M(0x1161), F(0x11A8)), u"\u115F\u1161\u11A8"},
        {"no medial", MakeOldHangulCode(I(0x1100), kNone, F(0x11A8)), u"\u1100\u1160\u11A8"},
        {"lone archaic initial", MakeOldHangulCode(I(0x1140), kNone, kNone), u"\u1140\u1160"},
        {"lone archaic final", MakeOldHangulCode(kNone, kNone, F(0x11F0)), u"\u115F\u1160\u11F0"},
        {"bits 24-31 are no part of the code",
         0xFF000000u | MakeOldHangulCode(I(0x1100), M(0x1161), kNone), u"\uAC00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.code), c.text) << c.what << " " << std::hex << c.code;
}

TEST(OldHangulCodes, BytesOutsideTheirPositionAreNoCode)
{
    const DWORD good = MakeOldHangulCode(I(0x1140), M(0x119E), F(0x11F0));
    ASSERT_FALSE(Text(good).empty());
    struct Case {
        const char* what;
        int shift;
        std::vector<int> bytes;
    };
    // The bytes sit on the edges of the valid ranges. For a medial, 0x68 follows the last main
    // byte 0x67, 0x7F precedes the extended block, and 0x97 follows its last byte 0x96. Initials
    // have no gap before 0x80, so 0x7F is not listed for them.
    const Case cases[] = {
        {"initial", 16, {0x00, 0x1F, 0x9D, 0xC0, 0xFF}},
        {"medial", 8, {0x00, 0x0E, 0x1F, 0x68, 0x7F, 0x97, 0xFF}},
        {"final", 0, {0x00, 0x1F, 0x79, 0x7F, 0xB1, 0xFF}},
    };
    for (const Case& c : cases)
        for (int b : c.bytes) {
            // Only the byte under test changes, the other two stay valid, so an empty text can
            // only be due to that byte.
            const DWORD code = (good & ~(0xFFu << c.shift)) | (DWORD(b) << c.shift);
            EXPECT_EQ(Text(code), u"") << c.what << " byte " << std::hex << b;
        }
    EXPECT_EQ(Text(MakeOldHangulCode(kNone, kNone, kNone)), u"") << "nothing at all";
    EXPECT_EQ(Text(0), u"");
    EXPECT_EQ(Text(0xFFFFFFFFu), u"");
    EXPECT_EQ(Map3ByteCodeToUnicode(good, nullptr), 0);
}

TEST(OldHangulCodes, EachPositionReachesEveryJamoOfItsBlocks)
{
    // One position walks all 256 byte values while the others hold archaic jamo, so no code
    // of the walk is a precomposed syllable; the walk must meet each jamo of the position's
    // Unicode blocks exactly once, and nothing else.
    struct Walk {
        const char* what;
        const Position& position;
        int shift;
        size_t unit;
    };
    // With three jamo present the text has one unit per position, so unit 0, 1 or 2 is the jamo of
    // the byte being walked.
    const DWORD base = MakeOldHangulCode(I(0x1140), M(0x119E), F(0x11F0));
    for (const Walk& w : {Walk{"initial", kInitial, 16, 0}, Walk{"medial", kMedial, 8, 1},
                          Walk{"final", kFinal, 0, 2}}) {
        std::set<char16_t> met;
        for (int b = 0; b < 256; ++b) {
            const std::u16string text = Text((base & ~(0xFFu << w.shift)) | (DWORD(b) << w.shift));
            const char16_t expected = w.position.Jamo(b);
            if (expected == 0xFFFF) {
                // An expected value of 0, the byte for an absent jamo, falls through both
                // branches: the position then holds a filler or no unit at all.
                EXPECT_EQ(text, u"") << w.what << " " << b;
            } else if (expected != 0) {
                ASSERT_GT(text.size(), w.unit) << w.what << " " << b;
                EXPECT_EQ(text[w.unit], expected) << w.what << " " << b;
                met.insert(text[w.unit]);
            }
        }
        // A set drops repeats, so the full size proves that no two bytes share a jamo: 95 + 29 =
        // 124 for initials, 94 for medials and 137 for finals.
        EXPECT_EQ(met.size(), size_t(w.position.mainCount + w.position.extendedCount)) << w.what;
        EXPECT_TRUE(met.count(w.position.main) && met.count(w.position.extended)) << w.what;
    }
}

TEST(OldHangulCodes, ModernSyllablesArePrecomposedAsUnicodeDecomposesThem)
{
    // Qt's Unicode normaliser judges: every modern initial, medial and optional final gives one
    // precomposed syllable whose canonical decomposition is exactly those jamo.
    std::set<char16_t> syllables;
    // f = -1 stands for no final, which makes 28 choices: 19 * 21 * 28 = 11172 syllables. For i =
    // 0, m = 20, f = 0 the text is U+AE31, which must decompose to U+1100 U+1175 U+11A8.
    for (int i = 0; i < 19; ++i)
        for (int m = 0; m < 21; ++m)
            for (int f = -1; f < 27; ++f) {
                const DWORD code =
                    MakeOldHangulCode(static_cast<BYTE>(0x21 + i), static_cast<BYTE>(0x21 + m),
                                      f < 0 ? kNone : static_cast<BYTE>(0x21 + f));
                const std::u16string text = Text(code);
                // Must stop the test on failure, since the lines below read exactly one unit.
                ASSERT_EQ(text.size(), 1u) << std::hex << code;
                std::u16string jamo{char16_t(0x1100 + i), char16_t(0x1161 + m)};
                if (f >= 0)
                    jamo += char16_t(0x11A8 + f);
                const QString decomposed =
                    QString::fromUtf16(text.data(), 1).normalized(QString::NormalizationForm_D);
                EXPECT_EQ(decomposed.toStdU16String(), jamo) << std::hex << code;
                syllables.insert(text[0]);
            }
    // Reaching the full count shows that no two codes share a syllable.
    EXPECT_EQ(syllables.size(), 11172u);
}

TEST(OldHangulCodes, LoneModernJamoAreTheirCompatibilityLetters)
{
    // The compatibility letter's compatibility decomposition is the jamo itself (initial form
    // for consonants that have one, final form for clusters that only end a syllable).
    for (int i = 0; i < 19; ++i) {
        const std::u16string text =
            Text(MakeOldHangulCode(static_cast<BYTE>(0x21 + i), kNone, kNone));
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(QString::fromUtf16(text.data(), 1)
                      .normalized(QString::NormalizationForm_KD)
                      .toStdU16String(),
                  std::u16string(1, char16_t(0x1100 + i)));
    }
    // The compatibility vowels follow the order of the modern medials, so a plain offset from
    // U+314F is enough here; consonants have no such fixed offset.
    for (int m = 0; m < 21; ++m)
        EXPECT_EQ(Text(MakeOldHangulCode(kNone, static_cast<BYTE>(0x21 + m), kNone)),
                  std::u16string(1, char16_t(0x314F + m)));
    std::set<char16_t> finals;
    for (int f = 0; f < 27; ++f) {
        const std::u16string text =
            Text(MakeOldHangulCode(kNone, kNone, static_cast<BYTE>(0x21 + f)));
        ASSERT_EQ(text.size(), 1u);
        EXPECT_TRUE(text[0] >= 0x3131 && text[0] <= 0x314E) << f;
        const std::u16string kd = QString::fromUtf16(text.data(), 1)
                                      .normalized(QString::NormalizationForm_KD)
                                      .toStdU16String();
        // The letter decomposes to the initial form of its consonant where Unicode has one (a
        // modern initial then gives the same letter alone), else to the final itself.
        ASSERT_EQ(kd.size(), 1u);
        // Final f = 0 gives U+3131, which decomposes to U+1100, so that initial alone must give
        // U+3131 too. Final f = 2 gives U+3133, which decomposes to U+11AA, the final itself.
        // U+3140, for f = 14, decomposes to the archaic initial U+111A and lands in the last
        // branch.
        if (kd[0] <= 0x1112)
            EXPECT_EQ(Text(MakeOldHangulCode(I(kd[0]), kNone, kNone)), text) << f;
        else if (kd[0] >= 0x11A8)
            EXPECT_EQ(kd[0], char16_t(0x11A8 + f)) << f;
        else
            EXPECT_LE(kd[0], 0x115E) << f;
        finals.insert(text[0]);
    }
    // The checks above would not notice every case of two finals sharing a letter; the count of
    // distinct letters does.
    EXPECT_EQ(finals.size(), 27u);
}
