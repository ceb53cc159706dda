/*
 * Checks how a table's cells are reached through the KVCellContainer interface, and how a cell's
 * frame finds its way back to the table frame. A small hand-built table supplies the awkward
 * cases, a row without cells and a cell without a frame. The way back runs through an installed
 * lookup function, which is state shared by the whole program, so the test that removes it must
 * put it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVPage.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/TableFrameContent.h"

namespace {

// A table frame of three rows: two cells, no cell, then a cell without frame and a cell.
struct ThreeRowTable {
    std::unique_ptr<KVFrame> frame = std::make_unique<KVFrame>();
    CTable* table = nullptr;
    std::vector<KVFrame*> cells;  // the cell frames in reading order
    CTableCell* frameless = nullptr;

    ThreeRowTable()
    {
        frame->m_kind = frame_kind::kTable;
        table = CreateTableContent(frame.get());
        frame->m_pContent = table;
        CTableRow* rows[3] = {new CTableRow, new CTableRow, new CTableRow};
        // SetFirstRow is given only the head, so the rows are chained here in both directions for
        // the forward and backward walks.
        rows[0]->m_pNext = rows[1];
        rows[1]->m_pPrev = rows[0];
        rows[1]->m_pNext = rows[2];
        rows[2]->m_pPrev = rows[1];
        table->SetFirstRow(rows[0]);
        AddCell(rows[0]);
        AddCell(rows[0]);
        frameless = new CTableCell;
        rows[2]->AppendCell(frameless);
        AddCell(rows[2]);
    }

    void AddCell(CTableRow* row)
    {
        auto* cell = new CTableCell;
        cell->m_pFrame = new KVFrame;
        cell->m_pFrame->m_kind = frame_kind::kCellText;
        // The link back from frame to cell; a step that starts from a frame needs it to find its
        // place in the table.
        cell->m_pFrame->m_pCell = cell;
        row->AppendCell(cell);
        cells.push_back(cell->m_pFrame);
    }
};

TEST(CellContainer, WalksTheCellFramesInReadingOrderAcrossRows)
{
    ThreeRowTable t;
    KVCellContainer* container = CellContainerOf(t.frame.get());
    ASSERT_EQ(container, static_cast<KVCellContainer*>(t.table));
    EXPECT_EQ(container->GetTableFrame(), t.frame.get());
    EXPECT_EQ(container->GetFirstCellFrame(), t.cells[0]);
    EXPECT_EQ(container->GetLastCellFrame(), t.cells[2]);
    // The empty row is passed over; the frameless cell stops the step that reaches it.
    EXPECT_EQ(container->GetNextCellFrame(t.cells[0]), t.cells[1]);
    EXPECT_EQ(container->GetNextCellFrame(t.cells[1]), nullptr);
    EXPECT_EQ(container->GetPrevCellFrame(t.cells[1]), t.cells[0]);
    EXPECT_EQ(container->GetPrevCellFrame(t.cells[2]), nullptr);
    EXPECT_EQ(container->GetNextCellFrame(t.cells[2]), nullptr);
    EXPECT_EQ(container->GetPrevCellFrame(t.cells[0]), nullptr);

    std::vector<KVFrame*> framed;
    // Returning false keeps the walk going, so all three framed cells are collected and the
    // frameless one is passed over.
    container->AnyCellFrame([&](KVFrame* cell) {
        framed.push_back(cell);
        return false;
    });
    EXPECT_EQ(framed, t.cells);
    std::vector<CTableCell*> all;
    // Unlike AnyCellFrame, this also visits the cell without a frame and hands over null for it,
    // hence four cells.
    container->VisitCells([&](CTableCell* cell, KVFrame* cellFrame) {
        all.push_back(cell);
        EXPECT_EQ(cellFrame, cell->m_pFrame);
    });
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2], t.frameless);
    EXPECT_TRUE(container->AnyCellFrame([&](KVFrame* cell) { return cell == t.cells[1]; }));
}

TEST(CellContainer, OnlyATableFrameWithContentHasOne)
{
    KVFrame text;
    text.m_kind = frame_kind::kTextFrame;
    KVFrame emptyTable;
    emptyTable.m_kind = frame_kind::kTable;
    EXPECT_EQ(CellContainerOf(&text), nullptr);
    EXPECT_EQ(CellContainerOf(&emptyTable), nullptr);
    EXPECT_EQ(CellContainerOf(nullptr), nullptr);
}

TEST(CellContainer, ACellFrameFindsItsTableThroughTheLookupAndWithoutItIsUnlinked)
{
    ThreeRowTable t;
    KVPage page;
    // Only the table frame is given a page; the cell's page is found by way of the table.
    t.frame->m_pPage = &page;
    EXPECT_EQ(GetCellTableFrame(t.cells[1]), t.frame.get());
    EXPECT_EQ(GetHolderPage(t.cells[1]), &page);

    const CellContainerLookup installed = GetCellContainerLookup();
    SetCellContainerLookup(nullptr);
    EXPECT_EQ(CellContainerOfCell(t.cells[1]), nullptr);
    EXPECT_EQ(GetCellTableFrame(t.cells[1]), nullptr);
    EXPECT_EQ(GetHolderPage(t.cells[1]), nullptr);
    // The checks above do not leave the test when they fail, so the lookup is restored for later
    // tests either way.
    SetCellContainerLookup(installed);

    KVFrame loose;
    loose.m_kind = frame_kind::kCellText;
    EXPECT_EQ(GetCellTableFrame(&loose), nullptr);
    // page is declared after t and so destroyed before it; clearing the pointer keeps the table
    // frame from naming a dead page while it is torn down.
    t.frame->m_pPage = nullptr;
}

}  // namespace
