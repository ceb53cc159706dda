/*
 * Each Build starts from a fresh m_shape, fills it from the document's attributes and returns its
 * stored bytes in a fixed-size array, while Shape gives the same values as a structure. Colours
 * are reduced to one of eight palette entries plus a shade percentage. The helpers that write into
 * m_shape, namely AttributeBits, TabStops and Columns, count on Build having reset it first.
 */
#include "filters/hwp/Hwp3WriterShapes.h"

#include <algorithm>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "filters/hwp/HwpUnits.h"
#include "platform/base/MulDiv.h"

namespace {

struct PaletteEntry {
    BYTE red, green, blue;
};
// The eight colours of the character shapes, by index.
constexpr PaletteEntry kPalette[8] = {{0, 0, 0},     {0, 0, 255},   {0, 128, 0},   {0, 255, 255},
                                      {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// Red sits in the lowest byte, the order in which ColorToShade takes a COLORREF apart.
constexpr COLORREF Rgb(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// Only the low 16 bits are kept, so a negative length becomes its two's complement: -1440 twips
// give -1800, stored as 63736.
WORD ToHwp(LONG twips) { return static_cast<WORD>(MulDiv(twips, 1800, 1440)); }

// Bytes that Store does not supply stay zero, and any beyond N are dropped, so the result has the
// same length whatever the shape writes.
template <size_t N> typename std::array<BYTE, N> Stored(const auto& shape)
{
    ByteWriter w;
    shape.Store(w);
    std::array<BYTE, N> out{};
    std::copy_n(w.Data().begin(), std::min(N, w.Size()), out.begin());
    return out;
}

}  // namespace

int KVHwp3CharShape::FindPaletteIndex(BYTE red, BYTE green, BYTE blue)
{
    for (int i = 0; i < 8; ++i) {
        if (kPalette[i].red == red && kPalette[i].green == green && kPalette[i].blue == blue)
            return i;
    }
    return -1;
}

int KVHwp3CharShape::ColorToShade(COLORREF color, COLORREF& pure)
{
    const BYTE r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    // Palette colours must be caught first: white would otherwise pass as a grey and come out as
    // black at 0 per cent, and the palette's green (0, 128, 0) as black.
    if (FindPaletteIndex(r, g, b) >= 0) {
        pure = Rgb(r, g, b);
        return 100;
    }
    if (r == g && g == b) {
        pure = 0;
        // A grey is a share of black: level 128 is 50 per cent of 255, which leaves a shade of 50.
        return 100 - MulDiv(100, r, 255);
    }
    // Channels at 255 stay and the others drop to 0; the first channel below 255, in the order
    // red, green, blue, sets the shade. (255, 128, 0) becomes pure red with a shade of 50.
    pure = Rgb(r == 255 ? 255 : 0, g == 255 ? 255 : 0, b == 255 ? 255 : 0);
    const int level = r != 255 ? r : (g != 255 ? g : b);
    return 100 - MulDiv(100, level, 255);
}

int KVHwp3CharShape::ColorToIndex(COLORREF color)
{
    COLORREF pure = 0;
    ColorToShade(color, pure);
    const int index = FindPaletteIndex(pure & 0xFF, (pure >> 8) & 0xFF, (pure >> 16) & 0xFF);
    // Of the pure colours ColorToShade can give, only (0, 255, 0) has no entry, since the
    // palette's green is 128; (50, 255, 50) therefore ends as 1.
    return index < 0 ? 1 : index;
}

BYTE KVHwp3CharShape::AttributeBits(const KVTextAtt& att)
{
    struct Map {
        WORD model;
        BYTE hwp;
    };
    // Either bit of 0x3000 sets 0x04. A shape of 0x8001 gives 0x02 and 0x20, together 0x22.
    static constexpr Map kMaps[] = {{0x4000, 0x01}, {0x8000, 0x02}, {0x3000, 0x04},
                                    {0x0080, 0x08}, {0x0001, 0x20}, {0x0002, 0x40}};
    BYTE bits = 0;
    for (const Map& map : kMaps) {
        if (att.shape & map.model)
            bits |= map.hwp;
    }
    // Overwrites colours already in m_shape, so Build has to call this after setting them. The
    // full ratio applies even when the attribute has no background.
    if (att.shape & text_shape::kReverse) {
        m_shape.shadeColour = static_cast<BYTE>(ColorToIndex(static_cast<COLORREF>(att.textColor)));
        m_shape.textColour = static_cast<BYTE>(ColorToIndex(static_cast<COLORREF>(att.backColor)));
        m_shape.shadeRatio = 100;
    }
    return bits;
}

KVHwp3CharShape::Bytes KVHwp3CharShape::Build(const KVTextAtt& att)
{
    m_shape = hwp3::CharShape();
    // The shape has one size for all scripts, so the larger of the two is taken.
    m_shape.size = ToHwp(std::max(att.sizeWide, att.sizeLatin));
    m_shape.fonts[0] = static_cast<BYTE>(att.faceWide);
    m_shape.fonts[1] = static_cast<BYTE>(att.faceLatin);
    m_shape.fonts[2] = static_cast<BYTE>(att.faceWide);
    std::fill(std::begin(m_shape.widthRatios), std::end(m_shape.widthRatios), BYTE(100));
    m_shape.textColour = static_cast<BYTE>(ColorToIndex(static_cast<COLORREF>(att.textColor)));
    if (att.backgroundOn) {
        COLORREF pure = 0;
        m_shape.shadeColour = static_cast<BYTE>(ColorToIndex(static_cast<COLORREF>(att.backColor)));
        // Index and ratio together describe the background: a grey of 192 gives black at 25 per
        // cent.
        m_shape.shadeRatio = static_cast<BYTE>(ColorToShade(static_cast<COLORREF>(att.backColor), pure));
    } else {
        m_shape.shadeColour = m_shape.textColour;
        m_shape.shadeRatio = 0;
    }
    m_shape.attributes = AttributeBits(att);
    return Stored<hwp3::kCharShapeSize>(m_shape);
}

WORD KVHwp3ParaShape::LineSpacing(const KVParaAtt& para, const KVTextAtt& text)
{
    const int mode = para.spacingKind & 3;
    const LONG v = para.lineSpacing;
    const LONG s = text.sizeWide;
    LONG result = 0;
    // Modes 2 and 3 both land here. A height of 300 at a font size of 200 gives 150 per cent.
    if (mode & 2) {
        // A fixed height goes as the percentage of the font size it comes to: readers take the
        // word as a percentage, and one with bit 15 set as a spacing of over 32000 per cent.
        if (v <= 0 || s <= 0)
            return 100;
        result = static_cast<LONG>(static_cast<float>(v) / static_cast<float>(s) * 100.0f);
        result = std::clamp<LONG>(result, 1, 0x7FFF);
    } else if (mode == 0) {
        // In this mode the spacing is added to the font size: 100 on top of 200 gives 150 per
        // cent.
        if (v <= 0 || s <= 0)
            return 100;
        result = static_cast<LONG>(static_cast<float>(s + v) / static_cast<float>(s) * 100.0f);
    } else {
        result = v;
    }
    // Only a stored percentage of 0 reaches this as 0, because the other modes give at least 1; it
    // becomes 120.
    return static_cast<WORD>(result == 0 ? 120 : result);
}

// The low four bits choose the alignment, and bit 7 matters only for the value 3: 0x83 gives 5,
// 0x03 gives 6.
BYTE KVHwp3ParaShape::Alignment(BYTE options)
{
    switch (options & 0x0F) {
    case 1: return 2;
    case 2: return 3;
    case 3: return (options & 0x80) ? 5 : 6;
    default: return 1;
    }
}

void KVHwp3ParaShape::TabStops(const KVParaAtt& para)
{
    // Every slot first gets an evenly spaced stop; those the paragraph does not set keep it.
    for (int i = 0; i < hwp3::kTabStopCount; ++i) {
        m_shape.tabs[i] = hwp3::TabStop{};
        m_shape.tabs[i].position = ToHwp(static_cast<LONG>(i) * para.tabInterval);
    }
    // A position of 0 ends the list. Slot 0 stays at position 0 and the paragraph's stops start at
    // slot 1, so kTabStopCount must be larger than kMaxTabs. With an interval of 800 and one stop
    // at 500, the slots begin 0, 625, 2000.
    for (int i = 0; i < KVParaAtt::kMaxTabs && para.tabPos[i] != 0; ++i) {
        hwp3::TabStop& stop = m_shape.tabs[i + 1];
        stop.position = ToHwp(para.tabPos[i]);
        stop.kind = para.tabKind[i] <= 3 ? para.tabKind[i] : 0;
        stop.leader = 0;
    }
}

void KVHwp3ParaShape::Columns(BYTE columnCount, WORD columnGap)
{
    // A count of 0 means a single column, and its gap is dropped as well.
    m_shape.columnCount = columnCount == 0 ? 1 : columnCount;
    m_shape.columnGap = columnCount == 0 ? 0 : columnGap;
    m_shape.columnSeparator = 0;
}

KVHwp3ParaShape::Bytes KVHwp3ParaShape::Build(const KVParaAtt& para, const KVTextAtt& text, BYTE columnCount,
                                              WORD columnGap)
{
    m_shape = hwp3::ParaShape();
    m_shape.leftMargin = ToHwp(para.leftIndent);
    m_shape.rightMargin = ToHwp(para.rightIndent);
    // Signed, unlike the margins, for a first line that hangs to the left: -360 twips give -450.
    m_shape.indent = static_cast<SHORT>(MulDiv(para.firstIndent, 1800, 1440));
    m_shape.lineSpacing = LineSpacing(para, text);
    m_shape.spacingBelow = ToHwp(para.spaceAfter);
    // The low byte is negated modulo 256: 5 is stored as 251, and 251 as 5.
    m_shape.byte10 = static_cast<BYTE>(-static_cast<int>(text.wordSpacing & 0xFF));
    m_shape.alignment = Alignment(para.options);
    TabStops(para);
    Columns(columnCount, columnGap);
    m_shape.shadeRatio = 0;
    // The side bits are renumbered into the high half of the byte: top 1 to 0x40, bottom 2 to
    // 0x80, left 4 to 0x10, right 8 to 0x20. Top and left together, 0x05, give 0x50.
    BYTE border = 0;
    if (para.byte68 & 1) border |= 0x40;
    if (para.byte68 & 2) border |= 0x80;
    if (para.byte68 & 4) border |= 0x10;
    if (para.byte68 & 8) border |= 0x20;
    m_shape.borderKind = border;
    m_shape.spacingAbove = ToHwp(para.spaceBefore);
    return Stored<hwp3::kParaShapeSize>(m_shape);
}
