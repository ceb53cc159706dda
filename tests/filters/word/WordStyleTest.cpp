/*
 * Builds style sheet headers and style records as bytes, parses them, and checks the fields, the
 * inherited properties and the bytes written back. Std and Upx assemble a record, and Parsed runs
 * it through KVWordStyle::Parse together with the table of styles read before it. A style can take
 * its starting properties only from that table, so the tests fill it in index order. For writing,
 * a style needs its name, its length and its properties set before Write is called. The last test
 * joins both directions by parsing a written style.
 */
#include <gtest/gtest.h>

#include <memory>

#include "WordSprmBuilder.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/KVWordStyle.h"

namespace {

// The bytes of one STD (without its leading length): the five fixed words, the name, and the
// UPX bytes given.
std::vector<BYTE> Std(WORD sti, WORD istdBase, WORD cupx, const std::u16string& name,
                      const std::vector<BYTE>& upx = {})
{
    // The words pack several fields. With base 4095 the second word is 0xFFF1: style kind 1 in the
    // low four bits, the base above them. The name length is at offset 10 and the name at 12,
    // followed by a zero, so the UPX bytes start at 14 + 2 * name.size(), an even offset.
    std::vector<BYTE> std;
    AppendU16(std, static_cast<WORD>(sti | 0x4000));      // fHasUpe
    AppendU16(std, static_cast<WORD>(1 | istdBase << 4)); // paragraph style
    AppendU16(std, static_cast<WORD>(cupx | 0 << 4));
    AppendU16(std, 0x0032);
    // Bit 0 is fAutoRedef, bits 2-9 hold 0x0C and bits 10-15 hold 0x21, giving 0x8431.
    AppendU16(std, static_cast<WORD>(1 | 0x0C << 2 | 0x21 << 10));
    AppendU16(std, static_cast<WORD>(name.size()));
    for (char16_t c : name)
        AppendU16(std, c);
    AppendU16(std, 0);
    std.insert(std.end(), upx.begin(), upx.end());
    return std;
}

// A paragraph UPX and a character UPX, the first padded to an even length.
std::vector<BYTE> Upx(WORD istd, const SprmList& paragraph, const SprmList& character)
{
    std::vector<BYTE> upx;
    // The length counts the two istd bytes and the sprms but not the padding: a three-byte list
    // gives 5 and is followed by one zero. The character UPX has no istd, so its length is that of
    // its sprms alone.
    AppendU16(upx, static_cast<WORD>(2 + paragraph.bytes.size()));
    AppendU16(upx, istd);
    upx.insert(upx.end(), paragraph.bytes.begin(), paragraph.bytes.end());
    if (paragraph.bytes.size() & 1)
        upx.push_back(0);
    AppendU16(upx, static_cast<WORD>(character.bytes.size()));
    upx.insert(upx.end(), character.bytes.begin(), character.bytes.end());
    return upx;
}

std::unique_ptr<KVWordStyle> Parsed(const std::vector<BYTE>& std, const KVWordStyleTable& before)
{
    // Callers often pass a temporary record, so the style must not depend on these bytes once
    // Parse has returned. The size of before serves as the index of the style being parsed.
    auto style = std::make_unique<KVWordStyle>();
    style->Parse(KVWordRecordBytes(std.data(), std.size()), before);
    return style;
}

// Used by the tests that parse styles; those that only write, or only handle the header, are plain
// TESTs.
class WordStyleTest : public ::testing::Test {
protected:
    void SetUp() override { CreateWordPropertySets(); }
    void TearDown() override { DeleteWordPropertySets(); }
};

} // namespace

TEST(WordStshi, ReadAndWrittenByteForByte)
{
    // Nine words without the leading length. The third, 0x8003, splits into bit 0, the flag, and
    // the 15 bits above it, 0x4001.
    const std::vector<BYTE> stored = {0x0F, 0, 10, 0, 0x03, 0x80, 91, 0, 15,
                                      0,    2, 0,  1, 0,    3,    0,  5, 0};
    KVWordStshi stshi;
    ASSERT_TRUE(stshi.Parse(stored.data(), stored.size(), 0));
    EXPECT_EQ(stshi.cstd, 15);
    EXPECT_EQ(stshi.fStdStylenamesWritten, 1);
    EXPECT_EQ(stshi.fReserved, 0x4001);
    EXPECT_EQ(stshi.rgftcStandardChpStsh[2], 5);
    // Parse is not given the leading length, so it has to be set before writing. Write then
    // returns 20: two bytes of length and 18 of content.
    stshi.cbStshi = KVWordStshi::kSize;
    int result = 0;
    const auto written = WrittenBytes([&](CArchive& ar) { return stshi.Write(ar); }, &result);
    std::vector<BYTE> expected = {18, 0};
    expected.insert(expected.end(), stored.begin(), stored.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(result, 20);

    KVWordStshi shortOne;
    // Both calls offer 17 bytes, one too few: the first through a shorter size, the second by
    // starting at offset 1.
    EXPECT_FALSE(shortOne.Parse(stored.data(), stored.size() - 1, 0));
    EXPECT_FALSE(shortOne.Parse(stored.data(), stored.size(), 1));
}

TEST(WordStshi, WriteDefaults)
{
    KVWordStshi stshi;
    // This also sets the length word, 18, so unlike after Parse the caller need not do it.
    stshi.SetWriteDefaults();
    const auto written = WrittenBytes([&](CArchive& ar) { return stshi.Write(ar); });
    std::vector<BYTE> expected;
    for (WORD v : {18, 0, 10, 1, 91, 15, 2, 0, 3, 0})
        AppendU16(expected, v);
    EXPECT_EQ(written, expected);
}

TEST_F(WordStyleTest, FixedWordsAndNameOfAShortRecord)
{
    const auto style = Parsed(Std(0x0FFE, 4095, 1, u"제목 1"), {});
    EXPECT_EQ(style->sti, 0x0FFE);
    EXPECT_EQ(style->fHasUpe, 1);
    EXPECT_EQ(style->fScratch, 0);
    EXPECT_EQ(style->stk, 1);
    EXPECT_EQ(style->istdBase, 4095);
    EXPECT_EQ(style->cupx, 1);
    EXPECT_EQ(style->bchUpe, 0x32);
    EXPECT_EQ(style->fAutoRedef, 1);
    EXPECT_EQ(style->grfstdLow, 0x0C);
    EXPECT_EQ(style->grfstdHigh, 0x21);
    EXPECT_EQ(style->cch, 4);
    EXPECT_EQ(style->name, CString(u"제목 1"));
    // Four characters and the terminating zero.
    ASSERT_EQ(style->nameBuffer.size(), 5u);
    EXPECT_EQ(style->nameBuffer[4], 0);
    // The record claims one UPX but ends after the name. Nothing is kept, and the properties are
    // the defaults.
    EXPECT_FALSE(style->props->papUpx);
    EXPECT_EQ(style->props->pap.istd, 0xFFFF);
}

TEST_F(WordStyleTest, NameOfTheLongerBase)
{
    // A zero at offset 10: the name length is at 18 and the name at 20.
    std::vector<BYTE> std = Std(0, 4095, 0, u"");
    // The short record is 14 bytes long. It is extended to 18 so that the next word appended, the
    // name length, lands at offset 18; the filler 0xEE would show up if it were read as a name.
    std.resize(18, 0xEE);
    std[10] = std[11] = 0;
    AppendU16(std, 2);
    for (char16_t c : std::u16string(u"Hi"))
        AppendU16(std, c);
    AppendU16(std, 0);
    const auto style = Parsed(std, {});
    EXPECT_EQ(style->cch, 2);
    EXPECT_EQ(style->name, CString(u"Hi"));
}

TEST_F(WordStyleTest, PropertiesStartFromAnEarlierBaseAndTakeTheirGroupOnly)
{
    KVWordStyleTable table;
    // The new style is parsed before push_back adds it, so it sees the earlier entries and not
    // itself.
    table.push_back(Parsed(
        Std(0, 4095, 2, u"Normal",
            Upx(0, SprmList().Add(0x2403, {1}).Add16(0xA413, 120), SprmList().Add16(0x4A43, 24))),
        table));
    table.push_back(nullptr); // an empty slot
    // A character sprm among the paragraph sprms is passed over; a paragraph sprm among the
    // character sprms too.
    table.push_back(Parsed(Std(1, 0, 2, u"Heading",
                               Upx(2, SprmList().Add(0x0835, {1}).Add(0x2405, {1}),
                                   SprmList().Add(0x2403, {2}).Add(0x0836, {1}))),
                           table));
    const KVWordStyleProps& heading = *table[2]->props;
    // The istd comes from the style's own UPX, not from the base, which has 0.
    EXPECT_EQ(heading.pap.istd, 2);
    EXPECT_EQ(heading.pap.jc, 1); // from the base
    EXPECT_EQ(heading.pap.dyaBefore, 120);
    EXPECT_EQ(heading.pap.fKeep, 1);
    EXPECT_EQ(heading.chp.hps, 24);
    EXPECT_EQ(heading.chp.fBold, 0);
    EXPECT_EQ(heading.chp.fItalic, 1);
    // The base was found, so the raw sprms need not be kept beside the applied properties.
    EXPECT_FALSE(heading.papUpx);
    EXPECT_FALSE(heading.chpUpx);

    // Based on the empty slot, or on itself: the defaults.
    for (WORD base : {1, 3}) {
        // The table has three entries, so this style would be number 3: base 3 is the style itself
        // and base 1 is the empty slot.
        const auto style = Parsed(Std(2, base, 2, u"X", Upx(3, SprmList(), SprmList())), table);
        EXPECT_EQ(style->props->pap.jc, 0) << base;
        EXPECT_EQ(style->props->chp.hps, 20) << base;
    }
}

TEST_F(WordStyleTest, StyleBasedOnALaterOneKeepsItsSprms)
{
    const SprmList paragraph = SprmList().Add(0x2403, {2});
    const SprmList character = SprmList().Add(0x0835, {1});
    // Base 7 is not in the empty table. The sprms are applied to the defaults and also kept raw,
    // without length, istd or padding byte.
    const auto style = Parsed(Std(3, 7, 2, u"Later", Upx(0, paragraph, character)), {});
    ASSERT_TRUE(style->props->papUpx);
    EXPECT_EQ(style->props->papUpx->bytes, paragraph.bytes);
    ASSERT_TRUE(style->props->chpUpx);
    EXPECT_EQ(style->props->chpUpx->bytes, character.bytes);
    EXPECT_EQ(style->props->pap.jc, 2);
    EXPECT_EQ(style->props->chp.fBold, 1);
}

TEST_F(WordStyleTest, UpxLengthsBeyondTheRecordStopAtItsEnd)
{
    std::vector<BYTE> upx;
    // The length claims 32767 bytes where 7 remain. The istd and the first sprm are whole and take
    // effect; 0x2405 has no operand left and must not set fKeep.
    AppendU16(upx, 0x7FFF);
    AppendU16(upx, 4);
    upx.insert(upx.end(), {0x03, 0x24, 0x01, 0x05, 0x24}); // jc 1, then a cut sprm
    const auto style = Parsed(Std(3, 4095, 2, u"Cut", upx), {});
    EXPECT_EQ(style->props->pap.istd, 4);
    EXPECT_EQ(style->props->pap.jc, 1);
    EXPECT_EQ(style->props->pap.fKeep, 0);

    // A name longer than the record: what is there, then zeros.
    std::vector<BYTE> std = Std(3, 4095, 1, u"AB");
    // This changes the low byte of the name length from 2 to 200, and the two pop_backs remove the
    // terminator. cch keeps the stored 200, though just two characters are there.
    std[10] = 200;
    std.pop_back();
    std.pop_back();
    const auto named = Parsed(std, {});
    EXPECT_EQ(named->cch, 200);
    EXPECT_EQ(named->name, CString(u"AB"));
}

TEST_F(WordStyleTest, ParsedStyleWritesBackByteForByte)
{
    const std::vector<BYTE> upx = Upx(5, SprmList().Add(0x2403, {1}), SprmList().Add16(0x4A43, 24));
    const std::vector<BYTE> std = Std(0x0010, 0, 2, u"본문", upx);
    auto style = Parsed(std, {});
    // Parse fills in neither the record length nor the raw UPX bytes for writing, so both are
    // supplied here. Write puts out the length, the fixed words, the name and then the prepared
    // bytes: 2 + 32 in all.
    style->SetCbStd(static_cast<LONG>(std.size()));
    style->props->SetPrepared(upx.data(), upx.size());
    int result = 0;
    const auto written = WrittenBytes([&](CArchive& ar) { return style->Write(ar); }, &result);
    std::vector<BYTE> expected;
    AppendU16(expected, static_cast<WORD>(std.size()));
    expected.insert(expected.end(), std.begin(), std.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(result, static_cast<int>(expected.size()));
    EXPECT_EQ(style->props->preparedLength, 0); // written once, then released
}

TEST(WordStyleWrite, BuiltinStyles)
{
    struct Case {
        WORD sti;
        std::vector<BYTE> upx;
    };
    // The paragraph UPX has length 11, two for the istd and nine for three sprms, so a zero pads
    // it before the character UPX of 16 bytes.
    std::vector<BYTE> normal = {11,   0, 0,    0,    0x03, 0x24, 3,    0x31, 0x24, 0,    0x34,
                                0x24, 0, 0,    16,   0,    0x4B, 0x48, 2,    0,    0x50, 0x4A,
                                0,    0, 0x6D, 0x48, 0x09, 0x04, 0x6E, 0x48, 0x12, 0x04};
    normal.resize(normal.size() + 17 + 1, 0);
    // 0xC60D has length 8: no deletions, two additions, the positions 4252 and 8504, then their
    // TBDs 1 and 2.
    const std::vector<BYTE> tabs = {0x47, 0x24, 0,    0x0D, 0xC6, 8, 0,
                                    2,    0x9C, 0x10, 0x38, 0x21, 1, 2};
    // Length 16 is the istd, 15, plus the 14 bytes of tabs. This is even, so no padding comes
    // before the empty character UPX. The footer differs in its istd alone.
    std::vector<BYTE> header = {16, 0, 15, 0};
    header.insert(header.end(), tabs.begin(), tabs.end());
    header.insert(header.end(), {0, 0, 0});
    std::vector<BYTE> footer = header;
    footer[2] = 16;
    // Style 5 stands for one without a list of its own: an empty paragraph UPX, an empty character
    // UPX and the closing zero byte.
    for (const Case& c : std::initializer_list<Case>{
             {0, normal}, {31, header}, {32, footer}, {5, {0, 0, 0, 0, 0, 0, 0}}}) {
        KVWordStyleProps props;
        props.SetBuiltin(c.sti);
        int result = 0;
        const auto written =
            WrittenBytes([&](CArchive& ar) { return props.WriteUpx(ar); }, &result);
        EXPECT_EQ(written, c.upx) << c.sti;
        EXPECT_EQ(result, static_cast<int>(c.upx.size())) << c.sti;
    }
}

TEST(WordStyleWrite, WrittenStyleWithItsName)
{
    KVWordStyle style;
    style.SetWriteDefaults(31);
    EXPECT_FALSE(style.props);
    auto props = std::make_unique<KVWordStyleProps>();
    props->SetBuiltin(31);
    // The style takes over ownership; props is empty after the move.
    style.SetProps(std::move(props));
    const std::u16string name = u"header";
    style.SetName(name.data(), static_cast<int>(name.size()));
    // Write puts this value out as set and does not work it out from the content.
    style.SetCbStd(0x3C);
    int result = 0;
    const auto written = WrittenBytes([&](CArchive& ar) { return style.Write(ar); }, &result);
    std::vector<BYTE> expected;
    for (WORD v : {0x3C, 31 | 0x4000, 1, 2, 50, 3 << 2, 6})
        AppendU16(expected, v);
    for (char16_t c : name)
        AppendU16(expected, c);
    AppendU16(expected, 0);
    // Seven words, then six characters with their zero, then the 21 UPX bytes of built-in style
    // 31, whose content the previous test checks.
    EXPECT_EQ(result, 14 + 2 * 7 + 21);
    ASSERT_EQ(written.size(), expected.size() + 21);
    EXPECT_EQ(
        std::vector<BYTE>(written.begin(), written.begin() + static_cast<long>(expected.size())),
        expected);
}

TEST_F(WordStyleTest, WrittenNormalStyleReadsBack)
{
    KVWordStyle written;
    written.SetWriteDefaults(0);
    auto props = std::make_unique<KVWordStyleProps>();
    props->SetBuiltin(0);
    written.SetProps(std::move(props));
    const std::u16string name = u"Normal";
    written.SetName(name.data(), static_cast<int>(name.size()));
    const auto bytes = WrittenBytes([&](CArchive& ar) { return written.Write(ar); });

    KVWordStyleTable table;
    // Skips the leading length, which Parse does not expect. It was not set on this style and has
    // no part in the result.
    const std::vector<BYTE> std(bytes.begin() + 2, bytes.end());
    const auto style = Parsed(std, table);
    EXPECT_EQ(style->name, CString(u"Normal"));
    // The two UPXs are read back although further zero bytes follow them in the record. The checks
    // below cover values from both: jc from the paragraph part, hpsKern and the languages from the
    // character part.
    EXPECT_EQ(style->cupx, 2);
    EXPECT_EQ(style->props->pap.istd, 0);
    EXPECT_EQ(style->props->pap.jc, 3);
    EXPECT_EQ(style->props->pap.fWidowControl, 0);
    EXPECT_EQ(style->props->chp.hpsKern, 2);
    EXPECT_EQ(style->props->chp.lidDefault, 0x0409);
    EXPECT_EQ(style->props->chp.lidFE, 0x0412);
}
