/*
 * Checks the text attribute record and the table that shares equal records by index. Attributes
 * are compared by their stored bytes, 40 per record, and FindOrAdd returns the index of an equal
 * entry or appends one, with the default attribute at index 0. ApplyMasked copies or steps the
 * fields a mask selects, and GetCommonMask narrows a mask to what two attributes share. The
 * serialization tests write tables through an archive, read them back, and feed in hand-built
 * records that are odd or damaged.
 */
#include "docmodel/KVTextAtt.h"

#include <gtest/gtest.h>

#include "docmodel/KVTextAttArray.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// Gives attributes that differ in colour alone. Distinct(0) equals the default, so tests that need
// a new entry start from 1.
KVTextAtt Distinct(int i)
{
    KVTextAtt a;
    a.textColor = i;
    return a;
}

std::vector<BYTE> StoredBytes(const KVTextAtt& a)
{
    ByteWriter w;
    a.Store(w);
    return w.Take();
}
}  // namespace

TEST(KVTextAtt, DefaultStoredBytes)
{
    std::vector<BYTE> expected(40, 0);
    // 200 fits in the low byte, so the bytes after offsets 6 and 8 stay 0.
    expected[6] = 200;
    expected[8] = 200;
    expected[32] = expected[33] = expected[34] = 0xFF;
    EXPECT_EQ(StoredBytes(KVTextAtt()), expected);
}

TEST(KVTextAttArray, NewTableHoldsTheDefaultAtIndexZero)
{
    KVTextAttArray table;
    EXPECT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table.FindOrAdd(KVTextAtt()), 0u);
    EXPECT_EQ(table.GetSize(), 1);
}

TEST(KVTextAttArray, MemoryOnlyBytesDoNotSeparateEntries)
{
    KVTextAttArray table;
    KVTextAtt a = Distinct(5);
    a.memoryOnly[0] = 1;
    KVTextAtt b = Distinct(5);
    b.memoryOnly[3] = 9;
    UINT ia = table.FindOrAdd(a);
    EXPECT_EQ(ia, 1u);
    // b differs from a in memoryOnly alone, which is left out of the comparison, so the existing
    // index comes back and no entry is added.
    EXPECT_EQ(table.FindOrAdd(b), ia);
    EXPECT_EQ(table[1].memoryOnly[0], 1) << "the entry keeps the bytes of its creator";
    // Width 100 and 0 are the same width to a user but different bytes to the table.
    KVTextAtt w100 = Distinct(5);
    w100.widthWide = 100;
    EXPECT_EQ(table.FindOrAdd(w100), 2u);
    EXPECT_EQ(table.FindOrAdd(Distinct(5)), 1u) << "the search starts over from index 0";
}

TEST(KVTextAttArray, IndexBeyondTheTableReadsAsTheDefault)
{
    KVTextAttArray table;
    table.FindOrAdd(Distinct(3));
    EXPECT_EQ(table.GetAttOrDefault(1).textColor, 3);
    // Index 2 is one past the end of this two-entry table; the default comes back instead of a
    // read outside it.
    EXPECT_TRUE(table.GetAttOrDefault(2).StoredEquals(KVTextAtt()));
    EXPECT_TRUE(table.GetAttOrDefault(0xFFFF).StoredEquals(KVTextAtt()));
}

TEST(KVTextAttArray, AFullTableRefusesANewEntryInsteadOfWrapping)
{
    KVTextAttArray table;
    table.SetSize(KVTextAttArray::kMaxEntries);
    // Starts at 1 so that index 0 keeps the default. Each colour equals its index, which makes
    // 70000 a value that no entry has.
    for (INT_PTR i = 1; i < table.GetSize(); ++i)
        table[i] = Distinct(static_cast<int>(i));
    // 0 is the default's index, so text given the refused attribute shows as default text and not
    // as some other entry.
    EXPECT_EQ(table.FindOrAdd(Distinct(70000)), 0u);
    EXPECT_EQ(table.GetSize(), KVTextAttArray::kMaxEntries);
    EXPECT_EQ(table.FindOrAdd(Distinct(65534)), 65534u) << "existing entries are still found";
}

// Mode 1 grows, mode 2 shrinks and mode 0 copies the source. A step first rounds down to a
// multiple of 20: 210 becomes 200, then 220 or 180. Shrinking stops at 20, so 39 goes to 20 and
// not to 0, and growing 65535 stays there instead of wrapping round the WORD.
struct SizeStepCase {
    WORD size;
    int mode;
    WORD expected;
};
TEST(KVTextAtt, SizeStepsOfApplyMasked)
{
    for (auto [size, mode, expected] : std::initializer_list<SizeStepCase>{
             {210, 1, 220}, {200, 1, 220}, {210, 2, 180}, {200, 2, 180}, {39, 2, 20}, {20, 2, 20},
             {0, 2, 20}, {65535, 1, 65535}, {300, 0, 120}}) {
        KVTextAtt t;
        t.sizeWide = t.sizeLatin = size;
        KVTextAtt source;
        // 120 matters only for the mode 0 row; the stepping modes start from the target's own
        // size.
        source.sizeWide = source.sizeLatin = 120;
        t.ApplyMasked(source, text_mask::kSizeWide | text_mask::kSizeLatin, mode);
        EXPECT_EQ(t.sizeWide, expected) << size << " mode " << mode;
        EXPECT_EQ(t.sizeLatin, expected) << size << " mode " << mode;
    }
}

TEST(KVTextAtt, HalfPointSteps)
{
    // The half steps move by 10 without rounding to 20 first, with the same lower limit of 20.
    EXPECT_EQ(KVTextAtt::GrowHalf(200), 210);
    EXPECT_EQ(KVTextAtt::ShrinkHalf(200), 190);
    EXPECT_EQ(KVTextAtt::ShrinkHalf(20), 20);
    EXPECT_EQ(KVTextAtt::ShrinkHalf(30), 20);
}

TEST(KVTextAtt, RubyTextFollowsSizesOnlyWhenAsked)
{
    KVTextAtt source;
    source.sizeWide = 300;
    source.textColor = 0x123456;
    KVTextAtt ruby;
    ruby.rubyFlags = 0x2;  // ruby text, mode 0
    KVTextAtt following = ruby;
    // This bit lets a ruby attribute follow size changes; without it the call below changes
    // neither size nor colour.
    following.ruby = 0x4000;

    ruby.ApplyMasked(source, text_mask::kSizeWide | text_mask::kTextColor, 0);
    EXPECT_EQ(ruby.sizeWide, 200);
    EXPECT_EQ(ruby.textColor, 0);

    following.ApplyMasked(source, text_mask::kSizeWide | text_mask::kTextColor, 0);
    // Ruby text takes half the source size: 300 gives 150.
    EXPECT_EQ(following.sizeWide, 150);
    EXPECT_EQ(following.textColor, 0) << "ruby text stops after the sizes";
    following.ApplyMasked(source, text_mask::kSizeWide, 1);
    EXPECT_EQ(following.sizeWide, 160);
}

TEST(KVTextAtt, PlainClearsShapesButKeepsScript)
{
    KVTextAtt t;
    t.shape = 0xFFF3;
    KVTextAtt plain;
    t.ApplyMasked(plain, text_mask::kPlain, 0);
    // Of 0xFFF3 only the bits in 0x0033 survive, so everything from 0x0040 up is cleared while the
    // script bits stay.
    EXPECT_EQ(t.shape, 0x0033);

    KVTextAtt bold;
    bold.shape = text_shape::kBold | 0x0002;
    KVTextAtt u;
    u.shape = text_shape::kUnderline;
    u.ApplyMasked(bold, text_mask::kPlain | text_mask::kBold | text_mask::kScript, 0);
    // Underline is not in the mask and outlives kPlain. Bold and script come from the source, so
    // the clearing must not undo what the same call copies.
    EXPECT_EQ(u.shape, text_shape::kBold | text_shape::kUnderline | 0x0002);
}

TEST(KVTextAtt, CommonMask)
{
    KVTextAtt a, b;
    b.widthWide = 100;
    b.shape = text_shape::kItalic;
    b.textColor = 1;
    DWORD mask = text_mask::kAll;
    EXPECT_EQ(a.GetCommonMask(b, mask), 1);
    // The width bit stays although 0 and 100 differ as bytes, because both mean normal width here.
    // A differing italic bit takes kPlain away as well.
    EXPECT_EQ(mask, text_mask::kAll & ~(text_mask::kPlain | text_mask::kItalic |
                                        text_mask::kTextColor));

    KVTextAtt c;
    c.faceWide = 1;
    DWORD only = text_mask::kFaceWide;
    // -1 reports that no common bit is left: the face was the only one asked for, and it differs.
    EXPECT_EQ(a.GetCommonMask(c, only), -1);

    // The shade comparison keeps state between calls outside the attributes, so it is reset before
    // this run and again afterwards, for the sake of later tests.
    ResetShadeAccumulator();
    KVTextAtt first, dark, light;
    dark.shape = text_shape::kShaded | text_shape::kShadeDarker | 0x0100;
    light.shape = text_shape::kShaded | 0x0100;
    DWORD shade = text_mask::kShadeDarker | text_mask::kShadeStep;
    first.GetCommonMask(dark, shade);
    EXPECT_EQ(first.shape & 0x0F00, dark.shape & 0x0F00) << "the first shaded one is taken";
    first.GetCommonMask(light, shade);
    // Both shaded attributes have step 0x0100 but differ in the darker bit, so only the step
    // remains common.
    EXPECT_EQ(shade, text_mask::kShadeStep);
    ResetShadeAccumulator();
}

TEST(KVTextAtt, MaskBitsThatNeedRelayout)
{
    EXPECT_TRUE(IsTextAttMaskSet(text_mask::kSizeLatin));
    EXPECT_TRUE(IsTextAttMaskSet(text_mask::kWidthLatin));
    EXPECT_FALSE(IsTextAttMaskSet(text_mask::kTextColor | text_mask::kUnderline));
}

TEST(KVTextAttArray, RoundTripIsByteForByte)
{
    for (int entries : {0, 1, 3}) {
        KVTextAttArray table;
        for (int i = 1; i < entries; ++i) {
            KVTextAtt a = Distinct(i);
            a.faceThird = 7;
            a.kept39 = 0x5A;
            a.letterSpacing = -12;
            table.FindOrAdd(a);
        }
        // A new table already holds the default, so an empty one has to be made by hand.
        if (entries == 0)
            table.RemoveAll();
        auto bytes = Stored([&](CArchive& ar) { table.Serialize(ar); });
        // Each record has 13 bytes of framing. The head holds a u32 count and the 40-byte default,
        // then comes one record per entry: three entries give 57 + 3 * 53 = 216.
        EXPECT_EQ(bytes.size(), size_t(13 + 44 + entries * (13 + 40)));
        KVTextAttArray loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.GetSize(), entries);
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    }
}

TEST(KVTextAttArray, LargestTableRoundTrips)
{
    KVTextAttArray table;
    table.SetSize(KVTextAttArray::kMaxEntries);
    for (INT_PTR i = 0; i < table.GetSize(); ++i)
        table[i] = Distinct(static_cast<int>(i));
    auto bytes = Stored([&](CArchive& ar) { table.Serialize(ar); });
    KVTextAttArray loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), KVTextAttArray::kMaxEntries);
    EXPECT_EQ(loaded[65534].textColor, 65534);
}

TEST(KVTextAttArray, MissingFaceReadsAsFaceZero)
{
    std::vector<BYTE> entry = StoredBytes(KVTextAtt());
    // Sets both stored face numbers, at offsets 0 and 4, to 0xFFFF. The same bytes serve as the
    // head's default and as the entry, so both reading paths are checked.
    entry[0] = entry[1] = entry[4] = entry[5] = 0xFF;
    ByteWriter head;
    head.U32(1);
    head.Bytes(entry.data(), entry.size());
    KVTextAttArray table;
    Load(Concat({Record(0x11011200, head.Take()), Record(0x11011201, entry)}),
         [&](CArchive& ar) { table.Serialize(ar); });
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table[0].faceWide, 0);
    EXPECT_EQ(table[0].faceThird, 0);
    EXPECT_EQ(table.GetDefault().faceWide, 0);
}

TEST(KVTextAttArray, DamagedTablesGiveTheReadError)
{
    ByteWriter head;
    head.U32(3);  // three entries promised, one there
    head.Zeros(40);
    std::vector<BYTE> headRecord = Record(0x11011200, head.Take());
    std::vector<BYTE> entry = Record(0x11011201, StoredBytes(KVTextAtt()));
    std::vector<BYTE> damaged = entry;
    // One flipped bit with the length unchanged. It must be reported as a damaged record, with a
    // message box, before the two absent entries lead to the archive exception of the first case.
    damaged[20] ^= 1;

    {
        // Each block has its own presenter, so the box count below belongs to a single load.
        RecordingMessageBoxPresenter boxes;
        KVTextAttArray table;
        table.FindOrAdd(Distinct(9));
        EXPECT_THROW(Load(Concat({headRecord, entry}), [&](CArchive& ar) { table.Serialize(ar); }),
                     CArchiveException);
        EXPECT_EQ(table.GetSize(), 2) << "a failed load leaves the table as it was";
    }
    {
        RecordingMessageBoxPresenter boxes;
        KVTextAttArray table;
        EXPECT_THROW(Load(Concat({headRecord, damaged}), [&](CArchive& ar) { table.Serialize(ar); }),
                     CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, u"글자 유형을 읽는 중 오류가 발생하였습니다.");
    }
}
