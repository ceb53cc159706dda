// Web layout: the document is its one web page. Its extent follows the text and the floating
// frames on it rather than its paper, and a page break only separates paragraphs there.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVTextAttArray.h"
#include "platform/base/MulDiv.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// One millimetre in twips: 14400 / 254 = 56.69, which MulDiv rounds to 57.
const LONG g = MulDiv(1, 14400, 254);

// A document switched to web layout whose single text frame starts with no margins and no lines. A
// test adds its lines and floating frames, calls LayOutWeb to place the lines, and then Extent,
// which relies on those positions.
struct Web : Layout {
    KVPage* page = nullptr;
    KVFrame* body = nullptr;

    Web() : Layout(8000, 20000)
    {
        doc.m_flags |= kivdoc_flags::kWebLayout;
        page = doc.m_webPages->GetAt(0);
        body = page->GetFirstFrame();
        body->m_textMargins = RECT{0, 0, 0, 0};
        body->GetLineList()->DeleteAll();
    }
    // A paragraph of the web page, ending with a paragraph end or a page break.
    KVLine* Add(const std::u16string& text, bool pageBreak = false)
    {
        auto* line = new KVLine;
        for (char16_t c : text)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, pageBreak ? node_flag::kPageBreak : BYTE{0}, 0, 10});
        // Marked as unplaced and in need of layout, so that the reflow gives the line a position
        // instead of keeping the initial one.
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        body->GetLineList()->AddTail(line);
        // The constructor deleted the lines the fixture came with, so the first paragraph added
        // gives the caret a line to stand in; later ones leave it there.
        if (doc.GetCaret()->m_mode == caret_mode::kNone || !doc.GetCaret()->m_line)
            doc.GetCaret()->SetPos(line, 0, caret_mode::kCaret);
        return line;
    }
    void LayOutWeb() { doc.ReflowFrom(body->GetFirstLine(), nullptr, TRUE); }
    // A floating frame on the web page.
    KVFrame* Floating(const RECT& rect)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kRectangle);
        frame->SetRect(rect, TRUE);
        frame->SetPage(page, 0);
        doc.m_bodyFrames->AddTail(frame);
        return frame;
    }
    KVKivOp& Op() { return *doc.m_kivOp; }
    void Extent()
    {
        // The page positions are computed before the extent is updated from the same list of
        // pages.
        Op().ComputePagePositions(doc.m_webPages.get(), 1, 0);
        Op().UpdateDocExtent(doc.m_webPages.get());
    }
};

TEST(WebLayout, TheExtentEndsBelowTheLastLineOfText)
{
    Web w;
    w.Add(u"first");
    KVLine* last = w.Add(u"second");
    w.LayOutWeb();
    // The second line must have moved below the first; otherwise the height expected below would
    // be built on a line that was not laid out.
    ASSERT_GT(last->m_position, 0);
    w.Extent();
    const KVPageDef& def = *w.page->m_pageDef;
    EXPECT_EQ(w.Op().m_extentWidth, w.page->m_paper->m_width + 2 * g);
    EXPECT_EQ(w.Op().m_extentHeight, last->m_position + last->m_extra + def.topMargin + def.bottomMargin);
    EXPECT_LT(w.Op().m_extentHeight, w.page->m_paper->m_height) << "not the web page's paper";
}

TEST(WebLayout, FloatingFramesOnThePageWidenAndLengthenTheExtent)
{
    Web w;
    w.Add(u"text");
    w.LayOutWeb();
    const LONG paper = w.page->m_paper->m_width;
    w.Floating(RECT{1000, 30000, paper + 500, 40000});
    w.Extent();
    // 113 is one less than 2 * g, which is 57 + 57 = 114, so the two are not interchangeable here.
    EXPECT_EQ(w.Op().m_extentWidth, paper + 500 + 113);
    EXPECT_EQ(w.Op().m_extentHeight, 40000 + w.page->m_pageDef->bottomMargin);
}

TEST(WebLayout, OutsideWebLayoutTheExtentHoldsThePaper)
{
    Web w;
    w.Add(u"text");
    w.LayOutWeb();
    // The flag is cleared after the layout, so the text is placed as on a web page and just the
    // extent is computed by the other rule. The height is then the paper's plus 2 * 57 = 114.
    w.doc.m_flags &= ~kivdoc_flags::kWebLayout;
    w.Extent();
    EXPECT_EQ(w.Op().m_extentHeight, w.page->m_paper->m_height + 2 * g);
}

TEST(WebLayout, APageBreakKeepsTheNextParagraphOnThePageClearOfObjectsHangingAboveIt)
{
    LONG plain = 0;
    LONG broken = 0;
    // The pass without a page break must come first: the second pass subtracts its result.
    for (bool pageBreak : {false, true}) {
        Web w;
        KVLine* first = w.Add(u"ab", pageBreak);
        KVFrame* hanging = w.Floating(RECT{0, 0, 1000, 3000});
        hanging->m_anchorKind = anchor_kind::kParagraph;
        hanging->m_anchorOffset = POINT{0, 0};
        // The anchor goes between a and b and names the frame by its number, which ties the
        // floating frame to the first paragraph.
        first->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, hanging->m_frameNumber});
        KVLine* next = w.Add(u"cd");
        w.LayOutWeb();
        EXPECT_EQ(w.doc.m_webPages->GetSize(), 1);
        EXPECT_EQ(next->GetPage(), w.page);
        (pageBreak ? broken : plain) = next->m_position;
        if (pageBreak) {
            EXPECT_EQ(broken - plain, first->GetAnchoredOverhang()) << "the band moves below the hanging object";
        }
    }
    // If the overhang were zero, the equality above would hold without any movement; this rules
    // that out.
    EXPECT_GT(broken, plain);
}

}  // namespace
