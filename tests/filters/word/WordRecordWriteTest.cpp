/*
 * Checks the bytes written for Word's tables and records, and the small maps and byte helpers
 * behind them. An object is filled, its Write is run on a CArchive through WrittenBytes, and the
 * output is compared with bytes put together by hand, often along with the count that Write
 * answers. The tables share one layout: character positions first, then the entries that belong to
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WordTestSupport.h"
#include "filters/word/KVWordClx.h"
#include "filters/word/KVWordFfn.h"
#include "filters/word/KVWordPlc.h"
#include "filters/word/KVWordSectionTable.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordValueMaps.h"

namespace {

// Builds the run of 32-bit positions that comes before the entries of a table.
std::vector<BYTE> Bytes(std::initializer_list<DWORD> u32s)
{
    std::vector<BYTE> out;
    for (DWORD v : u32s)
        AppendU32(out, v);
    return out;
}

} // namespace

TEST(KVWordClx, DefaultPieceWithTextLength)
{
    KVWordClx clx;
    clx.SetTextLength(100);
    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return clx.Write(ar); }, &written);
    // After the marker byte, 16 is the length of the rest: two positions of 4 bytes and one piece
    // descriptor of 8. With the 5 bytes in front that makes 21.
    std::vector<BYTE> expected = {0x02};
    AppendU32(expected, 16);
    AppendU32(expected, 0);
    AppendU32(expected, 100);
    AppendU16(expected, 0x0050);
    // Bit 30 is clear, so the piece holds 16-bit characters and starts at exactly 0x400.
    AppendU32(expected, 0x00000400);
    AppendU16(expected, 0);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, 21);
}

TEST(KVWordPlc, WritesCpsThenElements)
{
    // Two elements need three positions, since the last one marks the end: 3 * 4 + 2 * 4 = 20
    // bytes.
    const LONG cps[] = {0, 5, 9};
    KVWordPlc plc(cps, 2);
    plc.data[0] = 0xAABBCCDD;
    plc.data[1] = 7;
    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return plc.Write(ar); }, &written);
    EXPECT_EQ(bytes, Bytes({0, 5, 9, 0xAABBCCDD, 7}));
    EXPECT_EQ(written, 20);
}

TEST(KVWordBkdPlc, OneDescriptorWithItsValue)
{
    // One entry means two positions and a six-byte descriptor, 14 bytes. The first position stays
    // 0 and Add fills the ones after it, so 42 comes second.
    KVWordBkdPlc plc(1);
    plc.Add(42, 0x1234);
    plc.Add(50, 0x9999); // full: ignored
    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return plc.Write(ar); }, &written);
    std::vector<BYTE> expected = Bytes({0, 42});
    expected.insert(expected.end(), {0x34, 0x12, 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, 14);
    EXPECT_EQ(plc.CpCount(), 2);
}

TEST(KVWordBkdPlc, ZeroValueLeavesTheDescriptorAlone)
{
    KVWordBkdPlc plc(2);
    // A zero value still uses up its slot: 3 becomes position 1, and the next call fills position
    // 2 and descriptor 1.
    plc.Add(3, 0);
    plc.Add(8, 5);
    EXPECT_EQ(plc.Descriptor(0)[0], 0);
    EXPECT_EQ(plc.Descriptor(1)[0], 5);
    EXPECT_EQ(plc.Cp(2), 8);
    // Three positions and two descriptors: 3 * 4 + 2 * 6.
    EXPECT_EQ(WrittenBytes([&](CArchive& ar) { return plc.Write(ar); }).size(), 24u);
}

TEST(KVWordFfn, FiveLetterNameRecord)
{
    KVWordFfn ffn(u"Arial");
    // This is the record length minus one: 40 fixed bytes and six 16-bit units, terminator
    // included, make 52.
    EXPECT_EQ(ffn.cbFfnM1, 51);
    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return ffn.Write(ar); }, &written);
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(written, 52);
    EXPECT_EQ(bytes[0], 51);
    EXPECT_EQ(bytes[1], 0x16);
    EXPECT_EQ(LoadU16(bytes.data() + 2), 400);
    EXPECT_EQ(bytes[6], 2); // panose
    EXPECT_EQ(bytes[15], 4);
    // The signature runs from offset 16 to 39, four double words of ranges and two of code pages,
    // and the name starts right after it at 40.
    EXPECT_EQ(LoadU32(bytes.data() + 16), 0x00003A87u);
    EXPECT_EQ(LoadU32(bytes.data() + 32), 0x000000FFu);
    EXPECT_EQ(LoadU16(bytes.data() + 40), u'A');
    EXPECT_EQ(LoadU16(bytes.data() + 48), u'l');
    EXPECT_EQ(LoadU16(bytes.data() + 50), 0);
}

TEST(KVWordFfn, SetNameResetsFieldsAndKeepsTheLengthInOneByte)
{
    KVWordFfn ffn(u"Arial");
    ffn.chs = 129;
    // Two letters and a terminator give 40 + 6 = 46 bytes, stored as 45. The character set goes
    // back to 0, so a caller has to set it after the name.
    ffn.SetName(u"굴림");
    EXPECT_EQ(ffn.chs, 0);
    EXPECT_EQ(ffn.cbFfnM1, 45);
    // 300 letters would need 642 bytes, but a length minus one held in a byte allows 256. That
    // leaves room for at most 107 letters and the terminator.
    const std::u16string longName(300, u'x');
    ffn.SetName(longName.c_str());
    const auto bytes = WrittenBytes([&](CArchive& ar) { return ffn.Write(ar); });
    EXPECT_EQ(bytes.size(), static_cast<size_t>(ffn.cbFfnM1) + 1);
    EXPECT_EQ(LoadU16(bytes.data() + bytes.size() - 2), 0); // still terminated
}

// The ranges a written font claims: Western, symbol, and every other set as Korean.
TEST(KVWordFfn, FontSignatureByCharacterSet)
{
    struct Case { BYTE charSet; KVWordFontSignature expected; };
    for (const Case& c : std::vector<Case>{{0, {{0x00003A87, 0, 0, 0}, {0x000000FF, 0}}},
                                           {2, {{0, 0x10000000, 0, 0}, {0x80000000, 0}}},
                                           {129, {{1, 0x09060000, 0x10, 0}, {0x00080000, 0}}},
                                           {128, {{1, 0x09060000, 0x10, 0}, {0x00080000, 0}}}}) {
        const KVWordFontSignature s = GetFontSignature(c.charSet);
        // The cast makes a failure print the character set as a number, because a BYTE would be
        // streamed as a character.
        EXPECT_TRUE(std::equal(s.fsUsb, s.fsUsb + 4, c.expected.fsUsb)) << int{c.charSet};
        EXPECT_TRUE(std::equal(s.fsCsb, s.fsCsb + 2, c.expected.fsCsb)) << int{c.charSet};
    }
}

TEST(KVWordSepx, DefaultA4AndOwnPage)
{
    KVWordPageSetup page;
    // The page values all differ from one another, so a mixed-up margin or side shows in the
    // output.
    page.pageWidth = 12240;
    page.pageHeight = 15840;
    page.leftMargin = 1800;
    page.rightMargin = 1700;
    page.topMargin = 1440;
    page.bottomMargin = 1400;
    page.gutter = 10;

    KVWordSepx a4;
    a4.Build(page, TRUE);
    int written = 0;
    const auto a4Bytes = WrittenBytes([&](CArchive& ar) { return a4.Write(ar); }, &written);
    // The leading 28 counts the bytes after it, seven pairs of code and value, so 30 bytes are
    // written. TRUE puts in the fixed A4 size in place of the page's own and leaves out its
    // margins.
    const std::vector<WORD> a4Words = {28, 0x9031, 360, 0xB01F, 11906, 0xB020, 16838, 0x5032,
                                       0,  0xB017, 851, 0xB018, 992,   0x900C, 425};
    std::vector<BYTE> expected;
    for (WORD w : a4Words)
        AppendU16(expected, w);
    EXPECT_EQ(a4Bytes, expected);
    EXPECT_EQ(written, 30);

    KVWordSepx own;
    own.Build(page, FALSE);
    // Length and Bytes do not include the leading count word: twelve pairs of 4 bytes give 48.
    ASSERT_EQ(own.Length(), 48);
    const std::vector<WORD> ownWords = {0x9031, 360,  0xB01F, 12240, 0xB020, 15840, 0xB021, 1800,
                                        0xB022, 1700, 0x5032, 0,     0x9023, 1440,  0x9024, 1400,
                                        0xB025, 10,   0xB017, 851,   0xB018, 992,   0x900C, 425};
    for (size_t i = 0; i < ownWords.size(); ++i)
        EXPECT_EQ(LoadU16(own.Bytes() + 2 * i), ownWords[i]) << i;
}

TEST(KVWordSectionTable, SectionsWithTheirCpsAndSeds)
{
    // TRUE selects the A4 form for the sections, which is why the first one is 28 bytes long
    // below.
    KVWordSectionTable table(TRUE);
    const KVWordPageSetup page;
    table.AddSection(page, 0);
    // Ends the first section where the second begins. AddToLastCp then moves only the final
    // position, from 10 to 15.
    table.SetLastCp(10);
    table.AddSection(page, 10);
    table.AddToLastCp(5);
    table.SetFcSepx(1, 0x1234);
    table.SetFcSepx(2, 0x9999); // no such section
    EXPECT_EQ(table.Cps(), (std::vector<LONG>{0, 10, 15}));
    EXPECT_EQ(table.Sepx(0).Length(), 28);

    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return table.Write(ar); }, &written);
    std::vector<BYTE> expected = Bytes({0, 10, 15});
    // The first section was never given a file position and keeps 0xC00, while the second has the
    // one set above. Three positions and two entries of 12 bytes make 36.
    for (DWORD fc : {0x00000C00u, 0x1234u}) {
        AppendU16(expected, 4);
        AppendU32(expected, fc);
        AppendU16(expected, 0);
        AppendU32(expected, 0xFFFFFFFF);
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, 36);
}

TEST(KVWordPageDesc, OneCpAndOnePgd)
{
    KVWordPageDesc desc;
    int written = 0;
    const auto bytes = WrittenBytes([&](CArchive& ar) { return desc.Write(ar); }, &written);
    // One position of 4 bytes and a descriptor of 10 make the 14 bytes expected.
    std::vector<BYTE> expected = Bytes({1});
    AppendU16(expected, 0x2004);
    AppendU16(expected, 0xFFFF);
    AppendU16(expected, 1);
    AppendU32(expected, 0);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, 14);
}

TEST(WordValueMaps, ColourIndexes)
{
    struct Case {
        COLORREF colour;
        BYTE ico;
    };
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 blue. The top byte
    // is ignored, as 0xFF0000FF still gives 6, and 0x123456, which matches no index, gives 0.
    for (auto [colour, ico] : std::initializer_list<Case>{{0x000000, 0},
                                                          {0xFFFF00, 0},
                                                          {0x0000FF, 6},
                                                          {0xFF0000, 2},
                                                          {0x00FF00, 4},
                                                          {0xFFFFFF, 8},
                                                          {0xC0C0C0, 16},
                                                          {0x808080, 15},
                                                          {0x000080, 13},
                                                          {0x800080, 12},
                                                          {0xC0C000, 3},
                                                          {0xFF0000FF, 6},
                                                          {0x123456, 0}}) {
        EXPECT_EQ(ColorToIco(colour), ico) << std::hex << colour;
    }
}

TEST(WordValueMaps, PenStylesToBorderTypes)
{
    // Indexed by pen style. A negative style falls back to 0, no border type.
    const BYTE expected[] = {0, 1, 6, 7, 8, 9, 3, 11, 12, 10, 0};
    for (int style = 0; style <= 10; ++style)
        EXPECT_EQ(MapPenStyleToBrcType(style), expected[style]) << style;
    EXPECT_EQ(MapPenStyleToBrcType(-1), 0);
}

TEST(WordValueMaps, PlaceableMetafileKey)
{
    // The fifth byte shows that data after the key does not matter. Three bytes are refused even
    // though they match as far as they go.
    const BYTE key[] = {0xD7, 0xCD, 0xC6, 0x9A, 0};
    const BYTE other[] = {0x01, 0x00, 0x09, 0x00};
    EXPECT_TRUE(IsPlaceableMetafile(key, sizeof key));
    EXPECT_FALSE(IsPlaceableMetafile(other, sizeof other));
    EXPECT_FALSE(IsPlaceableMetafile(key, 3));
    EXPECT_FALSE(IsPlaceableMetafile(nullptr, 0));
}

TEST(WordBytes, HelpersWriteLittleEndian)
{
    BYTE buffer[6] = {};
    PutLEDWord(buffer, 0x01020304);
    PutLEWord(buffer + 4, 0xFFFE);
    // Reading back only shows that the helpers agree with each other. The byte order itself is
    // pinned down by the comparison at the end. 0xFFFE read as a signed word is -2.
    EXPECT_EQ(ReadLEDWord(buffer, 0), 0x01020304u);
    EXPECT_EQ(ReadLEShortW(buffer, 4), -2);
    int zeros = 0;
    // The lambda answers only what WriteDWord returns and not the total for both writes, so no
    // count is asked for. The zeros are counted separately.
    const auto bytes = WrittenBytes(
        [&](CArchive& ar) {
            zeros = WriteZeroBytes(ar, 3);
            return WriteDWord(ar, 0xA1B2C3D4);
        },
        nullptr);
    EXPECT_EQ(zeros, 3);
    EXPECT_EQ(bytes, (std::vector<BYTE>{0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
}
