/*
 * Checks the bookmark search below the document level: through the cells of a table frame, through
 * a group that holds the table, and into a bookmark object. The same table serves all three
 * searches, first owned by the test and then handed to the group's member list, so the cell line
 * found at the start is the one expected throughout.
 */
#include <gtest/gtest.h>

#include "docmodel/KVBookmarkMarks.h"
#include "tables/CTable.h"
#include "tables/TableFrameContent.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::TextLine;

// A table frame of one row of two cells; the second cell holds bookmark 5 around "xy".
KVFrame* TableWithBookmark()
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTable;
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    auto* row = new CTableRow;
    table->SetFirstRow(row);
    for (int i = 0; i < 2; ++i) {
        auto* cell = new CTableCell;
        cell->m_pFrame = new KVFrame;
        cell->m_pFrame->m_kind = frame_kind::kCellText;
        cell->m_pFrame->m_pContent = KVFrame::CreateContent(cell->m_pFrame, frame_kind::kCellText);
        cell->m_pFrame->m_pCell = cell;
        // Both cells' lines carry the bookmark flag but only the second has marks, so the search
        // has to go on past a flagged line without a match.
        KVLine* line = TextLine(u"xy", line_flag::kHasBookmarks);
        if (i == 1) {
            AddNode(line, node_kind::kBookmark, 1, 5, 0);
            // Without a position the end mark goes behind the text: start mark, x and y take
            // offsets 0 to 2, hence the end offset 3 expected below.
            AddNode(line, node_kind::kBookmark, 2, 5);
        }
        cell->m_pFrame->GetLineList()->AddTail(line);
        row->AppendCell(cell);
    }
    return frame;
}

TEST(FindBookmarkMarks, FindsThePairInTheCellsOfATableAlsoInsideAGroup)
{
    std::unique_ptr<KVFrame> table(TableWithBookmark());
    KVTextRange range;
    ASSERT_TRUE(FindBookmarkMarksInTable(table.get(), 5, &range));
    const CTable* content = dynamic_cast<const CTable*>(table->m_pContent);
    KVLine* cellLine = content->m_pFirstRow->m_pFirstCell->m_pNext->m_pFrame->GetFirstLine();
    EXPECT_EQ(range.m_start.m_line, cellLine);
    EXPECT_EQ(range.m_start.m_offset, 0);
    EXPECT_EQ(range.m_end.m_offset, 3);
    EXPECT_FALSE(FindBookmarkMarksInTable(table.get(), 6, &range));

    KVFrameList frames;
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    auto* members = new KVFrameList;
    group->m_pContent = members;
    // The list takes the raw pointer, so the unique_ptr has to let go of the table here; cellLine
    // stays valid because the table itself does not move.
    members->AddTail(table.release());
    frames.AddTail(group);
    KVTextRange found;
    EXPECT_TRUE(FindBookmarkMarksInFrames(&frames, 5, &found));
    EXPECT_EQ(found.m_start.m_line, cellLine);

    KVBookmark bookmark(5, u"five");
    EXPECT_TRUE(FindBookmarkPositionsInTable(members->GetHead(), &bookmark));
    EXPECT_EQ(bookmark.m_end.m_line, cellLine);
}

}  // namespace
