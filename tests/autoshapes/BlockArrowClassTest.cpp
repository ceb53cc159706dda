// The block-arrow class: its fields, its record after the autoshape base's, copies and
// rescaling.
#include <gtest/gtest.h>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/autoshapes/BlockArrowTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace blockarrow_test;
using namespace textmodel_test;

namespace {

// The fourteen fields in stored order.
std::vector<LONG> Fields(const KVBlockArrow& a)
{
    // The order matters, since the record test matches index i with the four bytes at 4 * i of the
    // body. The box fields don't run in pairs: horizontal width, vertical height, vertical width,
    // horizontal height.
    return {a.m_nHeadLengthX,   a.m_nHeadLengthY,     a.m_nHeadHalfWidthX, a.m_nHeadHalfWidthY,
            a.m_nShaftHalfWidthX, a.m_nShaftHalfWidthY, a.m_nHorzBoxWidth,  a.m_nVertBoxHeight,
            a.m_nVertBoxWidth,  a.m_nHorzBoxHeight,   a.m_nReserved[0],    a.m_nReserved[1],
            a.m_nReserved[2],   a.m_nReserved[3]};
}

// The bytes of the autoshape base's part alone, to find where the arrow's record begins.
size_t BaseSize(const KVBlockArrow& a)
{
    // Copying into a plain KVTemplate leaves the arrow's fields behind, so what it stores is as
    // long as the part that comes before the arrow's record.
    KVTemplate base;
    base.CopyFrom(a);
    return Stored([&](CArchive& ar) { base.Serialize(ar); }).size();
}

}  // namespace

// The six head and shaft dimensions start at 0, while the four box sizes and four reserved values
// start at -1, which stands for unset.
TEST(BlockArrowClass, ANewArrowHasItsTagAndItsAdjustValuesUnset)
{
    KVBlockArrow a;
    EXPECT_EQ(a.m_classTag, 0x11010b05u);
    EXPECT_EQ(Fields(a), (std::vector<LONG>{0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(a.HasAdjustHandles());
    // Starts at 7 so that the 0 expected below must have been written by the call.
    int count = 7;
    EXPECT_EQ(a.GetAdjustValues(&count), nullptr);
    EXPECT_EQ(count, 0);
    a.m_nHorzBoxWidth = 5;
    a.m_nReserved[3] = 9;
    a.m_nHeadLengthX = 3;
    // Only the last eight fields go back to -1. The head length of 3 set above has to survive.
    a.ResetAdjustValues();
    EXPECT_EQ(Fields(a), (std::vector<LONG>{3, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(BlockArrowClass, TheRecordRoundTripsByteForByte)
{
    auto a = Arrow(532, {100, 200, 1600, 1100});
    // A value other than -1 shows that the reserved fields are really stored and read.
    a->m_nReserved[1] = 77;
    const auto bytes = Stored([&](CArchive& ar) { a->Serialize(ar); });
    const size_t base = BaseSize(*a);
    // After the base part come a 12 byte header of tag, body length and a zero, then 14 fields of
    // 4 bytes, then one checksum byte.
    ASSERT_EQ(bytes.size(), base + 12 + 56 + 1);
    const BYTE* record = bytes.data() + base;
    EXPECT_EQ(LoadU32(record), 0x11010b05u);
    EXPECT_EQ(LoadU32(record + 4), 56u);
    EXPECT_EQ(LoadU32(record + 8), 0u);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(static_cast<LONG>(LoadU32(record + 12 + 4 * i)), Fields(*a)[i]) << i;

    InstallAutoShapeFamilies();
    std::unique_ptr<KVTemplate> loaded(CreateOutlineShapeByTag(0x11010b05));
    // Checked before the static_cast below, which would be undefined for an object of another
    // class.
    ASSERT_TRUE(dynamic_cast<KVBlockArrow*>(loaded.get()));
    Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
    auto& back = static_cast<KVBlockArrow&>(*loaded);
    EXPECT_EQ(Fields(back), Fields(*a));
    EXPECT_EQ(Text(Points(back.m_outline)), Text(Points(a->m_outline)));
    EXPECT_EQ(Text(Points(back.m_handles)), Text(Points(a->m_handles)));
    EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), bytes);
}

// The body length in the header decides how many fields are read. 40 bytes hold the first ten, up
// to the horizontal box height, and leave out the four reserved ones.
TEST(BlockArrowClass, AShortBodyLoadsWithTheMissingFieldsZero)
{
    auto a = Arrow(500);
    auto bytes = Stored([&](CArchive& ar) { a->Serialize(ar); });
    const size_t base = BaseSize(*a);
    // Cut the body to its first 40 bytes and put the checksum right.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(base) + 12 + 40);
    // The length sits 4 bytes into the header, after the tag, and must agree with the shortened
    // body.
    StoreU32(cut.data() + base + 4, 40);
    BYTE sum = 0;
    // The checksum is the sum of the body bytes modulo 256, without the header: bytes 200 and 100
    // would give 44.
    for (size_t i = base + 12; i < cut.size(); ++i)
        sum = static_cast<BYTE>(sum + cut[i]);
    cut.push_back(sum);
    KVBlockArrow back;
    Load(cut, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_nHeadLengthX, a->m_nHeadLengthX);
    EXPECT_EQ(back.m_nHorzBoxHeight, a->m_nHorzBoxHeight);
    // A new arrow has -1 here, so the zeros show that loading overwrote the missing fields and
    // didn't just leave them alone.
    for (LONG v : back.m_nReserved)
        EXPECT_EQ(v, 0);
}

TEST(BlockArrowClass, ADamagedRecordShowsItsMessageAndKeepsTheFields)
{
    // Must be in place before the load, so that the message is recorded and can be compared.
    RecordingMessageBoxPresenter boxes;
    auto a = Arrow(500);
    auto bytes = Stored([&](CArchive& ar) { a->Serialize(ar); });
    // XOR with a nonzero value is certain to change the byte, so the checksum can't match by
    // chance. The body itself stays intact.
    bytes.back() ^= 0x55;  // the checksum
    KVBlockArrow back;
    // A marker that the failed load must not replace, though the record's body is complete: the
    // checksum has to be verified before the fields are taken over.
    back.m_nHeadLengthY = 42;
    EXPECT_THROW(Load(bytes, [&](CArchive& ar) { back.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"블록 화살표형 템플리트를 읽는 중 오류가 발생하였습니다."));
    EXPECT_EQ(back.m_nHeadLengthY, 42);
}

// Covers both ways of copying: Clone, and the typed copy that picks the class from the shape code.
TEST(BlockArrowClass, CopiesCarryTheFourteenFields)
{
    auto a = Arrow(601);
    a->m_nReserved[2] = 5;
    std::unique_ptr<KVTemplate> clone(a->Clone());
    ASSERT_TRUE(dynamic_cast<KVBlockArrow*>(clone.get()));
    EXPECT_EQ(Fields(static_cast<KVBlockArrow&>(*clone)), Fields(*a));
    EXPECT_EQ(Text(Points(clone->m_outline)), Text(Points(a->m_outline)));
    InstallAutoShapeFamilies();
    std::unique_ptr<KVTemplate> typed(a->CreateTypedCopy(nullptr));
    ASSERT_TRUE(dynamic_cast<KVBlockArrow*>(typed.get()));
    EXPECT_EQ(Fields(static_cast<KVBlockArrow&>(*typed)), Fields(*a));
    // From a plain autoshape only the base part comes over.
    KVTemplate plain;
    plain.m_shapeType = 500;
    std::unique_ptr<KVTemplate> fromPlain(plain.CreateTypedCopy(nullptr));
    ASSERT_TRUE(dynamic_cast<KVBlockArrow*>(fromPlain.get()));
    // The box width keeps the -1 of a newly constructed arrow, as a plain template has no such
    // field to copy.
    EXPECT_EQ(static_cast<KVBlockArrow&>(*fromPlain).m_nHorzBoxWidth, -1);
}

// Each dimension is scaled by new size over old size along its own axis, and the result is cut to
// a whole number.
TEST(BlockArrowClass, RescalingScalesTheDimensionsAndRebuilds)
{
    // Without an outline nothing changes.
    KVBlockArrow empty;
    // SetRect alone builds no outline, so ScaleToRect has to leave both the rectangle and the head
    // length as they are.
    empty.SetRect({0, 0, 100, 100});
    empty.m_nHeadLengthX = 5;
    empty.ScaleToRect({0, 0, 50, 50});
    EXPECT_EQ(empty.GetRect().right, 100);
    EXPECT_EQ(empty.m_nHeadLengthX, 5);

    auto callout = Arrow(532, {0, 0, 1000, 700});
    const LONG boxWidth = callout->m_nHorzBoxWidth, boxHeight = callout->m_nHorzBoxHeight;
    const LONG shaft = callout->m_nShaftHalfWidthX;
    // The width goes from 1000 to 500 and the height from 700 to 1400, so X values are halved and
    // Y values doubled. Different factors would show up a mix-up of the axes.
    callout->ScaleToRect({0, 0, 500, 1400});
    EXPECT_EQ(callout->m_nHorzBoxWidth, boxWidth / 2);
    EXPECT_EQ(callout->m_nHorzBoxHeight, boxHeight * 2);
    EXPECT_EQ(callout->m_nShaftHalfWidthX, shaft / 2);
    EXPECT_EQ(callout->GetRect().right, 500);
    // A new arrow at the old size stands for the outline before scaling, and the scaled one must
    // differ from it.
    auto rebuilt = Arrow(532, {0, 0, 1000, 700});
    EXPECT_NE(Text(Points(callout->m_outline)), Text(Points(rebuilt->m_outline)));
    EXPECT_EQ(Text(Points(callout->m_fillOutline)), Text(Points(callout->m_outline)));

    auto plain = Arrow(500, {0, 0, 1000, 700});
    plain->m_nHorzBoxWidth = 300;
    plain->ScaleToRect({0, 0, 500, 700});
    EXPECT_EQ(plain->m_nHorzBoxWidth, 300) << "only the callouts scale their box";

    // A dimension of 5 scaled by one half truncates to 2, by minus one half to -2.
    auto half = Arrow(500, {0, 0, 1000, 700});
    half->m_nHeadLengthX = 5;
    // 5 * 500 / 1000 is 2.5, which tells truncation from rounding up.
    half->ScaleToRect({0, 0, 500, 700});
    EXPECT_EQ(half->m_nHeadLengthX, 2);
    auto negative = Arrow(500, {0, 0, 1000, 700});
    negative->m_nHeadLengthX = 5;
    negative->ScaleToRect({0, 0, -500, 700});
    EXPECT_EQ(negative->m_nHeadLengthX, -2);

    // From a width of zero the X dimensions are multiplied by the new width.
    auto flat = Arrow(500, {0, 0, 1000, 700});
    // SetRect changes the rectangle without scaling the fields, which gives an arrow with an
    // outline but no width. There is no old width to divide by, so 3 becomes 3 * 10 = 30.
    flat->SetRect({0, 0, 0, 700});
    flat->m_nHeadLengthX = 3;
    flat->ScaleToRect({0, 0, 10, 700});
    EXPECT_EQ(flat->m_nHeadLengthX, 30);
}
