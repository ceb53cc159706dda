#include <gtest/gtest.h>

#include <memory>

#include "docmodel/KVFrame.h"
#include "docmodel/KVTextAttArray.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;

void ExpectCornersAreTheRect(const KVFrame& frame, const char* when)
{
    POINT c[4];
    frame.GetCorners(c);
    const RECT& r = frame.m_rect;
    EXPECT_EQ(c[0].x, r.left) << when;
    EXPECT_EQ(c[0].y, r.top) << when;
    EXPECT_EQ(c[1].x, r.right) << when;
    EXPECT_EQ(c[1].y, r.top) << when;
    EXPECT_EQ(c[2].x, r.right) << when;
    EXPECT_EQ(c[2].y, r.bottom) << when;
    EXPECT_EQ(c[3].x, r.left) << when;
    EXPECT_EQ(c[3].y, r.bottom) << when;
}

// A new text frame's corners are its rectangle, and stay so as the frame is carried along with
// the text it is anchored in and back (the random-use run: a text frame made in a master page's
// text, carried along by typing before it and undone, saved corners a unit off).
TEST(NewTextFrame, ItsCornersAreItsRectangleAndFollowItsMoves)
{
    struct Case {
        RECT asked;
        WORD textSize;  // the smallest frame is this size times 1.2, plus one
    } const cases[] = {
        {{0, 0, 0, 0}, 200},   // the text frame command: the smallest frame, 241 wide
        {{0, 0, 0, 0}, 1000},  // 1201 wide
        {{1440, 1440, 6000, 3000}, 200},
        {{6001, 3001, 1440, 1440}, 200},  // given the other way round
        {{100, 100, 433, 777}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked.left << ' ' << c.asked.top << ' ' << c.asked.right
                                        << ' ' << c.asked.bottom << ", text size " << c.textSize);
        Document d;
        KVTextAtt att = d.doc.GetDefaultTextAtt();
        att.sizeWide = att.sizeLatin = c.textSize;
        d.doc.SetDefaultTextAtt(att);
        std::unique_ptr<KVFrame> frame(d.doc.CreateTextFrame(d.Page(1), c.asked));
        ASSERT_NE(frame, nullptr);
        ExpectCornersAreTheRect(*frame, "new");
        const RECT start = frame->m_rect;
        RECT moved = start;
        moved.left += 283;
        moved.right += 283;
        frame->SetRect(moved, TRUE);
        ExpectCornersAreTheRect(*frame, "moved");
        frame->SetRect(start, TRUE);
        ExpectCornersAreTheRect(*frame, "moved back");
    }
}

}  // namespace
