// A text frame whose width follows its text: it widens with its first line up to the room it
// may take (the paper, or the frame holding its anchor), and fits that line again once it is
// laid out, so that it shrinks when text goes; past the room its text wraps and it stops.
#include <gtest/gtest.h>

#include <string>

#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "drawing/OutlineShapeServices.h"
#include "docmodel/KVTextAttArray.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

constexpr BYTE kAutoWidth = 0x20;  // frame flag byte 1
constexpr LONG kLeft = 2000;

struct AutoWidth : Layout {
    KVFrame* frame = nullptr;

    AutoWidth() : Layout(8000, 20000)
    {
        AddParagraph(u"body");
        LayOut();
        frame = doc.NewFrame(frame_kind::kTextFrame);
        frame->m_flags[1] |= kAutoWidth;
        frame->m_textMargins = RECT{0, 0, 0, 0};
        frame->SetRect(RECT{kLeft, 1000, kLeft + 300, 6000}, TRUE);
        frame->SetPage(Page(1), 0);
        if (!frame->m_pContent)
            frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
        frame->GetLineList()->DeleteAll();
        doc.m_bodyFrames->AddTail(frame);
    }
    // One paragraph of text in the frame, laid out.
    KVLine* SetText(const std::u16string& text, WORD paraAtt = 0)
    {
        KVLineList* lines = frame->GetLineList();
        lines->DeleteAll();
        auto* line = new KVLine;
        for (char16_t c : text)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_paraAtt = paraAtt;
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
        doc.ReflowFrame(frame);
        return line;
    }
    LONG Width() const { return frame->m_rect.right - frame->m_rect.left; }
    int LineCount() const
    {
        int n = 0;
        for (KVLine* l = frame->GetFirstLine(); l; l = frame->GetLineList()->GetNext(l))
            ++n;
        return n;
    }
    LONG Latin() { return doc.m_textAtts->GetAttOrDefault(0).sizeLatin / 2; }
    LONG PaperWidth() const { return Page(1)->m_paper->m_width; }
};

TEST(AutoWidthFrame, GrowsAndShrinksWithTheTextOfItsLine)
{
    AutoWidth a;
    // Each case follows the one before in the same frame: typing on, then deleting.
    struct Case {
        const char16_t* text;
        int characters;
    };
    for (auto [text, characters] : {Case{u"ab", 2}, Case{u"abcdefghij", 10}, Case{u"abcdefghijklmnopqrstuvwxyz", 26},
                                    Case{u"abc", 3}}) {
        a.SetText(text);
        EXPECT_EQ(a.Width(), characters * a.Latin()) << std::string(text, text + characters).size();
        EXPECT_EQ(a.frame->m_rect.left, kLeft);
        EXPECT_EQ(a.LineCount(), 1);
    }
}

TEST(AutoWidthFrame, ABreakInItsOnlyLineLeavesItsWidthToTheTextAfter)
{
    // A paragraph end or a line break typed into a one-line frame (as Enter and Shift+Enter
    // leave it, still one line waiting to be laid out): the first line is then shorter than the
    // frame, and the text after it must go on fitting the frame's width.
    struct Case {
        int at;
        char16_t code;
    };
    for (auto [at, code] : {Case{0, 10}, Case{2, 10}, Case{4, 10}, Case{0, 11}, Case{3, 11}}) {
        AutoWidth a;
        KVLine* line = a.SetText(u"abcd");
        ASSERT_EQ(a.Width(), 4 * a.Latin());
        line->EnsureNodes().InsertAt(at, KVCharNode{node_kind::kText, 0, 0, code});
        line->m_flags[2] |= line_flag::kNeedsLayout;
        a.doc.ReflowFrame(a.frame);
        EXPECT_EQ(a.Width(), 4 * a.Latin()) << at << " " << int{code};
        EXPECT_EQ(a.frame->m_rect.left, kLeft) << at << " " << int{code};
        EXPECT_EQ(a.LineCount(), 2) << at << " " << int{code} << ": nothing wraps";
    }
}

TEST(AutoWidthFrame, InVerticalWritingItsBottomFollowsTheText)
{
    AutoWidth a;
    a.frame->m_direction = 1;
    a.frame->SetRect(RECT{kLeft, 1000, kLeft + 3000, 1300}, TRUE);
    a.SetText(u"abcdef");
    EXPECT_EQ(a.frame->m_rect.top, 1000);
    EXPECT_EQ(a.frame->m_rect.right - a.frame->m_rect.left, 3000) << "its width stays";
    const KVLine* line = a.frame->GetFirstLine();
    ASSERT_FALSE(line->m_xPositions.empty());
    EXPECT_EQ(a.frame->m_rect.bottom - a.frame->m_rect.top, line->m_xPositions.back());
    EXPECT_GT(a.frame->m_rect.bottom - a.frame->m_rect.top, 300);
    EXPECT_EQ(a.LineCount(), 1);
}

TEST(AutoWidthFrame, AnEmptyLineKeepsRoomForOneCharacter)
{
    AutoWidth a;
    KVLine* line = a.SetText(u"");
    const KVTextAtt& att = a.doc.m_textAtts->GetAttOrDefault(0);
    ASSERT_EQ(line->m_xPositions.size(), 2u);
    EXPECT_EQ(a.Width(), line->m_xPositions.back() + std::max(att.sizeLatin, att.sizeWide));
}

TEST(AutoWidthFrame, TheRightIndentAndMarginStayBesideTheText)
{
    AutoWidth a;
    a.frame->m_textMargins = RECT{50, 0, 70, 0};
    KVParaAtt indented;
    indented.rightIndent = 120;
    a.SetText(u"abcd", a.Para(indented));
    EXPECT_EQ(a.Width(), 50 + 4 * a.Latin() + 120 + 70);
}

TEST(AutoWidthFrame, StopsAtThePaperEdgeAndWrapsItsText)
{
    AutoWidth a;
    std::u16string text;
    while (static_cast<LONG>(text.size()) * a.Latin() < 2 * (a.PaperWidth() - kLeft))
        text += u"abcdefghi ";
    a.SetText(text);
    EXPECT_EQ(a.frame->m_rect.right, a.PaperWidth()) << "the room of a floating frame is the paper";
    EXPECT_GE(a.LineCount(), 2);
    // With a second line it widens no more, whatever it holds now: its width stays.
    a.frame->SetRect(RECT{kLeft, 1000, kLeft + 3000, 6000}, TRUE);
    a.doc.ReflowFrame(a.frame);
    EXPECT_EQ(a.Width(), 3000);
    EXPECT_GE(a.LineCount(), 2);
    // Unless it asks: then it takes the room again, and its request is spent.
    a.frame->m_widenRequest = 1;
    for (KVLine* l = a.frame->GetFirstLine(); l; l = a.frame->GetLineList()->GetNext(l))
        l->m_flags[2] |= line_flag::kNeedsLayout;
    a.doc.ReflowFrame(a.frame);
    EXPECT_EQ(a.frame->m_rect.right, a.PaperWidth());
    EXPECT_EQ(a.frame->m_widenRequest, 0);
}

TEST(AutoWidthFrame, AFramePlacedInTheTextTakesTheRoomOfItsHolder)
{
    AutoWidth a;
    KVLine* body = a.First();
    a.frame->m_flags[1] |= 1;  // placed in the text
    body->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, a.frame->m_frameNumber});
    a.LayOut();
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"ab ";
    a.SetText(text);
    // Its text wraps at the body's right edge, not the paper's (placing it in its line may then
    // move it along that line).
    const KVFrame* holder = a.Body(1);
    EXPECT_GE(a.LineCount(), 2);
    EXPECT_LE(a.Width(), holder->m_rect.right - holder->m_rect.left);
    EXPECT_GT(a.Width(), (holder->m_rect.right - holder->m_rect.left) / 2);
}

TEST(AutoWidthFrame, FramesThatDoNotFollowTheirTextKeepTheirWidth)
{
    {
        AutoWidth a;
        a.frame->m_flags[1] &= static_cast<BYTE>(~kAutoWidth);
        a.SetText(u"abcdefghij");
        EXPECT_EQ(a.Width(), 300);
        EXPECT_GE(a.LineCount(), 2);
    }
    {
        // A shaped outline keeps its proportions.
        AutoWidth a;
        InstallOutlineShapeServices();
        KVTemplate* shape = CreateOutlineShapeByTag(0x11010b01);
        ASSERT_NE(shape, nullptr);
        shape->CreateShape(RECT{0, 0, 300, 5000}, 107);
        a.frame->m_pOutlineShape = shape;
        a.frame->m_outlineShapeTag = shape->m_classTag;
        a.SetText(u"abcdefghij");
        EXPECT_EQ(a.Width(), 300);
    }
}

TEST(AutoWidthFrame, ATextFrameNarrowerThanItsFirstCharacterGrowsToHoldIt)
{
    AutoWidth a;
    a.frame->m_flags[1] &= static_cast<BYTE>(~kAutoWidth);
    a.frame->SetRect(RECT{kLeft, 1000, kLeft + 40, 6000}, TRUE);
    a.SetText(u"w");
    EXPECT_EQ(a.Width(), a.Latin() + 1);
}

TEST(AutoWidthFrame, ACentredLineStaysWhereItsFittedFrameStarts)
{
    AutoWidth a;
    KVParaAtt centred;
    centred.options = static_cast<decltype(centred.options)>((centred.options & ~0x0F) | 2);
    KVLine* line = a.SetText(u"abcd", a.Para(centred));
    EXPECT_EQ(a.Width(), 4 * a.Latin());
    ASSERT_FALSE(line->m_xPositions.empty());
    EXPECT_EQ(line->m_xPositions.front(), 0) << "no room is left in the fitted band to centre in";
}

}  // namespace
