/*
 * Holds three small pictures as letter art, one string per pixel row and one letter per pixel, and
 * looks them up by resource id. A painter gets the entry from FindBitmapResource and then passes
 * each letter of its rows to BitmapPaletteColour for the pixel's colour. The two functions share
 * only the alphabet of the art, so a new letter in a picture needs its own case in the switch or
 * it comes out white. All of it is constant data with static lifetime: the returned pointers stay
 * valid and are not to be freed.
 */
#include "resources/BitmapTable.h"

#include <iterator>

namespace melvar {
namespace {
// 281: the sign of text that does not fit its frame, a framed downward arrow (12 x 12).
const char* const kOverflowMark[] = {
    "############",
    "#..........#",
    "#....##....#",
    "#....##....#",
    "#....##....#",
    "#....##....#",
    "#....##....#",
    "#..######..#",
    "#...####...#",
    "#....##....#",
    "#..........#",
    "############",
};

// 645: the picture icon of a placeholder, a framed landscape with a sun (16 x 15).
const char* const kPictureIcon[] = {
    "................",
    ".dddddddddddddd.",
    ".dccccccccccccd.",
    ".dcccccccccyycd.",
    ".dccccccccyyyyd.",
    ".dccccccccyyyyd.",
    ".dcccccccccyycd.",
    ".dccccncccccccd.",
    ".dcccnnnccccccd.",
    ".dccnnnnncncccd.",
    ".dcnnnnnnnnnncd.",
    ".dnnnnnnnnnnnnd.",
    ".dnnnnnnnnnnnnd.",
    ".dddddddddddddd.",
    "................",
};

// 854: the font-step hints of the text view, three cells side by side on the colour key yellow:
// one step larger (24 x 24), one step smaller (24 x 24), and the two letter sizes (57 x 24).
const char* const kTextViewSteps[] = {
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkkkkkhhkkkkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkkkkhhhhkkkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkkhhhhhhhhkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhkkkkkkkkkhkkkkkkkkkkkhhhkkkkkkkkkkk",
    "kkkkkkkhhhhhhhhhhkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhkkkkkkkkkkkhkkkkkkkkkhhkhhkkkkkkkkkk",
    "kkkkkkhhhhhhhhhhhhkkkkkkkkkkkhhhhhhhhhhhhhhkkkkkkkkkkkhhhkkkkkkkkkkhkkkkkkkkkkkkkhkkkkkkkkhhkhhkkkkkkkkkk",
    "kkkkkhhhhhhhhhhhhhhkkkkkkkkkkkhhhhhhhhhhhhkkkkkkkkkkkkhhhkkkkkkkkkhhhhhhhhhhhhhhhhhkkkkkkhhkkkhhkkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkhhhhhhhhhhkkkkkkkkkkkkkhhhkkkkkkkkkkhkkkkkkkkkkkkkhkkkkkkkhhkkkhhkkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkhhhhhhhhkkkkkkkkkkkkkkhhhkkkkkkkkkkkhkkkkkkkkkkkhkkkkkkkkhhhhhhhkkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkhhhhhhkkkkkkkkkkkkkkkhhhkkkkkkkkkkkkhkkkkkkkkkhkkkkkkkkhhhhhhhhhkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkhhhhkkkkkkkkkkkkkkkkhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhkkkkkhhkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkhhkkkkkkkkkkkkkkkkhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhkkkkkhhkkkkkkkk",
    "kkkkkkkkkhhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhhhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhkkkkkkkhhkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhkhhkkkkkkkkkkkkkkkkkkkkkkkkkkkkkhhkkkkkkkhhkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
};

// The sizes must be kept equal to the art by hand, because rows is a bare pointer without a count:
// a height above the number of strings would read past the array. The width of 854 is the sum of
// its cells, 24 + 24 + 57 = 105, so its second cell starts at column 24 and its third at column
// 48.
constexpr BitmapResource kBitmaps[] = {
    {281, 12, 12, kOverflowMark},
    {645, 16, 15, kPictureIcon},
    {854, 105, 24, kTextViewSteps},
};
}  // namespace

const BitmapResource* FindBitmapResource(uint32_t id)
{
    // A plain scan, so the entries need no order; if an id were listed twice, the first entry
    // would win.
    for (const BitmapResource& bitmap : kBitmaps)
        if (bitmap.id == id)
            return &bitmap;
    return nullptr;
}

// Blue is in the high byte and red in the low one, so an ordinary RGB value has to be turned round
// for a new case: 0xF0D8A8 below is red 0xA8, green 0xD8, blue 0xF0.
uint32_t BitmapPaletteColour(char letter)
{
    switch (letter) {
    case '#':
        return 0x000000;  // black
    case 'd':
        return 0x808080;  // grey
    case 'c':
        return 0xF0D8A8;  // sky blue
    // Differs from the colour key 'k' only in the green byte, 0xD8 against 0xFF, so pixels of the
    // sun do not equal the key.
    case 'y':
        return 0x00D8FF;  // yellow
    case 'n':
        return 0x309030;  // green
    case 'h':
        return 0x800000;  // navy, the hints of the text view
    case 'k':
        return 0x00FFFF;  // yellow RGB(255, 255, 0), the colour key of transparent pixels
    // Also the way '.' gets its colour: the art of 281 and 645 uses it for the background without
    // a case of its own.
    default:
        return 0xFFFFFF;  // white
    }
}
}  // namespace melvar
