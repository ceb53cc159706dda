/*
 * Checks how Word's binary records are read, by laying out little-endian bytes by hand and
 * comparing the parsed fields. Fixed-size records are parsed at a given offset in the buffer. The
 * list records LVL, LSTF and LFO instead take a position by reference, move it past themselves on
 * success and leave it alone on refusal, so calls can be chained. Input cut short must be refused.
 * Borders and pictures are also turned back into bytes, which must equal the ones they were read
 * from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WordTestSupport.h"
#include "filters/word/KVWordBorder.h"
#include "filters/word/KVWordFbse.h"
#include "filters/word/KVWordListRecords.h"
#include "filters/word/KVWordPicture.h"
#include "filters/word/KVWordPieceDesc.h"
#include "filters/word/KVWordShading.h"

TEST(KVWordBorder, ParsesWord97Brc)
{
    struct Case {
        std::vector<BYTE> bytes;
        WORD width, type;
        DWORD colour;
        WORD space, shadow, frame;
    };
    // The last byte packs five bits of space below the shadow and frame flags. In the third row
    // 0x65 is 0x60 for both flags plus a space of 5. In the second row 0x1F is the largest space,
    // 31, with both flags clear.
    for (const auto& c :
         std::initializer_list<Case>{{{0x08, 0x01, 0x06, 0x00}, 8, 1, 6, 0, 0, 0},
                                     {{0xFF, 0x14, 0x10, 0x1F}, 255, 20, 16, 31, 0, 0},
                                     {{0x04, 0x03, 0x01, 0x65}, 4, 3, 1, 5, 1, 1}}) {
        KVWordBorder border;
        ASSERT_TRUE(border.Parse(c.bytes.data(), c.bytes.size(), 0));
        EXPECT_EQ(border.width, c.width);
        EXPECT_EQ(border.type, c.type);
        EXPECT_EQ(border.colour, c.colour);
        EXPECT_EQ(border.space, c.space);
        EXPECT_EQ(border.shadow, c.shadow);
        EXPECT_EQ(border.frame, c.frame);
        // Packed again it gives the bytes it was read from.
        EXPECT_EQ(PackBrc80(border), LoadU32(c.bytes.data()));
    }
}

TEST(KVWordBorder, InitWithFlagLeavesSpaceUnset)
{
    KVWordBorder border;
    // A width set beforehand shows that Init clears the other fields too and does not only touch
    // the space.
    border.width = 9;
    border.Init(TRUE);
    EXPECT_EQ(border.space, 0xFFFF);
    EXPECT_EQ(border.width, 0);
    border.Init(FALSE);
    EXPECT_EQ(border.space, 0);
    // An unset space is not packed into the flag bits above it.
    border.Init(TRUE);
    // Only the low five bits of 0xFFFF are kept, 0x1F, and they land in the top byte.
    EXPECT_EQ(PackBrc80(border), 0x1F000000u);
}

TEST(KVWordTc, ParsesFlagsAndFourBorders)
{
    std::vector<BYTE> tc;
    // The flags add up to 0x0161: bits 0, 5 and 6, and a two-bit vertical alignment at bit 7,
    // where 2 gives 0x0100. fMerged is left clear, so its check below catches a read of the wrong
    // bit.
    AppendU16(tc,
              0x0001 | 0x0020 | 0x0040 | (2 << 7)); // first merged, vert merge + restart, bottom
    AppendU16(tc, 0xBEEF);
    // The borders are stored in the order top, left, bottom, right, and a different type in each
    // makes a swapped pair show up. Two leading words and four borders of 4 bytes make 20 bytes.
    for (BYTE type : {1, 2, 3, 4}) {
        tc.push_back(8);
        tc.push_back(type);
        tc.push_back(0);
        tc.push_back(0);
    }
    KVWordTc cell;
    ASSERT_TRUE(cell.Parse(tc.data(), tc.size(), 0));
    EXPECT_EQ(cell.fFirstMerged, 1);
    EXPECT_EQ(cell.fMerged, 0);
    EXPECT_EQ(cell.fVertMerge, 1);
    EXPECT_EQ(cell.fVertRestart, 1);
    EXPECT_EQ(cell.vertAlign, 2);
    EXPECT_EQ(cell.wUnused, 0xBEEF);
    EXPECT_EQ(cell.brcTop.type, 1);
    EXPECT_EQ(cell.brcLeft.type, 2);
    EXPECT_EQ(cell.brcBottom.type, 3);
    EXPECT_EQ(cell.brcRight.type, 4);
    KVWordTc copy;
    copy.CopyFrom(cell);
    EXPECT_EQ(copy.brcRight.type, 4);
    EXPECT_EQ(copy.vertAlign, 2);
}

TEST(WordRecords, RefuseRecordsCutShort)
{
    // Only lengths matter here, not contents. 200 bytes cover the longest accepted call, 128 + 3,
    // so it stays inside the buffer.
    const std::vector<BYTE> bytes(200, 0x11);
    struct Case {
        const char* name;
        size_t needed;
        // Lambdas without captures convert to this plain function pointer, which lets parsers of
        // unrelated classes share one table.
        bool (*parse)(const BYTE*, size_t, size_t);
    };
    // KVWordNumRM::Parse answers the next offset instead of a bool, with 0 for a refusal, so its
    // row compares the result with 0.
    for (const auto& c : std::initializer_list<Case>{
             {"BRC", 4,
              [](const BYTE*d, size_t s, size_t o) { return KVWordBorder().Parse(d, s, o); }},
             {"TC", 20, [](const BYTE*d, size_t s, size_t o) { return KVWordTc().Parse(d, s, o); }},
             {"FBSE", 36,
              [](const BYTE*d, size_t s, size_t o) { return KVWordFbse().Parse(d, s, o); }},
             {"PCD", 8,
              [](const BYTE*d, size_t s, size_t o) { return KVWordPieceDesc().Parse(d, s, o); }},
             {"FTXBXS", 22,
              [](const BYTE*d, size_t s, size_t o) { return KVWordTextBox().Parse(d, s, o); }},
             {"SHD", 10,
              [](const BYTE*d, size_t s, size_t o) { return KVWordShading().ParseShd(d, s, o); }},
             {"PICF", 68,
              [](const BYTE*d, size_t s, size_t o) { return KVWordPicture().Parse(d, s, o); }},
             {"NUMRM", 128,
              [](const BYTE*d, size_t s, size_t o) { return KVWordNumRM().Parse(d, s, o) != 0; }},
         }) {
        // At offset 3 a buffer that ends exactly with the record is accepted and one byte less is
        // refused: 7 against 6 bytes for a BRC.
        EXPECT_TRUE(c.parse(bytes.data(), c.needed + 3, 3)) << c.name;
        EXPECT_FALSE(c.parse(bytes.data(), c.needed + 2, 3)) << c.name;
        // An offset past the end is refused without reading.
        EXPECT_FALSE(c.parse(bytes.data(), 10, 11)) << c.name;
        // Adding the record length to this offset wraps round: for a BRC, SIZE_MAX - 1 + 4 is 2,
        // which seems to fit in 4 bytes. A bounds check built on that sum would let the record
        // through.
        EXPECT_FALSE(c.parse(bytes.data(), c.needed, SIZE_MAX - 1)) << c.name;
    }
}

TEST(KVWordPieceDesc, CompressedPieceStartsAtHalfItsPosition)
{
    std::vector<BYTE> pcd;
    // In 0x0305 bits 0 and 2 are fNoParaLast and fDirty, and the high byte 3 is fR2.
    AppendU16(pcd, 0x0305); // fNoParaLast, fDirty, fR2 3
    // Bit 30 marks text stored in one byte per character. The remaining 0x800 is twice the real
    // position, so the text starts at 0x400.
    AppendU32(pcd, 0x40000800);
    // Bit 0 of 0x1A0B is fComplex, the seven bits above it give isprm, 0x0B >> 1 = 5, and the high
    // byte 0x1A is val.
    AppendU16(pcd, 0x1A0B); // complex, Prc index bits
    KVWordPieceDesc piece;
    ASSERT_TRUE(piece.Parse(pcd.data(), pcd.size(), 0));
    EXPECT_TRUE(piece.IsCompressed());
    EXPECT_EQ(piece.TextPosition(), 0x400u);
    EXPECT_EQ(piece.fNoParaLast, 1);
    EXPECT_EQ(piece.fR1, 0);
    EXPECT_EQ(piece.fDirty, 1);
    EXPECT_EQ(piece.fR2, 3);
    EXPECT_EQ(piece.fComplex, 1);
    EXPECT_EQ(piece.isprm, 5);
    EXPECT_EQ(piece.val, 0x1A);

    KVWordPieceDesc wide;
    // Replaces just the position, which sits after the two flag bytes. With bit 30 clear the value
    // is taken as it stands, without halving.
    StoreU32(pcd.data() + 2, 0x00000400);
    ASSERT_TRUE(wide.Parse(pcd.data(), pcd.size(), 0));
    EXPECT_FALSE(wide.IsCompressed());
    EXPECT_EQ(wide.TextPosition(), 0x400u);
}

TEST(KVWordShading, IndexZeroIsAutomatic)
{
    struct Case {
        std::vector<BYTE> bytes;
        bool shd80;
        COLORREF fore, back;
        WORD pattern;
    };
    // The two-byte form packs two colour indexes and the pattern: 0x0826 has 6 in its low five
    // bits, 1 in the next five and 2 in the top six. The ten-byte form holds two full colours and
    // then the pattern. A fore colour of 0 reads as automatic there too, while a back colour of
    // 0xFF is kept.
    for (const auto& c : std::initializer_list<Case>{
             {{0x00, 0x00}, true, KVWordShading::kAuto, KVWordShading::kAuto, 0},
             {{0x26, 0x08}, true, 6, 1, 2},
             {{0, 0, 0, 0, 0xFF, 0, 0, 0, 1, 0}, false, KVWordShading::kAuto, 0xFF, 1}}) {
        KVWordShading shading;
        ASSERT_TRUE(c.shd80 ? shading.ParseShd80(c.bytes.data(), c.bytes.size(), 0)
                            : shading.ParseShd(c.bytes.data(), c.bytes.size(), 0));
        EXPECT_EQ(shading.cvFore, c.fore);
        EXPECT_EQ(shading.cvBack, c.back);
        EXPECT_EQ(shading.ipat, c.pattern);
    }
    const KVWordShading defaults;
    EXPECT_EQ(defaults.cvFore, 0xFF000000u);
    EXPECT_EQ(defaults.cvBack, 0x00FFFFFFu);
}

TEST(KVWordNumRM, ReadsEveryFieldAndAnswersTheNextOffset)
{
    // Four filler bytes put the record at offset 4, so the expected answer 132 is the end of the
    // record, 4 + 128, and not its length.
    std::vector<BYTE> bytes(4, 0xEE);
    bytes.push_back(1);           // fNumRM
    bytes.push_back(0);           // Spare1
    AppendU16(bytes, 7);          // ibstNumRM
    AppendU32(bytes, 0x12345678); // dttmNumRM
    for (BYTE i = 0; i < 9; ++i)
        bytes.push_back(i); // rgbxchNums
    for (BYTE i = 0; i < 9; ++i)
        bytes.push_back(static_cast<BYTE>(20 + i)); // rgnfc
    AppendU16(bytes, 0);                            // Spare2
    // PNBR is signed: 0xFFFFFFF0 has to come back as -16 and 0xFFFFFFF8 as -8.
    for (DWORD i = 0; i < 9; ++i)
        AppendU32(bytes, 0xFFFFFFF0 + i); // PNBR
    // The text fills all 32 units and has no terminator, so checking the last one shows that the
    // full 64 bytes were read.
    for (WORD i = 0; i < 32; ++i)
        AppendU16(bytes, static_cast<WORD>(u'a' + i)); // xst
    KVWordNumRM numrm;
    EXPECT_EQ(numrm.Parse(bytes.data(), bytes.size(), 4), 132u);
    EXPECT_EQ(numrm.fNumRM, 1);
    EXPECT_EQ(numrm.ibstNumRM, 7);
    EXPECT_EQ(numrm.dttmNumRM, 0x12345678u);
    EXPECT_EQ(numrm.rgbxchNums[8], 8);
    EXPECT_EQ(numrm.rgnfc[0], 20);
    EXPECT_EQ(numrm.PNBR[0], -16);
    EXPECT_EQ(numrm.PNBR[8], -8);
    EXPECT_EQ(numrm.xst[31], u'a' + 31);
}

TEST(KVWordFbse, ReadsFieldsInOrder)
{
    // Two type bytes, a 16-byte id, a word, three double words and four single bytes make up the
    // 36 bytes of the record.
    std::vector<BYTE> bytes = {6, 5};
    for (BYTE i = 0; i < 16; ++i)
        bytes.push_back(static_cast<BYTE>(0xA0 + i));
    AppendU16(bytes, 0xFF);
    AppendU32(bytes, 1234);
    AppendU32(bytes, 2);
    AppendU32(bytes, 0x800);
    // cbName is the second of these four bytes. Zeros around the 9 make a read that is off by one
    // fail.
    bytes.insert(bytes.end(), {0, 9, 0, 0});
    KVWordFbse fbse;
    ASSERT_TRUE(fbse.Parse(bytes.data(), bytes.size(), 0));
    EXPECT_EQ(fbse.btWin32, 6);
    EXPECT_EQ(fbse.btMacOS, 5);
    EXPECT_EQ(fbse.rgbUid[15], 0xAF);
    EXPECT_EQ(fbse.tag, 0xFF);
    EXPECT_EQ(fbse.size, 1234u);
    EXPECT_EQ(fbse.cRef, 2u);
    EXPECT_EQ(fbse.foDelay, 0x800u);
    EXPECT_EQ(fbse.cbName, 9);
    fbse.Init();
    EXPECT_EQ(fbse.size, 0u);
}

namespace {

// An LVL: the LVLF, the two property lists and the number text.
std::vector<BYTE> MakeLvl(const std::vector<BYTE>& papx, const std::vector<BYTE>& chpx,
                          const std::u16string& text)
{
    // The fields up to the property lists make up the fixed LVLF of 28 bytes, which the sizes
    // expected in the tests rely on.
    std::vector<BYTE> lvl;
    AppendU32(lvl, 3);                        // iStartAt
    lvl.push_back(23);                        // nfc
    lvl.push_back(0x01 | 0x08 | 0x40 | 0x80); // jc 1, fNoRestart, bit 6, bit 7
    for (BYTE i = 0; i < 9; ++i)
        lvl.push_back(i);                     // rgbxchNums
    lvl.push_back(2);                         // follows: nothing
    AppendU32(lvl, static_cast<DWORD>(-360)); // dxaIndentSav
    AppendU32(lvl, 0);
    // The lengths come in the opposite order to the data: chpx is counted first, but the papx
    // bytes are stored first. Each length is one byte, so a list passed in can hold at most 255
    // bytes.
    lvl.push_back(static_cast<BYTE>(chpx.size()));
    lvl.push_back(static_cast<BYTE>(papx.size()));
    lvl.push_back(0);
    lvl.push_back(0);
    lvl.insert(lvl.end(), papx.begin(), papx.end());
    lvl.insert(lvl.end(), chpx.begin(), chpx.end());
    // The count is in UTF-16 units, not bytes: "ab" stores 2, followed by four bytes.
    AppendU16(lvl, static_cast<WORD>(text.size()));
    for (char16_t c : text)
        AppendU16(lvl, c);
    return lvl;
}

} // namespace

TEST(KVWordLvl, ReadsLevelListsAndNumberText)
{
    const std::vector<BYTE> papx = {0x0F, 0x84, 0xD0, 0x02};
    const std::vector<BYTE> chpx = {0x35, 0x08, 0x01};
    // The explicit length keeps the leading zero unit. Built from the literal alone, the string
    // would end there and be empty.
    std::vector<BYTE> bytes = MakeLvl(papx, chpx, std::u16string(u"\0.", 2));
    const std::vector<BYTE> second = MakeLvl({}, {}, u"");
    bytes.insert(bytes.end(), second.begin(), second.end());

    // Both levels are read with this one position, so the second parse starts where the first one
    // stopped.
    size_t position = 0;
    KVWordLvl lvl;
    ASSERT_TRUE(lvl.Parse(bytes.data(), bytes.size(), position));
    // LVLF, papx, chpx, text count and two units of text: 41 bytes.
    EXPECT_EQ(position, 28u + 4 + 3 + 2 + 4);
    EXPECT_EQ(lvl.iStartAt, 3);
    EXPECT_EQ(lvl.nfc, 23);
    EXPECT_EQ(lvl.jc, 1);
    EXPECT_EQ(lvl.fNoRestart, 1);
    EXPECT_EQ(lvl.fTentative, 1);
    EXPECT_EQ(lvl.fLegal, 0);
    EXPECT_EQ(lvl.ixchFollow, 2);
    EXPECT_EQ(lvl.dxaIndentSav, -360);
    EXPECT_EQ(lvl.grpprlPapx, papx);
    EXPECT_EQ(lvl.grpprlChpx, chpx);
    EXPECT_EQ(lvl.numberText, (std::vector<WCHAR>{0, u'.'}));

    // A level without lists or text still takes 28 + 2 = 30 bytes, which moves the position from
    // 41 to the end at 71.
    KVWordLvl empty;
    ASSERT_TRUE(empty.Parse(bytes.data(), bytes.size(), position));
    EXPECT_EQ(position, bytes.size());
    EXPECT_TRUE(empty.grpprlPapx.empty());
    EXPECT_TRUE(empty.grpprlChpx.empty());
    EXPECT_TRUE(empty.numberText.empty());
}

TEST(KVWordLvl, RefusesALevelWhosePartsRunPastTheEnd)
{
    // This level is 40 bytes long. The lists start at 28, the text count at 34 and the text at 36,
    // and the longest cut leaves out just the final byte.
    const std::vector<BYTE> whole = MakeLvl({1, 2, 3, 4}, {5, 6}, u"ab");
    // Every cut: inside the LVLF, the property lists, the text count and the text.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        size_t position = 0;
        KVWordLvl lvl;
        EXPECT_FALSE(lvl.Parse(whole.data(), cut, position)) << cut;
        // The position has to stay put even when the earlier parts of the level were complete.
        EXPECT_EQ(position, 0u) << cut;
    }
    // A text count far beyond the bytes.
    std::vector<BYTE> huge = MakeLvl({}, {}, u"");
    // With both lists empty the text count directly follows the LVLF, at offset 28. 0xFFFF units
    // would need 131070 bytes.
    StoreU16(huge.data() + 28, 0xFFFF);
    size_t position = 0;
    KVWordLvl lvl;
    EXPECT_FALSE(lvl.Parse(huge.data(), huge.size(), position));
}

TEST(KVWordLstfLfo, ReadAndAdvance)
{
    // The LSTF takes 4 + 4 + 18 + 2 = 28 bytes and the LFO 16, hence the positions 28 and 44
    // below.
    std::vector<BYTE> bytes;
    AppendU32(bytes, 0x11223344); // lsid
    AppendU32(bytes, 0x55);       // tplc
    for (WORD i = 0; i < 9; ++i)
        AppendU16(bytes, static_cast<WORD>(0x0FFF - i));
    bytes.push_back(0x03); // fSimpleList, fRestartHdn
    bytes.push_back(0);
    AppendU32(bytes, 0x11223344); // LFO lsid
    AppendU32(bytes, 0);
    AppendU32(bytes, 0);
    bytes.insert(bytes.end(), {2, 0, 0, 0});

    size_t position = 0;
    KVWordLstf lstf;
    ASSERT_TRUE(lstf.Parse(bytes.data(), bytes.size(), position));
    EXPECT_EQ(position, 28u);
    EXPECT_EQ(lstf.lsid, 0x11223344);
    EXPECT_EQ(lstf.tplc, 0x55);
    EXPECT_EQ(lstf.rgistd[8], 0x0FFF - 8);
    EXPECT_EQ(lstf.fSimpleList, 1);
    EXPECT_EQ(lstf.fRestartHdn, 1);
    KVWordLfo lfo;
    ASSERT_TRUE(lfo.Parse(bytes.data(), bytes.size(), position));
    EXPECT_EQ(position, 44u);
    EXPECT_EQ(lfo.lsid, 0x11223344);
    EXPECT_EQ(lfo.clfolvl, 2);
    // Nothing more: refused, position kept.
    EXPECT_FALSE(lfo.Parse(bytes.data(), bytes.size(), position));
    EXPECT_FALSE(lstf.Parse(bytes.data(), bytes.size(), position));
    EXPECT_EQ(position, 44u);
}

// Found by fuzz_word: a goal size and scale near their largest multiplied past a LONG's range.
TEST(KVWordPicture, TheShownSizeIsTheGoalSizeScaledPerMille)
{
    struct Case {
        WORD goal, scale;
        LONG expected;
    };
    // 61952 * 62464 is 3869769728, above the LONG limit of 2147483647, although the result 3869769
    // fits. The division drops the remainder, so 999 * 1 / 1000 gives 0.
    for (auto [goal, scale, expected] : std::initializer_list<Case>{
             {1440, 1000, 1440}, {1440, 500, 720}, {1440, 0, 0}, {999, 1, 0},
             {61952, 62464, 3869769}, {65535, 65535, 4294836}}) {
        KVWordPicture picture;
        picture.dxaGoal = goal;
        picture.mx = scale;
        picture.dyaGoal = goal;
        picture.my = scale;
        EXPECT_EQ(picture.ShownWidth(), expected) << goal << " " << scale;
        EXPECT_EQ(picture.ShownHeight(), expected) << goal << " " << scale;
    }
}

TEST(KVWordPicture, WrittenAndReadBackGivesTheSameDescriptor)
{
    KVWordPicture picture;
    // The goal size is the extent of the rectangle: 1540 - 100 = 1440 wide and 920 - 200 = 720
    // high.
    picture.SetFromPicture(7, RECT{100, 200, 1540, 920}, CString(u"a.png"));
    EXPECT_EQ(picture.dxaGoal, 1440);
    EXPECT_EQ(picture.dyaGoal, 720);
    // lcb counts the descriptor alone at this point, 68 bytes.
    EXPECT_EQ(picture.lcb, 68u);
    EXPECT_EQ(picture.identifier, 7);
    // Read as signed this would be -16. The check after reading back expects the unsigned value.
    picture.dxaCropLeft = 0xFFF0;
    picture.brcl = 3;
    picture.fBitmap = 1;
    picture.fError = 1;
    picture.bpp = 24;
    picture.brcTop.width = 6;
    picture.brcTop.type = 1;
    picture.brcRight.colour = 6;
    picture.brcRight.shadow = 1;
    picture.dxaOrigin = 5;
    picture.cProps = 2;

    int written = 0;
    const std::vector<BYTE> bytes =
        WrittenBytes([&](CArchive& ar) { return picture.Write(ar); }, &written);
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(written, 68);
    EXPECT_EQ(LoadU16(bytes.data() + 14), 2); // rcWinMF
    EXPECT_EQ(LoadU16(bytes.data() + 28), 1440);

    // Some fields set above, such as dxaOrigin, are not compared by name. The byte comparison at
    // the end still exposes a field that is written but not read back.
    KVWordPicture read;
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size(), 0));
    EXPECT_EQ(read.dxaCropLeft, 0xFFF0);
    EXPECT_EQ(read.brcl, 3);
    EXPECT_EQ(read.fBitmap, 1);
    EXPECT_EQ(read.fError, 1);
    EXPECT_EQ(read.fDrawHatch, 0);
    EXPECT_EQ(read.bpp, 24);
    EXPECT_EQ(read.brcTop.width, 6);
    EXPECT_EQ(read.brcRight.shadow, 1);
    EXPECT_EQ(read.brcRight.colour, 6u);
    // The test never sets mx itself. 1000 per mille is full size, so a new picture is shown at its
    // goal size.
    EXPECT_EQ(read.mx, 1000);
    EXPECT_EQ(read.cProps, 2);
    // And it writes the very same bytes again.
    EXPECT_EQ(WrittenBytes([&](CArchive& ar) { return read.Write(ar); }), bytes);
}
