// A table whose only row is taller than the page: its cell is cut across the page end, the
// lines that do not fit going on in a piece on the next page, and joined again when the text
// shrinks.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTableEditor.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableCellServices.h"
#include "tables/TableSplit.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

// The text of a cell's lines, one character per line.
std::u16string CellText(const CTableCell* cell)
{
    std::u16string text;
    const KVLineList* lines = cell && cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
    for (const KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        if (l->GetNodeCount() > 0)
            text.push_back(static_cast<char16_t>(l->GetNode(0)->Code()));
    return text;
}

// Lines of one character each after the cell's own line, from `first` on.
std::u16string AddLines(CTableCell* cell, char16_t first, int count)
{
    KVLineList* lines = cell->m_pFrame->GetLineList();
    std::u16string added;
    for (char16_t c = first; c < first + count; ++c) {
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
        added.push_back(c);
    }
    return added;
}

TEST(TableCellCut, ARowTallerThanThePageIsCutAcrossItsCell)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 1, 1, 8000, 6000, u"a");
    CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    const std::u16string expected = u"a" + AddLines(cell, u'b', 29);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    std::u16string text;
    for (size_t n = 0; n < parts.size(); ++n) {
        const CTable* part = GetFrameTable(parts[n]);
        ASSERT_NE(part->m_pFirstRow, nullptr) << n;
        const CTableCell* piece = part->m_pFirstRow->m_pFirstCell;
        ASSERT_NE(piece, nullptr);
        const int state = n == 0 ? cell_piece::kFirst : n + 1 == parts.size() ? cell_piece::kLast : cell_piece::kMiddle;
        EXPECT_EQ(piece->GetPieceState(), state) << n;
        EXPECT_EQ(piece->m_pFrame->m_linkId, cell->m_pFrame->m_linkId);
        EXPECT_LE(parts[n]->m_rect.bottom - parts[n]->m_rect.top, 3000) << n;
        EXPECT_EQ(piece->GetBottom(), parts[n]->m_rect.bottom) << n;
        text += CellText(piece);
    }
    EXPECT_EQ(text, expected);  // every line once, in order

    // With room for the whole row on the first page the pieces come back together.
    Layout::Resize(l.Body(1), 6000, 20000);
    l.Page(1)->m_pageDef->blockExtent[0] = 20000;
    // Each composition of the table's line takes back the rows of the part after it.
    for (int pass = 0; pass < 3 && PartsOf(l, table).size() > 1; ++pass) {
        table->m_pAnchorLine->MarkForLayout();
        l.LayOut();
    }
    EXPECT_EQ(PartsOf(l, table).size(), 1u);
    EXPECT_EQ(cell->GetPieceState(), cell_piece::kWhole);
    EXPECT_EQ(CellText(cell), expected);
}

TEST(TableCellCut, ATallRowBelowAShortOneIsCutWhereThePageEnds)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 2, 2, 400, 6000, u"a");
    CTableRow* tall = GetFrameTable(table)->GetRow(1);
    CTableCell* left = tall->m_pFirstCell;
    const std::u16string expected = u"a" + AddLines(left, u'b', 19);
    // The tall row: 8000 twips, its right cell with its one line only.
    for (CTableCell* c = tall->m_pFirstCell; c; c = c->m_pNext)
        c->SetBottom(c->GetTop() + 8000);
    table->m_rect.bottom = left->GetBottom();
    l.doc.ComposeFrameLines(left->m_pFrame);  // as a table that was opened or edited has them
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    // The short row stays whole on the first page above the first pieces of the tall one.
    const CTable* first = GetFrameTable(parts[0]);
    ASSERT_EQ(first->GetRowCount(), 2);
    EXPECT_EQ(first->GetRow(0)->m_pFirstCell->GetPieceState(), cell_piece::kWhole);
    EXPECT_EQ(left->GetPieceState(), cell_piece::kFirst);
    EXPECT_GT(CellText(left).size(), 1u);
    std::u16string text = CellText(left);
    for (size_t n = 1; n < parts.size(); ++n)
        text += CellText(GetFrameTable(parts[n])->GetFirstCell());
    EXPECT_EQ(text, expected);
}

TEST(TableCellCut, AnEmptiedLastPieceEndsTheChainInThePieceBefore)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 1, 1, 5000, 6000, u"a");
    CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    AddLines(cell, u'b', 11);
    l.doc.ComposeFrameLines(cell->m_pFrame);
    l.LayOut();
    std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(cell->GetPieceState(), cell_piece::kFirst);
    // The text of the last piece goes: asked to pull it back, the part is removed and the cell
    // is whole again.
    GetFrameTable(parts[1])->GetFirstCell()->m_pFrame->GetLineList()->DeleteAll();
    EXPECT_EQ(CanPullRowsBack(&l.doc, GetFrameTable(table), GetFrameTable(parts[1]), 100), 0);
    EXPECT_EQ(PartsOf(l, table).size(), 1u);
    EXPECT_EQ(cell->GetPieceState(), cell_piece::kWhole);
}

}  // namespace

namespace {

// One cell of 30 lines in a table on pages 3000 high: cut across at least two parts.
struct TallCellCutAcrossPages {
    Layout l{6000, 3000};
    KVFrame* table = AddTableParagraph(l, 1, 1, 8000, 6000, u"a");
    CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    std::vector<KVFrame*> parts;
    TallCellCutAcrossPages()
    {
        AddLines(cell, u'b', 29);
        l.LayOut();
        parts = PartsOf(l, table);
    }
};

// A first piece left without text (undoing what was typed into it) takes up the text that
// follows in the later pieces: its empty lines go and the next line with text comes to its head.
TEST(TableCellCut, AnEmptiedPieceTakesUpTheNextLineWithText)
{
    TallCellCutAcrossPages t;
    auto& [l, table, cell, parts] = t;
    ASSERT_GE(parts.size(), 2u);
    KVLineList* lines = cell->m_pFrame->GetLineList();
    const CTableCell* second = GetFrameTable(parts[1])->GetFirstCell();
    const char16_t next = static_cast<char16_t>(second->m_pFrame->GetFirstLine()->GetNode(0)->Code());
    EXPECT_EQ(CollapseEmptyCellLines(lines->GetHead()), nullptr) << "a line with text";
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
        line->RemoveNodes(0, line->GetNodeCount());
    EXPECT_EQ(CollapseEmptyCellLines(nullptr), nullptr);
    KVLine* text = CollapseEmptyCellLines(lines->GetHead());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(lines->GetHead(), text);
    EXPECT_EQ(text->GetNode(0)->Code(), next);
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
        EXPECT_GT(line->GetNodeCount(), 0) << "the empty lines are gone";
}

TEST(TableCellCut, AWholeCellDoesNotTakeUpLines)
{
    Layout l(6000, 3000);
    KVFrame* table = AddTableParagraph(l, 1, 1, 400, 6000, u"a");
    l.LayOut();
    KVLine* line = GetFrameTable(table)->GetFirstCell()->m_pFrame->GetFirstLine();
    line->RemoveNodes(0, line->GetNodeCount());
    EXPECT_EQ(CollapseEmptyCellLines(line), nullptr);
}

// Cells stay selected over an edit whose layout joins the pieces of a cut cell again (an undo
// keeps the block): the block holds the piece the others joined into, never a deleted one.
TEST(TableCellCut, ASelectedBlockHoldsThePieceTheOthersJoinedInto)
{
    TallCellCutAcrossPages t;
    auto& [l, table, cell, parts] = t;
    ASSERT_GE(parts.size(), 2u);
    KVTableEditor& editor = l.doc.m_tableEditor;
    for (KVFrame* part : parts) {
        auto* set = new KVSelectionSet;
        set->AddTail(GetFrameTable(part)->GetFirstCell()->m_pFrame);
        editor.m_selectedRows.Add(set);
    }
    editor.m_anchorCell = cell;
    editor.m_cursorCell = GetFrameTable(parts.back())->GetFirstCell();
    editor.AddCellToRelayoutList(editor.m_cursorCell);
    editor.SetSelectionState(1);

    Layout::Resize(l.Body(1), 6000, 20000);
    l.Page(1)->m_pageDef->blockExtent[0] = 20000;
    for (int pass = 0; pass < 3 && PartsOf(l, table).size() > 1; ++pass) {
        table->m_pAnchorLine->MarkForLayout();
        l.LayOut();
    }
    ASSERT_EQ(cell->GetPieceState(), cell_piece::kWhole);
    EXPECT_EQ(editor.m_anchorCell, cell);
    EXPECT_EQ(editor.m_cursorCell, cell);
    ASSERT_EQ(editor.GetRelayoutList().GetSize(), 1);
    EXPECT_EQ(editor.GetRelayoutList()[0], cell);
    ASSERT_EQ(editor.m_selectedRows.GetSize(), 1);
    const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[0]);
    ASSERT_EQ(set->GetCount(), 1);
    EXPECT_EQ(set->GetHeadObject(), cell->m_pFrame);
}

}  // namespace
