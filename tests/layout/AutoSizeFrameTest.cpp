// A self-sizing text frame fitted to its text: placed in the text it has its anchor laid out
// again when asked, and an outline shape grows around the text area so that the text keeps it.
#include <gtest/gtest.h>

#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "drawing/OutlineShapeServices.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// A text frame of three short paragraphs placed in the line at index, far taller than they are.
KVFrame* InlineTextFrame(Layout& l, KVLine* line, int index)
{
    KVFrame* frame = l.doc.NewFrame(frame_kind::kTextFrame);
    frame->m_flags[1] |= 1;  // placed in the text
    frame->m_textMargins = RECT{0, 0, 0, 0};
    frame->SetRect(RECT{0, 0, 1000, 5000}, TRUE);
    frame->SetPage(l.Page(1), 0);
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
    KVLineList* lines = frame->GetLineList();
    lines->DeleteAll();
    for (char16_t c : {u'a', u'b', u'c'}) {
        auto* l2 = new KVLine;
        l2->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        l2->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        l2->m_position = KVLine::kUnplaced;
        l2->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(l2);
    }
    l.doc.m_bodyFrames->AddTail(frame);
    line->EnsureNodes().InsertAt(index, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
    return frame;
}

TEST(FitAutoSizeFrame, AFramePlacedInTheTextHasItsAnchorLaidOutAgainWhenAsked)
{
    for (BOOL reanchor : {TRUE, FALSE}) {
        Layout l(4000, 20000);
        KVLine* line = l.AddParagraph(u"xy");
        KVFrame* frame = InlineTextFrame(l, line, 1);
        l.AddParagraph(u"zw");
        l.LayOut();
        l.doc.ReflowFrame(frame);
        const LONG before = line->m_height;
        ASSERT_EQ(before, 5000);
        l.doc.FitAutoSizeFrame(l.Page(1), frame, reanchor);
        const LONG fitted = frame->m_rect.bottom - frame->m_rect.top;
        EXPECT_LT(fitted, 5000) << "the frame fits its three lines";
        EXPECT_GT(fitted, 0);
        if (reanchor)
            EXPECT_EQ(line->m_height, fitted) << "its line follows it";
        else
            EXPECT_EQ(line->m_height, before) << "the anchor waits for its next layout";
    }
}

TEST(AutoSizeTextFrame, AnOutlineShapeGrowsAroundTheTextArea)
{
    Layout l(8000, 20000);
    l.AddParagraph(u"xy");
    KVFrame* frame = l.doc.NewFrame(frame_kind::kTextFrame);
    const RECT area = {1000, 1000, 3000, 2000};
    frame->SetRect(area, TRUE);
    frame->m_textMargins = RECT{0, 0, 0, 0};
    frame->SetPage(l.Page(1), 0);
    // No shape: nothing to fit.
    l.doc.AutoSizeTextFrame(l.Page(1), frame);
    EXPECT_EQ(frame->m_rect.left, 1000);
    // An ellipse: its text box lies inside it.
    InstallOutlineShapeServices();
    KVTemplate* shape = CreateOutlineShapeByTag(0x11010b01);
    ASSERT_NE(shape, nullptr);
    shape->CreateShape(RECT{0, 0, 2000, 1000}, 107);
    frame->m_pOutlineShape = shape;
    frame->m_outlineShapeTag = shape->m_classTag;
    l.doc.AutoSizeTextFrame(l.Page(1), frame);
    const RECT& r = frame->m_rect;
    const RECT& m = frame->m_textMargins;
    EXPECT_LT(r.left, area.left);
    EXPECT_LT(r.top, area.top);
    EXPECT_GT(r.right, area.right);
    EXPECT_GT(r.bottom, area.bottom);
    EXPECT_NEAR(r.left + m.left, area.left, 1) << "the text keeps its area";
    EXPECT_NEAR(r.top + m.top, area.top, 1);
    EXPECT_NEAR(r.right - m.right, area.right, 1);
    EXPECT_NEAR(r.bottom - m.bottom, area.bottom, 1);
    const RECT s = shape->GetRect();
    EXPECT_EQ(s.right - s.left, r.right - r.left) << "the shape has the frame's size";
    EXPECT_EQ(s.bottom - s.top, r.bottom - r.top);
    // Fitted once, it holds the area already.
    const RECT fitted = r;
    l.doc.AutoSizeTextFrame(l.Page(1), frame);
    EXPECT_NEAR(r.left, fitted.left, 1);
    EXPECT_NEAR(r.right, fitted.right, 1);
    EXPECT_NEAR(r.bottom, fitted.bottom, 1);
    delete frame;
}

}  // namespace
