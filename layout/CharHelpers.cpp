/*
 * Classifies and replaces single characters, draws the form-feed mark and splits the local clock
 * into bytes. The character functions depend only on their arguments and fixed tables, so they can
 * be called in any order. The drawing function borrows the device context's pen and puts it back.
 */
#include "layout/CharHelpers.h"

#include <algorithm>
#include <iterator>

#include "platform/base/Time.h"

namespace {

constexpr WORD kFullWidthAlways[] = {
    0x2018, 0x2019, 0x201C, 0x201D, 0x00B0, 0x00A8, 0x2025, 0x2026, 0x2032, 0x2033, 0x2103, 0x212B,
    0x223C, 0x3014, 0x3015, 0x30FC, 0xFF08, 0xFF09, 0xFFE0, 0xFFE1, 0xFFE5, 41680, 41681};
constexpr WORD kNeverFullWidth[] = {0x00B7, 0x3001, 0x3002};
constexpr char16_t kAsciiPunctuation[] = u"\"'()-<=>[]_`{}~";

constexpr COLORREF kMarkShadow = 0xC0C0C0;

bool In(const WORD* first, const WORD* last, WORD c) { return std::find(first, last, c) != last; }

bool IsAsciiDigit(WORD c) { return c >= u'0' && c <= u'9'; }

void Stroke(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

// The tables are asked before flagByte, so 0x00B7 gives 0 even with bit 7 set.
int IsKinsokuChar(WORD c, BYTE flagByte, int fontFlag)
{
    if (In(std::begin(kFullWidthAlways), std::end(kFullWidthAlways), c) || (c >= 0x3008 && c <= 0x3011))
        return 1;
    if (In(std::begin(kNeverFullWidth), std::end(kNeverFullWidth), c))
        return 0;
    // A sign in this list is decided by fontFlag alone and does not reach the bit test below.
    for (const char16_t* p = kAsciiPunctuation; *p; ++p)
        if (c == *p)
            return fontFlag == 0 ? 1 : 0;
    return (flagByte & 0x80) ? 1 : 0;
}

WORD MapVerticalPunctuation(WORD c, WORD next)
{
    if (c == u',')
        return 0x3001;
    // Only the following character counts: the point in "3.5" becomes a middle dot, the one in "5.
    // " a full stop.
    if (c == u'.')
        return IsAsciiDigit(next) ? 0x00B7 : 0x3002;
    return c;
}

int IsFlaggedAsciiAlnum(WORD c, BYTE flagByte)
{
    // Bit 0x80 overrides 0x40: a flag byte of 0x40 goes on to the test, 0xC0 gives 0.
    if (!(flagByte & 0x40) || (flagByte & 0x80))
        return 0;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return (letter || IsAsciiDigit(c)) ? 1 : 0;
}

void DrawControlCharMark(HDC dc, int x, int y, int length, int thickness, BOOL vertical)
{
    if (!dc)
        return;
    HPEN grey = CreatePen(PS_SOLID, 1, kMarkShadow);
    // The first selection returns the caller's pen, which is the one to restore; the later switch
    // to grey only hands back the stock black pen.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (vertical) {
        // LineTo leaves out its end pixel. From (100, 50) with length 10 and thickness 8, x
        // becomes 104: black runs down column 105 and grey down column 103 over rows 50 to 59,
        // then grey closes row 60 from 103 to 105.
        x += thickness / 2;
        Stroke(dc, x, y, x + 1, y);
        Stroke(dc, x + 1, y, x + 1, y + length);
        SelectObject(dc, grey);
        Stroke(dc, x - 1, y, x - 1, y + length);
        Stroke(dc, x - 1, y + length, x + 2, y + length);
    } else {
        y -= thickness / 2;
        Stroke(dc, x, y, x, y - 1);
        Stroke(dc, x, y - 1, x + length, y - 1);
        SelectObject(dc, grey);
        Stroke(dc, x, y + 1, x + length, y + 1);
        // Drawn upwards, this covers y + 1, y and y - 1, because the end point y - 2 is left out.
        Stroke(dc, x + length, y + 1, x + length, y - 2);
    }
    // The grey pen must be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(grey);
}

void GetCurrentDateOrTimeParts(int fieldCode, BYTE* a, BYTE* b, BYTE* c)
{
    SYSTEMTIME now;
    // One reading of the clock serves all three parts, so they belong to the same moment.
    GetLocalTime(&now);
    const bool date = fieldCode >= 135 && fieldCode <= 145;
    const BYTE first = static_cast<BYTE>(date ? now.wDay : now.wSecond);
    const BYTE second = static_cast<BYTE>(date ? now.wMonth : now.wMinute);
    // The year fits the byte up to 2155, which gives 255; 2024 gives 124.
    const BYTE third = static_cast<BYTE>(date ? now.wYear - 1900 : now.wHour);
    if (a)
        *a = first;
    if (b)
        *b = second;
    if (c)
        *c = third;
}
