/*
 * Checks the array of wrap-around entries that is gathered from a frame list and stored as one
 * record. Rebuild walks the list, going into groups, and makes an entry for a frame that has a
 * wrap mode; SetEntry refreshes one frame's entry. The stored record has the count in its body and
 * 24 bytes per entry in its extra block, so loading has to weigh the count against the bytes
 * present before it trusts either.
 */
#include "docmodel/KVRunAroundArray.h"

#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
KVFrame* Wrapping(DWORD number, BYTE flags0, BYTE flags1, RECT rect)
{
    auto* frame = new KVFrame;
    frame->m_frameNumber = number;
    frame->m_flags[0] = flags0;
    frame->m_flags[1] = flags1;
    frame->m_rect = rect;
    // Four different margins, so that a mix-up of sides shows in the resulting rectangles.
    frame->m_outerMargins = {10, 20, 30, 40};
    return frame;
}

std::vector<BYTE> Store(KVRunAroundArray& array)
{
    return Stored([&](CArchive& ar) { array.Serialize(ar); });
}
}  // namespace

TEST(KVRunAroundArray, EntriesFromFramesAndRebuild)
{
    KVFrameList objects;
    objects.AddTail(Wrapping(1, 0x10, 0, {100, 100, 200, 200}));
    objects.AddTail(Wrapping(2, 0x00, 0, {0, 0, 10, 10}));  // no wrap
    objects.AddTail(Wrapping(3, 0xE0, 0x03, {300, 300, 400, 400}));
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    group->m_frameNumber = 4;
    // The kind is set first because it is passed on here, and the member list is used only once
    // the content exists.
    group->m_pContent = KVFrame::CreateContent(group, group->m_kind);
    group->GetMemberList()->AddTail(Wrapping(5, 0x10, 0, {500, 500, 600, 600}));
    objects.AddTail(group);

    KVRunAroundArray array;
    array.Rebuild(objects);
    // A second run must replace the entries and not add to them, so the count stays 3: frames 1, 3
    // and 5. The group has no entry of its own.
    array.Rebuild(objects);
    ASSERT_EQ(array.GetCount(), 3);
    const KVRunAroundEntry& third = array.GetAt(1);
    EXPECT_EQ(third.frameNumber, 3u);
    // The margins widen the rectangle: 300-10, 300-20, 400+30, 400+40.
    EXPECT_EQ(CRect(third.rect), CRect(290, 280, 430, 440));
    // The flag byte 0xE0 yields wrapMode 2 and reachBelow 3; the second byte, 0x03, yields the
    // anchor bits.
    EXPECT_EQ(third.wrapMode, 2);
    EXPECT_EQ(third.reachBelow, 3);
    EXPECT_EQ(third.anchorBits, 3);
    EXPECT_EQ(array.FindByFrame(5), 2);
    EXPECT_EQ(array.FindByFrame(2), -1);

    objects.GetHead()->m_rect = {0, 0, 50, 50};
    // Frame 1 already has an entry, so it is overwritten in place and the count does not grow.
    array.SetEntry(*objects.GetHead());
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(CRect(array.GetAt(0).rect), CRect(-10, -20, 80, 90));
}

TEST(KVRunAroundArray, RoundTripsByteForByte)
{
    KVFrameList objects;
    objects.AddTail(Wrapping(7, 0x50, 0x01, {-100, 100, 200, 300}));
    objects.AddTail(Wrapping(8, 0x20, 0x00, {1, 2, 3, 4}));
    KVRunAroundArray array;
    array.Rebuild(objects);
    const std::vector<BYTE> bytes = Store(array);
    // Head, count, two entries and checksum: 65 bytes.
    EXPECT_EQ(bytes.size(), 12u + 4u + 2u * 24u + 1u);
    EXPECT_EQ(LoadU32(bytes.data()), KVRunAroundArray::kRecordTag);

    KVRunAroundArray loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_TRUE(loaded.GetAt(0) == array.GetAt(0));
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(KVRunAroundArray, ACountBeyondTheStoredEntriesIsRefused)
{
    struct Case {
        DWORD count;
        size_t entriesStored;
        bool ok;
    };
    // A count below the stored entries is accepted and loads just that many. 0x0AAAAAAB times 24
    // is 2^32 + 8, which in 32 bits would be 8 and seem to fit the 24 bytes present; 0xFFFFFFFF
    // would be -1 as a signed count.
    for (auto [count, entriesStored, ok] : std::initializer_list<Case>{
             {2, 2, true}, {1, 2, true}, {3, 2, false}, {0x0AAAAAAB, 1, false}, {0xFFFFFFFF, 0, false}}) {
        ByteWriter body;
        body.U32(count);
        ByteWriter extra;
        for (size_t i = 0; i < entriesStored; ++i) {
            KVRunAroundEntry e;
            e.frameNumber = static_cast<DWORD>(i + 1);
            e.Store(extra);
        }
        KVRunAroundArray loaded;
        RecordingMessageBoxPresenter boxes;
        bool threw = false;
        try {
            Load(Record(KVRunAroundArray::kRecordTag, body.Data(), extra.Data()),
                 [&](CArchive& ar) { loaded.Serialize(ar); });
        } catch (const CUserException&) {
            threw = true;
        }
        EXPECT_EQ(threw, !ok) << count;
        if (ok) {
            EXPECT_EQ(loaded.GetCount(), static_cast<int>(count));
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << count;
            EXPECT_EQ(boxes.boxes[0].text, CString(u"RunAround 정보를 읽는 중 오류가 발생하였습니다."));
            EXPECT_EQ(loaded.GetCount(), 0);
        }
    }
}
