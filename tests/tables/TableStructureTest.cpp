/*
 * Checks how a table's rows and cells are chained, indexed and moved, and what they carry beside
 * the chain: diagonals, string pairs, piece states, size locks and border lines. Many tests start
 * from the same five-cell table and read a row back as the list of its cells' frame numbers, so a
 * wrong order shows up as a wrong list. Rows and cells to be linked in are made on the heap; once
 * removed they belong to the test again, which deletes them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVCellStringPair.h"
#include "tables/KVCellBlockList.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// Two rows: three cells over two.
std::unique_ptr<KVFrame> TwoRows()
{
    // MakeTable numbers from 1000 by default, so the upper row holds frames 1000 to 1002 and the
    // lower row 1003 and 1004; the expected lists below rest on this.
    return MakeTable({1000, 2000, 4000, 3000},
                     {{{1000, 2000, 2000, 2500}, {2000, 2000, 3000, 2500}, {3000, 2000, 4000, 2500}},
                      {{1000, 2500, 2500, 3000}, {2500, 2500, 4000, 3000}}});
}

// Walks the row from its first cell, checking on the way that each cell names the row and that its
// successor points back to it. The frame number is read without a null test, so each cell needs a
// frame.
std::vector<DWORD> Numbers(const CTableRow* row)
{
    std::vector<DWORD> numbers;
    for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
        numbers.push_back(cell->m_pFrame->m_frameNumber);
        EXPECT_EQ(cell->m_pRow, row);
        // The last cell has no successor, so it is compared with itself and passes.
        EXPECT_EQ(cell->m_pNext ? cell->m_pNext->m_pPrev : cell, cell);
    }
    return numbers;
}

TEST(TableStructure, NewTableIsEmptyWithoutId)
{
    CTable table;
    EXPECT_EQ(table.m_tableId, -1);
    EXPECT_EQ(table.m_titleRowCount, 0);
    EXPECT_EQ(table.m_flags, 0u);
    EXPECT_EQ(table.GetRowCount(), 0);
    EXPECT_EQ(table.GetFirstCell(), nullptr);
    EXPECT_EQ(table.GetLastCell(), nullptr);
    EXPECT_EQ(table.GetFramePage(), nullptr);
    EXPECT_EQ(table.GetMinRowExtent(nullptr, 0), 0);
    EXPECT_STREQ(table.GetRuntimeClass()->m_lpszClassName, "CTable");
    CObject* loaded = CTable::CreateObject();
    ASSERT_NE(loaded, nullptr);
    delete loaded;
}

TEST(TableStructure, CountsAndIndexesRowsAndCells)
{
    auto frame = TwoRows();
    CTable* table = TableOf(frame);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetRow(1), table->GetLastRow());
    EXPECT_EQ(table->GetRow(2), nullptr);
    EXPECT_EQ(table->GetRow(-1), nullptr);
    EXPECT_EQ(table->GetRow(0)->GetCellCount(), 3);
    EXPECT_EQ(table->GetRow(0)->GetCell(2)->m_pFrame->m_frameNumber, 1002u);
    EXPECT_EQ(table->GetRow(0)->GetCell(3), nullptr);
    EXPECT_EQ(table->GetFirstCell()->m_pFrame->m_frameNumber, 1000u);
    EXPECT_EQ(table->GetLastCell()->m_pFrame->m_frameNumber, 1004u);
    EXPECT_EQ(table->GetRow(1)->GetCell(1)->GetIndexInRow(), 1);
    EXPECT_EQ(table->GetLastCell()->GetTable(), table);
    EXPECT_EQ(table->GetLastCell()->GetTableFrame(), frame.get());
    // A cell in no row and without a frame must still answer, with -1 for its index and null for
    // the pointers.
    CTableCell loose;
    EXPECT_EQ(loose.GetIndexInRow(), -1);
    EXPECT_EQ(loose.GetTableFrame(), nullptr);
    EXPECT_EQ(loose.GetTextMargins(), nullptr);
}

TEST(TableStructure, RowOfCountCellsIsBoundToTheTable)
{
    CTable table;
    // The second argument asks for four cells already bound to their row, whereas MakeTable passes
    // 0 and appends its own.
    auto* row = new CTableRow(&table, 4);
    table.SetFirstRow(row);
    EXPECT_EQ(row->GetCellCount(), 4);
    EXPECT_EQ(row->m_pTable, &table);
    for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
        EXPECT_EQ(cell->m_pRow, row);
}

TEST(TableStructure, RowsLinkAndUnlink)
{
    auto frame = TwoRows();
    CTable* table = TableOf(frame);
    CTableRow* first = table->GetRow(0);
    CTableRow* second = table->GetRow(1);

    auto* front = new CTableRow;
    // Inserting before the first row must also move the table's head pointer and give the new row
    // its table, which its default constructor was not told.
    first->InsertBefore(front);
    EXPECT_EQ(table->m_pFirstRow, front);
    EXPECT_EQ(front->m_pTable, table);
    auto* middle = new CTableRow;
    first->InsertAfter(middle);
    EXPECT_EQ(first->m_pNext, middle);
    EXPECT_EQ(middle->m_pNext, second);
    EXPECT_EQ(second->m_pPrev, middle);
    EXPECT_EQ(table->GetRowCount(), 4);

    // RemoveRow only unlinks, so the test deletes the row afterwards. As front was the head, first
    // has to take over with its back link cleared.
    table->RemoveRow(front);
    delete front;
    EXPECT_EQ(table->m_pFirstRow, first);
    EXPECT_EQ(first->m_pPrev, nullptr);
    table->RemoveRow(middle);
    delete middle;
    EXPECT_EQ(first->m_pNext, second);
    EXPECT_EQ(table->GetRowCount(), 2);
    // Without the flag the walk stops at the ends of the part.
    EXPECT_EQ(second->GetNextRow(FALSE), nullptr);
    EXPECT_EQ(first->GetPrevRow(FALSE), nullptr);
    EXPECT_EQ(first->GetNextRow(FALSE), second);
}

TEST(TableStructure, CellsLinkAndUnlinkKeepingTheFirstCell)
{
    auto frame = TwoRows();
    CTableRow* row = TableOf(frame)->GetRow(0);
    CTableCell* a = row->GetCell(0);
    CTableCell* c = row->GetCell(2);

    auto* front = new CTableCell;
    front->m_pFrame = NewCellFrame({0, 0, 0, 0}, 7);
    a->InsertBefore(front);
    auto* back = new CTableCell;
    back->m_pFrame = NewCellFrame({0, 0, 0, 0}, 8);
    c->InsertAfter(back);
    EXPECT_EQ(Numbers(row), (std::vector<DWORD>{7, 1000, 1001, 1002, 8}));

    row->RemoveCell(front);
    delete front;
    // With front gone, index 1 is the cell of frame 1001; taking it out leaves 1000, 1002 and 8.
    CTableCell* middle = row->GetCell(1);
    row->RemoveCell(middle);
    delete middle;
    EXPECT_EQ(Numbers(row), (std::vector<DWORD>{1000, 1002, 8}));

    auto* first = new CTableCell;
    first->m_pFrame = NewCellFrame({0, 0, 0, 0}, 9);
    row->InsertCellAtFront(first);
    EXPECT_EQ(Numbers(row), (std::vector<DWORD>{9, 1000, 1002, 8}));

    CTableRow empty;
    auto* only = new CTableCell;
    // Appending to a row without cells has to set its head pointer. The new cell has no frame, so
    // Numbers cannot be used here.
    empty.AppendCell(only);
    EXPECT_EQ(empty.m_pFirstCell, only);
    EXPECT_EQ(only->m_pRow, &empty);
}

TEST(TableStructure, MovesTheCellsOfAnotherRowInOrder)
{
    struct Case { bool before; int at; std::vector<DWORD> expected; };
    // The index counts in the target row 1000, 1001, 1002. Before index 1 and after index 0 are
    // the same gap, so both expect 1000, 1003, 1004, 1001, 1002; the other two cases cover the
    // ends of the row.
    for (const Case& c : std::initializer_list<Case>{{true, 0, {1003, 1004, 1000, 1001, 1002}},
                                                     {true, 1, {1000, 1003, 1004, 1001, 1002}},
                                                     {false, 2, {1000, 1001, 1002, 1003, 1004}},
                                                     {false, 0, {1000, 1003, 1004, 1001, 1002}}}) {
        auto frame = TwoRows();
        CTable* table = TableOf(frame);
        CTableRow* target = table->GetRow(0);
        CTableRow* source = table->GetRow(1);
        CTableCell* at = target->GetCell(c.at);
        if (c.before)
            at->MoveRowCellsBefore(source);
        else
            at->MoveRowCellsAfter(source);
        EXPECT_EQ(Numbers(target), c.expected);
        EXPECT_EQ(source->m_pFirstCell, nullptr);
    }
}

TEST(TableStructure, DiagonalsOnDemand)
{
    CTableCell cell;
    KVCellDiagonalInfo diagonals;
    diagonals.kind = diagonal_kind::kReverse;
    diagonals.reverse.width = 33;
    cell.SetDiagonals(&diagonals);
    ASSERT_NE(cell.m_pDiagonals, nullptr);
    // The cell keeps its own copy, equal in content but at another address, so the caller's
    // structure stays the caller's.
    EXPECT_NE(cell.m_pDiagonals, &diagonals);
    EXPECT_TRUE(IsSameCellDiagonals(cell.m_pDiagonals, &diagonals));
    // Detaching hands the copy to the caller, who must delete it, and leaves the cell with null.
    KVCellDiagonalInfo* detached = cell.DetachDiagonals();
    EXPECT_EQ(cell.m_pDiagonals, nullptr);
    delete detached;
    cell.SetDiagonals(&diagonals);
    cell.SetDiagonals(nullptr);
    EXPECT_EQ(cell.m_pDiagonals, nullptr);
}

TEST(TableStructure, StringPairHalvesCopyOnlyWhenTheyFit)
{
    // Each half is judged alone: 255 characters still fit, 256 do not. Lengths 256 and 10
    // therefore keep the old first half and replace the second.
    struct Case { int firstLength, secondLength; bool firstCopied, secondCopied; };
    for (auto [firstLength, secondLength, firstCopied, secondCopied] :
         std::initializer_list<Case>{{256, 10, false, true}, {255, 256, true, false}, {0, 1, true, true}}) {
        CTableCell cell;
        // Both halves start as "old", so a skipped half can be told from a copied one, even when
        // the copied text is empty.
        KVCellStringPair before;
        before.SetFirst(u"old");
        before.SetSecond(u"old");
        cell.SetStringPair(&before);
        KVCellStringPair pair;
        for (int i = 0; i < firstLength; ++i)
            pair.m_first[i] = u'a';
        for (int i = 0; i < secondLength; ++i)
            pair.m_second[i] = u'b';
        cell.SetStringPair(&pair);
        ASSERT_NE(cell.m_pStringPair, nullptr);
        EXPECT_EQ(std::u16string(cell.m_pStringPair->m_first) == u"old", !firstCopied) << firstLength;
        EXPECT_EQ(std::u16string(cell.m_pStringPair->m_second) == u"old", !secondCopied) << secondLength;
        if (secondCopied) {
            EXPECT_EQ(std::u16string(cell.m_pStringPair->m_second).size(), static_cast<size_t>(secondLength));
        }
    }
}

TEST(TableStructure, StringPairsAndPiecesOverTheTable)
{
    auto frame = TwoRows();
    CTable* table = TableOf(frame);
    EXPECT_FALSE(table->HasStringPairs());
    EXPECT_FALSE(table->HasSplitPieces());
    KVCellStringPair pair;
    // A pair with nothing written into it counts too, and in the last cell it is found only if the
    // search reaches the end of the last row.
    table->GetLastCell()->SetStringPair(&pair);
    EXPECT_TRUE(table->HasStringPairs());
    table->ClearStringPairs();
    EXPECT_FALSE(table->HasStringPairs());
    table->GetRow(0)->GetCell(1)->SetPieceState(cell_piece::kLast);
    EXPECT_TRUE(table->HasSplitPieces());
}

TEST(TableStructure, ResizableUnlessTableOrCellIsLocked)
{
    auto frame = TwoRows();
    CTable* table = TableOf(frame);
    CTableCell* cell = table->GetFirstCell();
    EXPECT_TRUE(table->IsCellResizable(cell));
    EXPECT_FALSE(table->IsCellResizable(nullptr));
    // Locking one cell leaves its neighbour resizable; the table's flag further down locks that
    // neighbour although its own flag was not set.
    cell->m_flags |= cell_flags::kSizeLocked;
    EXPECT_FALSE(table->IsCellResizable(cell));
    EXPECT_TRUE(table->IsCellResizable(cell->m_pNext));
    table->m_flags |= table_flags::kSizesLocked;
    EXPECT_FALSE(table->IsCellResizable(cell->m_pNext));
}

TEST(TableStructure, EdgesToTheTablePensLine)
{
    auto frame = TwoRows();
    CTable* table = TableOf(frame);
    CTableCell* a = table->GetRow(0)->GetCell(0);
    CTableCell* b = table->GetRow(0)->GetCell(1);
    // Clears all lines of both cells between calls. Without it the results would add up, and a
    // would read 1, 1, 0, 0 after the second call instead of 0, 1, 0, 0.
    auto fresh = [&] {
        for (CTableCell* cell : {a, b})
            for (KVBorderLineInfo& line : cell->m_borders.m_lines)
                line.style = border_style::kNone;
    };
    auto styles = [](const CTableCell* cell) {
        std::vector<LONG> s;
        for (const KVBorderLineInfo& line : cell->m_borders.m_lines)
            s.push_back(line.style);
        return s;
    };
    using S = std::vector<LONG>;
    fresh();
    table->SetEdgeToDefaultLine(1, a, b);
    EXPECT_EQ(styles(a), (S{1, 0, 0, 0}));
    EXPECT_EQ(styles(b), (S{0, 0, 1, 0}));
    fresh();
    table->SetEdgeToDefaultLine(2, a, nullptr);
    EXPECT_EQ(styles(a), (S{0, 1, 0, 0}));
    fresh();
    // Code 6 sets all four lines of b, with no first cell given.
    table->SetEdgeToDefaultLine(6, nullptr, b);
    EXPECT_EQ(styles(b), (S{1, 1, 1, 1}));
    fresh();
    table->SetEdgeToDefaultLine(3, a, b);
    EXPECT_EQ(styles(a), (S{0, 0, 0, 0}));
}

TEST(CellBlockList, ClearEmptiesTheList)
{
    KVCellBlockList list;
    EXPECT_EQ(list.m_one, 1);
    list.Add(3, 1, 2);
    list.Add(4, 0, 5);
    // Set by hand so that Clear has a nonzero row count to reset along with the entries.
    list.m_rowCount = 2;
    ASSERT_NE(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(1)->cellCount, 5);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_rowCount, 0);
}

}  // namespace
