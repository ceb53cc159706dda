#pragma once
// A document of one text line, "ab", into which tables are placed as characters. Two tables side
// by side in the line, sharing one table id, stand for the seam of a table split over two pages.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace objedit_test {

class SplitTableSeam : public ::testing::Test {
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
    // A one-cell table of frame number `number` placed at `index` of the line; the parts of one
    // split table share their table's id.
    KVFrame* TableAt(int index, DWORD number, LONG tableId)
    {
        using namespace table_commands_test;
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

}  // namespace objedit_test
