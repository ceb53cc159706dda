// The parts of a table cut across pages follow each other in the text: each starts a line of its
// own, the anchored-frame list (the order the file keeps them in) has them in that order, and the
// pieces of a cut cell run first, middle, last along it, so that the cell's text reads on from
// one part to the next exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableSplit.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

// A table of one cell, a third of the text width wide, with a line for each letter from 'a' on:
// too tall for one page of the layout.
KVFrame* NarrowTallTable(Layout& l, int letters)
{
    KVFrame* table = AddTableParagraph(l, 1, 1, 8000, 2000, u"a");
    KVLineList* lines = GetFrameTable(table)->GetFirstCell()->m_pFrame->GetLineList();
    for (char16_t c = u'b'; c < u'a' + letters; ++c)
        lines->AddTail(table_layout_test::UnplacedTextLine(std::u16string(1, c)));
    return table;
}

// The first character of each line of the cell piece.
std::u16string PieceText(const CTableCell* piece)
{
    std::u16string text;
    const KVLineList* lines = piece && piece->m_pFrame ? piece->m_pFrame->GetLineList() : nullptr;
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        if (line->GetNodeCount() > 0)
            text.push_back(static_cast<char16_t>(line->GetNode(0)->Code()));
    return text;
}

// The parts of the table in the order of the anchored-frame list.
std::vector<KVFrame*> PartsInListOrder(Layout& l, const KVFrame* table)
{
    std::vector<KVFrame*> parts;
    const LONG id = GetFrameTable(table)->m_tableId;
    for (KVFrame* f = l.doc.m_bodyFrames->GetHead(); f; f = l.doc.m_bodyFrames->GetNext(f))
        if (const CTable* t = GetFrameTable(f); t && t->m_tableId == id)
            parts.push_back(f);
    return parts;
}

// Every part on a page of its own, at the start of its line, in the list in text order; the
// cell's pieces first, middle..., last; their lines the cell's text once, in order.
void ExpectPartsInTextOrder(Layout& l, KVFrame* table, const std::u16string& expected)
{
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(PartsInListOrder(l, table), parts);
    std::u16string text;
    for (size_t n = 0; n < parts.size(); ++n) {
        const KVLine* anchor = parts[n]->m_pAnchorLine;
        ASSERT_NE(anchor, nullptr) << n;
        EXPECT_EQ(anchor->GetNode(0)->value, parts[n]->m_frameNumber) << "part " << n << " starts its line";
        if (n > 0) {
            EXPECT_NE(parts[n]->m_pPage, parts[n - 1]->m_pPage) << "part " << n << " on a page of its own";
        }
        const CTableCell* piece = GetFrameTable(parts[n])->GetFirstCell();
        ASSERT_NE(piece, nullptr) << n;
        const int state = n == 0 ? cell_piece::kFirst : n + 1 == parts.size() ? cell_piece::kLast : cell_piece::kMiddle;
        EXPECT_EQ(piece->GetPieceState(), state) << "piece " << n;
        text += PieceText(piece);
    }
    EXPECT_EQ(text, expected);
}

std::u16string Letters(int count)
{
    std::u16string s;
    for (char16_t c = u'a'; c < u'a' + count; ++c)
        s.push_back(c);
    return s;
}

TEST(TablePartOrder, ANarrowTableCutAtThePageEndGoesOnOnTheNextPageNotBesideItsFirstPart)
{
    Layout l(6000, 3000);
    KVFrame* table = NarrowTallTable(l, 21);
    l.LayOut();
    ExpectPartsInTextOrder(l, table, Letters(21));
}

TEST(TablePartOrder, PartsSideBySideInOneLineCutAgainKeepTheirOrder)
{
    Layout l(6000, 3000);
    KVFrame* table = NarrowTallTable(l, 21);
    l.LayOut();
    // The parts' anchors in one line, as an older layout left them side by side; then less room
    // on the first page, so that the first part is cut again above its old cut.
    KVLine* first = table->m_pAnchorLine;
    for (KVLine* next = GetNextLineInFlow(first); next; next = GetNextLineInFlow(first)) {
        for (int i = 0; i < next->GetNodeCount(); ++i)
            first->EnsureNodes().Add(*next->GetNode(i));
        next->m_pOwner->Unlink(next);
        delete next;
    }
    for (int i = 0; i < first->GetNodeCount(); ++i)
        if (KVFrame* part = first->GetNode(i)->IsObjectAnchor() ? FrameOfAnchor(first, first->GetNode(i)->value) : nullptr) {
            part->m_pAnchorLine = first;
            part->m_anchorIndex = static_cast<WORD>(i);
        }
    first->MarkForLayout();
    Layout::Resize(l.Body(1), 6000, 2000);
    l.LayOut();
    ExpectPartsInTextOrder(l, table, Letters(21));
}

// The table side on its own: a new part anchored after a part whose next part follows it in the
// same line comes between the two in the list, and the piece cut into it from the first piece is
// a middle piece, the chain going on in the next part.
TEST(TablePartOrder, ANewPartBetweenTwoPartsTakesTheirPlaceInTheListAndAMiddlePiece)
{
    Layout l(6000, 3000);
    KVFrame* table = NarrowTallTable(l, 14);
    l.LayOut();
    std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 2u);
    // Both anchors in the first part's line, the second after the first.
    KVLine* line = table->m_pAnchorLine;
    if (KVLine* second = parts[1]->m_pAnchorLine; second != line) {
        for (int i = 0; i < second->GetNodeCount(); ++i)
            line->EnsureNodes().Add(*second->GetNode(i));
        second->m_pOwner->Unlink(second);
        delete second;
        parts[1]->m_pAnchorLine = line;
        parts[1]->m_anchorIndex = 1;
    }
    ASSERT_EQ(line->GetNode(1)->value, parts[1]->m_frameNumber);
    const std::u16string before = PieceText(GetFrameTable(table)->GetFirstCell()) +
                                  PieceText(GetFrameTable(parts[1])->GetFirstCell());

    KVFrame* middle = NewTablePartFrame(&l.doc, table->m_pPage, table, GetFrameTable(table)->m_tableId,
                                        RECT{table->m_rect.left, 0, table->m_rect.right, 0}, 0, 0, 0, 0);
    ASSERT_NE(InsertTablePartAnchor(&l.doc, line, middle, 1), nullptr);
    EXPECT_EQ(PartsInListOrder(l, table), (std::vector<KVFrame*>{table, middle, parts[1]}));
    const CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    const LONG cut = cell->GetTop() + (cell->GetBottom() - cell->GetTop()) / 2;
    ASSERT_EQ(SplitTableAtRow(&l.doc, l.Body(1), table, middle, cut, split_mode::kFit), 1);
    const CTableCell* piece = GetFrameTable(middle)->GetFirstCell();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetPieceState(), cell_piece::kMiddle);
    EXPECT_EQ(cell->GetPieceState(), cell_piece::kFirst);
    EXPECT_EQ(PieceText(cell) + PieceText(piece) + PieceText(GetFrameTable(parts[1])->GetFirstCell()), before);
}

}  // namespace
