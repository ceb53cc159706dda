// The caret moving from cell to cell through a table cut into two parts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// Hooks of the table's measures and of the steps out of a table, recording what they are asked.
struct Hooks {
    Hooks()
    {
        s = this;
        auto& t = TableEditorServices();
        t.getCharX = [](CKivDoc*, KVLine*, int offset) { return static_cast<LONG>(100 * offset); };
        t.getOffsetAtX = [](KVCaret*, KVLine*, LONG x) { return static_cast<int>(x / 100); };
        t.stepIntoTablePartForward = [](KVKivOp*, KVLine* line, int offset) {
            s->forward.push_back({line, offset});
            return 1;
        };
        RememberedCaretX() = -1;
    }
    ~Hooks()
    {
        TableEditorServices() = KVTableEditorServices();
        RememberedCaretX() = -1;
    }
    struct Step { KVLine* line; int offset; bool operator==(const Step&) const = default; };
    inline static Hooks* s = nullptr;
    std::vector<Step> forward;
};

// Text "가나다" and a paragraph end.
void FillCell(CTableCell* cell)
{
    cell->m_pFrame->GetLineList()->AddTail(PlacedLine({u'가', u'나', u'다', 10}, 0, 200, 0));
}

// Part one: rows of 2 cells (x 0-1000, 1000-2000) at y 0 and 100; part two: one row of a wide
// cell (0-2000) and one row of 2 cells. Every cell holds a line unless emptied.
struct Table {
    Table()
    {
        body.m_kind = frame_kind::kBodyText;
        body.m_pContent = KVFrame::CreateContent(&body, body.m_kind);
        anchor = AnchorLine({100, 200});
        body.GetLineList()->AddTail(anchor);
        first = MakeTable({0, 0, 2000, 200}, {{{0, 0, 1000, 100}, {1000, 0, 2000, 100}},
                                              {{0, 100, 1000, 200}, {1000, 100, 2000, 200}}}, 100, 1000);
        second = MakeTable({0, 1000, 2000, 1200}, {{{0, 1000, 2000, 1100}},
                                                   {{0, 1100, 1000, 1200}, {1000, 1100, 2000, 1200}}}, 200, 2000);
        int index = 0;
        for (KVFrame* part : {first.get(), second.get()}) {
            static_cast<CTable*>(part->m_pContent)->m_tableId = 4;
            part->m_pAnchorLine = anchor;
            part->m_anchorIndex = static_cast<WORD>(index++);
            part->m_flags[1] |= 1;
            part->m_pPage = &page;
            finder.Add(part);
            for (CTableRow* row = static_cast<CTable*>(part->m_pContent)->m_pFirstRow; row; row = row->m_pNext)
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    FillCell(cell);
        }
        op.m_document = &doc;
        op.m_caret = &caret;
        editor.SetViewContext(&op);
        editor.SetCurrentTable(4, first.get());
    }
    ~Table()
    {
        first->m_pAnchorLine = second->m_pAnchorLine = nullptr;
    }
    CTableCell* Cell(int part, int row, int index) const
    {
        return TableOf(part == 0 ? first : second)->GetRow(row)->GetCell(index);
    }
    void PutCaret(CTableCell* cell, int offset)
    {
        caret.m_mode = caret_mode::kCaret;
        caret.m_line = cell->m_pFrame->GetFirstLine();
        caret.m_offset = static_cast<WORD>(offset);
    }
    Hooks hooks;
    FrameFinder finder;
    KVPage page;
    KVFrame body;
    KVLine* anchor = nullptr;
    std::unique_ptr<KVFrame> first, second;
    CKivDoc doc;
    KVKivOp op;
    KVCaret caret;
    KVTableEditor editor;
};

TEST(TableEditorCaret, MovesAreOfferedWhereACellLies)
{
    Table t;
    struct Case { int part, row, index, direction, expected; };
    for (auto [part, row, index, direction, expected] : std::initializer_list<Case>{
             {0, 0, 0, cell_move::kLeft, 0}, {0, 0, 1, cell_move::kLeft, 1}, {0, 1, 0, cell_move::kLeft, 1},
             {1, 1, 1, cell_move::kRight, 0}, {0, 1, 1, cell_move::kRight, 1},
             {0, 0, 0, cell_move::kUp, 0}, {1, 0, 0, cell_move::kUp, 1}, {1, 0, 0, cell_move::kTableTop, 1},
             {1, 1, 0, cell_move::kDown, 0}, {0, 1, 0, cell_move::kTableBottom, 1},
             {0, 0, 1, cell_move::kRowStart, 1}, {0, 0, 1, cell_move::kRowEnd, 0}, {0, 0, 0, 1, 0}}) {
        EXPECT_EQ(t.editor.CanMoveFromCell(t.Cell(part, row, index), direction), expected)
            << part << row << index << " " << direction;
    }
}

TEST(TableEditorCaret, NextAndPreviousCellCrossRowsAndParts)
{
    Table t;
    // Next: from the end of the first part into the second part's wide cell.
    t.PutCaret(t.Cell(0, 1, 1), 2);
    EXPECT_EQ(t.editor.GoToNextCell(t.Cell(0, 1, 1), 0), t.Cell(1, 0, 0));
    EXPECT_EQ(t.caret.m_line, t.Cell(1, 0, 0)->m_pFrame->GetFirstLine());
    EXPECT_EQ(t.caret.m_offset, 0);
    EXPECT_EQ(t.editor.m_activeCell, KVCellCoord(2, 0));

    // Previous: back over an empty cell to the end of the text before the paragraph mark.
    t.Cell(0, 1, 1)->m_pFrame->GetLineList()->DeleteAll();
    EXPECT_EQ(t.editor.GoToPrevCell(t.Cell(1, 0, 0), 0), t.Cell(0, 1, 0));
    EXPECT_EQ(t.caret.m_line, t.Cell(0, 1, 0)->m_pFrame->GetFirstLine());
    EXPECT_EQ(t.caret.m_offset, 3);

    // No cell before the first: the caret stays.
    EXPECT_EQ(t.editor.GoToPrevCell(t.Cell(0, 0, 0), 0), nullptr);
    EXPECT_EQ(t.caret.m_line, t.Cell(0, 1, 0)->m_pFrame->GetFirstLine());
}

TEST(TableEditorCaret, LastCellOfAFloatingTableHasNoNextCell)
{
    Table t;
    for (KVFrame* part : {t.first.get(), t.second.get()})
        part->m_flags[1] &= ~3;
    t.PutCaret(t.Cell(1, 1, 1), 1);
    EXPECT_EQ(t.editor.GoToNextCell(t.Cell(1, 1, 1), 1), nullptr);
    EXPECT_EQ(t.caret.m_line, t.Cell(1, 1, 1)->m_pFrame->GetFirstLine());
    EXPECT_EQ(t.caret.m_offset, 1);
    EXPECT_TRUE(t.hooks.forward.empty());
}

TEST(TableEditorCaret, LeavingATableInTheTextStepsOutFromItsLastLine)
{
    Table t;
    KVLine* last = t.Cell(1, 1, 1)->m_pFrame->GetLastLine();
    EXPECT_EQ(t.editor.GoToNextCell(t.Cell(1, 1, 1), 1), nullptr);
    EXPECT_EQ(t.editor.GoToCellBelow(t.Cell(1, 1, 0), 1), nullptr);
    EXPECT_EQ(t.hooks.forward, (std::vector<Hooks::Step>{{last, 4}, {last, 4}}));
    EXPECT_EQ(t.editor.GoToNextCell(t.Cell(1, 1, 1), 0), nullptr);
    EXPECT_EQ(t.hooks.forward.size(), 2u);
}

TEST(TableEditorCaret, BeforeTheFirstCellTheCaretGoesToTheTablesAnchor)
{
    Table t;
    t.body.m_pPage = &t.page;
    t.PutCaret(t.Cell(0, 0, 0), 1);
    static int backwardSteps;
    backwardSteps = 0;
    TableEditorServices().stepIntoTablePartBackward = [](KVKivOp*, KVLine*, int) { return backwardSteps++ == 0 ? 1 : 0; };
    // The step back took the caret out: nothing else moves it.
    EXPECT_EQ(t.editor.GoToPrevCell(t.Cell(0, 0, 0), 1), nullptr);
    EXPECT_EQ(t.caret.m_line, t.Cell(0, 0, 0)->m_pFrame->GetFirstLine());
    // It did not: the caret goes to the anchor in the page's first body line.
    EXPECT_EQ(t.editor.GoToPrevCell(t.Cell(0, 0, 0), 1), nullptr);
    EXPECT_EQ(t.caret.m_line, t.anchor);
    EXPECT_EQ(t.caret.m_offset, 0);
}

TEST(TableEditorCaret, EditContextReachesItsDocumentsEditor)
{
    Table t;
    KVKivOp other;
    other.m_document = &t.doc;
    EXPECT_EQ(GetTableEditor(&other), &t.doc.m_tableEditor);
    EXPECT_EQ(t.doc.m_tableEditor.GetViewContext(), &other);
    KVKivOp lone;
    EXPECT_EQ(GetTableEditor(&lone), nullptr);
}

TEST(TableEditorCaret, UpAndDownKeepTheCaretColumn)
{
    Table t;
    // From offset 2 of the right cell of the first row: the column is 200.
    t.PutCaret(t.Cell(0, 0, 1), 2);
    EXPECT_EQ(t.editor.GoToCellBelow(t.Cell(0, 0, 1), 0), t.Cell(0, 1, 1));
    EXPECT_EQ(t.caret.m_offset, 2);
    EXPECT_EQ(RememberedCaretX(), 200);
    // Below the right cell of the last row of part one: the wide cell, which holds x 1000.
    EXPECT_EQ(t.editor.GoToCellBelow(t.Cell(0, 1, 1), 0), t.Cell(1, 0, 0));
    // Up from the wide cell's left edge: the left cell of part one's last row.
    EXPECT_EQ(t.editor.GoToCellAbove(t.Cell(1, 0, 0), 0), t.Cell(0, 1, 0));
    EXPECT_EQ(t.caret.m_offset, 2);
    // Over an empty cell downwards.
    t.Cell(1, 0, 0)->m_pFrame->GetLineList()->DeleteAll();
    EXPECT_EQ(t.editor.GoToCellBelow(t.Cell(0, 1, 0), 0), t.Cell(1, 1, 0));
    EXPECT_EQ(t.editor.GoToCellAbove(t.Cell(0, 0, 0), 0), nullptr);
}

TEST(TableEditorCaret, RowAndTableEnds)
{
    Table t;
    t.PutCaret(t.Cell(1, 1, 1), 2);
    EXPECT_EQ(t.editor.GoToFirstCellInRow(t.Cell(1, 1, 1)), t.Cell(1, 1, 0));
    EXPECT_EQ(t.editor.GoToLastCellInRow(t.Cell(1, 1, 0)), t.Cell(1, 1, 1));
    EXPECT_EQ(t.caret.m_offset, 0);
    EXPECT_EQ(t.editor.GoToCellInFirstRow(t.Cell(1, 1, 1)), t.Cell(0, 0, 1));
    // Already there: nothing to do.
    EXPECT_EQ(t.editor.GoToCellInFirstRow(t.Cell(0, 0, 1)), nullptr);
    EXPECT_EQ(t.editor.GoToCellInLastRow(t.Cell(0, 0, 1)), t.Cell(1, 1, 1));
}

TEST(TableEditorCaret, PiecesOfACutCell)
{
    Table t;
    // The left cell of part one's last row continues as the wide cell of part two.
    CTableCell* top = t.Cell(0, 1, 0);
    CTableCell* bottom = t.Cell(1, 0, 0);
    top->SetPieceState(cell_piece::kFirst);
    bottom->SetPieceState(cell_piece::kLast);
    top->m_pFrame->m_linkId = bottom->m_pFrame->m_linkId = top->m_pFrame->m_frameNumber;

    // Backwards into a cut cell: to the end of its last piece's text.
    EXPECT_EQ(t.editor.GoToPrevCell(t.Cell(0, 1, 1), 0), bottom);
    EXPECT_EQ(t.caret.m_line, bottom->m_pFrame->GetLastLine());
    EXPECT_EQ(t.caret.m_offset, 3);
    // Forwards, the last piece is passed over.
    EXPECT_EQ(t.editor.GoToNextCell(t.Cell(0, 1, 1), 0), t.Cell(1, 1, 0));
    EXPECT_EQ(t.editor.GoToNextCellPiece(top), bottom);
    EXPECT_EQ(t.editor.GoToNextCellPiece(bottom), t.Cell(0, 1, 1));
    EXPECT_EQ(t.editor.GoToPrevCellPiece(bottom), top);
    EXPECT_EQ(t.caret.m_offset, 3);
    EXPECT_EQ(t.editor.GoToPrevCellPiece(top), nullptr);
}

}  // namespace
