/*
 * Feeds hand-built byte streams to a line object and checks that it loads them, writes them back
 * identically, or refuses them. A stream holds the graphic attributes, then the shape record with
 * its points in an extra block, then one arrow record for the start and one for the end, and
 * Serialize reads them in that order. Damaged streams must end in a CUserException, one message
 * box and an object without points.
 */
#include "drawing/KVSimpleShapes.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// A default attribute object supplies these bytes, so the tests need not know their layout.
std::vector<BYTE> Attributes()
{
    KVGrapAtt att;
    return Stored([&](CArchive& ar) { att.Serialize(ar); });
}

// The point count is written at byte 68, lowest byte first, so 2 becomes 02 00 00 00. It is set
// independently of the extra block, which lets a test make the two disagree.
std::vector<BYTE> ObjectBody(DWORD pointCount)
{
    std::vector<BYTE> body(KVDrawObj::kBodySize, 0);
    body[4] = 0x10;  // rect left
    for (int i = 0; i < 4; ++i)
        body[68 + i] = static_cast<BYTE>(pointCount >> (8 * i));
    return body;
}

std::vector<BYTE> Arrow(BYTE kind) { std::vector<BYTE> a(KVDArrow::kBodySize, 0); a[24] = kind; return a; }

}  // namespace

TEST(KVDrawLine, StoredRecordsComeBackUnchanged)
{
    // Each point is two 32-bit little-endian values, so these 16 bytes are (1, 2) and (3, 4).
    const std::vector<BYTE> points = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    const auto stored = Concat({Attributes(), Record(KVDrawObj::kRecordTag, ObjectBody(2), points),
                                Record(KVDArrow::kRecordTag, Arrow(10)),
                                Record(KVDArrow::kRecordTag, Arrow(0))});
    KVDrawLine line;
    Load(stored, [&](CArchive& ar) { line.Serialize(ar); });
    int count = 0;
    const POINT* loaded = line.GetPointBuffer(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(loaded[0].x, 1);
    EXPECT_EQ(loaded[1].y, 4);
    // The body gives the left edge as 16 although the smallest x is 1, so recomputing the
    // rectangle from the points would break this comparison.
    EXPECT_EQ(Stored([&](CArchive& ar) { line.Serialize(ar); }), stored);
}

TEST(KVDrawLine, DamagedRecordsAreRefusedWithTheirMessage)
{
    auto badChecksum = [](std::vector<BYTE> record) {
        record.back() ^= 0xFF;
        return record;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        const char16_t* message;
    };
    // Three points need 3 * 8 = 24 bytes, but the first case supplies 16. In the second,
    // 0xFFFFFFFF is -1 as a signed count, and times 8 it wraps to 0xFFFFFFF8 in 32 bits. The third
    // has a sound shape and start arrow, so the failure comes only at the last record and carries
    // the arrow message.
    const std::vector<Case> cases = {
        {"more points than the extra block holds",
         Concat({Attributes(), Record(KVDrawObj::kRecordTag, ObjectBody(3), std::vector<BYTE>(16, 0)),
                 Record(KVDArrow::kRecordTag, Arrow(0)), Record(KVDArrow::kRecordTag, Arrow(0))}),
         u"도형 객체를 읽는 중 오류가 발생하였습니다."},
        {"a point count near the 32-bit limit",
         Concat({Attributes(), Record(KVDrawObj::kRecordTag, ObjectBody(0xFFFFFFFFu)),
                 Record(KVDArrow::kRecordTag, Arrow(0)), Record(KVDArrow::kRecordTag, Arrow(0))}),
         u"도형 객체를 읽는 중 오류가 발생하였습니다."},
        {"a damaged end arrowhead",
         Concat({Attributes(), Record(KVDrawObj::kRecordTag, ObjectBody(0)),
                 Record(KVDArrow::kRecordTag, Arrow(0)),
                 badChecksum(Record(KVDArrow::kRecordTag, Arrow(0)))}),
         u"화살표를 읽는 중 오류가 발생하였습니다."},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxPresenter boxes;
        KVDrawLine line;
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { line.Serialize(ar); }), CUserException) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, CString(c.message)) << c.what;
        // A refused count must not stay in the object, or later code would walk points that were
        // not loaded.
        EXPECT_EQ(line.m_pointCount, 0) << c.what;
    }
}
