/*
 * Most of these tests run a character helper over a table of cases, in which each row holds the
 * arguments and the expected result, and a failing row prints its input. The stroke test draws
 * into a recording device context, so that both the list of calls and the resulting pixels can be
 * compared. The date test holds the helper's output against the local clock, and the width test
 * needs only a positive number for a real device context.
 */
#include "layout/CharHelpers.h"

#include <gtest/gtest.h>

#include "docmodel/CharWidthLessOverhang.h"
#include "platform/base/Time.h"
#include "platform/gdi/RecordingDC.h"

namespace {

TEST(IsKinsokuChar, ClassesByTheListsThenByFontFlagThenByFlagByte)
{
    struct Case {
        WORD c;
        BYTE flagByte;
        int fontFlag;
        int expected;
    };
    // The first four rows expect 1 with a zero flag byte and the next three expect 0 with bit 80
    // set, so the lists win over the flag byte. The two rows for 'a' differ only in the byte: 0x80
    // gives 1 and 0x7F, with all the lower bits set, gives 0.
    for (auto [c, flagByte, fontFlag, expected] : std::initializer_list<Case>{
             {0x2018, 0, 1, 1}, {0x3008, 0, 1, 1}, {0x3011, 0, 1, 1}, {41681, 0, 1, 1},
             {0x00B7, 0x80, 0, 0}, {0x3001, 0x80, 0, 0}, {0x3002, 0x80, 0, 0},
             {u'(', 0, 0, 1}, {u'~', 0x80, 1, 0}, {u'"', 0, 0, 1},
             {u'a', 0x80, 0, 1}, {u'a', 0x7F, 0, 0}, {0xAC00, 0x80, 1, 1}, {0x3012, 0, 0, 0}}) {
        EXPECT_EQ(IsKinsokuChar(c, flagByte, fontFlag), expected) << std::hex << c;
    }
}

TEST(MapVerticalPunctuation, CommaAndFullStopTurnIdeographicAndADecimalPointAMiddleDot)
{
    struct Case {
        WORD c, next, expected;
    };
    // A next character of 0 counts as no digit, so the full stop becomes 0x3002 as it does before
    // a letter.
    for (auto [c, next, expected] : std::initializer_list<Case>{
             {u',', u'a', 0x3001}, {u'.', u'5', 0x00B7}, {u'.', u'0', 0x00B7}, {u'.', u'a', 0x3002},
             {u'.', 0, 0x3002}, {u'a', u'.', u'a'}, {0xAC00, u'5', 0xAC00}}) {
        EXPECT_EQ(MapVerticalPunctuation(c, next), expected) << c << " " << next;
    }
}

TEST(IsFlaggedAsciiAlnum, NeedsBit40WithoutBit80)
{
    struct Case {
        WORD c;
        BYTE flags;
        int expected;
    };
    // 0x41 shows that other low bits do not matter, 0xC0 that bit 80 cancels bit 40, and 0xFF41,
    // the full-width a, that only ASCII letters pass.
    for (auto [c, flags, expected] : std::initializer_list<Case>{
             {u'a', 0x40, 1}, {u'Z', 0x40, 1}, {u'7', 0x41, 1}, {u'a', 0xC0, 0}, {u'a', 0, 0},
             {u'-', 0x40, 0}, {0xFF41, 0x40, 0}}) {
        EXPECT_EQ(IsFlaggedAsciiAlnum(c, flags), expected) << c << " " << int(flags);
    }
}

std::vector<std::vector<int64_t>> Strokes(HDC dc)
{
    std::vector<std::vector<int64_t>> strokes;
    for (const GdiCall& call : GetRecordedCalls(dc))
        if (call.name == "MoveToEx" || call.name == "LineTo")
            strokes.push_back(call.args);
    return strokes;
}

TEST(DrawControlCharMark, DrawsTheStrokeInBlackAndItsShadowInGrey)
{
    struct Case {
        BOOL vertical;
        std::vector<std::vector<int64_t>> strokes;
        POINT black, grey;
    };
    for (const Case& c : std::initializer_list<Case>{
             // x 10 moved right by half of 4; stub, stroke, then the grey stroke and foot.
             {TRUE, {{12, 20}, {13, 20}, {13, 20}, {13, 28}, {11, 20}, {11, 28}, {11, 28}, {14, 28}}, {13, 24}, {11, 24}},
             // y 20 moved up by half of 4.
             {FALSE, {{10, 18}, {10, 17}, {10, 17}, {18, 17}, {10, 19}, {18, 19}, {18, 19}, {18, 16}}, {14, 17}, {14, 19}}}) {
        HDC dc = CreateRecordingDC(40, 40);
        // SelectObject returns the pen it replaces, so a stock pen is selected for a moment just
        // to learn which one was there.
        HGDIOBJ before = SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, before);
        DrawControlCharMark(dc, 10, 20, 8, 4, c.vertical);
        EXPECT_EQ(Strokes(dc), c.strokes) << c.vertical;
        EXPECT_EQ(GetPixel(dc, c.black.x, c.black.y), COLORREF{0}) << c.vertical;
        EXPECT_EQ(GetPixel(dc, c.grey.x, c.grey.y), COLORREF{0xC0C0C0}) << c.vertical;
        // The pen selected before is selected again.
        EXPECT_EQ(SelectObject(dc, before), before);
        DeleteDC(dc);
    }
}

TEST(GetCurrentDateOrTimeParts, DateCodesGiveTheDateOtherCodesTheTime)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    BYTE a = 0, b = 0, c = 0;
    GetCurrentDateOrTimeParts(140, &a, &b, &c);
    EXPECT_EQ(b, now.wMonth);
    // The year is counted from 1900 to fit a byte: 2024 gives 124.
    EXPECT_EQ(c, static_cast<BYTE>(now.wYear - 1900));
    GetCurrentDateOrTimeParts(146, &a, &b, &c);
    EXPECT_LE(c, 23);
    EXPECT_LE(b, 59);
    GetCurrentDateOrTimeParts(135, nullptr, nullptr, nullptr);  // no outputs, no harm
}

TEST(GetCharWidthLessOverhang, ZeroWithoutADeviceContext)
{
    EXPECT_EQ(GetCharWidthLessOverhang(nullptr, u'a'), 0);
    HDC dc = CreateRecordingDC(10, 10);
    EXPECT_GT(GetCharWidthLessOverhang(dc, u'W'), 0);
    DeleteDC(dc);
}

}  // namespace
