/*
 * Checks how a connector picks the sides it leaves and enters by, and the right-angled route it
 * builds from them. ChooseAttachSide does the main work, setting sides, margin and points from the
 * two end positions, and the other tests start from its four-point route and then change a side,
 * move a segment, copy, or store it. Ends attached to a frame carry that frame's id, which decides
 * whether a side may be chosen anew and whether a copy counts as attached.
 */
#include "drawing/KVLinker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
std::vector<std::pair<LONG, LONG>> PointsOf(const KVDrawObj& obj)
{
    int count = 0;
    const POINT* p = obj.GetPointBuffer(&count);
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(p[i].x, p[i].y);
    return v;
}
using Route = std::vector<std::pair<LONG, LONG>>;
}  // namespace

TEST(KVLinker, NewConnectorLeavesAndEntersAtTheBottom)
{
    KVLinker c;
    EXPECT_EQ(c.m_kind, KVDrawObj::kConnector);
    // Sides are numbered clockwise from the top: 1 top, 2 right, 3 bottom, 4 left.
    EXPECT_EQ(c.m_startSide, 3);
    EXPECT_EQ(c.m_endSide, 3);
    EXPECT_EQ(c.m_pointCount, 0);
    EXPECT_FALSE(c.IsAttached());
}

TEST(KVLinker, SidesAndRoutesBySector)
{
    struct Case {
        POINT s, e;
        LONG startSide, endSide;
        Route route;
    };
    // Y grows downwards, so going from y 2000 to y 0 is going up. Bent routes turn at the middle
    // column, for example x = (0 + 2000) / 2 = 1000, and ends in line with each other need no
    // bend.
    const std::vector<Case> cases = {
        // Below 45 degrees to the right: right to left, through the middle.
        {{0, 0}, {2000, 500}, 2, 4, {{0, 0}, {1000, 0}, {1000, 500}, {2000, 500}}},
        // The same height with room between: a straight line.
        {{0, 0}, {2000, 0}, 2, 4, {{0, 0}, {2000, 0}}},
        // Straight up: top to bottom.
        {{0, 2000}, {0, 0}, 1, 3, {{0, 2000}, {0, 0}}},
        // To the left: left to right, the middle column.
        {{2000, 0}, {0, 300}, 4, 2, {{2000, 0}, {1000, 0}, {1000, 300}, {0, 300}}},
    };
    for (const Case& c : cases) {
        KVLinker link;
        link.ChooseAttachSide(c.s.x, c.s.y, c.e.x, c.e.y, FALSE);
        EXPECT_EQ(link.m_startSide, c.startSide) << c.e.x << "," << c.e.y;
        EXPECT_EQ(link.m_endSide, c.endSide) << c.e.x << "," << c.e.y;
        EXPECT_EQ(PointsOf(link), c.route) << c.e.x << "," << c.e.y;
        EXPECT_EQ(link.m_margin, 250);
    }
}

// The same positions give start side 2 when the end is free, as in the table above, but the
// attached start keeps its 1. The free end is still chosen. Passing TRUE also brings the margin
// down from 250 to 20.
TEST(KVLinker, AnAttachedEndKeepsItsSide)
{
    KVLinker link;
    link.m_startFrameId = 7;
    link.m_startSide = 1;
    link.ChooseAttachSide(0, 0, 2000, 500, TRUE);
    EXPECT_EQ(link.m_startSide, 1);
    EXPECT_EQ(link.m_endSide, 4);
    EXPECT_EQ(link.m_margin, 20);
    EXPECT_EQ(PointsOf(link).front(), std::make_pair(0, 0));
    EXPECT_EQ(PointsOf(link).back(), std::make_pair(2000, 500));
}

TEST(KVLinker, ChangingASideDropsTheKeptSegment)
{
    KVLinker link;
    link.ChooseAttachSide(0, 0, 2000, 500, FALSE);
    link.SetFreeForm(TRUE);
    // The second argument is the index of an end point. The start already has side 2, so nothing
    // changes and the free-form flag stays; side 3 is a real change and clears it.
    link.SetAttachSide(2, 0);
    EXPECT_TRUE(link.IsFreeForm());
    link.SetAttachSide(3, 0);
    EXPECT_FALSE(link.IsFreeForm());
    link.SetAttachSide(1, 1);  // not an end's index with four points
    EXPECT_EQ(link.m_startSide, 3);
}

TEST(KVLinker, MovingAMiddleSegmentMovesItAcrossOnly)
{
    KVLinker link;
    link.ChooseAttachSide(0, 0, 2000, 500, FALSE);
    // Segment 1 runs down the column x = 1000, so the 600 is used and the 9999 is ignored. Both of
    // its points move together, which keeps the neighbouring segments horizontal and the ends in
    // place.
    link.MoveSegment({600, 9999}, 1);
    EXPECT_EQ(PointsOf(link), (Route{{0, 0}, {600, 0}, {600, 500}, {2000, 500}}));
    EXPECT_EQ(link.GetSegmentDirection(1), 1);
    EXPECT_EQ(link.GetSegmentDirection(0), 0);
}

// CopyFrom takes over the mark but leaves out the frame ids. CopyWithAttachments is the one to use
// when the copy must stay tied to the same frames.
TEST(KVLinker, CopiesStartUnattachedUnlessAskedOtherwise)
{
    KVLinker link;
    link.ChooseAttachSide(0, 0, 2000, 500, FALSE);
    link.m_startFrameId = 3;
    link.m_endFrameId = 9;
    link.m_mark = 1;
    KVLinker copy;
    copy.CopyFrom(link);
    EXPECT_FALSE(copy.IsAttached());
    EXPECT_EQ(copy.m_mark, 1);
    KVLinker kept;
    kept.CopyWithAttachments(link);
    EXPECT_EQ(kept.m_endFrameId, 9);
}

TEST(KVLinker, HandlesAreTheEndsAndTheInnerMidpoints)
{
    KVLinker link;
    link.ChooseAttachSide(0, 0, 2000, 500, FALSE);
    int n = 0;
    PointBuffer handles = link.GetHandlePoints(&n);
    // Four points make three segments, but just the inner one gets a handle, at its midpoint
    // (1000, (0 + 500) / 2).
    ASSERT_EQ(n, 3);
    EXPECT_EQ(handles[1].x, 1000);
    EXPECT_EQ(handles[1].y, 250);
}

TEST(KVLinker, RecordRoundTripsAndADamagedOneIsRefused)
{
    KVLinker link;
    link.ChooseAttachSide(0, 0, 2000, 500, FALSE);
    link.m_startFrameId = 12;
    link.m_mark = 1;
    const auto bytes = Stored([&](CArchive& ar) { link.Serialize(ar); });
    KVLinker loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_startFrameId, 12);
    EXPECT_EQ(loaded.m_endSide, 4);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);

    auto damaged = bytes;
    // The damage sits in the last byte of the stream, and the message that appears is the
    // connector's own, not the one for a plain drawing object.
    damaged.back() ^= 0xFF;
    RecordingMessageBoxPresenter boxes;
    KVLinker bad;
    EXPECT_THROW(Load(damaged, [&](CArchive& ar) { bad.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"연결선을 읽는 중 오류가 발생하였습니다."));
}
