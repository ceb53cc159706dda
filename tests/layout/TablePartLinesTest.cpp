// The lines that carry the parts of a table cut across pages: the part between two lines, and
// the text position of a part's anchor.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVTextPos.h"
#include "tables/CTable.h"
#include "tables/TableParts.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

LONG TableIdOf(const KVFrame* frame) { return GetFrameTable(frame)->m_tableId; }

// A table of 40 rows 200 high on pages 3000 high: three parts on three pages.
struct SplitTable {
    Layout l{6000, 3000};
    KVFrame* table = nullptr;
    std::vector<KVFrame*> parts;
    SplitTable()
    {
        l.AddParagraph(u"ab");
        table = AddTableParagraph(l, 2, 40, 200);
        l.AddParagraph(u"cd");
        l.LayOut();
        parts = PartsOf(l, table);
    }
};

TEST(TablePartLines, ThePartBetweenTwoLinesIsTheOneEndingTheFirstWhenTheSecondStartsWithTheNext)
{
    SplitTable t;
    ASSERT_EQ(t.parts.size(), 3u);
    KVLine* first = t.parts[0]->m_pAnchorLine;
    KVLine* second = t.parts[1]->m_pAnchorLine;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(first, second), t.parts[0]);
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(second, t.parts[2]->m_pAnchorLine), t.parts[1]);
    // Lines that do not meet at a cut: the text line before the table, the line after it, the
    // same line twice, null lines.
    KVLine* before = t.l.First();
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(before, first), nullptr);
    KVLine* after = t.l.Body(3)->GetLastLine();
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(t.parts[2]->m_pAnchorLine, after), nullptr);
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(first, first), nullptr);
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(nullptr, second), nullptr);
    EXPECT_EQ(t.l.doc.GetTablePartBetweenLines(first, nullptr), nullptr);
}

TEST(TablePartLines, TwoTablesMeetingAtALineEndAreNoPartsOfOneTable)
{
    Layout l(6000, 30000);
    KVFrame* one = AddTableParagraph(l, 1, 2, 200);
    KVFrame* two = AddTableParagraph(l, 1, 2, 200);
    l.LayOut();
    ASSERT_NE(TableIdOf(one), TableIdOf(two));
    // The first table's anchor ends its line (before the paragraph end is cut off, the test
    // makes it the last node).
    KVLine* a = one->m_pAnchorLine;
    KVLine* b = two->m_pAnchorLine;
    ASSERT_NE(a, b);
    while (a->GetNodeCount() > 1)
        a->m_pNodes->RemoveAt(a->GetNodeCount() - 1);
    EXPECT_EQ(l.doc.GetTablePartBetweenLines(a, b), nullptr);
}

TEST(TablePartLines, ThePartsAnchorIsFoundOnItsPageAndElsewhereInTheDocument)
{
    SplitTable t;
    ASSERT_EQ(t.parts.size(), 3u);
    const LONG id = TableIdOf(t.table);
    for (size_t i = 0; i < t.parts.size(); ++i) {
        KVFrame* part = t.parts[i];
        KVLine* line = part->m_pAnchorLine;
        ASSERT_NE(line, nullptr) << i;
        // On its own page.
        KVTextPos pos;
        ASSERT_TRUE(t.l.doc.FindTablePartAnchor(part->m_pPage, part, id, &pos)) << i;
        EXPECT_EQ(pos.m_line, line) << i;
        EXPECT_EQ(pos.m_line->GetNode(pos.m_offset)->value, part->m_frameNumber) << i;
        // Looked for on another page: found in the document, and the part stays on its line's page.
        KVPage* other = t.l.Page(i == 0 ? 2 : 1);
        KVTextPos elsewhere;
        ASSERT_TRUE(t.l.doc.FindTablePartAnchor(other, part, id, &elsewhere)) << i;
        EXPECT_EQ(elsewhere.m_line, line) << i;
        EXPECT_EQ(elsewhere.m_offset, pos.m_offset) << i;
        EXPECT_EQ(part->m_pPage, line->GetPage()) << i;
    }
    KVTextPos none;
    EXPECT_FALSE(t.l.doc.FindTablePartAnchor(t.l.Page(1), nullptr, id, &none));
    EXPECT_FALSE(t.l.doc.FindTablePartAnchor(t.l.Page(1), t.parts[0], id, nullptr));
}

TEST(TablePartLines, AnAnchorAfterOtherPartsOfItsTableStepsBackToTheFirstOfThem)
{
    SplitTable t;
    ASSERT_EQ(t.parts.size(), 3u);
    // Two parts anchored side by side in one line: the second's position is that of the first.
    KVLine* line = t.parts[1]->m_pAnchorLine;
    const int at = t.parts[1]->m_anchorIndex;
    ASSERT_EQ(line->GetNode(at)->value, t.parts[1]->m_frameNumber);
    line->m_pNodes->InsertAt(at + 1, KVCharNode{node_kind::kAnchor, 0, 0, t.parts[2]->m_frameNumber});
    KVTextPos pos;
    ASSERT_TRUE(t.l.doc.FindTablePartAnchor(line->GetPage(), t.parts[2], TableIdOf(t.table), &pos));
    EXPECT_EQ(pos.m_line, line);
    EXPECT_EQ(pos.m_offset, at);
    // Asked with another table's id the position stays on the part's own anchor.
    KVTextPos own;
    ASSERT_TRUE(t.l.doc.FindTablePartAnchor(line->GetPage(), t.parts[2], TableIdOf(t.table) + 1, &own));
    EXPECT_EQ(own.m_offset, at + 1);
}

// The anchors of all the table's parts moved into the first part's line, as an older layout left
// them side by side; the line marked for layout.
void PutPartsSideBySide(KVFrame* table)
{
    KVLine* first = table->m_pAnchorLine;
    for (KVLine* next = GetNextLineInFlow(first); next && next->GetNodeCount() > 0 &&
                                                  next->GetNode(0)->IsObjectAnchor();
         next = GetNextLineInFlow(first)) {
        for (int i = 0; i < next->GetNodeCount(); ++i)
            first->EnsureNodes().Add(*next->GetNode(i));
        next->m_pOwner->Unlink(next);
        delete next;
    }
    for (int i = 0; i < first->GetNodeCount(); ++i)
        if (KVFrame* part = first->GetNode(i)->IsObjectAnchor() ? FrameOfAnchor(first, first->GetNode(i)->value) : nullptr) {
            part->m_pAnchorLine = first;
            part->m_anchorIndex = static_cast<WORD>(i);
        }
    first->MarkForLayout();
}

// Each part's page number, in text order.
std::vector<int> PartPages(Layout& l, KVFrame* table)
{
    std::vector<int> pages;
    for (KVFrame* part : PartsOf(l, table))
        pages.push_back(part->m_pPage ? GetPageIndex(part->m_pPage) + 1 : 0);
    return pages;
}

// A line holding the parts side by side, after a paragraph or alone: one whole layout puts the
// parts where a second leaves them, the first part on the first page below the paragraph.
TEST(TablePartLines, PartsSideBySideInOneLineTakeTheirPagesInOneLayout)
{
    for (const bool after : {true, false}) {
        Layout l(6000, 3000);
        if (after)
            l.AddParagraph(u"ab");
        KVFrame* table = AddTableParagraph(l, 2, 40, 200);
        l.AddParagraph(u"cd");
        l.LayOut();
        const std::vector<int> laidOut = PartPages(l, table);
        ASSERT_EQ(laidOut, (std::vector<int>{1, 2, 3})) << "after a paragraph: " << after;

        PutPartsSideBySide(table);
        l.LayOut();
        const std::vector<int> once = PartPages(l, table);
        l.LayOut();
        EXPECT_EQ(once, PartPages(l, table)) << "after a paragraph: " << after;
        EXPECT_EQ(once, laidOut) << "after a paragraph: " << after;
    }
}

}  // namespace
