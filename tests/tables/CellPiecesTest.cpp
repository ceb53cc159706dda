/*
 * Checks how cells split into pieces are put back together, and how rows and searches reach across
 * the parts of a divided table. A cell's piece state tells its place in a chain: 1 starts it, 2
 * continues it, 3 ends it, and 0 is a whole cell. Pieces belong together when their frames carry
 * the same link id, here the frame number of the first piece. The tests build small tables, set
 * states and links by hand, then join, measure or search and look at the resulting lines, edges
 * and rows.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVTextAttArray.h"
#include "tables/TableParts.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

int LineCount(const CTableCell* cell) { return cell->m_pFrame->GetLineList()->GetCount(); }

TEST(CellPieces, JoiningCombinesThePieceStates)
{
    // A join works only if the receiver is open at its end (1 or 2) and the other cell continues
    // something (2 or 3). The result keeps the receiver's start and the other's end, so 1 with 3
    // gives the whole cell 0, while 2 with 3 gives 3. A refused pair must stay as it was.
    struct Case { int mine, theirs; bool joined; int result; };
    for (auto [mine, theirs, joined, result] : std::initializer_list<Case>{
             {1, 3, true, 0}, {1, 2, true, 1}, {2, 3, true, 3}, {2, 2, true, 2},
             {0, 3, false, 0}, {1, 0, false, 1}}) {
        auto frame = MakeTable({0, 0, 1000, 1000}, {{{0, 0, 1000, 400}}, {{0, 400, 1000, 1000}}});
        CTableCell* a = TableOf(frame)->GetRow(0)->GetCell(0);
        CTableCell* b = TableOf(frame)->GetRow(1)->GetCell(0);
        a->m_pFrame->GetLineList()->AddTail(new KVLine);
        b->m_pFrame->GetLineList()->AddTail(new KVLine);
        b->m_pFrame->GetLineList()->AddTail(new KVLine);
        a->SetPieceState(mine);
        b->SetPieceState(theirs);
        EXPECT_EQ(a->JoinSplitPiece(b) != FALSE, joined) << mine << theirs;
        EXPECT_EQ(a->GetPieceState(), result) << mine << theirs;
        EXPECT_EQ(LineCount(a), joined ? 3 : 1) << mine << theirs;
        EXPECT_EQ(a->GetBottom(), joined ? 1000 : 400) << mine << theirs;
        if (joined) {
            EXPECT_EQ(LineCount(b), 0);
            // The moved lines must name the receiving list as their owner, not the list they came
            // from.
            EXPECT_EQ(a->m_pFrame->GetLineList()->GetTail()->m_pOwner, a->m_pFrame->GetLineList());
        }
    }
}

TEST(CellPieces, FirstPieceAbsorbsItsChainAndEmptiedRowsGo)
{
    FrameFinder finder;
    CKivDoc doc;
    auto frame = MakeTable({0, 0, 2000, 900},
                           {{{0, 0, 1000, 300}, {1000, 0, 2000, 300}},
                            {{0, 300, 1000, 600}, {1000, 300, 2000, 600}},
                            {{0, 600, 1000, 900}}});
    CTable* table = TableOf(frame);
    CTableCell* first = table->GetRow(0)->GetCell(0);
    CTableCell* middle = table->GetRow(1)->GetCell(0);
    CTableCell* last = table->GetRow(2)->GetCell(0);
    // The chain is named after its first piece, so that piece's link id equals its own frame
    // number.
    const DWORD chain = first->m_pFrame->m_frameNumber;
    first->SetPieceState(1);
    middle->SetPieceState(2);
    last->SetPieceState(3);
    for (CTableCell* piece : {first, middle, last}) {
        piece->m_pFrame->m_linkId = chain;
        piece->m_pFrame->GetLineList()->AddTail(new KVLine);
    }
    // A piece of another chain is left alone.
    table->GetRow(1)->GetCell(1)->SetPieceState(3);
    // State 3 alone would qualify this cell for joining; only the differing link id keeps it out.
    table->GetRow(1)->GetCell(1)->m_pFrame->m_linkId = 4242;

    table->JoinCellPieces(&doc);
    EXPECT_EQ(first->GetPieceState(), 0);
    EXPECT_EQ(first->GetBottom(), 900);
    EXPECT_EQ(LineCount(first), 3);
    // The third row held nothing but the last piece and goes with it; the second survives through
    // its right cell, which moves up to index 0.
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetRow(1)->GetCellCount(), 1);
    EXPECT_EQ(table->GetRow(1)->GetCell(0)->GetPieceState(), 3);
}

TEST(TableParts, RowWalksCrossIntoTheNeighbouringPartOnlyWhenAsked)
{
    TwoParts parts;
    CTableRow* lastOfFirst = TableOf(parts.first)->GetLastRow();
    CTableRow* firstOfSecond = TableOf(parts.second)->m_pFirstRow;
    EXPECT_EQ(lastOfFirst->GetNextRow(FALSE), nullptr);
    EXPECT_EQ(lastOfFirst->GetNextRow(TRUE), firstOfSecond);
    EXPECT_EQ(firstOfSecond->GetPrevRow(TRUE), lastOfFirst);
    EXPECT_EQ(firstOfSecond->GetNextRow(TRUE), nullptr);  // the next table has another id
    EXPECT_EQ(TableOf(parts.first)->m_pFirstRow->GetPrevRow(TRUE), nullptr);
    EXPECT_EQ(GetFirstTablePart(nullptr, parts.second.get()), parts.first.get());
    EXPECT_EQ(GetLastTablePart(nullptr, parts.first.get()), parts.second.get());
    EXPECT_EQ(GetNextTablePart(nullptr, parts.other.get()), nullptr);
}

TEST(TableParts, APieceIsMeasuredByTheFirstPieceOfItsChain)
{
    TwoParts parts;
    CKivDoc doc;
    KVTextAtt big;
    big.sizeWide = 900;
    const WORD bigIndex = static_cast<WORD>(doc.m_textAtts->Add(big));
    CTableCell* head = TableOf(parts.first)->GetRow(0)->GetCell(1);
    CTableCell* tail = TableOf(parts.second)->m_pFirstRow->GetCell(1);
    head->SetPieceState(1);
    head->m_pFrame->m_linkId = head->m_pFrame->m_frameNumber;
    tail->SetPieceState(3);
    tail->m_pFrame->m_linkId = head->m_pFrame->m_frameNumber;
    KVLine* text = PlacedLine({u'x'}, 0, 0, 0);
    const_cast<KVCharNode*>(text->GetNode(0))->attIndex = bigIndex;
    head->m_pFrame->GetLineList()->AddTail(text);
    // The row being measured holds no text of size 900 itself; the value comes from the first
    // piece in the other part, found through the link id.
    EXPECT_EQ(TableOf(parts.second)->m_pFirstRow->GetMaxTextExtent(&doc), 900);
    // The link id stays set, so this shows that the state decides whether the chain is followed.
    tail->SetPieceState(0);
    EXPECT_LT(TableOf(parts.second)->m_pFirstRow->GetMaxTextExtent(&doc), 900);
}

TEST(TableParts, ChainSearchGoesIntoNestedTablesAndDropsDeadAnchors)
{
    FrameFinder finder;
    CKivDoc doc;
    auto outer = MakeTable({0, 0, 2000, 1000}, {{{0, 0, 1000, 1000}, {1000, 0, 2000, 1000}}}, 100, 1000);
    auto nested = MakeTable({0, 0, 500, 500}, {{{0, 0, 500, 500}}}, 500, 5000);
    // The anchor's number 500 can only be resolved to the nested table once the finder knows it.
    finder.Add(nested.get());
    CTableCell* piece = TableOf(nested)->GetFirstCell();
    piece->SetPieceState(2);
    piece->m_pFrame->m_linkId = 77;
    CTableCell* host = TableOf(outer)->GetRow(0)->GetCell(1);
    KVLine* line = AnchorLine({555, 500});  // 555 is gone
    host->m_pFrame->GetLineList()->AddTail(line);

    const CTableRow* row = TableOf(outer)->m_pFirstRow;
    EXPECT_EQ(row->FindChainPiece(77, nullptr), nullptr);
    EXPECT_EQ(row->FindChainPiece(0, &doc), nullptr);
    // Neither a search without a document nor one for id 0 touches the dead anchor; the next real
    // search removes it and marks the line for layout.
    EXPECT_EQ(line->GetNodeCount(), 2);
    EXPECT_EQ(row->FindChainPiece(77, &doc), piece);
    EXPECT_EQ(line->GetNodeCount(), 1);
    EXPECT_EQ(line->GetNode(0)->value, 500u);
    EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
    EXPECT_EQ(row->FindChainPiece(78, &doc), nullptr);

    CPtrArray pieces;
    TableOf(outer)->GetFirstCell()->SetPieceState(3);
    row->CollectContinuationPieces(pieces);
    EXPECT_EQ(pieces.GetSize(), 1);  // the nested table lies in a whole cell
    host->SetPieceState(2);
    pieces.RemoveAll();
    row->CollectContinuationPieces(pieces);
    // The first cell, the host and the nested piece, in that order: a nested table is entered only
    // when its host is itself a continuation.
    ASSERT_EQ(pieces.GetSize(), 3);
    EXPECT_EQ(pieces[2], piece);
}

TEST(TableParts, ATableAnchoredInItsOwnCellEndsTheSearch)
{
    FrameFinder finder;
    CKivDoc doc;
    auto table = MakeTable({0, 0, 1000, 1000}, {{{0, 0, 1000, 1000}}}, 100, 1000);
    finder.Add(table.get());
    TableOf(table)->GetFirstCell()->m_pFrame->GetLineList()->AddTail(AnchorLine({100}));
    TableOf(table)->GetFirstCell()->SetPieceState(2);
    // Following the anchor leads back to the same table, so the search must stop by itself instead
    // of descending forever.
    EXPECT_EQ(TableOf(table)->m_pFirstRow->FindChainPiece(9, &doc), nullptr);
    CPtrArray pieces;
    TableOf(table)->m_pFirstRow->CollectContinuationPieces(pieces);
    EXPECT_GT(pieces.GetSize(), 0);
}

}  // namespace
