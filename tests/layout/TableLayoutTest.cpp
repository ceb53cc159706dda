// Tables in the body text laid out across pages: cut at the last row that fits, continued in
// parts on the following pages, pulled back when rows go, moved on whole when not even their
// first row fits.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVFrameList.h"
#include "docmodel/LineNodes.h"
#include "layout/KVLineComposer.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableCellServices.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

int RowsOf(const KVFrame* part) { return GetFrameTable(part)->GetRowCount(); }

// Takes the last rows out of a table part and shrinks its frame to the rows left.
void RemoveLastRows(KVFrame* part, int count)
{
    CTable* table = GetFrameTable(part);
    for (int i = 0; i < count; ++i) {
        CTableRow* row = table->GetLastRow();
        table->RemoveRow(row);
        delete row;
    }
    RECT r = part->m_rect;
    r.bottom = table->GetLastCell()->GetBottom();
    part->SetRect(r, TRUE);
}

TEST(TableLayout, ATallTableIsCutAtTheLastRowThatFitsAndContinuesOnTheNextPages)
{
    Layout l(6000, 3000);
    l.AddParagraph(u"ab");  // 200 twips of text above the table
    KVFrame* table = AddTableParagraph(l, 3, 40, 200);
    KVLine* after = l.AddParagraph(u"cd");
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 3u);
    // The rows that fit below the line of text and its gap; a whole page of rows; the rest.
    const LONG top = parts[0]->m_rect.top - l.Body(1)->m_rect.top;
    ASSERT_GT(top, 200);
    const int firstRows = static_cast<int>((3000 - top) / 200);
    EXPECT_EQ(RowsOf(parts[0]), firstRows);
    EXPECT_EQ(RowsOf(parts[1]), 15);
    EXPECT_EQ(RowsOf(parts[2]), 40 - 15 - firstRows);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->m_pPage, l.Page(static_cast<int>(i) + 1)) << i;
        EXPECT_EQ(GetFrameTable(parts[i])->m_tableId, GetFrameTable(table)->m_tableId);
        EXPECT_LE(parts[i]->m_rect.bottom, l.Body(static_cast<int>(i) + 1)->m_rect.bottom) << i;
        // The cells stand inside their part's frame.
        const CTable* t = GetFrameTable(parts[i]);
        EXPECT_EQ(t->GetFirstCell()->GetTop(), parts[i]->m_rect.top) << i;
        EXPECT_EQ(t->GetLastCell()->GetBottom(), parts[i]->m_rect.bottom) << i;
        EXPECT_EQ(t->GetFirstCell()->m_pFrame->m_pPage, parts[i]->m_pPage) << i;
    }
    // The text after the table follows its last part.
    EXPECT_EQ(after->GetPage(), l.Page(3));
    EXPECT_GT(after->m_position, parts[2]->m_rect.bottom - l.Body(3)->m_rect.top);
    // Laying out again changes nothing.
    MarkLineForLayout(l.First());
    l.LayOut();
    EXPECT_EQ(PartsOf(l, table).size(), 3u);
    EXPECT_EQ(RowsOf(PartsOf(l, table)[0]), firstRows);
}

TEST(TableLayout, DeletingRowsOfTheFirstPartPullsTheNextRowsBack)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 20, 200);
    l.LayOut();
    ASSERT_EQ(PartsOf(l, table).size(), 2u);
    ASSERT_EQ(RowsOf(table), 15);
    // Ten rows go from the first part; its frame shrinks with them.
    RemoveLastRows(table, 10);
    MarkLineForLayout(table->m_pAnchorLine);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(RowsOf(parts[0]), 10);
    EXPECT_EQ(l.Pages(), 1);
}

TEST(TableLayout, ATableWhoseFirstRowDoesNotFitMovesWhole)
{
    Layout l(6000, 3000);
    for (int i = 0; i < 9; ++i)
        l.AddParagraph(u"ab");  // 9 x 200 and their gaps: less than 300 twips left
    KVFrame* table = AddTableParagraph(l, 2, 3, 300);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(RowsOf(parts[0]), 3);
    EXPECT_EQ(parts[0]->m_pPage, l.Page(2));
}

TEST(TableLayout, ARowTallerThanThePageKeepsTheFirstRowAndMovesTheRestOn)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 3, 4000);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(RowsOf(parts[0]), 1);
    EXPECT_EQ(parts[0]->m_pPage, l.Page(1));
    EXPECT_EQ(parts[1]->m_pPage, l.Page(2));
}

TEST(TableLayout, ATableThatMayNotBeSplitMovesToTheNextPageWhole)
{
    Layout l(6000, 3000);
    l.AddParagraph(u"ab");
    KVFrame* table = AddTableParagraph(l, 2, 14, 200);  // fits on a page, not below the text
    GetFrameTable(table)->m_flags |= 2;
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(RowsOf(parts[0]), 14);
    EXPECT_EQ(parts[0]->m_pPage, l.Page(2));
}

TEST(TableLayout, TheCaretAfterTheTableInTheSplitLineLandsAfterTheNewPart)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 20, 200);
    KVLine* line = table->m_pAnchorLine;
    l.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(l.doc.GetCaret()->m_line, parts[1]->m_pAnchorLine);
    EXPECT_EQ(l.doc.GetCaret()->m_offset, 1);
}

}  // namespace

namespace {

TEST(TableLayout, ALaterPartLeavesRoomForTheTitleRowsAtItsTop)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 20, 200);
    GetFrameTable(table)->m_titleRowCount = 2;
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 2u);
    const CTable* second = GetFrameTable(parts[1]);
    EXPECT_EQ(second->GetFirstCell()->GetTop(), parts[1]->m_rect.top + 400);  // two rows of 200
    EXPECT_EQ(second->GetLastCell()->GetBottom(), parts[1]->m_rect.bottom);
    EXPECT_EQ(RowsOf(parts[0]) + RowsOf(parts[1]), 20);
}

}  // namespace

namespace {

// Rows of the next part are pulled back only on the first pass of a composition: a composition
// that starts over after breaking the line must not pull them again.
TEST(TableLayout, RowsArePulledBackOnlyOnTheFirstPassOfAComposition)
{
    struct Case {
        int firstPass;
        int rowsAfter;
        size_t partsAfter;
    };
    for (const Case c : {Case{1, 10, 1u}, Case{0, 5, 2u}}) {
        Layout l(6000, 3000);
        KVFrame* table = AddTableParagraph(l, 2, 20, 200);
        l.LayOut();
        ASSERT_EQ(PartsOf(l, table).size(), 2u);
        ASSERT_EQ(RowsOf(table), 15);
        // Ten rows leave the first part, which keeps its last five; the next part holds five.
        RemoveLastRows(table, 10);
        KVLine* line = table->m_pAnchorLine;
        KVLineComposer composer;
        composer.SetFirstPass(c.firstPass);
        ASSERT_TRUE(composer.Begin(&l.doc, l.Page(1), l.Body(1), line));
        ASSERT_TRUE(composer.MeasureParagraph());
        EXPECT_EQ(composer.FitInHolder(), compose_result::kNothingMore) << c.firstPass;
        EXPECT_EQ(composer.FirstPass(), 0) << c.firstPass;
        EXPECT_EQ(RowsOf(table), c.rowsAfter) << c.firstPass;
        EXPECT_EQ(PartsOf(l, table).size(), c.partsAfter) << c.firstPass;
    }
}

}  // namespace

namespace {

// A cell of the title rows is shown again at the top of every later part, at the same place
// within the part; other cells are shown once.
TEST(TableLayout, TitleRowCellsAreRepeatedAtTheTopOfTheLaterParts)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 30, 200);
    GetFrameTable(table)->m_titleRowCount = 2;
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    const CTableCell* title = GetFrameTable(table)->m_pFirstRow->m_pNext->m_pFirstCell->m_pNext;
    const auto places = GetTitleCellRepeats(&l.doc, title);
    ASSERT_EQ(places.size(), parts.size() - 1);
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].first, parts[i + 1]->m_pPage) << i;
        const RECT& r = places[i].second;
        EXPECT_EQ(r.top - parts[i + 1]->m_rect.top, title->GetTop() - table->m_rect.top) << i;
        EXPECT_EQ(r.left - parts[i + 1]->m_rect.left, title->GetLeft() - table->m_rect.left) << i;
        EXPECT_EQ(r.bottom - r.top, title->GetHeight()) << i;
    }
    const CTableCell* body = GetFrameTable(table)->GetRow(2)->m_pFirstCell;
    EXPECT_TRUE(GetTitleCellRepeats(&l.doc, body).empty());
    EXPECT_TRUE(GetTitleCellRepeats(&l.doc, GetFrameTable(parts[1])->GetFirstCell()).empty());
    EXPECT_TRUE(GetTitleCellRepeats(&l.doc, nullptr).empty());
}

TEST(TableLayout, TheFirstTableAnchoredInAStretchOfALine)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 2, 200);
    KVLine* line = table->m_pAnchorLine;
    line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, u'a'});
    line->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, u'b'});
    MarkLineForLayout(line);  // a line waiting for layout may hold anchors
    struct Case {
        int first, last;
        KVFrame* frame;
        int index;
    } cases[] = {{0, -1, table, 2}, {0, 1, nullptr, -1}, {2, 2, table, 2}, {3, -1, nullptr, -1}, {-5, 40, table, 2}};
    for (const Case& c : cases) {
        int found = 99;
        EXPECT_EQ(FindTableAnchorInRange(line, c.first, c.last, &found), c.frame) << c.first << " " << c.last;
        EXPECT_EQ(found, c.index) << c.first << " " << c.last;
    }
    EXPECT_EQ(FindTableAnchorInRange(nullptr, 0, -1, nullptr), nullptr);
}

}  // namespace
