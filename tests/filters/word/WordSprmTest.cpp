/*
 * Builds Word property lists byte by byte, applies them to paragraph, character, section and table
 * property sets, and checks the fields that result. A list reaches a set in two ways:
 * KVWordPap::ApplyGrpprl applies it to a local paragraph set, while Dispatch sends it through
 * WalkGrpprl and ApplySprm to the global sets. The fixture creates those global sets before a test
 * and deletes them afterwards. The tests of lists kept outside the PAPX put them in a "Data"
 * stream, which has to be assigned to g_pWordDataStream before dispatching. Several tests use cut
 * or overstated lengths to pin down where reading must stop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WordTestSupport.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordSprm.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"

namespace {

// A property list built sprm by sprm.
struct Grpprl {
    std::vector<BYTE> bytes;

    // The operand is appended exactly as given, so for a variable-length sprm the caller supplies
    // the length byte too: Add(0xC63F, {3, 0x34, 0x12, 0}) stores six bytes, two of opcode and
    // four of operand.
    Grpprl& Add(WORD sprm, std::initializer_list<BYTE> operand)
    {
        AppendU16(bytes, sprm);
        bytes.insert(bytes.end(), operand);
        return *this;
    }
    Grpprl& Add16(WORD sprm, WORD operand)
    {
        AppendU16(bytes, sprm);
        AppendU16(bytes, operand);
        return *this;
    }
    Grpprl& Add32(WORD sprm, DWORD operand)
    {
        AppendU16(bytes, sprm);
        AppendU32(bytes, operand);
        return *this;
    }
    KVWordRecordBytes Record() const { return KVWordRecordBytes(bytes.data(), bytes.size()); }
};

// Walks a list through the dispatcher, as a paragraph's PAPX is applied.
void Dispatch(const std::vector<BYTE>& bytes)
{
    // operand is an offset into bytes, not a pointer. ApplySprm returns the operand's length,
    // which the walk needs to find the next opcode.
    WalkGrpprl(bytes.data(), bytes.size(), 0, [&](WORD sprm, size_t operand) {
        return ApplySprm(sprm, bytes.data(), operand, bytes.size());
    });
}

class WordSprmTest : public ::testing::Test {
protected:
    void SetUp() override { CreateWordPropertySets(); }
    void TearDown() override
    {
        // The stream belongs to a DataStream local to the test body, already destroyed by now.
        // Clearing the pointer keeps a later test from reading through it.
        g_pWordDataStream = nullptr;
        DeleteWordPropertySets();
    }
};

} // namespace

TEST(WordSprm, OperandSizes)
{
    // Indexed by the opcode's top three bits: 0x6412 has 3 there and takes 4 bytes; 0xC63E has 6,
    // a variable operand, for which the table gives 0.
    const int expected[] = {1, 1, 2, 4, 2, 2, 0, 3};
    for (int spra = 0; spra < 8; ++spra)
        EXPECT_EQ(GetSprmOperandSize(spra), expected[spra]) << spra;

    struct Case {
        WORD sprm;
        std::vector<BYTE> operand;
        int length;
    };
    // The length includes the length field itself: a length byte of 5 gives 6. 0xD608 has a 16-bit
    // length that counts one byte too few, so 0x0110 gives 0x111. When the length field is missing
    // or cut, the result is the size of that field, 1 or 2. The result can therefore exceed the
    // bytes present, and a caller must compare it with the size before reading.
    for (const auto& c : std::initializer_list<Case>{{0xC63E, {0}, 1},
                                                     {0xC63E, {5, 0, 0, 0, 0, 0}, 6},
                                                     {0xD608, {0x10, 0x01}, 0x111},
                                                     {0xC63E, {}, 1},
                                                     {0xD608, {7}, 2},
                                                     {0x6412, {}, 4}}) {
        EXPECT_EQ(SprmOperandLength(c.sprm, c.operand.data(), 0, c.operand.size()), c.length)
            << std::hex << c.sprm;
    }
}

TEST_F(WordSprmTest, VariableSprmWithEmptyOperandAdvancesThreeBytes)
{
    const Grpprl list = Grpprl().Add(0xC645, {0}).Add(0x2403, {2});
    KVWordPap pap;
    // Offset 2 is just past the opcode. The length byte is 0, so the operand is that single byte,
    // and 0x2403 is found at offset 3. A walk that miscounted would leave jc unset.
    EXPECT_EQ(pap.ApplySprm(0xC645, list.bytes.data(), 2, list.bytes.size()), 1);
    pap.ApplyGrpprl(list.Record());
    EXPECT_EQ(pap.jc, 2);
}

TEST_F(WordSprmTest, ParagraphSprmsSetTheirFields)
{
    const Grpprl list = Grpprl()
                            .Add16(0x4600, 0x0105)
                            .Add(0x2403, {1})
                            .Add(0x260A, {3})
                            .Add16(0x460B, 2)
                            .Add16(0x840F, static_cast<WORD>(-720))
                            .Add16(0x8411, 0x8000)
                            .Add32(0x6412, 0x00010168)
                            .Add16(0xA413, 120)
                            .Add(0x2416, {1})
                            .Add(0x261B, {0x60})
                            .Add16(0x442B, 0x8123)
                            .Add16(0x442D, 0x0826)
                            .Add16(0x4456, 200)
                            .Add(0x245B, {0})
                            .Add16(0x845E, static_cast<WORD>(-5))
                            .Add32(0x664A, 0x00000003)
                            .Add32(0x6649, 0x00000002)
                            .Add(0xC63F, {3, 0x34, 0x12, 0})
                            .Add32(0x6424, 0x00060108)
                            .Add(0x2432, {9})
                            .Add(0x2431, {0});
    KVWordPap pap;
    pap.ApplyGrpprl(list.Record());
    EXPECT_EQ(pap.istd, 0x0105);
    EXPECT_EQ(pap.jc, 1);
    EXPECT_EQ(pap.ilvl, 3);
    EXPECT_EQ(pap.ilfo, 2);
    EXPECT_EQ(pap.dxaLeft, -720);
    // The operand is a signed 16-bit value, so 0x8000 must be sign-extended.
    EXPECT_EQ(pap.dxaLeft1, -32768);
    // One 32-bit operand fills two fields: the low word 0x0168 is 360, and the high word 0x0001 is
    // the flag.
    EXPECT_EQ(pap.dyaLine, 360);
    EXPECT_EQ(pap.fMultLinespace, 1);
    EXPECT_EQ(pap.dyaBefore, 120);
    EXPECT_EQ(pap.fInTable, 1);
    // Both come from the byte 0x60: bits 4-5 give 2 and bits 6-7 give 1.
    EXPECT_EQ(pap.pcVert, 2);
    EXPECT_EQ(pap.pcHorz, 1);
    // The top bit of 0x8123 moves to bit 31 and the other 15 bits, 0x123, stay at the bottom.
    EXPECT_EQ(pap.wHeightAbs, 0x80000123u);
    ASSERT_TRUE(pap.shd.has_value());
    // 0x0826 splits into 5, 5 and 6 bits from the bottom: 0x0826 & 31 is 6, 0x0826 >> 5 & 31 is 1,
    // and 0x0826 >> 10 is 2.
    EXPECT_EQ(pap.shd->cvFore, 6u);
    EXPECT_EQ(pap.shd->cvBack, 1u);
    EXPECT_EQ(pap.shd->ipat, 2);
    EXPECT_EQ(pap.dxcLeftNeg, -200);
    EXPECT_EQ(pap.fDyaBeforeAuto, 1);
    EXPECT_EQ(pap.dxaLeftNew, -5);
    EXPECT_EQ(pap.wr, 3);
    EXPECT_EQ(pap.itap, 2);
    EXPECT_EQ(pap.propRMark, 0x1234);
    // From the low byte up, 0x00060108 holds width 8, type 1 and, in the third byte, colour 6.
    EXPECT_EQ(pap.brcTop.width, 8);
    EXPECT_EQ(pap.brcTop.type, 1);
    EXPECT_EQ(pap.brcTop.colour, 6u);
    EXPECT_EQ(pap.fWidowControl, 0);
    // Not given: defaults stay.
    EXPECT_EQ(pap.dxaLeft1New, -1);
    EXPECT_EQ(pap.wAlignFont, 3);
}

TEST_F(WordSprmTest, OldNumberingThenJustificationBothTakeEffect)
{
    Grpprl list;
    AppendU16(list.bytes, 0xC63E);
    // The length byte counts the 84 bytes after it, so this sprm takes 87 bytes and 0x2403 must be
    // found at offset 87.
    list.bytes.push_back(84);
    std::vector<BYTE> anld(84, 0);
    anld[0] = 4;    // nfc
    anld[3] = 0x01; // jc 1
    anld[10] = 7;   // iStartAt
    anld[20] = u'(';
    list.bytes.insert(list.bytes.end(), anld.begin(), anld.end());
    list.Add(0x2403, {2});
    KVWordPap pap;
    pap.ApplyGrpprl(list.Record());
    EXPECT_EQ(pap.anld.nfc, 4);
    EXPECT_EQ(pap.anld.jc, 1);
    EXPECT_EQ(pap.anld.iStartAt, 7);
    EXPECT_EQ(pap.anld.rgxch[0], u'(');
    // The numbering record has a jc of its own, which stays 1 while the later sprm sets the
    // paragraph's jc to 2.
    EXPECT_EQ(pap.jc, 2);
}

namespace {

// sprmPChgTabsPapx with the positions to delete and the stops (position, TBD) to add.
std::vector<BYTE> TabChange(const std::vector<SHORT>& deleted,
                            const std::vector<std::pair<SHORT, BYTE>>& added)
{
    // All added positions come before the first TBD, hence two loops over added. The length has to
    // fit in one byte: 2 + 2 * deleted + 3 * added may not pass 255. The largest change used here,
    // 70 added stops, takes 212.
    std::vector<BYTE> operand;
    operand.push_back(static_cast<BYTE>(deleted.size()));
    for (SHORT d : deleted)
        AppendU16(operand, static_cast<WORD>(d));
    operand.push_back(static_cast<BYTE>(added.size()));
    for (const auto& a : added)
        AppendU16(operand, static_cast<WORD>(a.first));
    for (const auto& a : added)
        operand.push_back(a.second);
    std::vector<BYTE> bytes;
    AppendU16(bytes, 0xC60D);
    bytes.push_back(static_cast<BYTE>(operand.size()));
    bytes.insert(bytes.end(), operand.begin(), operand.end());
    return bytes;
}

void Apply(KVWordPap& pap, const std::vector<BYTE>& bytes)
{
    pap.ApplyGrpprl(KVWordRecordBytes(bytes.data(), bytes.size()));
}

} // namespace

TEST_F(WordSprmTest, TabChangesKeepStopsSortedAndAtMost64)
{
    KVWordPap pap;
    Apply(pap, TabChange({}, {{720, 0x01}, {360, 0x0A}, {1440, 0x03}}));
    ASSERT_EQ(pap.itbdMac, 3);
    EXPECT_EQ(pap.rgdxaTab[0], 360);
    // TBD 0x0A is binary 001 010: the low three bits are jc 2, the next three tlc 1. It moved to
    // the front together with its position 360.
    EXPECT_EQ(pap.rgtbd[0].jc, 2);
    EXPECT_EQ(pap.rgtbd[0].tlc, 1);
    EXPECT_EQ(pap.rgdxaTab[1], 720);
    EXPECT_EQ(pap.rgdxaTab[2], 1440);

    // Deleting a position that is no stop changes nothing; a same position replaces.
    Apply(pap, TabChange({500}, {{720, 0x02}}));
    EXPECT_EQ(pap.itbdMac, 3);
    // The deleted position is recorded although no stop stood there.
    EXPECT_EQ(pap.rgdxaTabDel[0], 500);
    EXPECT_EQ(pap.rgtbd[1].jc, 2);

    Apply(pap, TabChange({720}, {}));
    ASSERT_EQ(pap.itbdMac, 2);
    EXPECT_EQ(pap.rgdxaTab[0], 360);
    EXPECT_EQ(pap.rgdxaTab[1], 1440);

    std::vector<std::pair<SHORT, BYTE>> many;
    // Seventy stops in descending order exceed the limit of 64 and arrive in the reverse of the
    // stored order.
    for (SHORT i = 70; i >= 1; --i)
        many.push_back({static_cast<SHORT>(i * 100), 0});
    KVWordPap full;
    Apply(full, TabChange({}, many));
    EXPECT_EQ(full.itbdMac, 64);
    for (int i = 1; i < 64; ++i)
        EXPECT_LT(full.rgdxaTab[i - 1], full.rgdxaTab[i]);
}

TEST_F(WordSprmTest, TabChangeWithCountsBeyondItsOperandTakesOnlyWhatIsThere)
{
    // Claims 200 stops to add but carries one.
    std::vector<BYTE> bytes;
    AppendU16(bytes, 0xC60D);
    // The length 5 covers both counts and three more bytes, exactly one stop: position 0x0110 and
    // TBD 0. Trusting the count of 200 would read past the operand.
    bytes.insert(bytes.end(), {5, 0, 200, 0x10, 0x01, 0x00});
    KVWordPap pap;
    Apply(pap, bytes);
    ASSERT_EQ(pap.itbdMac, 1);
    EXPECT_EQ(pap.rgdxaTab[0], 0x110);
}

TEST_F(WordSprmTest, CutOperandIsNotAppliedAndEndsTheWalk)
{
    const Grpprl whole = Grpprl().Add(0x2403, {1}).Add32(0x6412, 0x00010168);
    // The first sprm ends at offset 3, so the cuts from 3 to 8 leave nothing of the second, half
    // its opcode, the opcode alone, or part of its operand. In each case jc is set and dyaLine
    // keeps its default of 240.
    for (size_t cut = 3; cut < whole.bytes.size(); ++cut) {
        KVWordPap pap;
        pap.ApplyGrpprl(KVWordRecordBytes(whole.bytes.data(), cut));
        EXPECT_EQ(pap.jc, 1) << cut;
        EXPECT_EQ(pap.dyaLine, 240) << cut;
    }
    // A variable operand whose length byte claims more than there is.
    const Grpprl claims = Grpprl().Add(0xC63E, {200, 1, 2});
    KVWordPap pap;
    pap.ApplyGrpprl(claims.Record());
    EXPECT_EQ(pap.anld.nfc, 0);
}

TEST_F(WordSprmTest, DispatcherRoutesEachGroupToItsSet)
{
    // The group sits in bits 10-12 of the opcode: 0x2403 >> 10 & 7 is 1 for paragraph, 0x0835
    // gives 2, 0x4C05 gives 3, 0x3005 gives 4 and 0x9407 gives 5. The paragraph sprm at the end
    // shows that the walk also stepped correctly over the skipped one.
    const Grpprl papx =
        Grpprl()
            .Add(0x2403, {2})
            .Add16(0x9407, 100)                 // table
            .Add(0xD608, {0x04, 0x00, 1, 2, 3}) // table, 16-bit length counting itself less one
            .Add(0x0835, {1})                   // character
            .Add16(0x4C05, 1)                   // picture: skipped
            .Add(0x3005, {0})                   // section
            .Add(0x2416, {1});
    Dispatch(papx.bytes);
    EXPECT_EQ(g_pWordPap->jc, 2);
    EXPECT_EQ(g_pWordPap->fInTable, 1);
    EXPECT_EQ(g_pWordTap->dyaRowHeight, 100);
    EXPECT_EQ(g_pWordTap->itcMac, 1);
    EXPECT_EQ(g_pWordTap->rgdxaCenter[0], 0x0302);
    EXPECT_EQ(g_pWordChp->fBold, 1);
    EXPECT_EQ(g_pWordSep->fEvenlySpaced, 0);
}

TEST_F(WordSprmTest, DispatcherWithoutPropertySetsOnlyMeasures)
{
    // TearDown calls this again, so deleting must work when the sets are already gone.
    DeleteWordPropertySets();
    const Grpprl list = Grpprl().Add(0x2403, {2}).Add(0xC63E, {2, 0, 0});
    EXPECT_EQ(ApplySprm(0x2403, list.bytes.data(), 2, list.bytes.size()), 1);
    // The first sprm takes three bytes, so the second operand starts at 5. Its length is the
    // length byte plus the two bytes it counts.
    EXPECT_EQ(ApplySprm(0xC63E, list.bytes.data(), 5, list.bytes.size()), 3);
}

TEST_F(WordSprmTest, CopyKeepsShadingAndTabs)
{
    KVWordPap pap;
    Apply(pap, Grpprl().Add16(0x442D, 0x0021).bytes);
    Apply(pap, TabChange({}, {{720, 1}}));
    KVWordPap copy;
    copy.CopyFrom(pap);
    ASSERT_TRUE(copy.shd.has_value());
    EXPECT_EQ(copy.shd->cvFore, 1u);
    EXPECT_EQ(copy.itbdMac, 1);
    // Copying from a fresh set has to clear the shading too, not just leave it alone because the
    // source has none.
    copy.CopyFrom(KVWordPap());
    EXPECT_FALSE(copy.shd.has_value());
    EXPECT_EQ(copy.ilvl, 9);
    copy.jc = 2;
    copy.SetDefaults();
    EXPECT_EQ(copy.jc, 0);
    EXPECT_EQ(copy.istd, 0xFFFF);
}

namespace {

// A "Data" stream in a storage held in memory, holding bytes.
class DataStream {
public:
    explicit DataStream(const std::vector<BYTE>& bytes)
    {
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   m_storage.Out()),
                  S_OK);
        EXPECT_EQ(m_storage->CreateStream(u"Data",
                                          STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                          m_stream.Out()),
                  S_OK);
        ULONG written = 0;
        m_stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    // The pointer is borrowed: the DataStream must outlive its use through g_pWordDataStream.
    IStream* Get() const { return m_stream.Get(); }

private:
    // Declared before the stream so that it is destroyed after it; a stream depends on its parent
    // storage staying open.
    ComRef<IStorage> m_storage;
    ComRef<IStream> m_stream;
};

} // namespace

TEST_F(WordSprmTest, HugePapxWithoutDataChangesNothing)
{
    // No data stream is set here, so the offset 0x10 leads nowhere and the walk goes on to the
    // justification.
    const Grpprl papx = Grpprl().Add32(0x6646, 0x10).Add(0x2403, {1});
    Dispatch(papx.bytes);
    EXPECT_EQ(g_pWordPap->jc, 1);
    EXPECT_EQ(g_pWordTap->rgdxaCenter[0], 0);
}

TEST_F(WordSprmTest, HugePapxAppliesTheListKeptInData)
{
    // Filler puts the kept list at offset 0x20, so reading from the start of the stream would fail
    // the test. At that offset stands a 16-bit length, 11 here, and then the sprms.
    std::vector<BYTE> data(0x20, 0xCC);
    const Grpprl kept = Grpprl().Add(0x2405, {1}).Add16(0x9601, 50).Add16(0x840E, 360);
    AppendU16(data, static_cast<WORD>(kept.bytes.size()));
    data.insert(data.end(), kept.bytes.begin(), kept.bytes.end());
    DataStream stream(data);
    g_pWordDataStream = stream.Get();

    for (WORD opcode : {0x6646, 0x6645}) {
        // Without the reset, values left by the first opcode would let the second one pass.
        g_pWordPap->SetDefaults();
        g_pWordTap->SetDefaults();
        const Grpprl papx = Grpprl().Add32(opcode, 0x20).Add(0x2403, {1});
        Dispatch(papx.bytes);
        EXPECT_EQ(g_pWordPap->fKeep, 1) << opcode;
        EXPECT_EQ(g_pWordPap->dxaRight, 360) << opcode;
        EXPECT_EQ(g_pWordPap->jc, 1) << opcode;
        EXPECT_EQ(g_pWordTap->rgdxaCenter[0], 50) << opcode;
    }
}

TEST_F(WordSprmTest, HugePapxThatIsCutOrPointsAtItselfEnds)
{
    // At 0: a list that names offset 0 again, then a justification.
    std::vector<BYTE> data;
    // The kept list refers to itself before its justification. jc 2 therefore shows that the
    // repeated reference was given up and the rest of the list still applied.
    const Grpprl self = Grpprl().Add32(0x6646, 0).Add(0x2403, {2});
    AppendU16(data, static_cast<WORD>(self.bytes.size()));
    data.insert(data.end(), self.bytes.begin(), self.bytes.end());
    // At its end: a length that claims more than the stream holds.
    const DWORD cutAt = static_cast<DWORD>(data.size());
    // The bytes after the false length form a whole sprm that would set jc to 1. jc staying 0
    // shows that a cut list is dropped entirely, not applied as far as it goes.
    AppendU16(data, 500);
    data.insert(data.end(), {0x03, 0x24, 0x01});
    DataStream stream(data);
    g_pWordDataStream = stream.Get();

    Dispatch(Grpprl().Add32(0x6646, 0).bytes);
    EXPECT_EQ(g_pWordPap->jc, 2);

    g_pWordPap->SetDefaults();
    for (DWORD offset : {cutAt, 0xFFFFFFF0u}) {
        Dispatch(Grpprl().Add32(0x6646, offset).bytes);
        EXPECT_EQ(g_pWordPap->jc, 0) << offset;
    }
}
