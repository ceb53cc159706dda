// The converter's value mappings between Word values and the document model's: units, colour
// indexes, justification, border styles, shading and numbering formats.
#include <array>

#include "docmodel/KVDPen.h"
#include "filters/word/KVWordBorder.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordShading.h"
#include "platform/base/MulDiv.h"

namespace {

// Indexed directly by the Word colour index, with entries 0 and 1 both black. A COLORREF keeps red
// in the low byte, so 0xFF0000 at index 2 is blue.
constexpr COLORREF kIcoColours[17] = {
    0x000000, 0x000000, 0xFF0000, 0xC0C000, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

// Reduces Word's many patterns to a few fill kinds; 37, for example, becomes 3. Result 0 is a
// solid fill, while -1, which also covers ipat 0 and 26 to 34, means none, so callers must test
// for a negative value.
int ShadingPattern(int ipat)
{
    if (ipat == 1)
        return 0;
    if (ipat == 2 || ipat == 3 || (ipat >= 35 && ipat <= 39))
        return 3;
    if (ipat == 4 || ipat == 5 || ipat == 19 || ipat == 25 || (ipat >= 40 && ipat <= 44))
        return 4;
    if (ipat == 6 || ipat == 7 || (ipat >= 45 && ipat <= 49))
        return 5;
    if (ipat == 8 || ipat == 9 || (ipat >= 50 && ipat <= 54))
        return 6;
    if ((ipat >= 10 && ipat <= 13) || (ipat >= 55 && ipat <= 62))
        return 7;
    switch (ipat) {
    case 14: case 20: return 11;
    case 15: case 21: return 9;
    case 16: case 22: return 13;
    case 17: case 23: return 14;
    case 18: case 24: return 16;
    default: return -1; // no shading
    }
}

LONG ColourSum(COLORREF c)
{
    return LONG(c & 0xFF) + LONG((c >> 8) & 0xFF) + LONG((c >> 16) & 0xFF);
}

} // namespace

// Values above 16 are returned unchanged as colours, so 2 gives 0xFF0000 but 0x808080 stays as it
// is.
COLORREF KVWordConverter::MapColorIndex(DWORD ico)
{
    return ico <= 16 ? kIcoColours[ico] : static_cast<COLORREF>(ico);
}

// Codes 1 and 2 change places between the two models, and 4 and 5 merge into one.
int KVWordConverter::MapJustification(int jc)
{
    switch (jc) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    case 4:
    case 5: return 4;
    default: return 0;
    }
}

// Several Word styles share one result, so the mapping can't be reversed. Unlisted types, 4 among
// them, give 0.
int KVWordConverter::MapBorderStyle(int brcType)
{
    switch (brcType) {
    case 1: case 2: case 5: case 20: case 21: case 24: case 25: return 1;
    case 3: return 6;
    case 6: return 2;
    case 7: case 22: return 3;
    case 8: case 23: return 4;
    case 9: return 5;
    case 11: case 14: case 17: return 7;
    case 12: case 15: case 18: return 8;
    case 10: case 13: case 16: case 19: return 9;
    default: return 0;
    }
}

// The result 0 stands both for nfc 0 and for any format without a counterpart, so callers can't
// tell the two apart.
int KVWordConverter::MapNumberFormat(int nfc)
{
    switch (nfc) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 19;
    case 6: return 18;
    case 7: return 20;
    case 11: case 44: return 7;
    case 18: return 8;
    case 23: return 127;
    case 24: return 5;
    case 25: return 6;
    case 41: return 15;
    case 42: return 16;
    case 43: return 17;
    default: return 0;
    }
}

// Only partly the inverse of MapNumberFormat: 24 becomes 5 and returns as 24, but 11 becomes 7 and
// returns as 44, and 5 becomes 19, which ends up as 0.
int KVWordConverter::MapNumberStyleToWord(int style)
{
    switch (style) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 24;
    case 7: return 44;
    case 8: return 18;
    case 127: return 23;
    default: return 0;
    }
}

// The table gives the share of white in thousandths. Pattern 12 has 200, so 255 * 200 / 1000 = 51
// = 0x33, and the multiplication copies it into all three channels as 0x333333. Patterns not
// listed, solid included, give black.
COLORREF KVWordConverter::ShadingToGrey(int ipat)
{
    static constexpr std::array<std::pair<int, int>, 23> kWhite = {{
        {2, 950}, {3, 900}, {4, 800}, {5, 750}, {6, 700}, {7, 600}, {8, 500}, {9, 400},
        {10, 300}, {11, 250}, {12, 200}, {13, 100}, {37, 875}, {38, 850}, {43, 650}, {44, 625},
        {46, 550}, {49, 450}, {51, 375}, {52, 350}, {57, 150}, {58, 125}, {60, 50},
    }};
    for (const auto& [pattern, white] : kWhite) {
        if (pattern == ipat) {
            const COLORREF g = static_cast<COLORREF>(MulDiv(255, white, 1000)) & 0xFF;
            return g * 0x010101;
        }
    }
    return 0;
}

LONG KVWordConverter::HalfPointsToTwips(LONG hps) { return MulDiv(hps, 20, 2); }
// 255 is a marker and not a width, so it becomes -1 instead of being scaled; 8 eighths give 20
// twips.
LONG KVWordConverter::EighthsToTwips(LONG width) { return width == 255 ? -1 : MulDiv(width, 20, 8); }
LONG KVWordConverter::EmuToTwips(LONG emu) { return MulDiv(emu, 1440, 914400); }
// Multiplies in 64 bits because emu * 20 can exceed a LONG. The division drops the fraction: 12700
// gives 20, and 600 gives 0.
LONG KVWordConverter::EmuLineWidthToTwips(LONG emu) { return static_cast<LONG>(LONGLONG{emu} * 20 / 12700); }

int KVWordConverter::ConvertBorder(const KVWordBorder* border, BorderLine* line, BOOL rgb)
{
    if (!border || !line)
        return 0;
    // Type 0 or a type with its top bit set yields the fixed "no line" value and still returns 1;
    // 0 is returned only for a null argument.
    if (static_cast<SHORT>(border->type) < 0 || (border->type & 0xFF00) >= 0x8000 ||
        border->type == 0) {
        *line = BorderLine{0, 5, -1};
        return 1;
    }
    // With rgb set the colour is taken literally, so 2 stays 0x000002; otherwise values up to 16
    // are looked up as indexes.
    line->colour = rgb ? static_cast<LONG>(border->colour)
                       : static_cast<LONG>(border->colour <= 16 ? MapColorIndex(border->colour)
                                                                 : border->colour);
    line->style = border->type == 255 ? 0 : MapBorderStyle(border->type);
    line->width = border->width == 255 ? -1 : MulDiv(border->width, 20, 8);
    return 1;
}

int KVWordConverter::ConvertBorder(const KVWordBorder* border, KVDPen* pen, BOOL rgb)
{
    BorderLine line;
    // On failure the pen is left untouched.
    if (!pen || !ConvertBorder(border, &line, rgb))
        return 0;
    pen->foreColor = static_cast<COLORREF>(line.colour);
    pen->style = line.style;
    pen->width = line.width;
    // Has to follow the assignments, since the metrics depend on the new width.
    pen->UpdateWidthMetrics();
    return 1;
}

void KVWordConverter::ConvertShading(const KVWordShading* shd, KVParaAtt& att) const
{
    // Inside a cell the paragraph gets no colours of its own, and byte70 keeps its value, unlike
    // the no-pattern case below, which resets it.
    if (!shd || inCell) {
        att.color80 = -1;
        att.color84 = -1;
        return;
    }
    const int pattern = ShadingPattern(shd->ipat);
    if (pattern < 0) {
        att.color80 = -1;
        att.color84 = -1;
        att.byte70 = 0;
        return;
    }
    // Automatic colours are looked up as index 0, which the table makes black.
    const auto index = [](COLORREF c) { return c == KVWordShading::kAuto ? 0u : c; };
    att.color84 = static_cast<LONG>(MapColorIndex(index(shd->cvBack)));
    att.color80 = static_cast<LONG>(MapColorIndex(index(shd->cvFore)));
    // A solid fill is stored as 255 because 0 already marks "no shading" in this field.
    att.byte70 = static_cast<BYTE>(pattern == 0 ? 255 : pattern);
}

BOOL KVWordConverter::IsDarkShading(const KVWordShading& shd, BOOL rgb)
{
    constexpr COLORREF kAuto = KVWordShading::kAuto;
    COLORREF colour = 0;
    if (rgb) {
        if (shd.cvFore == kAuto && shd.cvBack == kAuto && shd.ipat == 0)
            return FALSE;
        // A pattern with automatic foreground over white or automatic background is judged by the
        // grey it blends to, not by a single colour.
        if (shd.ipat != 0 && shd.cvFore == kAuto && (shd.cvBack == kAuto || shd.cvBack == 0xFFFFFF))
            colour = ShadingToGrey(shd.ipat);
        else if (shd.cvBack != kAuto && shd.cvFore == kAuto && shd.ipat == 0)
            colour = shd.cvBack;
        else
            colour = shd.cvFore;
    } else if (shd.cvBack == kAuto || shd.ipat != 0) {
        colour = shd.cvFore == kAuto ? 0 : MapColorIndex(shd.cvFore & 0xFFFF);
    } else {
        colour = MapColorIndex(shd.cvBack);
    }
    const LONG sum = ColourSum(colour);
    // The channel sum runs from 0 to 765. Grey 0x333333 gives 153 and still counts as dark, but
    // pure black gives 0 and does not, so an automatic colour resolved to 0 returns FALSE.
    return sum >= 1 && sum <= 153;
}
