/*
 * Checks that a code page 949 code in a WORD, lead byte in the high half, becomes its UTF-16 unit,
 * and that a code without a character gives a question mark.
 */
#include "platform/base/Cp949CodeToWide.h"

#include <gtest/gtest.h>

struct CodeCase {
    WORD code, expected;
};
TEST(Cp949CodeToWide, TwoByteCodesPassTheirLeadByteFirst)
{
    for (auto [code, expected] : std::initializer_list<CodeCase>{
             {0x0041, 0x0041}, {0x00FE, 0x00FE},                  // below 0xFF: unchanged
             {0xB0A1, 0xAC00}, {0xC7D1, 0xD55C}, {0xA1A1, 0x3000},  // 가, 한, ideographic space
             {0xA1B4, 0x3008}, {0xA1B0, 0x201C},                    // 〈 and “ (as iconv gives them)
             {0x00FF, u'?'}, {0x80A1, u'?'}, {0xB020, u'?'}, {0xFFFF, u'?'}}) {
        EXPECT_EQ(Cp949CodeToWide(code), expected) << std::hex << code;
    }
}
