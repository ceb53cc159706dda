/*
 * Stateless lookups that turn colours and pen styles into Word codes, plus a signature test on raw
 * bytes; results depend on the arguments alone.
 */
#include "filters/word/WordValueMaps.h"

#include "filters/word/WordBytes.h"

BYTE ColorToIco(COLORREF colour)
{
    // Matching is exact, with no nearest colour: 0x010000FF is masked to 0x0000FF and gives 6,
    // while 0x0000FE gives 0.
    switch (colour & 0x00FFFFFF) {
    case 0x000080:
        return 13;
    case 0x0000FF:
        return 6;
    case 0x008000:
        return 11;
    case 0x008080:
        return 14;
    case 0x00FF00:
        return 4;
    case 0x00FFFF:
        return 7;
    case 0x800000:
        return 9;
    case 0x800080:
        return 12;
    case 0x808000:
        return 10;
    case 0x808080:
        return 15;
    case 0xC0C000:
        return 3;
    case 0xC0C0C0:
        return 16;
    case 0xFF0000:
        return 2;
    case 0xFF00FF:
        return 5;
    case 0xFFFFFF:
        return 8;
    default:
        return 0;
    }
}

BYTE MapPenStyleToBrcType(int style)
{
    // The codes do not rise with the styles: 5 gives 9, but 6 gives 3.
    switch (style) {
    case 1:
        return 1;
    case 2:
        return 6;
    case 3:
        return 7;
    case 4:
        return 8;
    case 5:
        return 9;
    case 6:
        return 3;
    case 7:
        return 11;
    case 8:
        return 12;
    case 9:
        return 10;
    default:
        return 0;
    }
}

bool IsPlaceableMetafile(const BYTE* data, size_t size)
{
    // The null and length tests must come first, as the read takes four bytes: D7 CD C6 9A in file
    // order.
    return data && size >= 4 && ReadLEDWord(data, 0) == 0x9AC6CDD7;
}
