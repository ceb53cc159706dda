// Two tables placed side by side in one line stand for the seam of a table split over pages: a
// table whose anchor touches another table's is taken out of the object selection.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "editing/KVCaret.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using table_commands_test::BuildTable;
using table_commands_test::Bounds;
using table_commands_test::Grid;

class TableBreakSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        op = doc.m_kivOp.get();
        op->m_document = &doc;
        op->m_caret = doc.GetCaret();
        op->m_selection = &selection;
        page = doc.m_bodyPages->GetAt(0);
        docbuild::FillLines(page->GetFirstFrame(), {{u"ab\n"}});
        line = doc.GetFirstTextLine();
        doc.m_frameCounter = 60;
    }
    void TearDown() override
    {
        selection.RemoveAll(FALSE);
        op->m_selection = nullptr;
        doc.OnCloseDocument();
    }
    // The parts of one split table share their table's id.
    KVFrame* TableAt(int index, DWORD number, LONG tableId)
    {
        KVFrame* table = BuildTable(doc, page, number, Bounds(Grid(1, 1)), tableId, Grid(1, 1));
        EXPECT_NE(op->InsertAnchoredObject(line, index, table, FALSE, KVFrame::kNoOrder), nullptr);
        return table;
    }

    CKivDoc doc;
    KVSelectionSet selection;
    KVKivOp* op = nullptr;
    KVPage* page = nullptr;
    KVLine* line = nullptr;
};

TEST_F(TableBreakSelection, TablesTouchingAnotherTableLeaveTheSelectionAndALoneOneStays)
{
    KVFrame* lone = TableAt(1, 50, 50);     // a|b
    KVFrame* first = TableAt(3, 51, 51);    // a T b | T2 right after it, a part of the same table
    KVFrame* second = TableAt(4, 52, 51);
    for (KVFrame* f : {lone, first, second})
        op->m_selection->AddTail(f);
    op->m_caret->m_mode = caret_mode::kObjects;
    EXPECT_TRUE(op->DeselectTableBreaks());
    EXPECT_EQ(op->m_selection->GetCount(), 1);
    EXPECT_EQ(op->m_selection->GetHeadObject(), lone);
    EXPECT_EQ(op->m_caret->m_mode, caret_mode::kNone);
    EXPECT_FALSE(first->m_flags[2] & KVSelectionSet::kSelectedMark);

    op->m_caret->m_mode = caret_mode::kObjects;
    EXPECT_FALSE(op->DeselectTableBreaks()) << "nothing left to take out";
    EXPECT_EQ(op->m_caret->m_mode, caret_mode::kObjects);
}

}  // namespace
