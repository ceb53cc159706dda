/*
 * Checks how word_text::TakePlainStretch turns the leading plain characters of a line into text
 * nodes while they have room. One table drives it through the ways a stretch can end and compares
 * the characters taken, the spaces among them, the width afterwards and the widest point reached,
 * then the nodes written. A second test covers the capitals flag, where the nodes must hold
 * capitals while the source text keeps its small letters. The caller supplies the node array, so
 * both tests size it to the whole text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filters/word/WordPlainStretch.h"

namespace {

struct StretchCase {
    const char* what;
    std::u16string text;
    LONG width;  // the line's width before the stretch
    word_text::PlainRun run;
    // The widest point counts only widths reached after a character, so it is 0 when nothing is
    // taken. With a start of 1000 and -300 a character it is 700, although the line ends at 0: the
    // fourth character would give -200, which is held at 0 and ends the stretch.
    LONG taken, spaces, widthAfter, widest;
};

}  // namespace

// Stretches long and short, ended by a character, by the line's limit, by the text, and by the
// largest width, in runs whose sizes only widen the line and in runs that do not.
TEST(WordPlainStretch, TakesThePlainCharactersThatHaveRoomOnTheLine)
{
    using word_text::PlainRun;
    // In order: capitals flag, attribute index, width of a wide character, width of a narrow one,
    // and the limit. Spaces count as narrow, so "ab c" on a line of width 1 gives 401.
    const PlainRun latinAndKorean{FALSE, 7, 200, 100, 100000};
    const std::u16string mixed = u"Paragraph 12 with 한글 문장과 함께 words";  // 33 characters, 7 of them wide, 6 spaces
    const std::vector<StretchCase> cases = {
        {"all of a long mixed text", mixed, 50, latinAndKorean, 33, 6, 50 + 7 * 200 + 26 * 100, 50 + 7 * 200 + 26 * 100},
        {"a short text", u"ab c", 1, latinAndKorean, 4, 1, 401, 401},
        {"up to a parenthesis", u"abcdefghij(klm", 10, latinAndKorean, 10, 0, 1010, 1010},
        {"up to a line feed in the first eight", u"abc\ndefghijkl", 10, latinAndKorean, 3, 0, 310, 310},
        {"nothing before a control character", u"\x01" u"abc", 10, latinAndKorean, 0, 0, 10, 0},
        {"the compatibility ideographs are not plain", u"가나\uF900다", 10, latinAndKorean, 2, 0, 410, 410},
        // Each character goes on while the width before it is within the limit: the eleventh
        // starts at 1000 + 10 * 100.
        {"until the line is full", u"abcdefghijklmnopqrst", 1000, PlainRun{FALSE, 1, 200, 100, 1999}, 10, 0, 2000, 2000},
        {"the character that reaches the limit", u"abcdefghijklmnopqrst", 1000, PlainRun{FALSE, 1, 200, 100, 2000}, 11, 0, 2100, 2100},
        {"nothing on a full line", u"abc", 3000, PlainRun{FALSE, 1, 200, 100, 2000}, 0, 0, 3000, 0},
        {"nothing on a line without width", u"abc", 0, latinAndKorean, 0, 0, 0, 0},
        {"the widest line a width holds", u"abcdefghijkl", 0x7FFFFF00, PlainRun{FALSE, 1, 0, 0x40000000, 0x7FFFFFFD}, 1, 0, 0x7FFFFFFE, 0x7FFFFFFE},
        {"sizes that narrow the line", u"abcdefghij", 1000, PlainRun{FALSE, 1, 200, -300, 100000}, 4, 0, 0, 1000 - 300},
    };
    for (const StretchCase& c : cases) {
        std::vector<KVCharNode> out(c.text.size());
        const auto s = word_text::TakePlainStretch(reinterpret_cast<const WCHAR*>(c.text.data()),
                                                   static_cast<LONG>(c.text.size()), c.width, c.run, out.data());
        EXPECT_EQ(s.taken, c.taken) << c.what;
        EXPECT_EQ(s.spaces, c.spaces) << c.what;
        EXPECT_EQ(s.width, c.widthAfter) << c.what;
        EXPECT_EQ(s.widest, c.widest) << c.what;
        // The smaller count bounds the loop, so a wrong result is reported above without reading
        // nodes past the expected stretch.
        for (LONG i = 0; i < std::min(s.taken, c.taken); ++i) {
            EXPECT_EQ(out[i].kind, node_kind::kText) << c.what << " " << i;
            EXPECT_EQ(out[i].flags, 0) << c.what << " " << i;
            EXPECT_EQ(out[i].attIndex, c.run.attIndex) << c.what << " " << i;
            EXPECT_EQ(out[i].value, c.text[i]) << c.what << " " << i;
        }
    }
}

TEST(WordPlainStretch, ShowsSmallLettersAsCapitalsInACapitalsRun)
{
    const std::u16string text = u"small Caps and 한글 too";
    std::vector<KVCharNode> out(text.size());
    const auto s = word_text::TakePlainStretch(reinterpret_cast<const WCHAR*>(text.data()),
                                               static_cast<LONG>(text.size()), 1,
                                               word_text::PlainRun{TRUE, 2, 20, 10, 100000}, out.data());
    ASSERT_EQ(s.taken, static_cast<LONG>(text.size()));
    const std::u16string shown = u"SMALL CAPS AND 한글 TOO";
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(out[i].value, shown[i]) << i;
    // The 21 characters are 2 Hangul at 20 and 19 others at 10. Capitals do not alter the widths.
    EXPECT_EQ(s.width, 1 + 2 * 20 + 19 * 10);
}
