#include <gtest/gtest.h>

#include "docmodel/KVRunAroundArray.h"
#include "docmodel/LineNodes.h"
#include "docmodel/LineStrips.h"
#include "layout/KVLineComposer.h"
#include "layout/LayoutQueries.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

std::u16string Repeat(const std::u16string& word, int times)
{
    std::u16string s;
    for (int i = 0; i < times; ++i)
        s += word;
    return s;
}

// Every line lies inside its holder: its box within the frame's height, its text within the width.
void ExpectLinesInHolders(Layout& l)
{
    int count = 0;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line), ++count) {
        KVFrame* holder = line->m_pOwner->m_pOwnerFrame;
        ASSERT_NE(line->m_position, KVLine::kUnplaced) << count;
        const LONG height = holder->m_rect.bottom - holder->m_rect.top;
        const LONG width = holder->m_rect.right - holder->m_rect.left;
        EXPECT_GE(line->m_position - line->m_height, 0) << count;
        if (line->m_pOwner->GetHead() != line) {
            EXPECT_LE(line->m_position + line->m_extra, height) << count;
        }
        ASSERT_TRUE(line->m_flags[2] & line_flag::kXPositionsValid) << count;
        // Spaces and the paragraph end may hang past the edge; the text may not.
        int visible = line->GetNodeCount();
        while (visible > 0 && (line->GetNode(visible - 1)->Code() == 32 || line->GetNode(visible - 1)->Code() == 10))
            --visible;
        EXPECT_LE(line->m_xPositions[visible], width) << count;
        if (KVLine* prev = line->m_pOwner->GetPrev(line)) {
            EXPECT_GT(line->m_position, prev->m_position) << count;
        }
    }
}

TEST(Reflow, OverflowCreatesPagesAndDeletingTextRemovesThem)
{
    Layout l(2000, 3000);
    KVLine* line = l.AddParagraph(Repeat(u"abcd ", 200));
    l.LayOut();
    // Pages added at overflow have the document's own page size.
    EXPECT_GE(l.Pages(), 2);
    ExpectLinesInHolders(l);
    // Text flows page to page: the first page is full, the others follow in order.
    EXPECT_EQ(GetPageLastLine(l.Page(1))->GetPage(), l.Page(1));
    // Deleting all but the first word pulls everything back and drops the empty pages.
    KVLine* first = l.First();
    int total = 0;
    for (KVLine* x = first; x; x = GetNextLineInFlow(x))
        total += x->GetNodeCount();
    (void)line;
    l.doc.GetCaret()->SetPos(first, 0, caret_mode::kCaret);
    l.doc.DeleteNodes(first, 5, total - 6, 0, 2);
    l.doc.ReflowParagraphsFrom(first);
    EXPECT_EQ(l.Pages(), 1);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abcd |"}));
}

TEST(Reflow, ReflowFrameRunsThroughTheWholeFlow)
{
    Layout l(2000, 3000);
    for (int i = 0; i < 30; ++i)
        l.AddParagraph(Repeat(u"xy ", 20));
    const int composed = [&] {
        KVLineComposer::s_composedLines = 0;
        l.doc.ReflowFrame(l.Body(1));
        return static_cast<int>(KVLineComposer::s_composedLines);
    }();

    EXPECT_GE(composed, 30);
    ExpectLinesInHolders(l);
    const int pages = l.Pages();
    // Laying out again changes nothing.
    l.doc.ReflowFrame(l.Body(1));
    EXPECT_EQ(l.Pages(), pages);
}

TEST(Reflow, FirstLineTallerThanItsHolderStays)
{
    Layout l(2000, 150);
    l.AddParagraph(u"\uAC00\uB098");
    l.LayOut();
    EXPECT_EQ(l.Pages(), 1);
    EXPECT_EQ(l.First()->GetPage(), l.Page(1));
    EXPECT_EQ(l.First()->m_position, 200);
}

// Pages whose body a floating frame, wrapped above and below, covers from top to bottom.
void BlockPages(Layout& l, int pages)
{
    while (l.Pages() < pages)
        l.doc.InsertPage(l.Pages(), FALSE);
    for (int n = 1; n <= pages; ++n) {
        KVPage* page = l.Page(n);
        KVFrame* block = l.doc.NewFrame(frame_kind::kRectangle);
        block->SetRect(l.Body(n)->m_rect, TRUE);
        block->SetWrapMode(2);
        block->SetPage(page, 0);
        page->m_objectList->AddTail(block);
        if (!page->m_runAround)
            page->m_runAround = new KVRunAroundArray;
        page->m_runAround->Rebuild(*page->m_objectList);
    }
}

TEST(Reflow, AFirstLineKeptOutOfItsBandGoesOnAndTheSixthOverflowGivesUp)
{
    {
        // One blocked page: the line goes on to the free page after it.
        Layout l(2000, 3000);
        KVLine* line = l.AddParagraph(u"ab");
        BlockPages(l, 1);
        l.doc.InsertPage(1, FALSE);
        EXPECT_NE(l.doc.ComposeParagraph(line, TRUE, TRUE), compose_result::kNothingMore);
        EXPECT_EQ(line->GetPage(), l.Page(2));
    }
    {
        // Six blocked pages: after five moves the sixth overflow gives 1.
        Layout l(2000, 3000);
        KVLine* line = l.AddParagraph(u"ab");
        BlockPages(l, 7);
        EXPECT_EQ(l.doc.ComposeParagraph(line, TRUE, TRUE), compose_result::kNothingMore);
        EXPECT_EQ(line->GetPage(), l.Page(6));
    }
}

// The paragraph reflow meets only lines that composing made: an empty one among them is an
// inconsistency, told as internal error 1500, and the reflow ends there. (A committed line takes
// the empty lines after it away; one that overflows six times is not committed.)
TEST(Reflow, AnEmptyLineInsideAParagraphReflowIsInternalError1500)
{
    Layout l(2000, 3000);
    KVLine* first = l.AddParagraph(u"ab");
    KVLine* empty = l.AddParagraph(u"", 0, false);
    KVLine* after = l.AddParagraph(u"cd");
    BlockPages(l, 7);
    EXPECT_EQ(l.doc.ReflowParagraphsFrom(first), nullptr);
    ASSERT_EQ(l.boxes.boxes.size(), 1u);
    EXPECT_NE(l.boxes.boxes[0].text.Find(u"code:1500"), -1) << l.boxes.boxes[0].text.ToUtf8();
    EXPECT_EQ(GetNextLineInFlow(first), empty);
    EXPECT_EQ(GetNextLineInFlow(empty), after);
}

TEST(Reflow, StartingOnAnEmptyLineRemovesIt)
{
    Layout l(2000, 3000);
    KVLine* empty = l.AddParagraph(u"", 0, false);
    l.AddParagraph(u"abc");
    l.doc.GetCaret()->SetPos(l.Body(1)->GetLastLine(), 0, caret_mode::kCaret);
    l.doc.ReflowFrom(empty, nullptr, TRUE);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abc|"}));
}

TEST(Reflow, TheReflowOfAChangedLinePassesEmptyLinesOverAndRemovesThem)
{
    Layout l(2000, 3000);
    KVLine* first = l.AddParagraph(u"abc");
    l.AddParagraph(u"", 0, false);
    l.AddParagraph(u"def");
    l.doc.ReflowFrom(first, nullptr, TRUE);
    EXPECT_TRUE(l.boxes.boxes.empty());
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abc|", u"def|"}));
}


// Lines per page of a holder 1000 high with 200-twip lines (a pitch of 320 with the gap).
struct Keep {
    Layout l{2000, 1000};
    std::vector<KVLine*> paragraphs;
};

TEST(KeepRules, OrphanMovesToTheNextPage)
{
    Layout l(1000, 1000);
    l.doc.m_flags |= layout_flags::kOrphanProtection;
    l.AddParagraph(Repeat(u"a", 10));  // one line
    l.AddParagraph(Repeat(u"a", 10));  // one line
    l.AddParagraph(Repeat(u"b", 30));  // three lines, the first at the page bottom
    l.LayOut();
    const int perPage = [&] {
        int n = 0;
        for (KVLine* x = l.Body(1)->GetFirstLine(); x; x = l.Body(1)->GetLineList()->GetNext(x))
            ++n;
        return n;
    }();
    ASSERT_GE(l.Pages(), 2);
    KVLine* lastOnFirst = l.Body(1)->GetLastLine();
    // The paragraph's first line did not stay alone at the bottom.
    EXPECT_FALSE(lastOnFirst->IsParagraphStart() && !lastOnFirst->IsParagraphEnd()) << perPage;
    EXPECT_EQ(l.Body(2)->GetFirstLine()->GetNode(0)->Code(), u'b');
}

TEST(KeepRules, KeepTogetherAndKeepWithNextMoveTheirParagraphs)
{
    struct Case {
        BYTE keepBits;
        int firstLines;  // the lines of the paragraph before
        std::u16string text;
        char16_t expectedFirstOnPage2;
    };
    for (const Case& c : std::vector<Case>{{0x20, 1, Repeat(u"b", 30), u'b'}, {0x10, 2, u"h", u'h'}}) {
        Layout l(1000, 1000);
        l.doc.m_flags2 |= layout_flags::kParagraphKeeps;
        KVParaAtt keep;
        keep.spacingKind = static_cast<BYTE>(1 | c.keepBits);
        const WORD keepIndex = l.Para(keep);
        for (int i = 0; i < c.firstLines; ++i)
            l.AddParagraph(Repeat(u"a", 10));
        l.AddParagraph(c.text, keepIndex);
        l.AddParagraph(Repeat(u"c", 30));
        l.LayOut();
        ASSERT_GE(l.Pages(), 2) << int(c.keepBits);
        EXPECT_EQ(l.Body(2)->GetFirstLine()->GetNode(0)->Code(), c.expectedFirstOnPage2) << int(c.keepBits);
    }
}

TEST(KeepRules, VerticalAlignmentOfFrames)
{
    Layout l(2000, 3000);
    KVFrame* box = l.doc.NewFrame(frame_kind::kTextFrame);
    box->SetPage(l.Page(1), 0);
    box->m_textMargins = {0, 0, 0, 0};
    box->SetRect(RECT{0, 0, 2000, 1000}, TRUE);
    box->m_flags[0] |= 1 << 2;  // centred
    KVLineList* lines = box->GetLineList();
    ASSERT_NE(lines, nullptr);
    auto* line = new KVLine;
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, u'a'});
    line->m_position = KVLine::kUnplaced;
    lines->AddTail(line);
    l.doc.GetCaret()->SetPos(line, 0, caret_mode::kCaret);
    l.doc.ReflowFrame(box);
    const LONG used = GetLineBottom(&l.doc, line) - (line->m_position - line->m_height);
    EXPECT_EQ(line->m_position - line->m_height, (1000 - used) / 2);
    EXPECT_TRUE(l.doc.ResetVerticalAlignment(box, FALSE));
    EXPECT_EQ(line->m_position - line->m_height, 0);
    delete box;
}

TEST(LayoutOnDemand, ReflowToPageStopsAtTheFollowingPage)
{
    Layout l(2000, 1000);
    for (int i = 0; i < 40; ++i)
        l.AddParagraph(Repeat(u"ab ", 6));
    l.LayOut();
    const int pages = l.Pages();
    ASSERT_GT(pages, 4);
    for (KVLine* x = l.First(); x; x = GetNextLineInFlow(x))
        MarkLineForLayout(x);
    l.doc.m_pendingLayoutPage = 1;
    l.doc.m_kivOp->ReflowToPage(2, FALSE);
    EXPECT_EQ(l.doc.m_pendingLayoutPage, 3);
    EXPECT_TRUE(l.Body(3)->GetFirstLine()->m_flags[2] & line_flag::kNeedsLayout);
    EXPECT_FALSE(l.Body(1)->GetFirstLine()->m_flags[2] & line_flag::kNeedsLayout);
    // Going to the last page lays out everything.
    l.doc.m_kivOp->ReflowToPage(l.Pages(), FALSE);
    EXPECT_EQ(l.doc.m_pendingLayoutPage, 0);
}

}  // namespace
