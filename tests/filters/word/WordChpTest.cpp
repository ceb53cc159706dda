/*
 * Checks how Word character properties are built up: a KVWordChp starts from defaults, and a list
 * of operations, each an opcode with its operand, then changes its fields one after another.
 * SprmList builds these lists, and ApplyAll or ApplyGrpprl runs them over the object. Operations
 * act on what earlier ones left, so the order within a list matters. Most tests need no setup, but
 * the one for default fonts creates the shared property sets first, because the defaults take
 * their fonts from the stylesheet held there.
 */
#include <gtest/gtest.h>

#include "WordSprmBuilder.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/WordSprm.h"

TEST(WordChp, TogglesFlipWhatTheStyleHasAndSetTheRest)
{
    struct Case {
        WORD before;
        BYTE operand;
        WORD after;
    };
    // The result depends on the old value as well as the operand. Over 1, operand 1 gives 0 and
    // operand 0 leaves 1; over 0 the operand is stored whole, 0x81 included. Operand 0x80 turns
    // 0x81 into 0 but replaces 1 with 0x80.
    for (const auto& c : std::initializer_list<Case>{
             {1, 1, 0}, {1, 0, 1}, {0, 0x81, 0x81}, {0, 1, 1}, {0x81, 0x80, 0}, {1, 0x80, 0x80}}) {
        for (WORD sprm : {0x0835, 0x0836, 0x0837, 0x0838, 0x0839, 0x083A, 0x083B, 0x083C}) {
            KVWordChp chp;
            // The order must follow the opcodes, since the opcode less 0x0835 is the index: 0x0838
            // gives 3, fOutline.
            WORD* fields[] = {&chp.fBold,   &chp.fItalic,    &chp.fStrike, &chp.fOutline,
                              &chp.fShadow, &chp.fSmallCaps, &chp.fCaps,   &chp.fVanish};
            WORD& field = *fields[sprm - 0x0835];
            field = c.before;
            ApplyAll(chp, SprmList().Add(sprm, {c.operand}));
            // The plus widens the BYTE to int; without it the stream would print a character
            // instead of a number.
            EXPECT_EQ(field, c.after) << std::hex << sprm << " " << c.before << " " << +c.operand;
        }
    }
}

TEST(WordChp, FontSizes)
{
    struct Case {
        SprmList list;
        WORD hps;
    };
    // Each row starts from the default size of 20, so an operand of 0 that changes nothing gives
    // 20. In 0xCA49 and 0xCA4A the leading 2 counts the bytes after it, which hold the size low
    // byte first.
    const Case cases[] = {
        {SprmList().Add16(0x4A43, 19), 19},      // sprmCHps as given
        {SprmList().Add(0x2A44, {0}), 20},       // sprmCHpsInc 0
        {SprmList().Add(0x2A44, {15}), 14},      // odd small sizes go one down
        {SprmList().Add16(0x4A4D, 19), 18},      // sprmCHpsMul
        {SprmList().Add16(0x4A4D, 21), 21},      // not below 21: kept
        {SprmList().Add(0xCA49, {2, 0, 0}), 20}, // sprmCHpsNew50 0: unchanged
        {SprmList().Add(0xCA49, {2, 48, 0}), 48},
        {SprmList().Add(0xCA4A, {2, 17, 0}), 16},            // sprmCHpsInc1
        {SprmList().Add16(0x4A43, 48).Add(0x2A32, {0}), 48}, // sprmCPlain keeps the size
    };
    for (const Case& c : cases) {
        KVWordChp chp;
        ApplyAll(chp, c.list);
        EXPECT_EQ(chp.hps, c.hps) << std::hex << c.list.bytes[1] << c.list.bytes[0];
    }
}

TEST(WordChp, SingleValuesAndSpecialSprms)
{
    const SprmList list = SprmList()
                              .Add(0x0835, {1})
                              .Add(0x2A3E, {3})
                              .Add(0x2A42, {6})
                              .Add16(0x8840, static_cast<WORD>(-40))
                              .Add16(0x4A4F, 7)
                              .Add16(0x4A50, 8)
                              .Add16(0x4A30, 0x0022)
                              .Add(0xEA3F, {0xFA, 0x18, 0x00})
                              .Add32(0x6A09, 0x00F0A1B2)
                              .Add32(0x6870, 0x00123456)
                              .Add32(0x6A03, 0x00001000)
                              .Add32(0x6865, 0x11223344)
                              .Add16(0x4866, 0x0826)
                              .Add(0x286F, {1})
                              .Add(0xCA57, {7, 1, 2, 3, 4, 5, 6, 7})
                              .Add16(0x486D, 0x0409)
                              .Add16(0x4873, 0x0412); // read and ignored
    KVWordChp chp;
    chp.ApplyGrpprl(list.Record());
    EXPECT_EQ(chp.fBold, 1);
    EXPECT_EQ(chp.kul, 3);
    EXPECT_EQ(chp.ico, 6);
    // The operand travels as an unsigned WORD, so this also checks that it is read back with its
    // sign.
    EXPECT_EQ(chp.dxaSpace, -40);
    EXPECT_EQ(chp.ftcAscii, 7);
    EXPECT_EQ(chp.fFtcAsciiSet, 1);
    EXPECT_EQ(chp.ftcFE, 8);
    EXPECT_EQ(chp.istd, 0x22);
    EXPECT_EQ(chp.hpsPos, 0xFA); // the first operand byte only
    // One 32-bit operand fills two fields: of 0x00F0A1B2 the low word is the font and the high
    // word the character.
    EXPECT_EQ(chp.ftcSym, 0xA1B2);
    EXPECT_EQ(chp.xchSym, 0x00F0);
    EXPECT_EQ(chp.fSpec, 1);
    EXPECT_EQ(chp.cv, 0x00123456u);
    EXPECT_EQ(chp.fcPic, 0x1000u);
    EXPECT_EQ(chp.brc, 0x11223344u);
    ASSERT_TRUE(chp.shd.has_value());
    // 0x0826 is split from the low end into 5, 5 and 6 bits: 6 for the foreground, 1 for the
    // background and 2 for the pattern.
    EXPECT_EQ(chp.shd->cvFore, 6u);
    EXPECT_EQ(chp.shd->cvBack, 1u);
    EXPECT_EQ(chp.shd->ipat, 2);
    EXPECT_EQ(chp.idctHint, 1);
    EXPECT_EQ(chp.propRMark, 7);
    EXPECT_EQ(chp.lidDefault, 0x0409);
    // Neither language operation in the list reaches this field: 0x0409 went to lidDefault, and
    // 0x0412 was dropped.
    EXPECT_EQ(chp.lid, 0x0400);
    EXPECT_EQ(chp.lidFE, 0);

    // Runs on the object filled above, so the zeros below show a real reset, while the font set to
    // 7 survives it.
    ApplyAll(chp, SprmList().Add(0x2A32, {0}));
    EXPECT_EQ(chp.fBold, 0);
    EXPECT_EQ(chp.kul, 0);
    EXPECT_EQ(chp.ico, 0);
    EXPECT_EQ(chp.ftcAscii, 7);
}

TEST(WordChp, RevisionDisplayFieldOnlyInItsKnownLength)
{
    // One length byte and the 39 bytes it counts: a flag, a 16-bit index, a 32-bit date, then 16
    // characters of two bytes from offset 8. The last character is therefore at 8 + 15 * 2 = 38.
    std::vector<BYTE> operand(40, 0);
    operand[0] = 39;
    operand[1] = 1;
    operand[2] = 0x34;
    operand[3] = 0x12;
    operand[4] = 0x78;
    operand[7] = 0x01;
    operand[8] = u'A';
    operand[38] = u'Z';
    KVWordChp chp;
    ApplyAll(chp, SprmList().Add(0xCA62, operand).Add(0x0835, {1}));
    EXPECT_EQ(chp.fDispFldRMark, 1);
    EXPECT_EQ(chp.ibstDispFldRMark, 0x1234);
    EXPECT_EQ(chp.dttmDispFldRMark, 0x01000078u);
    EXPECT_EQ(chp.xstDispFldRMark[0], u'A');
    EXPECT_EQ(chp.xstDispFldRMark[15], u'Z');
    EXPECT_EQ(chp.fBold, 1);

    // Another length: nothing set, and the walk goes on behind it.
    operand[0] = 38;
    // The vector shrinks with its length byte, so the list stays well formed and the bold
    // operation still starts where the walk expects it.
    operand.pop_back();
    KVWordChp other;
    ApplyAll(other, SprmList().Add(0xCA62, operand).Add(0x0835, {1}));
    EXPECT_EQ(other.fDispFldRMark, 0);
    EXPECT_EQ(other.ibstDispFldRMark, 0);
    EXPECT_EQ(other.fBold, 1);
}

TEST(WordChp, DefaultFontsComeFromTheStylesheet)
{
    CreateWordPropertySets();
    // Little-endian words; the last three, at offsets 12, 14 and 16, are the standard fonts 0, 3
    // and 0 expected below.
    const BYTE stshi[18] = {5, 0, 10, 0, 1, 0, 91, 0, 15, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_TRUE(g_pWordStshi->Parse(stshi, sizeof stshi, 0));
    KVWordChp chp;
    EXPECT_EQ(chp.ftcAscii, 0);
    EXPECT_EQ(chp.ftcFE, 3);
    EXPECT_EQ(chp.ftcOther, 0);
    g_pWordStshi->rgftcStandardChpStsh[2] = 9;
    // SetDefaults reads the stylesheet again, so the font changed after construction is picked up.
    chp.SetDefaults();
    EXPECT_EQ(chp.ftcOther, 9);
    EXPECT_EQ(chp.hps, 20);
    EXPECT_EQ(chp.istd, 10);
    EXPECT_EQ(chp.wCharScale, 100);
    DeleteWordPropertySets();
}

TEST(WordChp, OtherGroupsAndCutOperandsChangeNothing)
{
    KVWordChp chp;
    const SprmList paragraph = SprmList().Add(0x2403, {1});
    // The 2 is the offset of the operand, just behind the two opcode bytes. 0x2403 belongs to the
    // paragraph group, and the 0 returned shows that it was not taken.
    EXPECT_EQ(chp.ApplySprm(0x2403, paragraph.bytes.data(), 2, paragraph.bytes.size()), 0);

    const SprmList whole = SprmList().Add32(0x6870, 0x00123456);
    // The whole operation is 2 opcode bytes and 4 operand bytes, so cuts of 3 to 5 leave a partial
    // operand. It must not be applied in part: cv keeps its default of 0xFFFFFFFF.
    for (size_t cut = 3; cut < whole.bytes.size(); ++cut) {
        KVWordChp c;
        c.ApplyGrpprl(KVWordRecordBytes(whole.bytes.data(), cut));
        EXPECT_EQ(c.cv, 0xFFFFFFFFu) << cut;
    }
}

TEST(WordChp, CopyFollowsTheShading)
{
    KVWordChp chp;
    ApplyAll(chp, SprmList().Add16(0x4866, 0x0021).Add(0x0836, {1}));
    KVWordChp copy;
    copy.CopyFrom(chp);
    ASSERT_TRUE(copy.shd.has_value());
    EXPECT_EQ(copy.shd->cvFore, 1u);
    EXPECT_EQ(copy.fItalic, 1);
    // Copying from an object without shading must remove the shading already here, not merely skip
    // the field.
    copy.CopyFrom(KVWordChp());
    EXPECT_FALSE(copy.shd.has_value());
    EXPECT_EQ(copy.fItalic, 0);
}
