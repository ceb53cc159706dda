#pragma once
// The character and paragraph shapes the HWP 3.0 writer puts into paragraph headers, shape
// entries and styles, built from the document's attributes. Lengths go from twips to HWP units.
#include <array>

#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "platform/base/Types.h"

struct KVParaAtt;
struct KVTextAtt;

class KVHwp3ShapeBuilder {
public:
    virtual ~KVHwp3ShapeBuilder() = default;
};

// The 31-byte character shape of a character attribute.
class KVHwp3CharShape : public KVHwp3ShapeBuilder {
public:
    using Bytes = std::array<BYTE, hwp3::kCharShapeSize>;
    Bytes Build(const KVTextAtt& att);
    const hwp3::CharShape& Shape() const { return m_shape; }

    // The shade percent of a colour and the pure palette colour it is a shade of.
    static int ColorToShade(COLORREF color, COLORREF& pure);
    // The palette index of a colour, -1 when it is not in the palette.
    static int FindPaletteIndex(BYTE red, BYTE green, BYTE blue);
    // The palette index of the pure colour of a colour; 1 when that is not in the palette.
    static int ColorToIndex(COLORREF color);
    // The HWP attribute byte of the attribute's shape bits; reverse video changes the colours.
    BYTE AttributeBits(const KVTextAtt& att);

private:
    hwp3::CharShape m_shape;
};

// The 187-byte paragraph shape of a paragraph attribute; the character attribute gives the
// font size for the line spacing, the column settings those of the page being written.
class KVHwp3ParaShape : public KVHwp3ShapeBuilder {
public:
    using Bytes = std::array<BYTE, hwp3::kParaShapeSize>;
    Bytes Build(const KVParaAtt& para, const KVTextAtt& text, BYTE columnCount, WORD columnGap);
    const hwp3::ParaShape& Shape() const { return m_shape; }

    static WORD LineSpacing(const KVParaAtt& para, const KVTextAtt& text);
    static BYTE Alignment(BYTE options);
    void TabStops(const KVParaAtt& para);
    void Columns(BYTE columnCount, WORD columnGap);

private:
    hwp3::ParaShape m_shape;
};
