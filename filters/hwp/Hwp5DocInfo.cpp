// The "DocInfo" stream: its records read into the reader's tables, the character shapes
// converted at once into the body's character attribute table.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/UnderlineStyle.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/MulDiv.h"

namespace {

// Records refer to table entries by 16-bit numbers: a table never holds more.
constexpr size_t kMaxTableEntries = 0xFFFF;

// The style bits of a character shape's attribute word: italic, bold, the line kind of bits 2-3
// (1 below the text, 2 through its middle, 3 above it, which the model draws below), any outline
// of bits 8-10, superscript (bit 15), subscript (bit 16) and a strikeout in bits 18-20.
WORD CharShapeStyleBits(DWORD bits)
{
    WORD shape = 0;
    if (bits & 0x1)
        shape |= text_shape::kItalic;
    if (bits & 0x2)
        shape |= text_shape::kBold;
    switch ((bits >> 2) & 3) {
    case 1:
    case 3:
        shape |= text_shape::kUnderline;
        break;
    case 2:
        shape |= text_shape::kStrikeout;
        break;
    default:
        break;
    }
    if ((bits >> 8) & 7)
        shape |= text_shape::kOutline;
    if (bits & (1u << 15))
        shape |= 1;
    else if (bits & (1u << 16))
        shape |= 2;
    if ((bits >> 18) & 7)
        shape |= text_shape::kStrikeout;
    return shape;
}

// The style of an underline (bits 4-7 of a character shape's attribute word); the file's codes
// from 0 (solid) to 10 (triple) are the model's own, the wavy and three-dimensional lines beyond
// them are drawn solid.
BYTE CharShapeUnderlineStyle(DWORD bits)
{
    const DWORD kind = (bits >> 2) & 3;
    const DWORD style = (bits >> 4) & 0xF;
    if ((kind != 1 && kind != 3) || style > underline_style::kLast)
        return underline_style::kSolid;
    return static_cast<BYTE>(style);
}

// Only the first counts of ID_MAPPINGS mean something to the reader.
constexpr size_t kMaxIdMappings = 32;
constexpr size_t kFaceNameLength = 63;
constexpr DWORD kLookAheadBorderFillSize = 92;
constexpr DWORD kFullCharShapeSize = 68;

enum IdMapping {
    kKoreanFaces = 1,
    kEnglishFaces = 2,
    kLastFaceGroup = 7,
    kBorderFills = 8,
    kCharShapes = 9,
};

template <class T>
bool HasRoom(const std::vector<T>& table)
{
    return table.size() < kMaxTableEntries;
}

}  // namespace

BOOL KVHwp5Reader::ConvertDocInfo()
{
    BOOL ok = TRUE;
    bool facesRead = false;
    WORD tag = 0, level = 0;
    DWORD size = 0;
    while (ok && ReadRecordHeader(tag, level, size)) {
        const uint64_t start = m_position;
        const uint64_t end = start + size;
        switch (tag) {
        case hwp5_tag::kDocumentProperties:
            ok = ReadDocumentProperties(size);
            break;
        case hwp5_tag::kIdMappings:
            ok = ReadIdMappings(size);
            break;
        case hwp5_tag::kBinData:
            if ((ok = HasRoom(m_binData)))
                ReadBinDataEntry(end);
            break;
        case hwp5_tag::kFaceName:
            if (facesRead) {
                SkipTo(end);
                break;
            }
            facesRead = true;
            ok = ReadFaceNames();
            break;
        case hwp5_tag::kBorderFill:
            ok = HasRoom(m_borderFills) && ReadBorderFill(start, end);
            break;
        case hwp5_tag::kCharShape:
            if ((ok = m_body->m_textAtts->GetSize() < static_cast<INT_PTR>(kMaxTableEntries)))
                ReadCharShape(end);
            break;
        case hwp5_tag::kTabDef:
            if ((ok = HasRoom(m_tabDefs)))
                ReadTabDef(size, end);
            break;
        case hwp5_tag::kNumbering:
            if ((ok = HasRoom(m_numberings)))
                ReadNumbering(end);
            break;
        case hwp5_tag::kBullet:
            if ((ok = HasRoom(m_bullets)))
                ReadBullet(end);
            break;
        case hwp5_tag::kParaShape:
            if ((ok = HasRoom(m_paraShapes)))
                ReadParaShape(end);
            break;
        case hwp5_tag::kStyle:
            if ((ok = HasRoom(m_styles)))
                ReadStyle(end);
            break;
        case hwp5_tag::kDocData:
        case hwp5_tag::kForbiddenChar:
            SkipTo(end);
            break;
        default:
            ok = FALSE;
            break;
        }
    }
    CloseStream();
    return ok;
}

BOOL KVHwp5Reader::ReadDocumentProperties(DWORD size)
{
    const uint64_t end = uint64_t{m_position} + size;
    RecordWindow window(*this, end);
    // The section count; the start numbers and caret position after it are not used.
    m_sectionCount = size >= 2 ? ReadWord() : 0;
    SkipTo(end);
    return TRUE;
}

BOOL KVHwp5Reader::ReadIdMappings(DWORD size)
{
    if (size == 0 || size % 4 != 0 || uint64_t{m_position} + size > StreamSize())
        return FALSE;
    const uint64_t end = uint64_t{m_position} + size;
    m_idMappings.clear();
    for (DWORD i = 0; i < size / 4 && i < kMaxIdMappings; ++i)
        m_idMappings.push_back(ReadDWord());
    SkipTo(end);
    return TRUE;
}

void KVHwp5Reader::ReadBinDataEntry(uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5BinData entry;
    entry.kind = ReadWord() & 0xF;
    if (entry.kind == 0) {
        entry.absolutePath = ReadString();
        entry.relativePath = ReadString();
    } else if (entry.kind == 1 || entry.kind == 2) {
        entry.number = ReadWord();
        entry.extension = ReadString();
    }
    m_binData.push_back(std::move(entry));
    SkipTo(end);
}

void KVHwp5Reader::ReadFace(int group)
{
    BYTE properties = ReadByte();
    if (properties == hwp5_tag::kFaceName) {
        // The first byte of the next FACE_NAME header: skip the rest of it.
        Skip(3);
        properties = ReadByte();
    }
    CString name = ReadString(kFaceNameLength);
    if (properties & 0x80) {  // alternate face
        ReadByte();
        ReadString();
    }
    if (properties & 0x40)  // type information
        Skip(10);
    if (properties & 0x20)  // default face
        ReadString();
    std::vector<CString>* list = group == 0 ? &m_koreanFaces : group == 1 ? &m_englishFaces : nullptr;
    if (list && HasRoom(*list))
        list->push_back(std::move(name));
}

BOOL KVHwp5Reader::ReadFaceNames()
{
    auto count = [this](size_t i) { return i < m_idMappings.size() ? m_idMappings[i] : 0; };
    for (int group = 0; group + kKoreanFaces <= kLastFaceGroup; ++group) {
        const DWORD faces = count(group + kKoreanFaces);
        for (DWORD i = 0; i < faces && !AtStreamEnd(); ++i)
            ReadFace(group);
    }
    // The next record should be a border fill or a character shape; when the face records were
    // not what their counts said, the body at hand is taken for one of them.
    WORD tag = 0, level = 0;
    DWORD size = 0;
    if (!ReadRecordHeader(tag, level, size))
        return TRUE;
    UnreadRecordHeader();
    if (tag == hwp5_tag::kBorderFill || tag == hwp5_tag::kCharShape)
        return TRUE;
    const uint64_t start = m_position;
    if (count(kBorderFills) != 0)
        return ReadBorderFill(start, start + kLookAheadBorderFillSize);
    if (count(kCharShapes) != 0)
        ReadCharShape(start + kFullCharShapeSize);
    return TRUE;
}

BOOL KVHwp5Reader::ReadBorderFill(uint64_t start, uint64_t end)
{
    Hwp5BorderFill fill;
    {
        // Read as far as the stream goes; a fill that needs more than its size fails below.
        fill.attribute = ReadWord();
        for (Hwp5BorderLine& side : fill.sides) {
            side.type = ReadByte();
            side.thickness = ReadByte();
            side.colour = ReadDWord();
        }
        fill.diagonal.type = ReadByte();
        fill.diagonal.thickness = ReadByte();
        fill.diagonal.colour = ReadDWord();
        fill.fillKind = ReadDWord();
        if (fill.fillKind & Hwp5BorderFill::kSolidFill) {
            fill.backColour = ReadDWord();
            fill.patternColour = ReadDWord();
            fill.hatch = ReadLong();
        }
        if (fill.fillKind & Hwp5BorderFill::kGradationFill) {
            for (DWORD& value : fill.gradation)
                value = ReadDWord();
            Skip(4);
            // The colour count is always taken as 2.
            fill.gradationColours[0] = ReadDWord();
            fill.gradationColours[1] = ReadDWord();
        }
        if (fill.fillKind & Hwp5BorderFill::kImageFill) {
            Skip(4);
            ReadWord();
        }
    }
    (void)start;
    if (m_position > end)
        return FALSE;
    m_borderFills.push_back(fill);
    SkipTo(end);
    return TRUE;
}

void KVHwp5Reader::ReadCharShape(uint64_t end)
{
    KVTextAtt att;
    att.SetDefault();
    // Each group of fields is taken only when the record holds all of it; the first that does
    // not fit ends the record.
    bool cut = false;
    auto fits = [&](uint64_t n) {
        cut = cut || uint64_t{m_position} + n > end || uint64_t{m_position} + n > StreamSize();
        return !cut;
    };
    if (fits(14)) {
        WORD faces[7];
        for (WORD& face : faces)
            face = ReadWord();
        auto faceName = [](const std::vector<CString>& list, WORD number) {
            if (list.empty())
                return CString();
            return number < list.size() ? list[number] : list[0];
        };
        // Hangul and the other wide characters take the Korean face, codes below 256 the
        // English one.
        att.faceWide = static_cast<WORD>(FindOrAddFont(faceName(m_koreanFaces, faces[0])));
        att.faceLatin = static_cast<WORD>(FindOrAddFont(faceName(m_englishFaces, faces[1])));
    }
    if (fits(7)) {
        BYTE ratios[7];
        for (BYTE& r : ratios)
            r = ReadByte();
        att.widthWide = ratios[0];
        att.widthLatin = ratios[1];
    }
    if (fits(7)) {
        BYTE spacings[7];
        for (BYTE& s : spacings)
            s = ReadByte();
        att.letterSpacing = static_cast<SHORT>(static_cast<int8_t>(spacings[0]));
    }
    // The relative sizes of the Korean and the English groups scale the base size for the wide
    // and the single-byte characters; a zero ratio counts as 100.
    BYTE relative[7] = {100, 100, 100, 100, 100, 100, 100};
    if (fits(7)) {
        for (BYTE& r : relative)
            r = ReadByte();
    }
    if (fits(7))
        Skip(7);  // offsets
    if (fits(4)) {
        const LONG base = ReadLong();
        auto scaled = [base](BYTE ratio) {
            const LONG size = MulDiv(MulDiv(base, ratio == 0 ? 100 : ratio, 100), 20, 100);
            return static_cast<WORD>(std::clamp<LONG>(size, 0, 0xFFFF));
        };
        att.sizeWide = scaled(relative[0]);
        att.sizeLatin = scaled(relative[1]);
    }
    if (fits(4)) {
        const DWORD bits = ReadDWord();
        att.shape = CharShapeStyleBits(bits);
        SetUnderlineStyle(att, CharShapeUnderlineStyle(bits));
    }
    if (fits(1))
        Skip(1);  // shadow distances
    if (fits(1))
        Skip(1);
    if (fits(4)) {
        att.textColor = static_cast<LONG>(ReadDWord());
        if (att.textColor == 0xFFFFFF) {
            att.backColor = 0;
            att.backgroundOn = 1;
        }
    }
    if (fits(4))
        Skip(4);  // underline colour
    if (fits(4))
        att.backColor = static_cast<LONG>(ReadDWord());
    if (fits(4))
        Skip(4);  // shadow colour
    SkipTo(end);
    m_body->m_textAtts->Add(att);
}

int KVHwp5Reader::FindOrAddFont(const CString& name)
{
    if (name.IsEmpty())
        return 0;
    KVFontArray& fonts = *m_body->m_fonts;
    for (INT_PTR i = 0; i < fonts.GetSize(); ++i) {
        if (name.CompareNoCase(fonts[i].logFont.lfFaceName) == 0)
            return static_cast<int>(i);
    }
    KVFontRecord record{};
    record.logFont = LOGFONTW{};
    const int n = std::min(name.GetLength(), 16);
    for (int i = 0; i < n; ++i)
        record.logFont.lfFaceName[i] = name[i];
    return static_cast<int>(fonts.Add(record));
}

void KVHwp5Reader::ReadTabDef(DWORD size, uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5TabDef def;
    def.attribute = ReadDWord();
    const DWORD count = ReadDWord();
    if (!(count == 0 && size == 8)) {
        // Reading stops where the record ends, even inside a stop.
        for (DWORD i = 0; i < count && !AtStreamEnd(); ++i) {
            Hwp5TabStop stop;
            stop.position = ReadLong();
            stop.kind = ReadByte();
            stop.leader = ReadByte();
            ReadWord();
            def.stops.push_back(stop);
        }
    }
    m_tabDefs.push_back(std::move(def));
    SkipTo(end);
}

void KVHwp5Reader::ReadNumbering(uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5Numbering numbering;
    for (int i = 0; i < Hwp5Numbering::kLevels; ++i) {
        // Paragraph head information: only the number shape (bits 5-8) is used.
        const WORD head = ReadWord();
        ReadWord();
        ReadDWord();
        ReadDWord();
        numbering.shapes[i] = head == 0xFFFF ? 0 : static_cast<BYTE>((head >> 5) & 0xF);
        numbering.patterns[i] = ReadString();
        numbering.formats[i] = numbering.patterns[i];
        numbering.formats[i].Remove(u'^');
    }
    numbering.startNumber = ReadWord();
    numbering.firstNumber = numbering.startNumber == 0 || numbering.startNumber == 0xFFFF ? 1 : numbering.startNumber;
    m_numberings.push_back(std::move(numbering));
    SkipTo(end);
}

void KVHwp5Reader::ReadBullet(uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5Bullet bullet;
    ReadDWord();
    ReadWord();
    ReadWord();
    ReadDWord();
    // A record of 12 bytes or fewer has no bullet character.
    if (!AtStreamEnd())
        bullet.character = ReadWord();
    if (bullet.character == 0xFFFF)
        bullet.character = 0;
    m_bullets.push_back(bullet);
    SkipTo(end);
}

void KVHwp5Reader::ReadParaShape(uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5ParaShape shape;
    shape.attribute = ReadDWord();
    shape.leftMargin = ReadLong() / 10;
    shape.rightMargin = ReadLong() / 10;
    shape.indent = ReadLong() / 10;
    shape.spaceBefore = ReadLong() / 10;
    shape.spaceAfter = ReadLong() / 10;
    shape.lineSpacing = ReadLong();
    shape.tabDef = ReadWord();
    shape.numbering = ReadWord();
    shape.borderFill = ReadWord();
    m_paraShapes.push_back(shape);
    SkipTo(end);
}

void KVHwp5Reader::ReadStyle(uint64_t end)
{
    RecordWindow window(*this, end);
    Hwp5Style style;
    style.localName = ReadString();
    style.englishName = ReadString();
    style.property = ReadByte();
    style.nextStyle = ReadByte();
    ReadDWord();
    ReadWord();
    style.faceSelector = ReadWord();
    m_styles.push_back(std::move(style));
    SkipTo(end);
}
