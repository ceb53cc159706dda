/*
 * Checks the view context: its packed options, the placing of pages, the resulting extent, and its
 * stored form. Page origins are computed first, from plain sizes or from a page array, and the
 * extent is then updated for the same pages. Serialize writes the context record followed by a
 * separate record of origins, and each of the two reports damage with its own message.
 */
#include "docmodel/KVKivOp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// Options run from 1 to 21. Some take a single bit and others, such as 11 and 13, take half a
// byte. Numbers outside the range read as 0.
TEST(KVViewOptions, PackedOptions)
{
    KVViewOptions o;
    const BYTE defaults[4] = {0xDA, 0x02, 0x20, 0x13};
    EXPECT_EQ(std::memcmp(o.bytes, defaults, 4), 0);
    struct Case {
        int option, expected;
    };
    for (auto [option, expected] : std::initializer_list<Case>{
             {1, 0}, {2, 1}, {4, 1}, {8, 1}, {10, 1}, {11, 2}, {13, 0}, {14, 0}, {16, 1},
             {17, 1}, {20, 1}, {21, 0}, {0, 0}, {22, 0}}) {
        EXPECT_EQ(o.Get(option), expected) << option;
    }
    o.Set(11, 18);
    EXPECT_EQ(o.Get(11), 2);
    o.Set(13, 3);
    o.Set(14, 2);
    o.Set(1, 3);
    EXPECT_EQ(o.Get(13), 3);
    EXPECT_EQ(o.Get(11), 2);  // the other half of the byte is left alone
    EXPECT_EQ(o.Get(14), 2);
    EXPECT_EQ(o.Get(1), 1);
    o.Set(22, 1);
    o.Set(0, 1);
    // The default 0xDA has gained only bit 0, from setting option 1. Setting options 22 and 0
    // changed nothing in this byte.
    EXPECT_EQ(o.bytes[0], 0xDB);
    o.InitForBitmap();
    EXPECT_EQ(o.bytes[0], 0xD8);
    EXPECT_EQ(o.bytes[3], 0);
}

TEST(KVKivOp, NewContextDefaults)
{
    KVKivOp op;
    EXPECT_EQ(op.m_zoom, 100);
    EXPECT_EQ(op.m_firstVisiblePage, 1);
    EXPECT_EQ(op.m_lastVisiblePage, 1);
    // The extent is one A4 page with a margin of 57 on each side: 57 + 11906 + 57 = 12020, and 57
    // + 16838 + 57 = 16952.
    EXPECT_EQ(op.m_extentWidth, 12020);
    EXPECT_EQ(op.m_extentHeight, 16952);
    EXPECT_EQ(op.m_pageOrigins->GetSize(), 1);
    EXPECT_EQ(op.GetPageOriginX(1), 57);
    // Pages are numbered from 1, and a page without an origin gives 0 instead of failing.
    EXPECT_EQ(op.GetPageOriginY(2), 0);
    EXPECT_EQ(op.GetPageOriginX(0), 0);
}

TEST(KVKivOp, PageOriginsOneBelowTheOtherAndSideBySide)
{
    const SIZE a4{11906, 16838};
    KVKivOp op;
    op.LayOutPageOrigins({a4, a4, a4}, 1, false);
    EXPECT_EQ(op.GetPageOriginY(1), 57);
    // Stacked pages are 114 apart: 57 + 16838 + 114 = 17009. The third page ends at 33961 + 16838
    // = 50799, and the bottom margin of 57 makes the extent height 50856.
    EXPECT_EQ(op.GetPageOriginY(2), 17009);
    EXPECT_EQ(op.GetPageOriginY(3), 33961);
    EXPECT_EQ(op.GetPageOriginX(3), 57);
    EXPECT_TRUE(op.UpdateExtentFor({a4, a4, a4}));
    EXPECT_EQ(op.m_extentWidth, 12020);
    EXPECT_EQ(op.m_extentHeight, 50856);
    // The result tells whether the extent changed, so repeating the call with the same pages gives
    // false.
    EXPECT_FALSE(op.UpdateExtentFor({a4, a4, a4}));

    op.LayOutPageOrigins({a4, a4, a4}, 1, true);
    // Side by side the gap is 57, not 114: 57 + 11906 + 57 = 12020. Page 3 then begins a new row
    // at the left margin.
    EXPECT_EQ(op.GetPageOriginX(2), 11906 + 114);
    EXPECT_EQ(op.GetPageOriginY(2), 57);
    EXPECT_EQ(op.GetPageOriginX(3), 57);
    EXPECT_EQ(op.GetPageOriginY(3), 17009);

    // Pages before from keep their origins; surplus origins go.
    op.m_pageOrigins->SetAt(1, POINT{1, 2});
    op.LayOutPageOrigins({a4, a4}, 2, false);
    EXPECT_EQ(op.m_pageOrigins->GetSize(), 2);
    EXPECT_EQ(op.GetPageOriginX(1), 1);
    EXPECT_EQ(op.GetPageOriginY(2), 2 + 16838 + 114);
}

TEST(KVKivOp, RecordRoundTripsByteForByte)
{
    KVKivOp op;
    op.m_dpiX = 192;
    op.m_zoom = 75;
    op.m_firstVisiblePage = 2;
    op.m_lastVisiblePage = 4;
    op.m_originX = -300;
    // This value does not fit in a signed 16-bit field, so narrower storage would break the round
    // trip.
    op.m_originY = 40000;
    op.m_tool = 7;
    op.m_options.Set(14, 3);
    op.LayOutPageOrigins({{11906, 16838}, {11906, 16838}}, 1, false);
    auto bytes = Stored([&](CArchive& ar) { op.Serialize(ar); });
    ASSERT_EQ(bytes.size(), (12u + 48 + 1) + (12u + 4 + 16 + 1));
    EXPECT_EQ(bytes[12 + 44], 7);
    KVKivOp loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_originX, -300);
    EXPECT_EQ(loaded.GetPageOriginY(2), 17009);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);

    KVKivOp copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);

    KVKivOp empty;
    empty.m_pageOrigins->RemoveAll();
    auto emptyBytes = Stored([&](CArchive& ar) { empty.Serialize(ar); });
    // With no origins the record is still written: a 12-byte head, a count of zero and the closing
    // byte, 17 bytes in all.
    const std::vector<BYTE> tail(emptyBytes.end() - 17, emptyBytes.end());
    EXPECT_EQ(tail, Record(KVVectorArray::kRecordTag, {0, 0, 0, 0}));
}

TEST(KVKivOp, DamagedRecordsGiveTheirMessages)
{
    KVKivOp op;
    auto good = Stored([&](CArchive& ar) { op.Serialize(ar); });
    // The context record is 12 + 48 + 1 = 61 bytes, so index 60 is its closing check byte. The
    // origin cases keep this part intact so that loading gets as far as the second record.
    const std::vector<BYTE> context(good.begin(), good.begin() + 61);
    struct Case {
        std::vector<BYTE> bytes;
        const char* message;
    };
    auto badContext = context;
    badContext[60] ^= 1;
    for (const auto& c : std::vector<Case>{
             {badContext, "KivOp를 읽는 중 오류가 발생하였습니다."},
             // Three origins claimed, one there.
             {Concat({context, Record(KVVectorArray::kRecordTag, {3, 0, 0, 0},
                                      {1, 0, 0, 0, 2, 0, 0, 0})}),
              "VectorArray를 읽는 중 오류가 발생하였습니다."},
             {Concat({context, Record(KVVectorArray::kRecordTag, {0xFF, 0xFF, 0xFF, 0xFF})}),
              "VectorArray를 읽는 중 오류가 발생하였습니다."},
         }) {
        RecordingMessageBoxPresenter boxes;
        KVKivOp loaded;
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), c.message);
    }
}

}  // namespace

#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

namespace {

TEST(KVKivOp, PositionsOfAPageArray)
{
    KVPageArray pages;  // A4 pages
    pages.InsertPage(1, new KVPage);
    pages.InsertPage(2, new KVPage);
    // GetAt counts from 0 while the origin getters count from 1, so this is page 2. Its height of
    // 11906 appears in the position of page 3, and its width of 16838 decides the extent width.
    pages.GetAt(1)->m_paper->SetSize(16838, 11906);  // landscape in the middle
    KVKivOp op;
    op.ComputePagePositions(&pages, 1);
    EXPECT_EQ(op.GetPageOriginY(3), 57 + 16838 + 114 + 11906 + 114);
    EXPECT_TRUE(op.UpdateDocExtent(&pages));
    EXPECT_EQ(op.m_extentWidth, 57 + 16838 + 57);
    // Arrangement 1 follows the facing-pages setting, which is off; 2 always pairs pages.
    op.ComputePagePositions(&pages, 1, 1);
    EXPECT_EQ(op.GetPageOriginX(2), 57);
    op.ComputePagePositions(&pages, 1, 2);
    EXPECT_EQ(op.GetPageOriginX(2), 11906 + 114);
}

}  // namespace
