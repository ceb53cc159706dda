// Text laid out only when its page is shown (the layout waits while keys are pending) can make
// pages come or go: the view must place its pages again, so that the scroll bars reach the last
// page and no further.
#include <gtest/gtest.h>

#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

using PagesLaidOutOnDemand = OnANewDocument;

// The lowest document point the view's pages reach, as a fresh placement gives it.
LONG FreshExtentHeight(const KVKivOp& shown, CKivDoc* doc)
{
    KVKivOp fresh;
    fresh.CopyFrom(shown);
    fresh.m_view = nullptr;
    fresh.ComputePagePositions(doc->GetPageArray(), 1, 0);
    fresh.UpdateDocExtent(doc->GetPageArray());
    return fresh.m_extentHeight;
}

TEST_F(PagesLaidOutOnDemand, PagesTheyAddOrTakeAwayReachTheScrollRange)
{
    CKivDoc* doc = Doc();
    KVLineList* lines = doc->GetFirstTextLine()->m_pOwner;
    ASSERT_EQ(doc->GetPageCount(), 1);
    // Paragraphs waiting for the layout, as typing leaves them when keys came faster than it.
    for (int p = 0; p < 30; ++p) {
        auto* line = new KVLine;
        for (char16_t c : Paragraph(p, u"waiting"))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
    }
    doc->m_pendingLayoutPage = 1;
    Op()->ReflowToPage(doc->GetPageCount(), FALSE);
    ASSERT_GT(doc->GetPageCount(), 3);
    EXPECT_EQ(Op()->m_extentHeight, FreshExtentHeight(*Op(), doc)) << "pages added";

    // Their text taken away again: the pages it filled go at the next layout. Lines a paragraph
    // went on in are left without nodes, as a deletion leaves them.
    for (KVLine* line = GetNextLineInFlow(doc->GetFirstTextLine()); line; line = GetNextLineInFlow(line)) {
        const bool paragraphEnd = line->IsParagraphEnd();
        line->EnsureNodes().RemoveAll();
        if (paragraphEnd)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        MarkLineForLayout(line);
    }
    doc->m_pendingLayoutPage = 1;
    Op()->ReflowToPage(doc->GetPageCount(), FALSE);
    ASSERT_LT(doc->GetPageCount(), 3);
    EXPECT_EQ(Op()->m_extentHeight, FreshExtentHeight(*Op(), doc)) << "pages taken away";
}

}  // namespace
