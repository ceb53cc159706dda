// HWP 3.0 import: character and paragraph shapes become the body's character and paragraph
// attributes, and face names become entries of its font table.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/HwpUnits.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

namespace {

SHORT ToShort(LONGLONG v) { return static_cast<SHORT>(std::clamp<LONGLONG>(v, -32768, 32767)); }
WORD ToWord(LONGLONG v) { return static_cast<WORD>(std::clamp<LONGLONG>(v, 0, 0xFFFF)); }

// The Latin face that stands in for the serif Korean face in Latin text.
constexpr const char16_t* kSerifKoreanFace = u"신명조";
constexpr const char16_t* kSerifLatinFace = u"Times New Roman";

constexpr WORD kAbsoluteLineSpacing = 0x8000;
constexpr BYTE kPercentSpacing = 1;
constexpr WORD kTabLeaderDot = u'.';

// Attribute bits of a character shape (byte 26, bit 7 unused) and the shape bits they give.
constexpr struct {
    BYTE hwp;
    WORD shape;
} kCharBits[] = {
    {0x01, text_shape::kItalic},
    {0x02, text_shape::kBold},
    {0x04, text_shape::kUnderline},
    {0x08, text_shape::kOutline},
    {0x10, text_shape::kShaded | text_shape::kShadeDarker | text_shape::kShadeStep},
    {0x20, 0x0001},  // superscript
    {0x40, 0x0002},  // subscript
};

// The alignment byte's low four bits, bit 7 and bit 6 for the HWP alignment; bits 4 and 5 keep
// the default's. An unknown alignment is justified, as 4 is.
BYTE ConvertAlignment(BYTE hwp, BYTE defaultOptions)
{
    struct Row {
        BYTE low;
        bool bit7;
        bool bit6;
    };
    static constexpr Row kRows[] = {{0, false, false}, {0, true, true},  {1, true, true},
                                    {2, true, true},   {3, true, true},  {3, false, false},
                                    {3, false, true},  {5, true, true}};
    const Row row = hwp < std::size(kRows) ? kRows[hwp] : kRows[4];
    return static_cast<BYTE>((defaultOptions & 0x30) | row.low | (row.bit7 ? 0x80 : 0) |
                             (row.bit6 ? 0x40 : 0));
}

// The 24-byte border block at 68 for a paragraph with a shade ratio or a border kind: all four
// sides, the shade as the back colour (a solid fill), and a line by the kind.
void ConvertBorder(KVParaAtt& att, BYTE shadeRatio, BYTE kind)
{
    att.byte68 = 0x0F;
    const COLORREF shade = HwpColorToRgb(shadeRatio, 0);
    att.color80 = static_cast<LONG>(shade);
    att.byte70 = shadeRatio != 0 ? 255 : 0;
    BYTE style = 0;
    switch (kind) {
    case 1:
    case 2: style = 1; break;
    case 3: style = 3; break;
    case 4: style = 6; break;
    default: break;
    }
    att.byte69 = style;
    att.long72 = style == 0 ? 0 : (kind == 2 ? 20 : 5);
    att.long76 = 0;
}

}  // namespace

int KVHwp3Reader::FindOrAddFont(const CString& name)
{
    return m_fontLookup.FindOrAdd(*m_body->m_fonts, name);
}

WORD KVHwp3Reader::FindOrAddTextAtt(const KVTextAtt& att)
{
    return static_cast<WORD>(m_textAttLookup.FindOrAdd(*m_body->m_textAtts, att));
}

WORD KVHwp3Reader::FindOrAddParaAtt(const KVParaAtt& att)
{
    return static_cast<WORD>(m_paraAttLookup.FindOrAdd(*m_body->m_paraAtts, att));
}

void KVHwp3Reader::ConvertCharShape(KVTextAtt& att, const hwp3::CharShape& shape)
{
    if (m_koreanFaces.empty() || m_latinFaces.empty())
        AfxThrowInvalidArgException();
    att = KVTextAtt();
    att.SetDefault();
    att.sizeWide = att.sizeLatin = ToWord(HwpUnitToTwips(shape.size));

    // A face of the lists is the same font record wherever a shape names it (the lists are read
    // once and the font table only grows), so each is looked up the first time only.
    auto fontOf = [this](std::vector<int>& indexes, size_t count, size_t face, auto&& name) {
        if (indexes.size() != count)
            indexes.assign(count, -1);
        if (indexes[face] < 0)
            indexes[face] = FindOrAddFont(name());
        return ToWord(indexes[face]);
    };
    const size_t korean = shape.fonts[0] < m_koreanFaces.size() ? shape.fonts[0] : 0;
    att.faceWide = fontOf(m_koreanFontIndexes, m_koreanFaces.size(), korean,
                          [&]() -> const CString& { return m_koreanFaces[korean]; });
    const size_t latin = shape.fonts[1] < m_latinFaces.size() ? shape.fonts[1] : 0;
    att.faceLatin = fontOf(m_latinFontIndexes, m_latinFaces.size(), latin, [&] {
        const CString& latinName = m_latinFaces[latin];
        return latinName.Find(kSerifKoreanFace) >= 0 ? CString(kSerifLatinFace) : latinName;
    });

    att.widthWide = shape.widthRatios[0];
    att.letterSpacing = shape.letterSpacings[0];

    att.textColor = static_cast<LONG>(HwpColorToRgb(100, shape.textColour));
    const COLORREF shade = HwpColorToRgb(shape.shadeRatio, shape.shadeColour);
    if (shade != static_cast<COLORREF>(-1)) {
        att.backColor = static_cast<LONG>(shade);
        att.backgroundOn = 1;
    }

    WORD bits = 0;
    for (const auto& map : kCharBits) {
        if (shape.attributes & map.hwp)
            bits |= map.shape;
    }
    att.shape = bits;
}

void KVHwp3Reader::ConvertParaShape(KVParaAtt& att, const hwp3::ParaShape& shape, LONG largestLineHeight)
{
    att.SetDefault();
    // A box narrower than a margin loses the margin rather than a text of no width.
    LONG left = HwpUnitToTwips(shape.leftMargin);
    if (m_inBox && m_boxWidth < left)
        left = 0;
    const LONG indent = HwpUnitToTwips(shape.indent);
    if (indent < 0) {
        if (m_inBox && m_boxWidth < -indent)
            left = 0;
        else
            left += indent;
    }
    att.leftIndent = ToShort(left);
    att.rightIndent = ToShort(HwpUnitToTwips(shape.rightMargin));
    att.firstIndent = ToShort(indent);

    LONG spacing = shape.lineSpacing;
    if (shape.lineSpacing & kAbsoluteLineSpacing) {
        spacing = largestLineHeight > 0
                      ? MulDiv(HwpUnitToTwips(shape.lineSpacing & ~kAbsoluteLineSpacing), 100, largestLineHeight)
                      : -1;
    }
    att.lineSpacing = ToShort(spacing);
    att.spacingKind = static_cast<BYTE>((att.spacingKind & ~0x3) | kPercentSpacing);

    att.spaceBefore = ToWord(HwpUnitToTwips(shape.spacingAbove));
    att.spaceAfter = ToWord(HwpUnitToTwips(shape.spacingBelow));
    att.options = ConvertAlignment(shape.alignment, att.options);

    for (int i = 0; i < KVParaAtt::kMaxTabs; ++i) {
        const hwp3::TabStop& tab = shape.tabs[i];
        att.tabPos[i] = ToWord(HwpUnitToTwips(tab.position));
        att.tabFill[i] = tab.leader != 0 ? kTabLeaderDot : 0;
        att.tabKind[i] = tab.kind;
    }

    if (shape.shadeRatio != 0 || shape.borderKind != 0)
        ConvertBorder(att, shape.shadeRatio, shape.borderKind);
}
