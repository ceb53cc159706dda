/*
 * Stores frame lists to bytes, loads them back, and checks the ring operations, page fitting and
 * the handling of damaged data. Small builders make frames on the heap, because a list deletes the
 * frames linked into it; Store and LoadList then carry a list through an archive in either
 * direction. LoadList turns exceptions and message boxes into a LoadOutcome, so a test can check
 * the failure and the frames kept side by side. Several tests swap global service hooks, which
 * must be put back before the test ends or later tests would run with them.
 */
#include "docmodel/KVFrameList.h"

#include <gtest/gtest.h>

#include "docmodel/PictureFrameServices.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/FrameTestSupport.h"

using namespace textmodel_test;
using namespace frames_test;

namespace {
// Compared word for word with the first recorded box, so rewording the list's load error means
// changing this text too.
const CString kListMessage(u"틀 리스트를 읽는 중 오류가 발생하였습니다.");

// The frame has no page, so it suits tests that stay in memory; an ordinary load would drop such a
// frame. The caller owns it until a list takes it.
KVFrame* Plain(DWORD number, LONG order = KVFrame::kNoOrder)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kRectangle;
    frame->m_frameNumber = number;
    frame->m_order = order;
    return frame;
}

// Ownership of the members passes to the group's list, and the group itself goes to whichever list
// takes it. The content has to be created before the loop, since GetMemberList returns that
// content. Page number 1 matches the Page(0, 1) that the storing tests pass in.
KVFrame* Group(DWORD number, std::initializer_list<KVFrame*> members, KVPage* page = nullptr)
{
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    group->m_frameNumber = number;
    group->m_pPage = page;
    group->m_pageNumber = 1;
    group->m_pContent = KVFrame::CreateContent(group, group->m_kind);
    for (KVFrame* m : members)
        group->GetMemberList()->AddTail(m);
    return group;
}

// Walks the top level, so members of groups do not appear. The walk ends because GetNext returns
// null after the tail, although the frames are linked in a ring.
std::vector<DWORD> Numbers(const KVFrameList& list)
{
    std::vector<DWORD> out;
    for (KVFrame* f = list.GetHead(); f; f = list.GetNext(f))
        out.push_back(f->m_frameNumber);
    return out;
}

// The list cannot be const, because the same Serialize both stores and loads.
std::vector<BYTE> Store(KVFrameList& list)
{
    return Stored([&](CArchive& ar) { list.Serialize(ar); });
}

// What a load did besides filling the list. Both parts are needed: damage may end in an exception,
// in a message, or in both.
struct LoadOutcome {
    bool threw = false;
    std::vector<CString> messages;
};

// With import set, the list is read by SerializeImport, which keeps frames whose page cannot be
// found. The list belongs to the caller, so after a failure it can still be asked what was kept.
LoadOutcome LoadList(const std::vector<BYTE>& bytes, KVFrameList& list, bool import = false)
{
    // Must exist before the load starts, so that it records the boxes the load shows. Its texts
    // are copied out below, because it is gone when the function returns.
    RecordingMessageBoxPresenter boxes;
    LoadOutcome outcome;
    try {
        Load(bytes, [&](CArchive& ar) { import ? list.SerializeImport(ar) : list.Serialize(ar); });
    } catch (const CException&) {
        outcome.threw = true;
    }
    for (const auto& box : boxes.boxes)
        outcome.messages.push_back(box.text);
    return outcome;
}

// A list of one frame nested depth groups deep, as stored bytes.
std::vector<BYTE> NestedGroups(int depth)
{
    ByteWriter w;
    KVFrame group;
    group.m_kind = frame_kind::kGroup;
    group.m_pContent = KVFrame::CreateContent(&group, group.m_kind);
    const std::vector<BYTE> frame = StoredFrame(group);  // record + empty member list
    // Cuts off the empty member list and keeps the frame's own record: the head, the 124-byte body
    // and one closing byte. The member list is supplied by hand in the loop.
    const std::vector<BYTE> frameRecord(frame.begin(), frame.begin() + kRecordHeadSize + 124 + 1);
    ByteWriter countOne;
    countOne.U32(1);
    std::vector<BYTE> out;
    // A group's member list directly follows its record, so writing the pair again puts the next
    // group inside the last one. With depth 2 the bytes are: list of one, group, list of one,
    // group, and then the empty list below.
    for (int i = 0; i < depth; ++i) {
        auto list = Record(KVFrameList::kRecordTag, countOne.Data());
        out.insert(out.end(), list.begin(), list.end());
        out.insert(out.end(), frameRecord.begin(), frameRecord.end());
    }
    // The innermost group still announces content, so an empty list has to close the chain.
    ByteWriter countZero;
    countZero.U32(0);
    auto last = Record(KVFrameList::kRecordTag, countZero.Data());
    out.insert(out.end(), last.begin(), last.end());
    return out;
}
}  // namespace

// Storing the loaded list again and comparing the bytes covers the stored fields without naming
// them. The page and owner pointers are checked separately, since loading has to rebuild them.
TEST(KVFrameList, ListsWithNestedGroupsRoundTripByteForByte)
{
    FakePages pages;
    KVPage* page = pages.Page(0, 1);
    KVFrameList list;
    list.AddTail(TextFrame(page, 1, 1, anchor_kind::kParagraph).release());
    list.AddTail(Group(10, {Group(11, {TextFrame(page, 1, 12, anchor_kind::kMargins).release()}, page),
                            TextFrame(page, 1, 13, anchor_kind::kPage).release()},
                       page));
    list.AddTail(TextFrame(page, 1, 2, anchor_kind::kPage).release());
    list.SetPage(page, nullptr, 4);
    const std::vector<BYTE> bytes = Store(list);

    KVFrameList loaded;
    LoadOutcome o = LoadList(bytes, loaded);
    EXPECT_FALSE(o.threw);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(Numbers(loaded), (std::vector<DWORD>{1, 10, 2}));
    EXPECT_EQ(Store(loaded), bytes);
    KVFrame* inner = loaded.FindByNumber(12);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->m_pPage, page);
    // The owner must be the member list of the loaded group 11, not the outer list and not the
    // list that was stored.
    EXPECT_EQ(inner->m_pOwner, loaded.FindByNumber(11)->GetMemberList());
}

// Frames 5 and 6 lie two groups deep and 7 comes after the groups, so the search has to go down
// and also return to the outer level.
TEST(KVFrameList, FindByNumberSearchesGroupsInGroups)
{
    KVFrameList list;
    list.AddTail(Plain(1));
    list.AddTail(Group(2, {Plain(3), Group(4, {Plain(5), Plain(6)})}));
    list.AddTail(Plain(7));
    for (DWORD n : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        KVFrame* f = list.FindByNumber(n);
        ASSERT_NE(f, nullptr) << n;
        EXPECT_EQ(f->m_frameNumber, n);
    }
    EXPECT_EQ(list.FindByNumber(8), nullptr);
}

// Order numbers 5, 1, 5, none and 3 arrive in turn. Frame 3 equals frame 1 and goes behind it,
// frame 4 without a number goes to the end, and frame 5 slots in between 1 and 5, which gives 2,
// 5, 1, 3, 4.
TEST(KVFrameList, AddFrameKeepsOrderNumbersAndEqualOnesGoAfter)
{
    KVFrameList list;
    list.AddFrame(Plain(1), 5);
    list.AddFrame(Plain(2), 1);
    list.AddFrame(Plain(3), 5);
    list.AddFrame(Plain(4), KVFrame::kNoOrder);
    list.AddFrame(Plain(5), 3);
    EXPECT_EQ(Numbers(list), (std::vector<DWORD>{2, 5, 1, 3, 4}));
    list.RenumberOrder();
    // Renumbering replaces the gaps and the missing number: the last of five frames gets 4.
    EXPECT_EQ(list.GetTail()->m_order, 4);
}

// A frame has one set of links, so linking it twice would corrupt the ring, and a group inside
// itself would make a search run for ever. Refused calls return FALSE and leave the list as it
// was.
TEST(KVFrameList, RingsThatWouldLoopAreRefused)
{
    KVFrameList list;
    KVFrame* frame = Plain(1);
    EXPECT_TRUE(list.AddTail(frame));
    EXPECT_FALSE(list.AddTail(frame));
    EXPECT_FALSE(list.InsertBefore(nullptr, frame));
    EXPECT_FALSE(list.AddTail(list.m_pSentinel));
    EXPECT_FALSE(list.AddTail(nullptr));
    EXPECT_EQ(list.GetCount(), 1);

    KVFrame* outer = Group(2, {});
    list.AddTail(outer);
    KVFrame* inner = Group(3, {});
    // Needed for the second check below: outer may not enter the list of inner, which already lies
    // inside outer.
    outer->GetMemberList()->AddTail(inner);
    EXPECT_FALSE(outer->GetMemberList()->AddTail(outer));
    EXPECT_FALSE(inner->GetMemberList()->AddTail(outer));
    EXPECT_FALSE(inner->GetMemberList()->AddTail(inner));
    EXPECT_EQ(list.FindByNumber(99), nullptr);  // terminates

    // Appending a list to itself must do nothing; moving frames from the ring into the same ring
    // would have no end.
    list.AppendList(list);
    EXPECT_EQ(list.GetCount(), 2);
}

// Appending and prepending move the frames and empty the source, which can be filled again.
// Starting from 0, 5, 1, the list takes 7 and 8 at the end and then 9 at the front.
TEST(KVFrameList, MembershipWalksAndMoves)
{
    KVFrameList a, b;
    a.AddTail(Plain(1));
    a.AddHead(Plain(0));
    a.InsertAfter(a.GetHead(), Plain(5));
    b.AddTail(Plain(7));
    b.AddTail(Plain(8));
    a.AppendList(b);
    EXPECT_EQ(Numbers(a), (std::vector<DWORD>{0, 5, 1, 7, 8}));
    EXPECT_TRUE(b.IsEmpty());
    b.AddTail(Plain(9));
    a.PrependList(b);
    EXPECT_EQ(Numbers(a), (std::vector<DWORD>{9, 0, 5, 1, 7, 8}));
    EXPECT_EQ(a.GetHead()->m_pOwner, &a);
    EXPECT_EQ(a.GetPrev(a.GetHead()), nullptr);
    EXPECT_EQ(a.GetNext(a.GetTail()), nullptr);
    // This frees frame 9, while Unlink below hands frame 8 back to the caller. Six frames less
    // these two leaves four.
    a.UnlinkAndDelete(a.GetHead());
    KVFrame* kept = a.GetTail();
    a.Unlink(kept);
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_EQ(kept->m_pOwner, nullptr);  // in no list: another list may take it
    EXPECT_FALSE(a.Contains(kept));
    ASSERT_TRUE(b.AddFrame(kept, KVFrame::kNoOrder));
    EXPECT_EQ(kept->m_pOwner, &b);
    b.Unlink(kept);
    // After the last Unlink no list owns the frame, so the test has to free it.
    delete kept;
}

TEST(KVFrameList, QueriesAndOffsets)
{
    KVFrameList list;
    KVFrame* a = Plain(1);
    a->m_rect = {0, 0, 100, 100};
    KVFrame* b = Plain(2);
    b->m_rect = {50, 200, 300, 250};
    list.AddTail(a);
    list.AddTail(Group(3, {b}));
    EXPECT_EQ(list.GetBoundingRect(), CRect(0, 0, 100, 100));  // the group's own rectangle is empty
    list.GetTail()->m_rect = {50, 200, 300, 250};
    EXPECT_EQ(list.GetBoundingRect(), CRect(0, 0, 300, 250));
    EXPECT_TRUE(list.ContainsKind(4));
    EXPECT_FALSE(list.ContainsKind(3));
    EXPECT_FALSE(list.ContainsKind(14));
    // The offset is subtracted, and it reaches group members too: b's left edge goes from 50 to 40
    // and its top from 200 to 180.
    list.OffsetFrames({10, 20});
    EXPECT_EQ(CRect(a->m_rect), CRect(-10, -20, 90, 80));
    EXPECT_EQ(CRect(b->m_rect), CRect(40, 180, 290, 230));
    EXPECT_EQ(KVFrameList().GetBoundingRect(), CRect(0, 0, 0, 0));
}

TEST(KVFrameList, LoadingReplacesAndDropsFramesWithoutPage)
{
    FakePages pages;
    KVPage* page = pages.Page(0, 1);
    KVFrameList stored;
    stored.AddTail(TextFrame(page, 1, 1, anchor_kind::kPage).release());
    stored.AddTail(TextFrame(pages.Page(0, 2), 2, 2, anchor_kind::kPage).release());
    const std::vector<BYTE> bytes = Store(stored);

    KVFrameList loaded;
    loaded.AddTail(Plain(99));
    EXPECT_FALSE(LoadList(bytes, loaded).threw);
    EXPECT_EQ(Numbers(loaded), (std::vector<DWORD>{1, 2}));

    // Without page lookup the stored page references lead nowhere. The ordinary load then drops
    // the frames without reporting an error, while the import load keeps them.
    pages.EnableLookup(false);
    EXPECT_FALSE(LoadList(bytes, loaded).threw);
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_FALSE(LoadList(bytes, loaded, true).threw);
    EXPECT_EQ(Numbers(loaded), (std::vector<DWORD>{1, 2}));
}

TEST(KVFrameList, DamagedListsGiveTheListMessage)
{
    FakePages pages;
    KVFrameList stored;
    stored.AddTail(TextFrame(pages.Page(0, 1), 1, 1, anchor_kind::kPage).release());
    stored.AddTail(TextFrame(pages.Page(0, 1), 1, 2, anchor_kind::kPage).release());
    const std::vector<BYTE> bytes = Store(stored);
    // The list's own record is a head, a 4-byte count and one closing byte; the first frame's
    // record starts right after it.
    const size_t firstFrame = kRecordHeadSize + 4 + 1;

    struct Case {
        std::vector<BYTE> bytes;
        bool message;
        size_t framesKept;
    };
    std::vector<BYTE> badChecksum = bytes;
    // Changes the stored count from 2 to 3 without adjusting the checksum, so the record is
    // refused before a frame is read.
    badChecksum[kRecordHeadSize] ^= 0x01;
    std::vector<BYTE> cutFrame(bytes.begin(), bytes.begin() + firstFrame + kRecordHeadSize + 50);
    // A count far beyond the frames that are there: reading stops at the end of the data.
    ByteWriter count;
    // Record wraps the count as a well-formed record, so the bad number itself gets through. Both
    // real frames are read and kept before the data runs out and the load throws.
    count.U32(0x7FFFFFFF);
    std::vector<BYTE> bigCount = Record(KVFrameList::kRecordTag, count.Data());
    bigCount.insert(bigCount.end(), bytes.begin() + firstFrame, bytes.end());
    for (const Case& c : std::initializer_list<Case>{
             {badChecksum, true, 0}, {cutFrame, true, 0}, {bigCount, false, 2}}) {
        KVFrameList loaded;
        LoadOutcome o = LoadList(c.bytes, loaded);
        EXPECT_TRUE(o.threw);
        if (c.message) {
            ASSERT_FALSE(o.messages.empty());
            EXPECT_EQ(o.messages[0], kListMessage);
        }
        EXPECT_EQ(static_cast<size_t>(loaded.GetCount()), c.framesKept);
    }
}

TEST(KVFrameList, GroupNestingFromAFileIsLimited)
{
    FakePages pages;
    pages.EnableLookup(false);
    {
        KVFrameList loaded;
        LoadOutcome o = LoadList(NestedGroups(KVFrameList::kMaxGroupDepth - 1), loaded, true);
        EXPECT_FALSE(o.threw);
        EXPECT_TRUE(o.messages.empty());
        EXPECT_EQ(loaded.GetCount(), 1);
    }
    {
        KVFrameList loaded;
        // Exactly one message is expected, so the enclosing levels must not add their own while
        // the failure travels outwards.
        LoadOutcome o = LoadList(NestedGroups(2000), loaded, true);
        EXPECT_TRUE(o.threw);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], kListMessage);
    }
}

TEST(KVFrameList, PictureFramesNeedTheirClass)
{
    FakePages pages;
    KVFrameList stored;
    KVFrame* picture = Plain(5);
    picture->m_pPage = pages.Page(0, 1);
    picture->m_pageNumber = 1;
    // Bit 0x80 of the second flag byte shows up as 0x8000 in the stored 32-bit value, which starts
    // at offset 112 of the frame body.
    picture->m_flags[1] = 0x80;
    stored.AddTail(picture);
    const std::vector<BYTE> bytes = Store(stored);
    EXPECT_EQ(LoadU32(bytes.data() + kRecordHeadSize + 4 + 1 + kRecordHeadSize + 112) & 0x8000u,
              0x8000u);

    {
        // Whatever the program links in, the class is not there for this load.
        KVPictureFrameServices linked = PictureFrameServices();
        PictureFrameServices().create = nullptr;
        KVFrameList loaded;
        LoadOutcome o = LoadList(bytes, loaded);
        // Put back before the assertions, because a failing ASSERT leaves the test at once.
        PictureFrameServices() = linked;
        EXPECT_TRUE(o.threw);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], kListMessage);
    }
    static int created = 0;
    static int bound = 0;
    KVPictureFrameServices saved = PictureFrameServices();
    PictureFrameServices().create = [] {
        ++created;
        return new KVFrame;
    };
    PictureFrameServices().setImageStack = [](KVFrame*, KVFrameList*, CArchive&) { ++bound; };
    KVFrameList loaded;
    LoadOutcome o = LoadList(bytes, loaded);
    PictureFrameServices() = saved;
    EXPECT_FALSE(o.threw);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(bound, 1);
    ASSERT_EQ(loaded.GetCount(), 1);
    // The factory returned a plain KVFrame, so the picture flag must have come from the stored
    // record.
    EXPECT_TRUE(loaded.GetHead()->IsImageFrame());
}

TEST(KVFrameList, EveryFlippedByteAndEveryCutFailsCleanly)
{
    FakePages pages;
    KVPage* page = pages.Page(0, 1);
    KVFrameList stored;
    stored.AddTail(TextFrame(page, 1, 1, anchor_kind::kParagraph).release());
    stored.AddTail(Group(2, {Group(3, {TextFrame(page, 1, 4, anchor_kind::kPage).release()}, page)}, page));
    const std::vector<BYTE> bytes = Store(stored);

    // Loading either succeeds, or ends with the class library's exception, or drops a damaged
    // content with its message; the sanitizers watch every read. Silent success on cut data
    // would be a failure reported as success.
    auto loadAny = [](const std::vector<BYTE>& damaged) {
        RecordingMessageBoxPresenter boxes;
        KVFrameList loaded;
        try {
            Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); });
            return boxes.boxes.empty();
        } catch (const CException&) {
            return false;
        }
    };
    // Stops one byte short of the full length, so every input here is incomplete and must not
    // count as a clean load.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(loadAny(std::vector<BYTE>(bytes.begin(), bytes.begin() + cut))) << cut;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (BYTE flip : {0x01, 0x80, 0xFF}) {
            std::vector<BYTE> damaged = bytes;
            damaged[at] ^= flip;
            // The result is ignored, since a flipped byte may still give a valid list. What is
            // checked is that nothing but a CException comes out.
            loadAny(damaged);
        }
    }
}

// A single frame sticking out is centred along that axis: 2000 wide on 10000 gives a left edge of
// 4000, and its vertical position stays. In the case with two frames, the right one moves back by
// 2000 to end at 10000 and the left one keeps its negative position.
TEST(KVFrameList, FitIntoPage)
{
    struct Case {
        std::vector<RECT> frames;
        std::vector<RECT> fitted;
    };
    // Paper 10000 x 20000.
    for (const Case& c : std::initializer_list<Case>{
             {{{9000, 100, 11000, 200}}, {{4000, 100, 6000, 200}}},                 // centred
             {{{1000, 100, 2000, 200}}, {{1000, 100, 2000, 200}}},                  // on the paper
             {{{-5000, 0, 1000, 10}, {8000, 0, 12000, 10}}, {{-5000, 0, 1000, 10}, {6000, 0, 10000, 10}}},
             {{{0, 19000, 10, 21000}}, {{0, 9000, 10, 11000}}}}) {
        FakePages pages;
        KVFrameServices saved = FrameServices();
        FrameServices().getPaperSize = [](const KVPage*, LONG* w, LONG* h) -> BOOL {
            *w = 10000;
            *h = 20000;
            return TRUE;
        };
        KVFrameList list;
        for (const RECT& r : c.frames) {
            KVFrame* f = Plain(1);
            f->m_rect = r;
            list.AddTail(f);
        }
        list.FitIntoPage(pages.Page(0, 1));
        size_t i = 0;
        for (KVFrame* f = list.GetHead(); f; f = list.GetNext(f), ++i)
            EXPECT_EQ(CRect(f->m_rect), CRect(c.fitted[i])) << i;
        FrameServices() = saved;
    }
}
