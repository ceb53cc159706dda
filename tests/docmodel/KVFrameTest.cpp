/*
 * Checks a single frame: the byte layout of its record, what cloning shares or copies, its corner
 * geometry, and how loading copes with damage. Stored frames come from the shared helpers and are
 * loaded through LoadFrame where the outcome matters. The record comes first, followed by the
 * optional outline shape, record information and content, whose presence the record body
 * announces; this is why an object that cannot be created stops the load. Tests that replace the
 * global frame services save them first and restore them afterwards.
 */
#include "docmodel/KVFrame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "docmodel/CPresentFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/FrameTestSupport.h"

using namespace textmodel_test;
using namespace frames_test;

namespace {
// Kept apart because a damaged frame can load without an exception and still have shown messages.
struct LoadOutcome {
    bool threw = false;
    std::vector<CString> messages;
};

// The frame is passed in, so a test can look at what was read even when the load threw. The
// presenter has to be set up before Load and its texts copied out before it goes away.
LoadOutcome LoadFrame(const std::vector<BYTE>& bytes, KVFrame& frame)
{
    RecordingMessageBoxPresenter boxes;
    LoadOutcome outcome;
    try {
        Load(bytes, [&](CArchive& ar) { frame.Serialize(ar); });
    } catch (const CException&) {
        outcome.threw = true;
    }
    for (const auto& box : boxes.boxes)
        outcome.messages.push_back(box.text);
    return outcome;
}

// Shown when the frame itself is refused. Damage confined to the content has a different text,
// defined in the test for damaged records.
const CString kFrameMessage(u"틀을 읽는 중 오류가 발생하였습니다.");
}  // namespace

TEST(KVFrame, TextFramesRoundTripByteForByteWithEveryAnchorKind)
{
    FakePages pages;
    for (BYTE anchor : {anchor_kind::kPage, anchor_kind::kMargins, anchor_kind::kParagraph}) {
        auto stored = TextFrame(pages.Page(0, 2), 2, 77, anchor);
        const std::vector<BYTE> bytes = StoredFrame(*stored);

        KVFrame loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        // Comparing the bytes of a second store covers all stored fields; the checks below look at
        // pointers and values rebuilt by loading.
        EXPECT_EQ(StoredFrame(loaded), bytes) << int(anchor);
        EXPECT_EQ(loaded.m_anchorKind, anchor);
        EXPECT_EQ(loaded.m_pPage, pages.Page(0, 2));
        EXPECT_EQ(loaded.m_rotation, 12.5);
        ASSERT_NE(loaded.GetLineList(), nullptr);
        EXPECT_EQ(loaded.GetLineList()->GetCount(), 2);
        // The line list must point back to the loaded frame, not to the one it was stored from.
        EXPECT_EQ(loaded.GetLineList()->m_pOwnerFrame, &loaded);
        EXPECT_EQ(loaded.GetFirstLine()->GetNode(0)->Code(), u'가');
    }
}

// Pins the offsets of the 124-byte body, so that moving a field breaks this test and not just old
// files. From 104 on the fields are the 8-byte rotation, 4 bytes of flags, the 4-byte shape tag
// and four single bytes, which end exactly at 124.
TEST(KVFrame, RecordBodyLayout)
{
    FakePages pages;
    auto frame = TextFrame(pages.Page(0, 2), 2, 77, anchor_kind::kParagraph);
    const std::vector<BYTE> bytes = StoredFrame(*frame);
    EXPECT_EQ(LoadU32(bytes.data()), KVFrame::kRecordTag);
    EXPECT_EQ(LoadU32(bytes.data() + 4), 124u);  // body only, no extra block
    ByteReader body = FrameBody(bytes);
    EXPECT_EQ(body.I32(), 2);
    EXPECT_EQ(body.U32(), 77u);
    EXPECT_EQ(body.U32(), 0x01020304u);
    EXPECT_EQ(body.U8(), frame_kind::kTextFrame);
    EXPECT_EQ(body.U8(), 1);
    EXPECT_EQ(body.U8(), anchor_kind::kParagraph);
    EXPECT_EQ(body.U8(), 0x5A);
    EXPECT_EQ(body.I32(), -120);
    body.Seek(56);
    EXPECT_EQ(body.I32(), 141);  // text margins
    body.Seek(104);
    double rotation;
    const uint64_t bits = body.U64();
    std::memcpy(&rotation, &bits, sizeof rotation);
    EXPECT_EQ(rotation, 12.5);
    EXPECT_EQ(body.U32(), 0x90401125u);
    EXPECT_EQ(body.U32(), 0u);        // no outline shape
    EXPECT_EQ(body.U8(), 0);          // no presentation information
    EXPECT_EQ(body.U8(), 0);          // no record information
    EXPECT_EQ(body.U8(), 1);          // content follows
    EXPECT_EQ(body.U8(), 0);
}

// One signed number stands for both the page array and the page: array 0 stores the number itself,
// array 1 its negative (3 becomes -3), and array 2 stores 0. A frame without a page stores 1.
TEST(KVFrame, PageReferences)
{
    struct Case {
        int arrayKind;  // -1: no page
        LONG number;
        LONG stored;
    };
    FakePages pages;
    for (auto [arrayKind, number, stored] : std::initializer_list<Case>{
             {0, 5, 5}, {1, 3, -3}, {2, 1, 0}, {-1, 4, 1}}) {
        KVFrame frame;
        frame.m_kind = frame_kind::kTextFrame;
        frame.m_pageNumber = number;
        frame.m_pPage = arrayKind < 0 ? nullptr : pages.Page(arrayKind, number);
        const std::vector<BYTE> bytes = StoredFrame(frame);
        EXPECT_EQ(static_cast<LONG>(LoadU32(bytes.data() + kRecordHeadSize)), stored) << arrayKind;

        KVFrame loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        if (arrayKind >= 0) {
            EXPECT_EQ(loaded.m_pPage, pages.Page(arrayKind, number)) << arrayKind;
            // Array 2 stores no number of its own, so 0 comes back in place of the original 1.
            EXPECT_EQ(loaded.m_pageNumber, arrayKind == 2 ? 0 : number);
        }
    }
}

TEST(KVFrame, CloneKeepsTheCornersButNotTheRotation)
{
    FakePages pages;
    auto frame = TextFrame(pages.Page(0, 1), 1, 9, anchor_kind::kPage);
    // Set so that the check below can tell a reset field from one that was never touched.
    frame->m_widenRequest = 1;
    std::unique_ptr<KVFrame> clone(frame->Clone());
    EXPECT_EQ(std::memcmp(clone->m_corners, frame->m_corners, sizeof frame->m_corners), 0);
    EXPECT_EQ(clone->m_rotation, 0.0);
    EXPECT_EQ(clone->m_widenRequest, 0);
    EXPECT_EQ(clone->m_frameNumber, 9u);
    EXPECT_EQ(clone->m_pContent, nullptr);  // a shared line list would be freed twice
    // The clone belongs to no list, so its ring link points to itself and not to a neighbour of
    // the original.
    EXPECT_EQ(clone->m_pNext, clone.get());
}

TEST(KVFrame, CloneWithContentOwnsItsOwnLinesAndMembers)
{
    FakePages pages;
    auto text = TextFrame(pages.Page(0, 1), 1, 9, anchor_kind::kPage);
    std::unique_ptr<KVFrame> copy(text->CloneWithContent());
    ASSERT_NE(copy->GetLineList(), nullptr);
    EXPECT_NE(copy->GetLineList(), text->GetLineList());
    EXPECT_EQ(copy->GetLineList()->m_pOwnerFrame, copy.get());
    // Compares the sizes of the stored forms, which shows that the copy has content of the same
    // extent.
    EXPECT_EQ(StoredFrame(*copy).size(), StoredFrame(*text).size());
    EXPECT_EQ(copy->GetFirstLine()->GetNode(1)->Code(), u'나');

    KVFrame group;
    group.m_kind = frame_kind::kGroup;
    group.m_pContent = KVFrame::CreateContent(&group, group.m_kind);
    // The group now owns the text frame and text is null from here on, so the earlier comparisons
    // with it had to come first.
    group.GetMemberList()->AddTail(text.release());
    std::unique_ptr<KVFrame> groupCopy(group.CloneWithContent());
    ASSERT_NE(groupCopy->GetMemberList(), nullptr);
    KVFrame* member = groupCopy->GetMemberList()->GetHead();
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member, group.GetMemberList()->GetHead());
    EXPECT_EQ(member->m_pOwner, groupCopy->GetMemberList());
    // Both groups are deleted at scope end; the sanitizer catches any sharing.
}

// 350 + 20 gives 370, which wraps to 10. Adding 720 is two whole turns and must leave 10, so
// taking off 360 once would not be enough.
TEST(KVFrame, AddRotationWrapsAt360)
{
    KVFrame frame;
    frame.AddRotation(350);
    frame.AddRotation(20);
    EXPECT_EQ(frame.m_rotation, 10.0);
    frame.AddRotation(720);
    EXPECT_EQ(frame.m_rotation, 10.0);
}

// Handles 1 to 4 are the corners clockwise from the top left, 5 to 8 the edge middles clockwise
// from the top. The tolerance applies along both axes and includes its limit: 10 away hits, 11
// misses. A tolerance of 0 still accepts points up to 60 away.
TEST(KVFrame, HitTestHandle)
{
    struct Case {
        POINT point;
        int tolerance;
        int handle;
    };
    KVFrame frame;
    frame.m_rect = {1000, 1000, 3000, 2000};
    for (auto [point, tolerance, handle] : std::initializer_list<Case>{
             {{1000, 1000}, 10, 1},   {{3010, 990}, 10, 2},    {{3000, 2000}, 10, 3},
             {{1000, 2000}, 10, 4},   {{2000, 1000}, 10, 5},   {{3000, 1500}, 10, 6},
             {{2000, 2000}, 10, 7},   {{1000, 1500}, 10, 8},   {{1011, 1000}, 10, -1},
             {{1060, 1060}, 0, 1},    {{1061, 1000}, 0, -1},   {{2000, 1500}, 10, -1},
             {{900, 900}, 50, -1},    {{940, 940}, 60, 1}}) {
        EXPECT_EQ(frame.HitTestHandle(point, tolerance), handle) << point.x << "," << point.y;
    }
    // The same point was handle 1 before; a frame of this kind offers no handles.
    frame.m_kind = frame_kind::kCellText;
    EXPECT_EQ(frame.HitTestHandle({1000, 1000}, 10), -1);
}

TEST(KVFrame, RotateCornersAboutTheCentre)
{
    KVFrame frame;
    frame.m_rect = {0, 0, 2000, 1000};
    const POINT box[4] = {{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}};
    frame.SetCorners(box);
    // With no centre passed, the frame turns about the middle of its rectangle, here (1000, 500),
    // and remembers that point.
    frame.RotateCorners(90, nullptr);
    EXPECT_EQ(frame.m_rotationCentre.x, 1000);
    EXPECT_EQ(frame.m_rotationCentre.y, 500);
    // A quarter turn: (dx, dy) becomes (dy, -dx) about the centre, truncated toward zero.
    const POINT expected[4] = {{500, 1500}, {500, -500}, {1500, -500}, {1500, 1500}};
    // The corner (0, 0) lies at (-1000, -500) from the centre, which turns into (-500, 1000) and
    // so lands on (500, 1500). One unit of slack allows for truncation.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(frame.m_corners[i].x, expected[i].x, 1) << i;
        EXPECT_NEAR(frame.m_corners[i].y, expected[i].y, 1) << i;
    }
    frame.UpdateRectFromCorners();
    EXPECT_NEAR(frame.m_rect.left, 500, 1);
    EXPECT_NEAR(frame.m_rect.top, -500, 1);
}

// The corners on the fixed side stay put and the others slide in proportion to their distance from
// it. In the second case the left corners lie 1000 from the fixed edge, so they move by -1000 * 1
// / 4 = -250. A zero divisor or an unknown mode changes nothing.
TEST(KVFrame, ShearCorners)
{
    struct Case {
        int mode;
        LONG a, b;
        POINT corners[4];
    };
    const POINT box[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (const Case& c : std::initializer_list<Case>{
             // Horizontal about the bottom-left: the top moves by (0 - 1000) * 1 / 2.
             {0, 1, 2, {{-500, 0}, {500, 0}, {1000, 1000}, {0, 1000}}},
             // Vertical about the top-right: x - 1000 times b / a.
             {2, 4, 1, {{0, -250}, {1000, 0}, {1000, 1000}, {0, 750}}},
             {1, 1, 0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},  // no ratio: unchanged
             {7, 1, 1, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}}) {
        KVFrame frame;
        frame.m_rect = {0, 0, 1000, 1000};
        frame.SetCorners(box);
        frame.ShearCorners(c.mode, c.a, c.b, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(frame.m_corners[i].x, c.corners[i].x) << c.mode << " " << i;
            EXPECT_EQ(frame.m_corners[i].y, c.corners[i].y) << c.mode << " " << i;
        }
    }
}

TEST(KVFrame, RotationGeometryTakesTheTurnAndTheShearApart)
{
    struct Case {
        double turn;    // RotateCorners after the shear
        LONG a, b;      // horizontal shear about the bottom-left, a / b
        double angle, ratio;
    };
    for (auto [turn, a, b, angle, ratio] : std::initializer_list<Case>{
             {0, 0, 1, 0, 0}, {90, 0, 1, 90, 0}, {30, 0, 1, 30, 0}, {0, 1, 2, 0, 0.5}, {45, 1, 2, 45, 0.5},
             {270, 1, 4, 270, 0.25}}) {
        KVFrame frame;
        frame.m_rect = {0, 0, 2000, 1000};
        const POINT box[4] = {{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}};
        frame.SetCorners(box);
        // The shear must come before the turn. It works along the horizontal of the upright box,
        // so the expected ratio a / b would not hold for a box already turned.
        if (a)
            frame.ShearCorners(0, a, b, nullptr);
        if (turn)
            frame.RotateCorners(turn, nullptr);
        POINT reference{};
        // Starting values that no case expects, so an output left unwritten is noticed; the 7
        // below serves the same purpose.
        double gotAngle = -1, gotRatio = -1;
        int zero = 7;
        frame.GetRotationGeometry(&reference, &gotAngle, &gotRatio, &zero);
        // The reference point is the bottom-left corner as it stands after shear and turn.
        EXPECT_EQ(reference.x, frame.m_corners[3].x);
        EXPECT_EQ(reference.y, frame.m_corners[3].y);
        // The corners are whole numbers, so angle and ratio worked out from them are slightly off
        // and need a tolerance.
        EXPECT_NEAR(gotAngle, angle, 0.1) << turn << " " << a << "/" << b;
        EXPECT_NEAR(gotRatio, ratio, 0.01) << turn << " " << a << "/" << b;
        EXPECT_EQ(zero, 0);
    }
}

TEST(KVFrame, SetRectMapsTheCornersOntoTheNewRectangle)
{
    KVFrame frame;
    const POINT box[4] = {{100, 100}, {300, 100}, {300, 200}, {100, 200}};
    frame.SetCorners(box);
    // Must match the corners before SetRect, because they are mapped from the old rectangle. The
    // right edge then becomes 1000 + (300 - 100) * 400 / 200 = 1400.
    frame.m_rect = {100, 100, 300, 200};
    frame.SetRect({1000, 1000, 1400, 1400}, TRUE);
    const POINT expected[4] = {{1000, 1000}, {1400, 1000}, {1400, 1400}, {1000, 1400}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.m_corners[i].x, expected[i].x) << i;
        EXPECT_EQ(frame.m_corners[i].y, expected[i].y) << i;
    }
    // With FALSE the rectangle changes alone and the corners stay where the last mapping put them.
    frame.SetRect({0, 0, 10, 10}, FALSE);
    EXPECT_EQ(frame.m_corners[0].x, 1000);
}

// Each margin widens its own side, so the outer width is 303 - 99 = 204. Bounds of mode 0 are the
// plain rectangle, mode 2 adds one unit at the right and bottom, and mode 1 does the same to the
// outer rectangle.
TEST(KVFrame, OuterRectAndBounds)
{
    KVFrame frame;
    frame.m_kind = frame_kind::kTextFrame;
    frame.m_rect = {100, 200, 300, 400};
    frame.m_outerMargins = {1, 2, 3, 4};
    EXPECT_EQ(frame.GetOuterRect(), CRect(99, 198, 303, 404));
    EXPECT_EQ(frame.GetWidth(TRUE), 204);
    EXPECT_EQ(frame.GetHeight(), 200);
    RECT bounds;
    frame.GetBounds(&bounds, 0);
    EXPECT_EQ(CRect(bounds), CRect(100, 200, 300, 400));
    frame.GetBounds(&bounds, 2);
    EXPECT_EQ(CRect(bounds), CRect(100, 200, 301, 401));
    frame.GetBounds(&bounds, 1);
    EXPECT_EQ(CRect(bounds), CRect(99, 198, 304, 405));
}

TEST(KVFrame, DamagedRecordsGiveTheFrameMessages)
{
    FakePages pages;
    auto frame = TextFrame(pages.Page(0, 1), 1, 9, anchor_kind::kPage);
    const std::vector<BYTE> bytes = StoredFrame(*frame);
    const CString contentMessage(
        u"틀의 내용(Frame EDS)을 읽는 중 오류가 발생했습니다.\nEDS를 삭제한 후 계속 진행하겠습니다.");

    {   // Body cut short.
        KVFrame loaded;
        // 60 bytes end inside the 124-byte body, so there is no whole record to read and the frame
        // is refused.
        LoadOutcome o = LoadFrame(std::vector<BYTE>(bytes.begin(), bytes.begin() + 60), loaded);
        EXPECT_TRUE(o.threw);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], kFrameMessage);
    }
    {   // The line list after the record is damaged: the frame goes on without content.
        std::vector<BYTE> damaged = bytes;
        damaged[kRecordHeadSize + 124 + 1 + kRecordHeadSize] ^= 0x01;  // line count
        KVFrame loaded;
        LoadOutcome o = LoadFrame(damaged, loaded);
        EXPECT_FALSE(o.threw);
        // The second message is the frame's own, saying that it goes on without the content. The
        // fields read from the record stay valid, as the frame number shows.
        ASSERT_EQ(o.messages.size(), 2u);
        EXPECT_EQ(o.messages[1], contentMessage);
        EXPECT_EQ(loaded.m_pContent, nullptr);
        EXPECT_EQ(loaded.m_frameNumber, 9u);
    }
    {   // Content of a kind whose class is not there cannot be skipped.
        KVFrameServices saved = FrameServices();
        FrameServices().createContent = nullptr;
        KVFrame textArt;
        textArt.m_kind = frame_kind::kTextArt;
        std::vector<BYTE> stored = StoredFrame(textArt);
        std::vector<BYTE> body(stored.begin() + kRecordHeadSize, stored.begin() + kRecordHeadSize + 124);
        // Byte 122 says that content follows. It is set by hand because this frame was stored
        // without any, and Record then wraps the changed body again so that it reads as intact.
        body[122] = 1;
        KVFrame loaded;
        LoadOutcome o = LoadFrame(Record(KVFrame::kRecordTag, body), loaded);
        FrameServices() = saved;
        EXPECT_TRUE(o.threw);
        ASSERT_EQ(o.messages.size(), 1u);
        EXPECT_EQ(o.messages[0], kFrameMessage);
    }
}

// 16 bytes reach just past the single-byte fields that start with the kind. The rest reads as
// zero, including the bytes that announce shape, information and content, so nothing further is
// looked for.
TEST(KVFrame, ShortStoredBodyReadsWithAZeroTail)
{
    KVFrame frame;
    frame.m_kind = frame_kind::kTextFrame;
    frame.m_frameNumber = 4;
    std::vector<BYTE> stored = StoredFrame(frame);
    std::vector<BYTE> body(stored.begin() + kRecordHeadSize, stored.begin() + kRecordHeadSize + 16);
    KVFrame loaded;
    LoadOutcome o = LoadFrame(Record(KVFrame::kRecordTag, body), loaded);
    EXPECT_FALSE(o.threw);
    EXPECT_EQ(loaded.m_frameNumber, 4u);
    EXPECT_EQ(loaded.m_rect.right, 0);
    EXPECT_EQ(loaded.m_corners[1].x, 0);
}

// A rectangle cannot hold text as it is, so its kind changes; a frame that is a text frame already
// keeps its kind.
TEST(KVFrame, PrepareContentTurnsAGraphicFrameIntoARoundedRectangle)
{
    KVFrame frame;
    frame.m_kind = frame_kind::kRectangle;
    frame.PrepareContent();
    EXPECT_EQ(frame.m_kind, frame_kind::kRoundRect);
    KVFrame text;
    text.m_kind = frame_kind::kTextFrame;
    text.PrepareContent();
    EXPECT_EQ(text.m_kind, frame_kind::kTextFrame);
}

// When both frames have a list, the lines move over, 2 + 2 = 4, and the source keeps an empty
// list. A taker without content gets the list object itself; the source pointer must then become
// null, or both frames would free the same list.
TEST(KVFrame, TakeLinesFrom)
{
    FakePages pages;
    auto a = TextFrame(pages.Page(0, 1), 1, 1, anchor_kind::kPage);
    auto b = TextFrame(pages.Page(0, 1), 1, 2, anchor_kind::kPage);
    a->TakeLinesFrom(b.get());
    EXPECT_EQ(a->GetLineList()->GetCount(), 4);
    EXPECT_EQ(b->GetLineList()->GetCount(), 0);

    KVFrame empty;
    empty.m_kind = frame_kind::kTextFrame;
    KVLineList* list = a->GetLineList();
    empty.TakeLinesFrom(a.get());
    EXPECT_EQ(empty.m_pContent, list);
    EXPECT_EQ(list->m_pOwnerFrame, &empty);
    EXPECT_EQ(a->m_pContent, nullptr);
}

// Effect 43 with delay 1 counts as the default and is not written. Storing also removes such
// settings from the frame itself, so a save can change the frame in memory.
TEST(KVFrame, PresentationSettingsFollowTheRecordUnlessTheyAreDefaults)
{
    struct Case {
        LONG effect, delay;
        bool stored;
    };
    for (auto [effect, delay, stored] : std::initializer_list<Case>{{7, 3, true}, {43, 1, false}}) {
        KVFrame frame;
        frame.m_kind = frame_kind::kTextFrame;
        frame.m_pPresentInfo = new CPresentFrameInfo;
        frame.m_pPresentInfo->m_effectType = effect;
        frame.m_pPresentInfo->m_delay = delay;
        frame.m_pPresentInfo->m_valueF3 = 0;
        const std::vector<BYTE> bytes = StoredFrame(frame);
        EXPECT_EQ(bytes[kRecordHeadSize + 120], stored ? 1 : 0) << effect;
        EXPECT_EQ(frame.m_pPresentInfo != nullptr, stored) << effect;

        KVFrame loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        ASSERT_EQ(loaded.m_pPresentInfo != nullptr, stored) << effect;
        if (stored) {
            EXPECT_EQ(loaded.m_pPresentInfo->m_effectType, effect);
            EXPECT_EQ(StoredFrame(loaded), bytes);
            std::unique_ptr<KVFrame> copy(loaded.CloneWithContent());
            ASSERT_NE(copy->m_pPresentInfo, nullptr);
            // The settings are freed with their frame, so a copy needs an object of its own.
            EXPECT_NE(copy->m_pPresentInfo, loaded.m_pPresentInfo);
        }
    }
}

TEST(KVFrame, SetPageReachesGroupMembersAndAnchoredFrames)
{
    FakePages pages;
    KVPage* page = pages.Page(0, 4);
    // Static so that the lookup below can reach both frames without a capture.
    static KVFrame* anchored = nullptr;
    static KVFrame* outer = nullptr;
    KVFrameServices saved = FrameServices();
    FrameServices().findFrameByNumber = [](const KVLine*, DWORD number) {
        return number == 30 ? anchored : number == 20 ? outer : nullptr;
    };
    auto holder = TextFrame(nullptr, 0, 20, anchor_kind::kPage);
    auto inner = TextFrame(nullptr, 0, 30, anchor_kind::kParagraph);
    anchored = inner.get();
    outer = holder.get();
    inner->ReattachAt(holder->GetFirstLine(), 0);
    // The inner frame is anchored in the holder and (damaged data) the holder in the inner frame.
    inner->GetFirstLine()->EnsureNodes().InsertAt(0, KVCharNode{3, 0, 0, 20});
    // Must come to an end although the two frames contain each other's anchors; following them
    // without a stop would go round for ever.
    holder->SetPage(page, 2);
    EXPECT_EQ(inner->m_pPage, page);

    KVFrame group;
    group.m_kind = frame_kind::kGroup;
    group.m_pContent = KVFrame::CreateContent(&group, group.m_kind);
    group.GetMemberList()->AddTail(new KVFrame);
    // Page number 0 does not reach the members; the same call with number 4 does.
    group.SetPage(page, 0);
    EXPECT_EQ(group.GetMemberList()->GetHead()->m_pPage, nullptr);
    group.SetPage(page, 4);
    EXPECT_EQ(group.GetMemberList()->GetHead()->m_pPage, page);
    FrameServices() = saved;
}

namespace {
// Stands in for an outline shape or record information: one record of its own.
class FakeTrailer : public CObject {
public:
    explicit FakeTrailer(DWORD tag) : m_tag(tag) {}
    // Stores 4 bytes as one record and reads them back under the same tag. Both directions must
    // agree, or whatever follows in the archive would be read from the wrong place.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ByteWriter w;
            w.U32(m_value);
            WriteRecordBytes(ar, m_tag, w.Data());
        } else {
            KVRecordPtr record = ReadRecordOrFail(ar, m_tag, 4, 9606);
            m_value = RecordBody(*record, 4).U32();
        }
    }
    DWORD m_tag;
    DWORD m_value = 0;
};
}  // namespace

TEST(KVFrame, TrailingObjectsFollowInOrderAndShapesAreNamedByTheirClassTag)
{
    KVFrameServices saved = FrameServices();
    static DWORD askedTag = 0;
    // The star is named 0x11010b04 in the frame record, while its own record is 0x11010b02.
    FrameServices().createOutlineShape = [](DWORD tag) -> CObject* {
        // Remembers which of the two tags the loader asked for. The object made here still reads
        // under the other one.
        askedTag = tag;
        return new FakeTrailer(0x11010b02);
    };
    FrameServices().createRecordInfo = []() -> CObject* { return new FakeTrailer(0x11050000); };

    KVFrame frame;
    frame.m_kind = frame_kind::kTextFrame;
    auto* star = new FakeTrailer(0x11010b02);
    star->m_value = 5;
    frame.m_pOutlineShape = star;
    frame.m_outlineShapeTag = 0x11010b04;
    auto* info = new FakeTrailer(0x11050000);
    info->m_value = 6;
    frame.m_pRecordInfo = info;
    frame.m_pContent = KVFrame::CreateContent(&frame, frame.m_kind);
    const std::vector<BYTE> bytes = StoredFrame(frame);
    EXPECT_EQ(LoadU32(bytes.data() + kRecordHeadSize + 116), 0x11010b04u);
    // The trailing objects start right after the frame's record: head, 124-byte body and closing
    // byte. Each fake record takes 17 bytes, 12 of head, 4 of value and 1 at the end, so the line
    // list begins 34 bytes further on.
    const size_t shapeAt = kRecordHeadSize + 124 + 1;
    EXPECT_EQ(LoadU32(bytes.data() + shapeAt), 0x11010b02u);
    EXPECT_EQ(LoadU32(bytes.data() + shapeAt + 17), 0x11050000u);
    EXPECT_EQ(LoadU32(bytes.data() + shapeAt + 34), KVLineList::kRecordTag);

    KVFrame loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(askedTag, 0x11010b04u);
    ASSERT_NE(loaded.m_pOutlineShape, nullptr);
    EXPECT_EQ(static_cast<FakeTrailer*>(loaded.m_pOutlineShape)->m_value, 5u);
    ASSERT_NE(loaded.m_pRecordInfo, nullptr);
    EXPECT_EQ(static_cast<FakeTrailer*>(loaded.m_pRecordInfo)->m_value, 6u);
    EXPECT_EQ(StoredFrame(loaded), bytes);

    // Without the shape classes a stored shape cannot be skipped: the frame is refused.
    FrameServices() = saved;
    // The services were restored just above, so this removes the shape factory alone. The stored
    // tag then names an object that cannot be made, and its length within the stream is not known
    // to the frame.
    FrameServices().createOutlineShape = nullptr;
    KVFrame refused;
    LoadOutcome o = LoadFrame(bytes, refused);
    FrameServices() = saved;
    EXPECT_TRUE(o.threw);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0], kFrameMessage);
}

// Corners are mapped from the old rectangle to the new one; a rectangle of extreme size (a
// damaged or imported one) keeps them inside the 32-bit range instead of overflowing.
TEST(KVFrame, CornersOfAnExtremeRectangleStayInRange)
{
    KVFrame frame;
    frame.m_kind = frame_kind::kTextFrame;
    frame.SetRect(RECT{0, 0, 2, 2}, TRUE);
    // The new width of 4294966000 does not fit a signed 32-bit number, so the mapping must not be
    // computed in that range.
    frame.SetRect(RECT{-2147483000, -2147483000, 2147483000, 2147483000}, TRUE);
    POINT corners[4];
    frame.GetCorners(corners);
    EXPECT_LE(corners[0].x, corners[2].x);
    // Mapping back from the extreme rectangle must work as well: the far corner returns to exactly
    // 10.
    frame.SetRect(RECT{0, 0, 10, 10}, TRUE);
    frame.GetCorners(corners);
    EXPECT_EQ(corners[2].x, 10);
}
