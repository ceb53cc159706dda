// The table editor over tables cut into parts: counting and finding rows and cells, the current
// table and its grid, cutting rows off a part and the room for a new row.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTableEditor.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// A part whose rows hold the given numbers of cells, 1000 twips wide each and 100 high, from top.
std::unique_ptr<KVFrame> Part(std::initializer_list<int> cellsPerRow, LONG top, DWORD number, DWORD firstCell)
{
    // MakeTable gets an empty row list here, so the frame starts without rows and its height is
    // computed at 100 per row: {2, 2, 2, 2} from top 0 gives a bottom of 400. The right edge stays
    // 5000 however many cells a row holds.
    auto frame = MakeTable({0, top, 5000, top + 100 * static_cast<LONG>(cellsPerRow.size())}, {}, number, firstCell);
    CTable* table = TableOf(frame);
    CTableRow* last = nullptr;
    LONG y = top;
    // Numbers run on from row to row without restarting: {2, 3, 2} from 2000 numbers its cells
    // 2000 to 2006.
    DWORD cellNumber = firstCell;
    for (int count : cellsPerRow) {
        auto* row = new CTableRow(table, 0);
        for (int i = 0; i < count; ++i)
            CellAt(row, {1000 * i, y, 1000 * (i + 1), y + 100}, cellNumber++);
        // The first row has to be given to the table itself; each later one is chained behind the
        // row before it.
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
        y += 100;
    }
    return frame;
}

// A table of 4 rows in its first part and 3 in its second, anchored one after the other in the
// body text of a page, and a second table of its own after them.
struct SplitTable {
    SplitTable()
    {
        body = new KVFrame;
        body->m_kind = frame_kind::kBodyText;
        body->m_pContent = KVFrame::CreateContent(body, body->m_kind);
        page.m_bodyList->AddTail(body);
        // The three values are the frame numbers given to the parts below, in the same order, so a
        // part's place in this line equals its m_anchorIndex.
        line = AnchorLine({100, 200, 300});
        body->GetLineList()->AddTail(line);
        first = Part({2, 2, 2, 2}, 0, 100, 1000);
        second = Part({2, 3, 2}, 1000, 200, 2000);
        other = Part({1}, 2000, 300, 3000);
        // The shared id 7 is what makes two separate frames one table. The third part stands on
        // the same line but has id 8, so a walk over the parts has to stop before it.
        TableOf(first)->m_tableId = TableOf(second)->m_tableId = 7;
        TableOf(other)->m_tableId = 8;
        int index = 0;
        for (KVFrame* part : {first.get(), second.get(), other.get()}) {
            part->m_pAnchorLine = line;
            part->m_anchorIndex = static_cast<WORD>(index++);
            part->m_flags[1] |= 1;  // in the text flow
            part->m_pPage = &page;
            finder.Add(part);
            for (CTableRow* row = static_cast<CTable*>(part->m_pContent)->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    cell->m_pFrame->m_pPage = &page;
        }
        op.m_document = &doc;
        editor.SetViewContext(&op);
    }
    ~SplitTable()
    {
        // Members are destroyed in reverse order of declaration, so the parts go before the page.
        // Clearing the pointer first lets each part be destroyed without a link to the anchor
        // line.
        for (KVFrame* part : {first.get(), second.get(), other.get()})
            part->m_pAnchorLine = nullptr;
    }
    CTable* First() const { return TableOf(first); }
    CTable* Second() const { return TableOf(second); }

    FrameFinder finder;
    KVPage page;
    KVFrame* body = nullptr;
    KVLine* line = nullptr;
    std::unique_ptr<KVFrame> first, second, other;
    CKivDoc doc;
    KVKivOp op;
    // Declared last and therefore destroyed first, while the context, the document and the table
    // frames it refers to still exist.
    KVTableEditor editor;
};

TEST(TableEditorParts, RowsAreCountedAndFoundOverAllParts)
{
    SplitTable t;
    KVTableEditor& e = t.editor;
    ASSERT_EQ(e.SetCurrentTable(7, t.first.get()), 1);
    CTableRow* secondFirst = t.Second()->m_pFirstRow;
    CTableRow* firstLast = t.First()->GetLastRow();
    // Indexes start at 0 and run through the whole table: part one holds rows 0 to 3, so part two
    // starts at 4 and its last row is 6.
    EXPECT_EQ(e.GetRowIndex(secondFirst), 4);
    EXPECT_EQ(e.GetTotalRowCount(t.Second()), 7);
    EXPECT_EQ(e.GetTotalRowCount(t.First()), 7);
    EXPECT_EQ(e.GetRowIndexBackward(t.Second()->GetLastRow()), 6);
    EXPECT_EQ(e.GetNextRowAcrossParts(firstLast), secondFirst);
    EXPECT_EQ(e.GetPrevRowAcrossParts(secondFirst), firstLast);
    EXPECT_EQ(e.GetNextRowAcrossParts(t.Second()->GetLastRow()), nullptr);
    EXPECT_EQ(e.GetPrevRowAcrossParts(t.First()->m_pFirstRow), nullptr);
    // Part one has only rows of two cells. The 3 comes from the middle row of part two, so the
    // search covers all parts of the table and not just the one passed in.
    EXPECT_EQ(e.GetMaxRowCellCount(t.First()), 3);
    // This row follows part two in the same line, yet counting starts again at 0 because the table
    // id differs.
    EXPECT_EQ(e.GetRowIndex(TableOf(t.other)->m_pFirstRow), 0);

    struct Case { int row, cell; const CTableCell* expected; };
    // Row 5 is row 1 of part two (5 - 4). Indexes out of range give null and are not clamped: row
    // 7 is one past the end, and cell 2 does not exist in row 0, which has two cells.
    for (auto [row, cell, expected] : std::initializer_list<Case>{
             {0, 0, t.First()->GetFirstCell()}, {5, 2, t.Second()->GetRow(1)->GetCell(2)},
             {-1, 0, nullptr}, {7, 0, nullptr}, {0, -1, nullptr}, {0, 2, nullptr}, {6, 1, t.Second()->GetLastCell()}}) {
        EXPECT_EQ(e.GetCellAt(row, cell), expected) << row << "," << cell;
    }
    KVCellCoord coord;
    // The return value is the cell's index within its row, and the full position goes into coord.
    // A null cell gives -1 and resets coord to (0, 0), so only the return value tells a failure
    // from the table's first cell.
    EXPECT_EQ(e.GetCellCoord(&coord, t.Second()->GetRow(1)->GetCell(2)), 2);
    EXPECT_EQ(coord, KVCellCoord(5, 2));
    EXPECT_EQ(e.GetCellCoord(&coord, nullptr), -1);
    EXPECT_EQ(coord, KVCellCoord(0, 0));

    // Without a view context nothing is found.
    KVTableEditor lost;
    EXPECT_EQ(lost.GetNextRowAcrossParts(firstLast), nullptr);
    // Failure is -1 here, which cannot be confused with a count or with the valid row index 0.
    EXPECT_EQ(lost.GetTotalRowCount(t.First()), -1);
    EXPECT_EQ(lost.GetRowIndex(secondFirst), -1);
}

TEST(TableEditorParts, LargestRowCountsCellsNotTheirSum)
{
    auto frame = Part({3, 5, 2}, 0, 100, 1000);
    KVTableEditor editor;
    // The sum would be 10. This editor has no view context and the part has no anchor line, so the
    // largest row of a lone part is found without either.
    EXPECT_EQ(editor.GetMaxRowCellCount(TableOf(frame)), 5);
}

TEST(TableEditorParts, CurrentTableNeedsAPlacedTableFrameOfThatId)
{
    SplitTable t;
    KVTableEditor& e = t.editor;
    KVFrame notPlaced;
    notPlaced.m_kind = frame_kind::kTable;
    struct Case { const char* what; int id; KVFrame* frame; };
    // Each case breaks one condition, and a refusal leaves an editor that had no table still
    // without one: null table, id -1.
    for (auto [what, id, frame] : std::initializer_list<Case>{
             {"another id", 8, t.first.get()}, {"negative id", -1, t.first.get()},
             {"not a table", 7, t.body}, {"no page", 7, &notPlaced}, {"no frame", 7, nullptr}}) {
        EXPECT_EQ(e.SetCurrentTable(id, frame), 0) << what;
        EXPECT_EQ(e.GetCurrentTable(), nullptr) << what;
        EXPECT_EQ(e.GetCurrentTableId(), -1) << what;
    }
    KVTableEditor noDocument;
    // The same id and frame are accepted by the other editor below; what this one lacks is a view
    // context.
    EXPECT_EQ(noDocument.SetCurrentTable(7, t.first.get()), 0);

    ASSERT_EQ(e.SetCurrentTable(7, t.first.get()), 1);
    EXPECT_EQ(e.GetCurrentTable(), t.First());
    // Columns 0..3000; rows of both parts stacked: 7 rows of 100.
    EXPECT_EQ(e.GetColumnBoundaries().GetSize(), 4);
    // Seven rows have eight edges. Part two lies at y 1000 on the page, but its rows are stacked
    // straight after the 400 of part one, so the last edge is 700 and not 1300.
    ASSERT_EQ(e.GetRowBoundaries().GetSize(), 8);
    EXPECT_EQ(e.GetRowBoundaries()[7], 700);

    // The same id again: the grid is not rebuilt.
    e.m_statusText = u"셀";
    t.Second()->GetRow(1)->GetCell(2)->m_pFrame->m_rect.right = 3500;
    // The id decides, not the frame: part two also belongs to table 7, so passing it keeps the
    // status text.
    EXPECT_EQ(e.SetCurrentTable(7, t.second.get()), 1);
    EXPECT_EQ(e.GetColumnBoundaries().GetSize(), 4);
    EXPECT_EQ(e.m_statusText, CString(u"셀"));
    // Another table: rebuilt, status text emptied.
    EXPECT_EQ(e.SetCurrentTable(8, t.other.get()), 1);
    // Table 8 is a single cell from 0 to 1000, which leaves two column edges.
    EXPECT_EQ(e.GetColumnBoundaries().GetSize(), 2);
    EXPECT_TRUE(e.m_statusText.IsEmpty());

    // A cell frame makes its table current.
    EXPECT_EQ(e.AttachToCellFrame(t.First()->GetFirstCell()->m_pFrame), 1);
    // Table 8 was current until the call, so the id was taken from the table that holds the cell.
    EXPECT_EQ(e.GetCurrentTableId(), 7);
    EXPECT_EQ(e.AttachToCellFrame(t.body), 0);
}

TEST(TableEditorParts, FloatingTableGetsItsRedrawAreaReset)
{
    SplitTable t;
    // The fixture set the lowest bit to put the part in the text flow; with both low bits cleared
    // the table floats.
    t.other->m_flags[1] &= ~3;
    TableOf(t.other)->m_redrawRect = {0, 0, 10, 10};
    ASSERT_EQ(t.editor.SetCurrentTable(8, t.other.get()), 1);
    const RECT r = TableOf(t.other)->m_redrawRect;
    // The part covers 0 to 5000 by 2000 to 2100. Any area that encloses it passes, so a margin
    // around the frame is allowed.
    EXPECT_TRUE(r.left <= 0 && r.top <= 2000 && r.right >= 5000 && r.bottom >= 2100);
}

TEST(TableEditorParts, GridDropsCellsWithoutWidth)
{
    SplitTable t;
    CTableRow* row = t.First()->m_pFirstRow;
    row->GetCell(1)->m_pFrame->m_rect.right = row->GetCell(1)->m_pFrame->m_rect.left;
    ASSERT_EQ(t.editor.SetCurrentTable(7, t.first.get()), 1);
    // The cell is taken out of the row itself, not just left out of the grid, so making a table
    // current can change its rows. Don't keep a pointer to a cell without width across that call.
    EXPECT_EQ(row->GetCellCount(), 1);
    KVTableEditor noTable;
    EXPECT_EQ(noTable.BuildGridLines(1), 0);
}

TEST(TableEditorParts, CellsShareATableByIdWhenBothAreAnchoredOnThePage)
{
    SplitTable t;
    KVFrame* a = t.First()->GetFirstCell()->m_pFrame;
    KVFrame* b = t.Second()->GetLastCell()->m_pFrame;
    KVFrame* c = TableOf(t.other)->GetFirstCell()->m_pFrame;
    EXPECT_EQ(t.editor.CellsShareTable(a, b), 1);
    EXPECT_EQ(t.editor.CellsShareTable(a, c), 0);
    EXPECT_EQ(t.editor.CellsShareTable(a, t.body), 0);
    EXPECT_EQ(t.editor.IsCellFrameOfTable(t.first.get(), a), 1);
    // This question is about one part's frame, unlike the one above: the cell lies in part one, so
    // part two says no although both have id 7.
    EXPECT_EQ(t.editor.IsCellFrameOfTable(t.second.get(), a), 0);
    // Not anchored in the page's text.
    t.line->RemoveNodes(1, 1);
    // Both cells still belong to tables with id 7, so equal ids alone are not enough.
    EXPECT_EQ(t.editor.CellsShareTable(a, b), 0);
}

TEST(TableEditorParts, CuttingRowsOffAPart)
{
    auto frame = Part({2, 2, 2}, 0, 100, 1000);
    CTable* table = TableOf(frame);
    KVTableEditor editor;
    CTableRow* third = table->GetRow(2);
    // The given row comes back as the head of the cut rows, with its link to the row before
    // cleared, and the frame's bottom moves up from 300 to 200.
    EXPECT_EQ(editor.CutRowsFrom(table, third), third);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(third->m_pPrev, nullptr);
    EXPECT_EQ(frame->m_rect.bottom, 200);
    // The table no longer holds the cut row, so the caller has to delete it.
    std::unique_ptr<CTableRow> cut(third);

    CTableRow* firstRow = table->m_pFirstRow;
    EXPECT_EQ(editor.CutRowsFrom(table, firstRow), firstRow);
    EXPECT_EQ(table->m_pFirstRow, nullptr);
    // With no row left the frame keeps its last height instead of shrinking to nothing.
    EXPECT_EQ(frame->m_rect.bottom, 200);
    // Nothing else holds the two cut rows, so they go back to the table.
    table->SetFirstRow(firstRow);
}

TEST(TableEditorParts, RowMayBeAddedWhileTheLockedHolderHasRoom)
{
    SplitTable t;
    // One more row of 100 would end at 500, which is why a holder bottom of 500 is enough and 499
    // is not.
    CTableCell* cell = t.First()->GetLastCell();  // bottom 400, height 100
    struct Case { const char* what; bool inText; bool locked; LONG holderBottom; bool anchored; int expected; };
    for (auto [what, inText, locked, holderBottom, anchored, expected] : std::initializer_list<Case>{
             {"floating", false, true, 0, false, 1},
             {"unlocked holder", true, false, 0, true, 1},
             {"locked, room for a row", true, true, 500, true, 1},
             {"locked, too little room", true, true, 499, true, 0},
             {"anchor not found", true, false, 0, false, 0}}) {
        t.first->m_flags[1] = static_cast<BYTE>((t.first->m_flags[1] & ~3) | (inText ? 1 : 0));
        t.first->m_pAnchorLine = anchored ? t.line : nullptr;
        t.body->m_flags[2] = locked ? 0x04 : 0;
        t.body->m_rect.bottom = holderBottom;
        // The floating case passes with a locked holder of no height and no anchor, so none of
        // these counts for a floating table. In the text, a missing anchor refuses the row even
        // when the holder is unlocked.
        EXPECT_EQ(t.editor.CanAppendRow(cell), expected) << what;
    }
}

}  // namespace
