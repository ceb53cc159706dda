#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"

namespace {

void ExpectCornersAreTheRect(const KVFrame& frame)
{
    POINT c[4];
    frame.GetCorners(c);
    const RECT& r = frame.m_rect;
    const POINT expected[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].x, expected[i].x) << "corner " << i;
        EXPECT_EQ(c[i].y, expected[i].y) << "corner " << i;
    }
}

// A frame whose corners are its rectangle keeps them so through any change of its rectangle: a
// text frame whose width follows its text is widened to its room and shrunk back to its text each
// time its text is laid out, and scaling the corners there and back left them a unit off (the
// random-use run: undone to the start, a text frame's corners a unit left of its rectangle).
TEST(FrameCorners, CornersThatAreTheRectFollowItThereAndBack)
{
    struct Case {
        RECT start;
        RECT through;
    } const cases[] = {
        {{1134, 1417, 1335, 1737}, {1134, 1417, 11906, 1737}},  // widened to the paper, back
        {{1134, 1417, 1335, 1737}, {1134, 1417, 1375, 1658}},   // the smallest new frame, back
        {{1134, 1417, 1335, 1737}, {1500, 1800, 1701, 2120}},   // carried along, back
        {{100, 100, 433, 777}, {100, 100, 7001, 9999}},
        {{-301, -77, 0, 5}, {-3001, -770, 1, 55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start.left << ' ' << c.start.top << ' ' << c.start.right
                                        << ' ' << c.start.bottom << " through " << c.through.left << ' '
                                        << c.through.top << ' ' << c.through.right << ' ' << c.through.bottom);
        KVFrame frame;
        frame.m_rect = c.start;
        const POINT corners[4] = {{c.start.left, c.start.top},
                                  {c.start.right, c.start.top},
                                  {c.start.right, c.start.bottom},
                                  {c.start.left, c.start.bottom}};
        frame.SetCorners(corners);
        frame.SetRect(c.through, TRUE);
        ExpectCornersAreTheRect(frame);
        frame.SetRect(c.start, TRUE);
        ExpectCornersAreTheRect(frame);
    }
}

}  // namespace
