// A page setup whose numbering tells odd from even pages gives each page the definition of its
// parity, and reading the setup back gives both definitions from the current page and its
// neighbour.
#include <gtest/gtest.h>

#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

TEST(PageSetupParity, OddAndEvenPagesTakeTheDefinitionOfTheirParity)
{
    struct Case {
        BYTE arrangement;
        WORD expected[3];  // left margin of pages 1..3
    };
    for (const auto& [arrangement, expected] : std::initializer_list<Case>{{1, {1000, 2000, 1000}}, {0, {1000, 1000, 1000}}}) {
        Layout t(9000, 12000);
        // Three pages, each paragraph but the last ending with a page break.
        for (const char16_t* text : {u"첫 쪽", u"둘째 쪽"})
            t.AddParagraph(text);
        for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
            l->m_pNodes->GetAt(l->GetNodeCount() - 1).flags = node_flag::kPageBreak;
        t.AddParagraph(u"셋째 쪽");
        t.LayOut();
        ASSERT_EQ(t.Pages(), 3);
        KVPagination pagination;
        pagination.Copy(*t.doc.m_pagination);
        pagination.m_arrangement = arrangement;
        pagination.m_defaultDefChoice = 1;  // the odd pages are the first parity
        KVPaperSize paper;
        paper.m_width = t.Page(1)->m_paper->m_width;
        paper.m_height = t.Page(1)->m_paper->m_height;
        KVPageDef odd = *t.Page(1)->m_pageDef;
        KVPageDef even = odd;
        odd.leftMargin = 1000;
        even.leftMargin = 2000;
        t.doc.m_kivOp->m_currentPage = 1;
        t.doc.m_kivOp->ApplyPageSetup(TRUE, paper, pagination, odd, even);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(t.Page(n)->m_pageDef->leftMargin, expected[n - 1]) << int(arrangement) << " page " << n;
        if (arrangement != 1)
            continue;
        // Read from an even page: the first definition is the odd neighbour's.
        t.doc.m_kivOp->m_currentPage = 2;
        KVPageDef first;
        KVPageDef second;
        EXPECT_EQ(t.doc.m_kivOp->GetPageSetup(nullptr, nullptr, &first, &second), 2);
        EXPECT_EQ(first.leftMargin, 1000);
        EXPECT_EQ(second.leftMargin, 2000);
    }
}
