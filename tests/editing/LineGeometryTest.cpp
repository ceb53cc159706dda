/*
 * Checks where the document places lines and characters inside a frame, and which caret positions
 * count as inside a character group. Most tests set a line's flags, position and x positions by
 * hand and then query the document, so the expected numbers follow from the frame's rectangle and
 * margins without a layout run. Line starts and character x positions count from the frame's left
 * edge, while rectangles include the frame's own origin. The last test runs a real reflow first
 * and then marks the lines as waiting for layout again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::TextLine;

// Gives the index a line stores in m_paraAtt; all fields but the three indents keep their
// defaults.
WORD ParaAtt(Document& d, SHORT left, SHORT first, SHORT right = 0)
{
    KVParaAtt att;
    att.SetDefault();
    att.leftIndent = left;
    att.firstIndent = first;
    att.rightIndent = right;
    return static_cast<WORD>(d.doc.m_paraAtts->FindOrAdd(att));
}

// The frame is 11000 - 1000 = 10000 wide, and its margins leave text the span from 100 to 9800,
// counted from its left edge.
struct Holder : Document {
    KVFrame* body = nullptr;
    Holder()
    {
        body = Body(1);
        body->m_rect = {1000, 2000, 11000, 20000};
        body->m_textMargins = {100, 0, 200, 0};
        body->m_direction = 0;
    }
};

// A first line that would start left of the text margin is held at the margin, and later lines
// move right by the overshoot. With left 100 and first -300 the sum is -200, so the first line
// starts at 100 and the later one at 100 + 200 = 300.
TEST(LineGeometry, FirstLineIndentsAndHangingIndents)
{
    struct Case {
        SHORT left;
        SHORT first;
        LONG firstStart;
        LONG laterStart;
    };
    for (auto [left, first, firstStart, laterStart] : std::initializer_list<Case>{
             {0, -300, 100, 400}, {100, -300, 100, 300}, {0, 300, 400, 100}, {500, 0, 600, 600}}) {
        Holder d;
        const WORD att = ParaAtt(d, left, first);
        KVLine* a = d.Add(1, TextLine(u"ab"));
        // Both lines share one attribute; this flag alone makes the first indent apply to a and
        // not to b.
        a->m_flags[0] = line_flag::kParaStart;
        KVLine* b = d.Add(1, TextLine(u"cd\n"));
        b->m_flags[0] = line_flag::kParaEnd;
        a->m_paraAtt = b->m_paraAtt = att;
        LONG start = 0;
        LONG width = 0;
        ASSERT_TRUE(d.doc.GetLineExtent(d.body, a, &start, &width, TRUE));
        EXPECT_EQ(start, firstStart) << left << " " << first;
        EXPECT_EQ(width, 10000 - start - 200);
        ASSERT_TRUE(d.doc.GetLineExtent(d.body, b, &start, &width, TRUE));
        EXPECT_EQ(start, laterStart) << left << " " << first;
    }
}

// The width left would be 10000 - 100 - 200 - 20000 = -10300; it is held at 1, so it never reaches
// zero or below.
TEST(LineGeometry, ARightIndentWiderThanTheHolderLeavesOneTwip)
{
    Holder d;
    KVLine* line = d.Add(1, TextLine(u"a\n"));
    line->m_paraAtt = ParaAtt(d, 0, 0, 20000);
    LONG start = 0;
    LONG width = 0;
    ASSERT_TRUE(d.doc.GetLineExtent(d.body, line, &start, &width, TRUE));
    EXPECT_EQ(width, 1);
}

TEST(LineGeometry, UnplacedAndMovedLinesHaveNoRectangles)
{
    Holder d;
    KVLine* line = d.Add(1, TextLine(u"a\n"));
    // Starts with non-zero values, so the zeros checked below prove that a failed call clears the
    // rectangle.
    RECT r{1, 2, 3, 4};
    for (LONG position : {KVLine::kUnplaced, LONG(0)}) {
        line->m_position = position;
        EXPECT_FALSE(d.doc.GetLineRect(d.body, line, &r));
        EXPECT_FALSE(d.doc.GetLineUpdateRect(d.body, line, &r));
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.bottom, 0);
    }
}

TEST(LineGeometry, AWholeLineRangeCoversTheLineStrip)
{
    Holder d;
    KVLine* line = d.Add(1, TextLine(u"a\n"));
    // The position marks the line's lower edge within the frame: the top is the frame's 2000 plus
    // 400 less the height of 200, and m_extra has no part in it.
    line->m_position = 400;
    line->m_height = 200;
    line->m_extra = 50;
    line->m_flags[2] = line_flag::kXPositionsValid;
    line->m_xPositions = {100, 300, 300};
    RECT strip{};
    RECT range{};
    ASSERT_TRUE(d.doc.GetLineRect(d.body, line, &strip));
    // Passing -1 for both ends asks for the whole line.
    ASSERT_TRUE(d.doc.GetCharRangeRect(d.body, line, -1, -1, &range));
    EXPECT_EQ(range.left, strip.left);
    EXPECT_EQ(range.right, strip.right);
    EXPECT_EQ(range.top, strip.top);
    EXPECT_EQ(strip.top, 2000 + 400 - 200);
    RECT chars{};
    ASSERT_TRUE(d.doc.GetCharRangeRect(d.body, line, 0, 1, &chars));
    EXPECT_EQ(chars.left, 1000 + 100);
    EXPECT_EQ(chars.right, 1000 + 300);
    EXPECT_EQ(d.doc.GetCharX(line, 7), 300);  // clamped to the node count
}

TEST(LineGeometry, CharacterGroupEdgesAreNotInside)
{
    Document d;
    KVTextAtt att;
    att.SetDefault();
    auto index = [&](BYTE flags) {
        KVTextAtt a = att;
        a.rubyFlags = flags;
        return static_cast<WORD>(d.doc.m_textAtts->FindOrAdd(a));
    };
    // x [start base] [base] [end base] y
    KVLine* line = d.Add(1, TextLine(u"xabcy\n"));
    line->m_pNodes->ElementAt(1).attIndex = index(0x1 | 0x4);
    line->m_pNodes->ElementAt(2).attIndex = index(0x1);
    line->m_pNodes->ElementAt(3).attIndex = index(0x1 | 0x8);
    EXPECT_FALSE(d.doc.IsInsideCharGroup(line, 1));
    EXPECT_TRUE(d.doc.IsInsideCharGroup(line, 2));
    EXPECT_TRUE(d.doc.IsInsideCharGroup(line, 3));
    EXPECT_FALSE(d.doc.IsInsideCharGroup(line, 4));
    // Outside a group the search still succeeds and leaves the position where it was.
    KVTextPos outside(line, 0);
    EXPECT_TRUE(d.doc.FindCharGroupStart(outside));
    EXPECT_EQ(outside.m_offset, 0);
    KVTextPos inside(line, 3);
    EXPECT_TRUE(d.doc.FindCharGroupStart(inside));
    EXPECT_EQ(inside.m_offset, 1);
    // Offsets lie between characters, so the end found is 4, just behind the group's last
    // character at index 3.
    KVTextPos end(line, 2);
    EXPECT_TRUE(d.doc.FindCharGroupEnd(end));
    EXPECT_EQ(end.m_offset, 4);
}

}  // namespace

// A document opened with its pages waiting for layout on demand: asking where a character of
// the first paragraph stands lays out that paragraph, not every page after it.
TEST(LineGeometry, ACharacterPositionLaysOutItsOwnParagraphOnly)
{
    Document d;
    std::vector<KVLine*> paragraphs;
    for (int i = 0; i < 4; ++i)
        paragraphs.push_back(d.Add(1, TextLine(u"abc def\n")));
    d.doc.ReflowFrame(d.Body(1));
    for (KVLine* line : paragraphs) {
        ASSERT_NE(line->m_position, KVLine::kUnplaced);
        // Puts the placed lines back into the waiting state: they keep their positions, but their
        // x positions no longer count.
        line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] | line_flag::kNeedsLayout) & ~line_flag::kXPositionsValid);
    }
    EXPECT_GT(d.doc.GetCharX(paragraphs[0], 2), 0);
    EXPECT_TRUE(paragraphs[0]->m_flags[2] & line_flag::kXPositionsValid);
    EXPECT_FALSE(paragraphs[0]->m_flags[2] & line_flag::kNeedsLayout);
    // The last paragraph must still be waiting, which shows that the query stopped before it.
    EXPECT_TRUE(paragraphs[3]->m_flags[2] & line_flag::kNeedsLayout);
}
