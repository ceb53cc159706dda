/*
 * Checks how a floating frame finds the body text under it, puts an anchor node there, notices
 * that it lies over another paragraph and takes its place from an anchor offset. Lines get their
 * positions, heights and character edges by hand instead of from layout, so each expected hit
 * follows from simple arithmetic. The tests of moving and placing call AttachToText first, because
 * what they compare or update is the anchor it sets.
 */
#include <gtest/gtest.h>

#include "docmodel/KVTextAttArray.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::TextLine;

// Body text of three laid-out lines 200 twips high: two paragraphs, the second of two lines.
struct LaidOut : Document {
    // lines[0] is a paragraph of its own; lines[1] and lines[2] form the second one. A hit on
    // lines[2] therefore has to lead back to lines[1] when the anchor belongs at the paragraph's
    // start.
    KVLine* lines[3];
    LaidOut()
    {
        const RECT body = Body(1)->m_rect;
        for (int i = 0; i < 3; ++i) {
            lines[i] = Add(1, TextLine(u"abcd"));
            // Positions are lower edges measured from the body's top: 200, 400 and 600, so
            // lines[1] covers 200 to 400.
            lines[i]->m_position = 200 * (i + 1);
            lines[i]->m_height = 200;
            lines[i]->m_flags[2] |= line_flag::kXPositionsValid;
            // Four characters need five edges: entry x is the left edge of character x, and the
            // last entry, 400, is the right end of the text.
            for (int x = 0; x <= 4; ++x)
                lines[i]->m_xPositions.push_back(100 * x);
        }
        // Plain assignment drops the other bits of this flag byte, so lines[1] no longer ends a
        // paragraph and lines[2] no longer starts one.
        lines[1]->m_flags[0] = line_flag::kParaStart;
        lines[2]->m_flags[0] = line_flag::kParaEnd;
        top = body.top;
        left = body.left;
    }
    // The frame is 500 twips square with its top left corner at x, y. It is on page 1 and in the
    // body's frame list but has no anchor until a test calls AttachToText.
    KVFrame* Floating(LONG x, LONG y)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->SetPage(Page(1), 0);
        frame->SetRect(RECT{x, y, x + 500, y + 500}, TRUE);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    LONG top = 0, left = 0;
};

TEST(AttachToText, AFloatingFrameAnchorsAtTheStartOfTheParagraphUnderIt)
{
    struct Case {
        LONG dy;       // below the body's top
        int line;      // the line that takes the anchor
    };
    // 50 falls in the first line. 450 and 550 both fall in lines[2], whose paragraph starts at
    // lines[1]. 5000 is below all the text and takes the last paragraph.
    for (auto [dy, line] : std::initializer_list<Case>{{50, 0}, {450, 1}, {550, 1}, {5000, 1}}) {
        LaidOut d;
        KVFrame* frame = d.Floating(d.left + 150, d.top + dy);
        ASSERT_TRUE(frame->AttachToText()) << dy;
        EXPECT_EQ(frame->m_pAnchorLine, d.lines[line]) << dy;
        EXPECT_EQ(frame->m_anchorIndex, 0);
        const KVCharNode* node = d.lines[line]->GetNode(0);
        EXPECT_EQ(node->kind, node_kind::kAnchor);
        EXPECT_EQ(node->value, frame->m_frameNumber);
        EXPECT_TRUE(d.lines[line]->m_flags[0] & line_flag::kHasAnchors);
        // The inserted anchor node needs an edge of its own, so the five edges become six and stay
        // one more than the nodes.
        EXPECT_EQ(d.lines[line]->m_xPositions.size(), 6u);
    }
}

TEST(AttachToText, AFramePlacedInTheTextAnchorsAtTheCharacterUnderIt)
{
    LaidOut d;
    // 250 down is inside lines[1], and 150 across is the middle of its second character, which
    // spans 100 to 200. The anchor goes after that character, at index 2, not at the paragraph's
    // start.
    KVFrame* frame = d.Floating(d.left + 150, d.top + 250);
    frame->m_flags[1] |= 1;  // placed in the text
    ASSERT_TRUE(frame->AttachToText());
    EXPECT_EQ(frame->m_pAnchorLine, d.lines[1]);
    EXPECT_EQ(frame->m_anchorIndex, 2);
    EXPECT_EQ(d.lines[1]->GetNode(2)->value, frame->m_frameNumber);
}

TEST(AttachToText, AFramePlacedInTheTextRightOfALinesEndAnchorsBeforeTheMarkClosingIt)
{
    struct Case {
        const char16_t* text;
        int index;  // where the anchor goes, right of the line's last character
    };
    // A paragraph end or a line break has to stay the last node of its line, so the anchor goes in
    // front of it: index 2 for "ab" and a mark, 0 for the mark alone. "abc" has no closing mark,
    // and the anchor follows its last character.
    for (auto [text, index] : std::initializer_list<Case>{{u"ab\n", 2}, {u"\n", 0}, {u"ab\u000b", 2}, {u"abc", 3}}) {
        LaidOut d;
        KVLine* line = d.lines[1];
        line->m_pNodes->RemoveAll();
        line->m_xPositions.clear();
        for (int i = 0; text[i]; ++i) {
            line->EnsureNodes().Add(MakeCharNode(text[i], 0, node_kind::kText, 0));
            line->m_xPositions.push_back(100 * i);
        }
        line->m_xPositions.push_back(100 * static_cast<LONG>(std::char_traits<char16_t>::length(text)));
        // The longest of these lines ends at 300, so 900 is to the right of every one of them.
        KVFrame* frame = d.Floating(d.left + 900, d.top + 250);
        frame->m_flags[1] |= 1;  // placed in the text
        ASSERT_TRUE(frame->AttachToText());
        EXPECT_EQ(frame->m_pAnchorLine, line);
        EXPECT_EQ(frame->m_anchorIndex, index) << "line of " << line->GetNodeCount() << " nodes";
        EXPECT_EQ(line->GetNode(index)->kind, node_kind::kAnchor);
    }
}

TEST(AttachToText, TheAnchorDropsTheRubyMarksOfTheFirstNodesAttribute)
{
    LaidOut d;
    KVTextAtt ruby = d.doc.GetDefaultTextAtt();
    ruby.rubyFlags = 0x05;
    const WORD rubyIndex = static_cast<WORD>(d.doc.m_textAtts->FindOrAdd(ruby));
    // The anchor is going to be inserted before this node and takes its look from it; keeping the
    // ruby marks would make the anchor part of a ruby group.
    d.lines[0]->m_pNodes->GetAt(0).attIndex = rubyIndex;
    KVFrame* frame = d.Floating(d.left, d.top + 10);
    ASSERT_TRUE(frame->AttachToText());
    // Node 0 is the new anchor by now; the ruby character has moved to index 1.
    const KVTextAtt& used = d.doc.m_textAtts->ElementAt(d.lines[0]->GetNode(0)->attIndex);
    EXPECT_FALSE(used.IsRubyPart());
    EXPECT_NE(d.lines[0]->GetNode(0)->attIndex, rubyIndex);
}

TEST(AttachToText, NoTextUnderTheFrameLeavesItUnanchored)
{
    Document d;
    d.Lines(1)->DeleteAll();
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(d.Page(1), 0);
    d.doc.m_bodyFrames->AddTail(frame);
    EXPECT_FALSE(frame->AttachToText());
    EXPECT_EQ(frame->m_pAnchorLine, nullptr);
    // A frame that was given neither a page nor a document also has to answer FALSE.
    KVFrame loose;
    EXPECT_FALSE(loose.AttachToText());
}

TEST(AnchorMoved, TrueWhenTheParagraphUnderTheFrameIsNotItsAnchor)
{
    LaidOut d;
    // 450 down lies over lines[2] while the anchor is in lines[1]. Both belong to one paragraph,
    // so this does not count as moved.
    KVFrame* frame = d.Floating(d.left + 150, d.top + 450);
    ASSERT_TRUE(frame->AttachToText());
    EXPECT_FALSE(frame->AnchorMoved());
    // Dragged up over the first paragraph.
    frame->SetRect(RECT{d.left + 150, d.top + 50, d.left + 650, d.top + 550}, TRUE);
    EXPECT_TRUE(frame->AnchorMoved());
    KVFrame loose;
    // A frame without an anchor counts as moved.
    EXPECT_TRUE(loose.AnchorMoved());
}

TEST(PlaceByAnchor, PageAndMarginAnchorsMoveToTheirOffsetsAndRisingReanchors)
{
    LaidOut d;
    KVFrame* frame = d.Floating(d.left + 150, d.top + 450);
    ASSERT_TRUE(frame->AttachToText());
    ASSERT_EQ(frame->m_pAnchorLine, d.lines[1]);
    RECT body{};
    d.Page(1)->GetBodyRect(&body);
    struct Case {
        BYTE kind;
        POINT offset;
        POINT expected;
    };
    // A page offset is the frame's new corner itself, while a margin offset is added to the body's
    // corner: {40, 30} gives body.left + 40 and body.top + 30. The size stays as it was.
    for (const Case& c : std::vector<Case>{{anchor_kind::kPage, {d.left + 300, d.top + 500}, {d.left + 300, d.top + 500}},
                                           {anchor_kind::kMargins, {40, 30}, {body.left + 40, body.top + 30}}}) {
        frame->m_anchorKind = c.kind;
        frame->m_anchorOffset = c.offset;
        frame->PlaceByAnchor();
        EXPECT_EQ(frame->m_rect.left, c.expected.x) << int(c.kind);
        EXPECT_EQ(frame->m_rect.top, c.expected.y) << int(c.kind);
        EXPECT_EQ(frame->m_rect.right - frame->m_rect.left, 500);
    }
    // The margin anchor took the frame up over the first line: it anchors there now.
    EXPECT_EQ(frame->m_pAnchorLine, d.lines[0]);
    // A paragraph anchor is placed by layout, not here.
    frame->m_anchorKind = anchor_kind::kParagraph;
    // The frame stands 40 to the right of the body's edge, so applying the zero offset from either
    // the page or the margins would change its left side.
    const RECT before = frame->m_rect;
    frame->m_anchorOffset = {0, 0};
    frame->PlaceByAnchor();
    EXPECT_EQ(frame->m_rect.left, before.left);
}

}  // namespace
