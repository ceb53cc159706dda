// When the table commands may run: the caret outside and inside a table, blocks of cells, and a
// read-only document.
#include <gtest/gtest.h>

#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableCommandRules.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using tables_test::TableBlock;

bool Enabled(TableBlock& t, UINT id) { return GetTableCommandUpdate(&t.doc, &t.op, id, FALSE).enable; }

TEST(TableCommandRules, OutsideATableANewTableMayBeMadeButNoCellsMerged)
{
    TableBlock t(2, 2);
    t.AddParagraph(u"text");
    t.LayOut();
    KVLine* after = GetNextLineInFlow(t.table->m_pAnchorLine);
    ASSERT_NE(after, nullptr);
    t.doc.GetCaret()->SetPos(after, 0, caret_mode::kCaret);
    t.editor.ForgetCurrentTable();
    EXPECT_TRUE(Enabled(t, 4400));
    EXPECT_FALSE(Enabled(t, 4408));
    EXPECT_FALSE(Enabled(t, 4401));
    EXPECT_TRUE(Enabled(t, 4426));  // text into a table, from body text
    EXPECT_TRUE(Enabled(t, 4490));
    EXPECT_FALSE(Enabled(t, 4420));  // not a command of the rules: off
}

TEST(TableCommandRules, InACellAndWithBlocks)
{
    TableBlock t(3, 2);
    t.CaretInto(t.Cell(0, 0));
    t.editor.AttachToCellFrame(t.Cell(0, 0)->m_pFrame);
    struct Case { UINT id; bool enabled; };
    for (const Case& c : std::initializer_list<Case>{{4400, true}, {4401, true}, {4403, true}, {4404, false},
                                                      {4408, false}, {4409, false}, {4414, true}, {4415, true},
                                                      {4416, true}, {4417, true}, {4418, false}, {4419, true},
                                                      {4426, false}, {4430, false}, {4485, true}, {4488, true}})
        EXPECT_EQ(Enabled(t, c.id), c.enabled) << c.id;
    // The fixed-size flags check their items.
    GetFrameTable(t.table)->m_flags |= 0x04;
    EXPECT_EQ(GetTableCommandUpdate(&t.doc, &t.op, 4414, FALSE).check, 1);
    EXPECT_EQ(GetTableCommandUpdate(&t.doc, &t.op, 4415, FALSE).check, 0);

    // Two cells of one row: merge; the caret is gone, so the cell-size commands run too.
    t.editor.TakeCaretCell();
    t.SelectBlock(t.Cell(0, 0), t.Cell(0, 1));
    EXPECT_TRUE(Enabled(t, 4408));
    EXPECT_TRUE(Enabled(t, 4404));
    EXPECT_TRUE(Enabled(t, 4418));
    EXPECT_TRUE(Enabled(t, 4430));
    EXPECT_FALSE(Enabled(t, 4415));  // not whole rows
    // One cell alone is "one split cell": no merge.
    t.SelectBlock(t.Cell(1, 2), t.Cell(1, 2));
    EXPECT_FALSE(Enabled(t, 4408));
    EXPECT_FALSE(Enabled(t, 4404));
    // A whole row: row heights may be fixed.
    t.SelectBlock(t.Cell(1, 0), t.Cell(1, 2));
    EXPECT_TRUE(Enabled(t, 4415));
}

TEST(TableCommandRules, AReadOnlyDocumentDisablesEveryTableCommandAndBusyLeavesThem)
{
    TableBlock t(2, 2);
    t.CaretInto(t.Cell(0, 0));
    t.editor.AttachToCellFrame(t.Cell(0, 0)->m_pFrame);
    EXPECT_TRUE(GetTableCommandUpdate(&t.doc, &t.op, 4401, TRUE).leave);
    t.doc.m_flags |= 0x800;
    for (UINT id = 4400; id <= 4498; ++id) {
        const KVCommandUpdate u = GetTableCommandUpdate(&t.doc, &t.op, id, FALSE);
        EXPECT_FALSE(u.leave || u.enable) << id;
    }
    EXPECT_FALSE(GetTableExportUpdate(&t.doc, &t.op).enable);
}

}  // namespace
