// The document-wide steps of the flat-file conversion: what the header and the shared tables of
// a flat file become in the older model.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "docmodel/DefaultFontFaces.h"
#include "legacy/FlatConversion.h"
#include "legacy/FlatDrawingData.h"
#include "legacy/FlatRecordHelpers.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyContents.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

namespace {
using namespace flat_units;
using namespace flat_records;

std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// The 28 numeric bytes of a logical font and its face in the code page (at most 31 bytes).
void StoreDefaultFace(BYTE* entry, const LOGFONTW& font)
{
    const LONG numbers[5] = {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight};
    for (int i = 0; i < 5; ++i)
        PutI32(entry + 4 * i, numbers[i]);
    const BYTE bytes[8] = {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet,
                           font.lfOutPrecision, font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily};
    std::memcpy(entry + 20, bytes, 8);
    // The search is bounded by LF_FACESIZE, so a face that fills the whole array without a zero is
    // still read correctly.
    std::u16string face(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
    std::string name = Utf16ToCp949(face);
    if (name.size() > 31) {
        name.resize(31);
        if (!name.empty() && IsDBCSLeadByte(static_cast<BYTE>(name.back())))
            name.pop_back();  // never half a character
    }
    std::memcpy(entry + 28, name.data(), name.size());
}
}  // namespace

namespace flat_units {
// One millimetre is 1440 / 25.4 twips, written as 14400 / 254 to stay in whole numbers. For
// example 25 mm is 360000 / 254, which gives 1417.
LONG Mm(LONG value) { return MulDiv(value, 14400, 254); }

LONG TenthMm(float value) { return MulDiv(WholeUnits(value * 10.0f), 14400, 254) / 10; }

// One unit is 5760 / 300 = 19.2 twips. A value of 3 is 57.6 twips, which becomes 57 here and 58 in
// SmallRound, so the two are not interchangeable.
LONG SmallCut(LONG value)
{
    const float scaled = static_cast<float>(value * 5760LL) * static_cast<float>(1.0 / 300.0);
    return static_cast<LONG>(std::trunc(static_cast<double>(scaled)));
}

LONG SmallRound(LONG value)
{
    const float scaled = static_cast<float>(value * 5760LL) * static_cast<float>(1.0 / 300.0);
    return static_cast<LONG>(std::trunc(static_cast<double>(scaled) + 0.5));
}

LONG Fine(LONG value) { return MulDiv(value, 144, 254); }
}  // namespace flat_units

// These five codes are the ones with a row in the kLayouts table of ConvertFormInfo. A code added
// here needs a row there, or its grid stays zero.
bool KVFlatConverter::IsLaidOutForm() const
{
    const BYTE form = m_flat.m_header[959];
    return form == 1 || form == 2 || form == 4 || form == 8 || form == 9;
}

// The first two entries of the page list are not body pages, so body pages start at index 2. The
// result is null when there is no such entry and also when the entry itself is empty.
const KVFlatPage* KVFlatConverter::FirstBodyPage() const
{
    return m_flat.m_pages.size() > 2 ? m_flat.m_pages[2].get() : nullptr;
}

// The order matters. ConvertFormInfo changes the record that ConvertDocumentRecord stores,
// ConvertCharacterShapes needs the old face index that ConvertFonts finds, and ConvertPageOrigins
// fills in the points that ConvertLayout allocates.
void KVFlatConverter::ConvertAll()
{
    ConvertDocumentRecord();
    ConvertPageNumbering();
    ConvertNoteSettings();
    ConvertBookBinding();
    ConvertFonts();
    ConvertParagraphShapes();
    ConvertCharacterShapes();
    ConvertStyles();
    ConvertFieldTable();
    auto grapAtt = std::make_unique<KVOldGrapAttRec>();
    grapAtt->SetDefaults();
    m_legacy.m_attributes.m_grapAtt = std::move(grapAtt);
    m_legacy.m_attributes.m_bulletCount = NewHolder(0x11011000, 4);
    ConvertLayout();
    m_legacy.m_attributes.m_tableEditor = NewHolder(0x15000000, 4);
    m_legacy.m_attachHeader = NewHolder(legacy_contents::kAttachListTag, 4);
    ConvertAnchoredObjects();
    ConvertMasterPages();
    ConvertBodyPages();
    ConvertPageOrigins();
    ConvertFormInfo();
}

void KVFlatConverter::ConvertDocumentRecord()
{
    const BYTE* h = m_flat.Header();
    std::vector<BYTE> record(legacy_contents::kDocRecordSize, 0);
    // Bit 2 comes from byte 324, bits 4 and 5 from byte 292, bits 14 and 15 from byte 325, and bit
    // 16 from byte 944. A 2 in byte 292 therefore adds 0x20, and a 3 in byte 325 adds 0xC000.
    DWORD flags = 0;
    if (h[324])
        flags |= 0x4;
    flags |= DWORD{h[292] & 3u} << 4;
    flags |= DWORD{h[325] & 3u} << 14;
    if (h[944])
        flags |= 0x10000;
    StoreU32(record.data(), flags);
    StoreU32(record.data() + 4, m_flat.m_serialCounter);
    PutI32(record.data() + 12, -1);
    // The four margins are stored in another order than in the flat header, so this list gives the
    // source offset for each target slot in turn.
    const size_t margins[4] = {297, 293, 299, 295};
    for (int i = 0; i < 4; ++i)
        PutI32(record.data() + 16 + 4 * i, Mm(LoadU16(h + margins[i])));
    record[32] = h[940] & 0x80;
    record[34] = h[940];
    record[35] = h[941];
    StoreU16(record.data() + 36, LoadU16(h + 942));
    if (m_flat.m_title) {
        // The title is cut one byte short of its field, so the zeroed record always keeps a
        // closing zero.
        const std::string title = CText(m_flat.m_title->data(), legacy_contents::kTitleSize - 1);
        std::copy(title.begin(), title.end(), record.begin() + legacy_contents::kTitleOffset);
    }
    m_legacy.m_docRecord = std::move(record);
    // The flags live both in the first four bytes of the record and in m_docFlags. Whoever changes
    // one has to change the other, as ConvertFormInfo does.
    m_legacy.m_docFlags = flags;
}

// Form code 0 means no form, and the record stays as it is. Every other code sets the form flag
// and the byte that announces a form record, even a code found in neither table, whose body then
// stays zero. The document record must already exist, since its flags are read and written back.
void KVFlatConverter::ConvertFormInfo()
{
    const BYTE form = m_flat.m_header[959];
    if (form == 0)
        return;
    DWORD flags = LoadU32(m_legacy.m_docRecord.data()) | 0x40000000;
    m_legacy.m_docRecord[legacy_contents::kFormFollowsOffset] = 1;
    auto info = NewHolder(legacy_contents::kFormInfoTag, legacy_contents::kFormInfoSize);
    BYTE* body = info->Body();
    std::vector<BYTE> tail;
    static constexpr BYTE kStyledForms[8] = {3, 5, 6, 7, 10, 11, 12, 13};
    if (const BYTE* styled = std::find(std::begin(kStyledForms), std::end(kStyledForms), form);
        styled != std::end(kStyledForms)) {
        // The position in the table is what yields the style number, so its order must be kept:
        // code 3 is at position 0 and becomes 9, code 5 becomes 10 and code 13 becomes 16.
        body[28] = static_cast<BYTE>(9 + (styled - kStyledForms));
    } else if (IsLaidOutForm()) {
        const BYTE* h = m_flat.Header();
        PutI32(body, Mm(WholeUnits(LoadFloat(h + 261))));
        PutI32(body + 4, Mm(WholeUnits(LoadFloat(h + 265))));
        // Without a first body page the four margins of the form stay zero.
        if (const KVFlatPage* first = FirstBodyPage()) {
            PutI32(body + 8, Mm(first->U16(18)));
            PutI32(body + 12, Mm(first->U16(14)));
            PutI32(body + 16, Mm(first->U16(20)));
            PutI32(body + 20, Mm(first->U16(16)));
        }
        struct Layout { BYTE form; WORD columns, rows; BYTE style, gap, flags; };
        static constexpr Layout kLayouts[] = {{1, 10, 14, 6, 0, 52}, {2, 1, 22, 6, 0, 52}, {4, 1, 22, 4, 0, 52},
                                              {8, 20, 10, 0, 40, 124}, {9, 20, 20, 1, 25, 124}};
        for (const Layout& layout : kLayouts) {
            if (layout.form != form)
                continue;
            StoreU16(body + 24, layout.columns);
            StoreU16(body + 26, layout.rows);
            body[28] = layout.style;
            body[29] = layout.gap;
            body[30] = layout.flags;
        }
        const BYTE options[7] = {1, 1, static_cast<BYTE>(Fine(20)), static_cast<BYTE>(Fine(10)), 2, 2, 0};
        std::memcpy(body + 32, options, 7);
        // The first byte goes into the lowest eight bits, as COLORREF wants it: the bytes 0x10,
        // 0x20, 0x30 give 0x302010.
        const COLORREF colour = m_flat.m_formColour[0] | (m_flat.m_formColour[1] << 8) | (m_flat.m_formColour[2] << 16);
        StoreU32(body + 40, colour);
        StoreU32(body + 44, colour);
        PutI32(body + 56, Mm(4));
        PutI32(body + 60, Mm(15));
        // For a laid-out form the two bits taken from header byte 325 are dropped again and
        // 0x400000 is set instead.
        flags = (flags & ~DWORD{0xC000}) | 0x400000;
        // This comes after the size, margins, grid and options have been put into the body. The
        // tail it receives becomes the extra data; for the styled forms the tail stays empty.
        legacy_contents::ComputeFormPositions(body, tail);
    }
    info->SetExtra(std::move(tail));
    StoreU32(m_legacy.m_docRecord.data(), flags);
    m_legacy.m_docFlags = flags;
    m_legacy.m_formInfo = std::move(info);
}

void KVFlatConverter::ConvertPageNumbering()
{
    const BYTE* h = m_flat.Header();
    auto pagination = NewHolder(0x11012100, 8);
    BYTE* body = pagination->Body();
    body[0] = h[281] == 2 ? 1 : 0;
    body[1] = h[282] == 1 ? 1 : 0;
    StoreU16(body + 2, 1);
    StoreU16(body + 4, 176);
    // The entry travels as extra data, and its size is also stated in the body at offset 4, so
    // both numbers have to change together.
    std::vector<BYTE> entry(176, 0);
    const WORD first = LoadU16(h + 270), last = LoadU16(h + 272);
    // A range counts only when it starts above zero and does not run backwards. From 3 to 10
    // stores mode 1 and start 3; from 5 to 4 stores mode 2 and start 1.
    const bool numbered = first != 0 && last >= first;
    StoreU16(entry.data(), numbered ? 1 : 2);
    StoreU16(entry.data() + 4, numbered ? first : 1);
    const BYTE form = h[959];
    // This is not the same set as IsLaidOutForm: code 4 is a laid-out form but is numbered like a
    // plain document.
    const bool framed = form == 1 || form == 2 || form == 8 || form == 9;
    entry[6] = framed ? 0 : 2;
    entry[7] = framed ? 2 : 1;
    StoreU16(entry.data() + 8, static_cast<WORD>(Mm(2)));
    StoreU16(entry.data() + 10, framed ? 5 : 0);
    StoreU16(entry.data() + 12, 200);
    entry[16] = h[283] == 1 || h[283] == 2 ? h[283] : 0;
    entry[17] = 1;
    entry[18] = static_cast<BYTE>(Fine(10));
    entry[19] = 2;
    if (framed) {
        const COLORREF colour = m_flat.m_formColour[0] | (m_flat.m_formColour[1] << 8) | (m_flat.m_formColour[2] << 16);
        StoreU32(entry.data() + 24, colour);
    } else {
        // Three bytes are copied so that the closing zero goes along with the two characters.
        std::memcpy(entry.data() + 32, "- ", 3);
        std::memcpy(entry.data() + 72, " -", 3);
    }
    pagination->SetExtra(std::move(entry));
    m_legacy.m_attributes.m_pagination = std::move(pagination);
}

void KVFlatConverter::ConvertNoteSettings()
{
    const BYTE* h = m_flat.Header();
    KVLegacyAttributes& attributes = m_legacy.m_attributes;
    attributes.m_bookmarks.header = NewHolder(0x11010d00, 4);
    attributes.m_bookmarks.items.clear();
    attributes.m_captions.header = NewHolder(0x11010e00, 8);
    attributes.m_captions.items.clear();

    auto footnote = std::make_unique<KVLegacyNote>();
    footnote->settings = NewHolder(0x11010d02, 20);
    BYTE* body = footnote->settings->Body();
    // This distance is read as signed, unlike the next one, so a stored negative value stays
    // negative in twips.
    PutI32(body, Mm(static_cast<SHORT>(LoadU16(h + 339))));
    PutI32(body + 4, Mm(LoadU16(h + 337)));
    StoreU16(body + 8, 1);
    StoreU16(body + 10, LoadU16(h + 343));
    StoreU16(body + 12, LoadU16(h + 345));
    // The mark is split: its length, at most 6, goes into the body at offset 14 and its characters
    // into the extra data. The two must agree, which is why the endnote below stores 3 for its
    // three-character mark.
    const std::string mark = CText(h + 326, 6);
    StoreU16(body + 14, static_cast<WORD>(mark.size()));
    body[16] = h[341];
    body[17] = h[342];
    body[18] = h[332];
    footnote->settings->SetExtra(Bytes(mark));
    footnote->separator.SetDefaults();
    // The object and pen values are written after SetDefaults, which would otherwise replace them.
    StoreU32(footnote->separator.m_object->Body(), 0);
    StoreU32(footnote->separator.m_pen->Body(), static_cast<DWORD>(TenthMm(LoadFloat(h + 333))));
    attributes.m_footnote = std::move(footnote);

    auto endnote = std::make_unique<KVLegacyNote>();
    endnote->settings = NewHolder(0x11010d02, 20);
    body = endnote->settings->Body();
    PutI32(body, Mm(1));
    PutI32(body + 4, Mm(50));
    StoreU16(body + 8, 1);
    // The starting number comes from the endnote block when the file has one, else numbering
    // starts at 1.
    StoreU16(body + 10, m_flat.m_endnote ? LoadU16(m_flat.m_endnote->data() + 8) : 1);
    StoreU16(body + 12, LoadU16(h + 673));
    StoreU16(body + 14, 3);
    body[17] = 1;
    endnote->settings->SetExtra(Bytes("(#)"));
    endnote->separator.SetDefaults();
    StoreU32(endnote->separator.m_object->Body(), 0);
    attributes.m_endnote = std::move(endnote);
}

void KVFlatConverter::ConvertBookBinding()
{
    const BYTE* h = m_flat.Header();
    // The count is read as signed and anything below zero counts as none, so a stored 0xFFFF
    // yields no strings instead of 65535.
    const SHORT stored = static_cast<SHORT>(LoadU16(h + 664));
    const size_t count = stored > 0 ? static_cast<size_t>(stored) : 0;
    // The string block: UTF-16 strings, each ending with a zero unit; what it lacks is empty.
    std::vector<std::string> texts;
    const std::vector<BYTE>& block = m_flat.m_stringBlock;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        std::u16string text;
        while (at + 2 <= block.size()) {
            const char16_t unit = LoadU16(block.data() + at);
            at += 2;
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        std::string bytes = Utf16ToCp949(text);
        // The length is written as two bytes below, so a longer text has to be cut to 65535 for
        // its length to be true.
        if (bytes.size() > 0xFFFF)
            bytes.resize(0xFFFF);
        texts.push_back(std::move(bytes));
    }
    // All lengths come first, two bytes each with the low byte in front, then all texts without
    // separators. The texts "ab" and "c" give 02 00 01 00 61 62 63.
    std::vector<BYTE> tail;
    for (const std::string& text : texts) {
        tail.push_back(static_cast<BYTE>(text.size()));
        tail.push_back(static_cast<BYTE>(text.size() >> 8));
    }
    for (const std::string& text : texts)
        tail.insert(tail.end(), text.begin(), text.end());
    auto binding = NewHolder(0x11010f00, 4);
    StoreU16(binding->Body(), static_cast<WORD>(count));
    binding->Body()[2] = h[668];
    binding->SetExtra(std::move(tail));
    m_legacy.m_attributes.m_bookBinding = std::move(binding);
}

// Builds a table of 64-byte entries with two default faces in front, so font k of the file becomes
// entry k + 2. TextAttribute adds the same 2 to its font numbers; changing the number of default
// faces means changing both.
void KVFlatConverter::ConvertFonts()
{
    LOGFONTW serif{}, sansSerif{};
    FindDefaultFontFaces(&serif, &sansSerif);
    std::vector<BYTE> tail(64 * (m_flat.m_fonts.size() + 2), 0);
    StoreDefaultFace(tail.data(), serif);
    tail[60] = 10;
    tail[61] = 1;
    StoreDefaultFace(tail.data() + 64, sansSerif);
    tail[64 + 60] = 20;
    tail[64 + 61] = 1;
    const std::string oldFace = Utf16ToCp949(u"도래고어명조");
    m_flat.m_oldFaceFont = 0;
    for (size_t k = 0; k < m_flat.m_fonts.size(); ++k) {
        const auto& font = m_flat.m_fonts[k];
        BYTE* entry = tail.data() + 64 * (k + 2);
        // The flat entry has its two kind bytes in front and the older one has them behind: bytes
        // 4 to 63 move to 0, then bytes 2 and 3 go to 60 and 61.
        std::memcpy(entry, font.data() + 4, 60);
        entry[60] = font[2];
        entry[61] = font[3];
        // Zero in m_oldFaceFont stands for no such font, so font 0 cannot be reported and is
        // passed over. When several fonts carry the face, the last one wins.
        if (k != 0 && CText(font.data() + 32, 32) == oldFace)
            m_flat.m_oldFaceFont = static_cast<WORD>(k);
    }
    auto fonts = NewHolder(0x11011600, 4);
    StoreU32(fonts->Body(), static_cast<DWORD>(m_flat.m_fonts.size() + 2));
    fonts->SetExtra(std::move(tail));
    m_legacy.m_attributes.m_fonts = std::move(fonts);
}

// Builds the 96-byte attribute from a 39-byte flat shape. The same function serves the shape
// table, the document default and the styles, so a change here reaches all three. Bytes not set
// below stay zero.
std::vector<BYTE> KVFlatConverter::ParagraphAttribute(const BYTE* s)
{
    std::vector<BYTE> a(96, 0);
    const BYTE align = s[0];
    // Codes 0 to 4 keep their value and gain bit 0x40, so 2 becomes 0x42. Codes 5 and 6 have fixed
    // replacements, and anything higher becomes 0.
    a[0] = align < 5 ? static_cast<BYTE>(align | 0x40) : align == 5 ? 3 : align == 6 ? 195 : 0;
    auto i16 = [s](size_t at) { return static_cast<SHORT>(LoadU16(s + at)); };
    for (size_t i = 0; i < 4; ++i)
        StoreU16(a.data() + 2 + 2 * i, static_cast<WORD>(SmallCut(i16(1 + 2 * i))));
    // Only the excess of the second value over the first is kept: 50 against 30 leaves 20, which
    // is 384 twips. When the second is smaller the field stays zero.
    if (i16(9) >= i16(7))
        StoreU16(a.data() + 12, static_cast<WORD>(SmallCut(i16(9) - i16(7))));

    // Tab stops: evenly spaced stops are the default distance, uneven ones explicit stops.
    LONG tabs[10];
    for (int i = 0; i < 10; ++i)
        tabs[i] = i16(11 + 2 * i);
    LONG steps[9];
    bool even = true;
    for (int k = 0; k < 9; ++k) {
        steps[k] = tabs[k + 1] - tabs[k];
        // Stops count as even only when each step also equals the first stop: 30, 60, 90 and so on
        // does. Ten zeros pass as well and are given the distance 30 below.
        even = even && steps[k] == tabs[0];
    }
    LONG defaultTab = 30;
    size_t explicitTabs = 0;
    if (even) {
        defaultTab = tabs[0] == 0 ? 30 : tabs[0];
    } else if (steps[0] != 0) {
        LONG current = steps[0];
        size_t last = 0;
        for (int k = 0; k < 9; ++k) {
            // Each change to another nonzero step moves the end of the explicit stops. Stops at
            // 10, 30, 60, 90 and on by 30 have the steps 20, 30, 30: the change at k = 1 sets last
            // to 2, so 10 and 30 are stored explicitly and 30 becomes the default distance.
            if (steps[k] != 0 && steps[k] != current) {
                current = steps[k];
                last = static_cast<size_t>(k + 1);
            }
        }
        explicitTabs = std::min<size_t>(last, 10);
        defaultTab = current;
    }
    for (size_t i = 0; i < explicitTabs; ++i)
        StoreU16(a.data() + 16 + 2 * i, static_cast<WORD>(SmallRound(tabs[i])));
    // The default distance is stored in every case; the fallback of 30 becomes 576 twips.
    StoreU16(a.data() + 66, static_cast<WORD>(SmallRound(defaultTab)));

    // Indexed by the flat border code. The first entries are single bits and later ones combine
    // them: code 5 gives 3, which is 1 and 2 together, and code 8 gives 15, all four. Codes from
    // 10 on give no sides.
    static constexpr BYTE kSides[10] = {0, 1, 2, 4, 8, 3, 12, 16, 15, 47};
    a[68] = s[31] < 10 ? kSides[s[31]] : 0;
    a[69] = s[34] >= 4 && s[34] <= 7 ? static_cast<BYTE>(s[34] + 2) : 1;
    a[70] = s[33];
    a[71] = static_cast<BYTE>(SmallRound(s[36]));
    // Codes 1 to 3 make the width grow with the code, 0 and 4 to 7 share one fixed width, and any
    // higher code leaves it at zero.
    LONG width = 0;
    if (s[34] >= 1 && s[34] <= 3)
        width = Fine(20 * s[34]);
    else if (s[34] == 0 || (s[34] >= 4 && s[34] <= 7))
        width = Fine(10);
    PutI32(a.data() + 72, width);
    // One byte holds two palette numbers, the high four bits first: 0x4F gives colour 4 here and
    // colour 15 on the next line.
    StoreU32(a.data() + 76, FlatPaletteColour(s[32] >> 4));
    StoreU32(a.data() + 80, FlatPaletteColour(s[32] & 15));
    StoreU32(a.data() + 84, 0xFFFFFF);
    StoreU32(a.data() + 88, FlatPaletteColour(s[35]));
    return a;
}

// Builds the 40-byte attribute from a 25-byte flat shape. The font numbers move up by 2 to skip
// the default faces that ConvertFonts puts in front, so font 0 of the file becomes 2.
std::vector<BYTE> KVFlatConverter::TextAttribute(const BYTE* s) const
{
    std::vector<BYTE> a(40, 0);
    StoreU16(a.data(), static_cast<WORD>(LoadU16(s) + 2));
    StoreU16(a.data() + 2, static_cast<WORD>(LoadU16(s + 2) + 2));
    StoreU16(a.data() + 4, static_cast<WORD>(LoadU16(s) + 2));
    const WORD size = static_cast<WORD>(SmallCut(LoadU16(s + 4)));
    StoreU16(a.data() + 6, size);
    StoreU16(a.data() + 8, size);
    StoreU16(a.data() + 12, LoadU16(s + 6));
    a[14] = s[8];
    a[15] = s[24];
    a[16] = s[9];
    a[17] = s[10];
    // These two values may be negative, so they are widened as signed numbers before scaling; read
    // as unsigned, -1 would turn into 65535.
    StoreU16(a.data() + 18, static_cast<WORD>(SmallCut(static_cast<SHORT>(LoadU16(s + 11)))));
    StoreU16(a.data() + 20, static_cast<WORD>(SmallCut(static_cast<SHORT>(LoadU16(s + 13)))));
    StoreU32(a.data() + 28, s[15] | (s[16] << 8) | (s[17] << 16));
    StoreU32(a.data() + 32, s[19] | (s[20] << 8) | (s[21] << 16));
    a[36] = s[18];
    a[37] = s[22];
    a[38] = s[23];
    return a;
}

void KVFlatConverter::ConvertParagraphShapes()
{
    KVLegacyCountedRecords& table = m_legacy.m_attributes.m_paraAtts;
    // The 100 bytes are the count in four bytes and one 96-byte default attribute. The items
    // follow in the order of the flat shapes, so a shape index from the flat file still finds its
    // record.
    table.header = NewHolder(0x11011500, 100);
    StoreU32(table.header->Body(), static_cast<DWORD>(m_flat.m_paraShapes.size()));
    const std::vector<BYTE> defaults = ParagraphAttribute(m_flat.Header() + 754);
    std::copy(defaults.begin(), defaults.end(), table.header->Body() + 4);
    table.items.clear();
    for (const auto& shape : m_flat.m_paraShapes) {
        auto item = NewHolder(0x11011501, 96);
        const std::vector<BYTE> body = ParagraphAttribute(shape.data());
        item->SetBody(body.data(), body.size());
        table.items.push_back(std::move(item));
    }
}

void KVFlatConverter::ConvertCharacterShapes()
{
    KVLegacyCountedRecords& table = m_legacy.m_attributes.m_textAtts;
    table.header = NewHolder(0x11011200, 44);
    StoreU32(table.header->Body(), static_cast<DWORD>(m_flat.m_charShapes.size()));
    const std::vector<BYTE> defaults = TextAttribute(m_flat.Header() + 729);
    std::copy(defaults.begin(), defaults.end(), table.header->Body() + 4);
    table.items.clear();
    m_oldKoreanShapes.assign(m_flat.m_charShapes.size(), false);
    m_flat.m_removedShapes.clear();
    for (size_t i = 0; i < m_flat.m_charShapes.size(); ++i) {
        auto& shape = m_flat.m_charShapes[i];
        // A shape in the old face is moved to font 0 and remembered in both lists. The flat shape
        // itself is changed, so this has to happen before TextAttribute reads it, and a second run
        // on the same document would find nothing and leave both lists empty.
        if (m_flat.m_oldFaceFont != 0 && LoadU16(shape.data()) == m_flat.m_oldFaceFont) {
            StoreU16(shape.data(), 0);
            m_oldKoreanShapes[i] = true;
            m_flat.m_removedShapes.push_back(static_cast<WORD>(i));
        }
        auto item = NewHolder(0x11011201, 40);
        const std::vector<BYTE> body = TextAttribute(shape.data());
        item->SetBody(body.data(), body.size());
        table.items.push_back(std::move(item));
    }
}

void KVFlatConverter::ConvertStyles()
{
    KVLegacyAttributes& attributes = m_legacy.m_attributes;
    attributes.m_styleCount = NewHolder(0x11011a00, 4);
    StoreU32(attributes.m_styleCount->Body(), static_cast<DWORD>(m_flat.m_styles.size()));
    attributes.m_styles.clear();
    WORD number = 0;
    for (const auto& flatStyle : m_flat.m_styles) {
        KVLegacyStyle style;
        // The 164 bytes are the number and three name lengths (8), the text attribute (40), the
        // paragraph attribute (96) and 20 more bytes, of which the first eight are set to -1.
        style.record = NewHolder(0x11011a01, 164);
        BYTE* body = style.record->Body();
        // Styles are numbered from 1, not from 0.
        StoreU16(body, ++number);
        std::vector<BYTE> names;
        for (size_t i = 0; i < 3; ++i) {
            // Each name has a 20-byte field in the flat style. The names are joined without
            // separators in the extra data, so only the three lengths in the body tell where one
            // ends.
            const std::string name = CText(flatStyle.data() + 20 * i, 20);
            StoreU16(body + 2 + 2 * i, static_cast<WORD>(name.size()));
            names.insert(names.end(), name.begin(), name.end());
        }
        const std::vector<BYTE> text = TextAttribute(flatStyle.data() + 99);
        std::copy(text.begin(), text.end(), body + 8);
        const std::vector<BYTE> paragraph = ParagraphAttribute(flatStyle.data() + 60);
        std::copy(paragraph.begin(), paragraph.end(), body + 48);
        PutI32(body + 144, -1);
        PutI32(body + 148, -1);
        style.record->SetExtra(std::move(names));
        attributes.m_styles.push_back(std::move(style));
    }
}

// The table gets exactly one field, named "Field1". The length 6 goes into the body and the name
// into the extra data, and the count record is set to match the single entry.
void KVFlatConverter::ConvertFieldTable()
{
    KVLegacyAttributes& attributes = m_legacy.m_attributes;
    attributes.m_fieldCount = NewHolder(0x11010300, 4);
    attributes.m_fields.clear();
    auto field = std::make_unique<KVLegacyField>();
    field->common = NewHolder(kFieldFirstKind, 24);
    BYTE* body = field->common->Body();
    StoreU32(body, kFieldFirstKind);
    CString name;
    name.Format(u"Field%d", 1);
    const std::string bytes = Utf16ToCp949(name.Str());
    StoreU16(body + 16, static_cast<WORD>(bytes.size()));
    field->common->SetExtra(Bytes(bytes));
    attributes.m_fields.push_back(std::move(field));
    StoreU32(attributes.m_fieldCount->Body(), 1);
}

void KVFlatConverter::ConvertLayout()
{
    const BYTE* h = m_flat.Header();
    auto kivOp = NewHolder(0x14000000, 48);
    BYTE* body = kivOp->Body();
    PutI32(body, 96);
    PutI32(body + 4, 96);
    // Header bytes 284 to 288 fill bits 0 to 4, bytes 290 and 291 bits 6 and 7, and two bits of
    // byte 722 become bits 8 and 9, so a 6 there gives 0x300. Bit 5 stays clear, and the upper
    // half is a fixed 0x0320.
    DWORD flags = 0;
    const size_t switches[5] = {284, 285, 286, 287, 288};
    for (int i = 0; i < 5; ++i)
        flags |= DWORD{h[switches[i]] & 1u} << i;
    flags |= DWORD{h[290] & 1u} << 6;
    flags |= DWORD{h[291] & 1u} << 7;
    flags |= DWORD{(h[722] >> 1) & 1u} << 8;
    flags |= DWORD{(h[722] >> 2) & 1u} << 9;
    flags |= DWORD{0x0320} << 16;
    StoreU32(body + 8, flags);
    StoreU16(body + 14, 100);
    StoreU16(body + 16, 1);
    StoreU16(body + 18, 1);
    PutI32(body + 28, FlatDotsToTwips(FlatCoordinate(m_flat.HeaderI32(693))));
    PutI32(body + 32, FlatDotsToTwips(FlatCoordinate(m_flat.HeaderI32(697))));
    m_legacy.m_attributes.m_kivOp = std::move(kivOp);

    const size_t pages = m_flat.m_pages.size() > 2 ? m_flat.m_pages.size() - 2 : 0;
    auto vectors = NewHolder(0x11011b00, 4);
    StoreU32(vectors->Body(), static_cast<DWORD>(pages));
    // Each body page gets eight bytes, x and y, preset to 2 mm (113 twips). ConvertPageOrigins
    // overwrites them later, and a page with an empty entry keeps the preset.
    std::vector<BYTE> points(8 * pages, 0);
    for (size_t i = 0; i < pages; ++i) {
        PutI32(points.data() + 8 * i, Mm(2));
        PutI32(points.data() + 8 * i + 4, Mm(2));
    }
    vectors->SetExtra(std::move(points));
    m_legacy.m_attributes.m_vectors = std::move(vectors);
}

// Works on a copy of the extra data and puts it back as a whole. Page i belongs to point i - 2,
// and the loop also stops where the point data ends, so it cannot write past it.
void KVFlatConverter::ConvertPageOrigins()
{
    KVConvRecordHolder* vectors = m_legacy.m_attributes.m_vectors.get();
    if (!vectors || !vectors->HasExtra())
        return;
    std::vector<BYTE> points = vectors->Extra();
    for (size_t i = 2; i < m_flat.m_pages.size() && 8 * (i - 2) + 8 <= points.size(); ++i) {
        const KVFlatPage* page = m_flat.m_pages[i].get();
        if (!page)
            continue;
        PutI32(points.data() + 8 * (i - 2), FlatDotsToTwips(FlatCoordinate(page->At(352))));
        PutI32(points.data() + 8 * (i - 2) + 4, FlatDotsToTwips(FlatCoordinate(page->At(356))));
    }
    vectors->SetExtra(std::move(points));
}
