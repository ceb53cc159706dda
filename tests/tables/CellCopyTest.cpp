/*
 * Covers how a cell gets its text frame, how a cell is copied whole or in parts, and how a
 * selection or a changed border area is turned into a list of cell blocks. New frames draw their
 * numbers from the document's counter, so the tests set that counter first and read the outcome
 * from it. The source objects carry values that differ from the defaults, which makes it visible
 * whether a setting was copied, reset or left alone. Piece state and clip data must be in place
 * before CreateFrame is called, because the numbering depends on them.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/KVCellBlockList.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// Gives a recognisable address with no page behind it, such as 0x3000 for 3. It may be stored and
// compared but must not be dereferenced.
KVPage* FakePage(int n) { return reinterpret_cast<KVPage*>(static_cast<uintptr_t>(0x1000 * n)); }

// A frame with number 500 and chain 77, and with direction, flags and margins set, so a test can
// tell what came from the source.
std::unique_ptr<KVFrame> SourceFrame(BYTE kind)
{
    auto frame = std::unique_ptr<KVFrame>(NewCellFrame({10, 20, 30, 40}, 500));
    frame->m_kind = kind;
    frame->m_linkId = 77;
    frame->m_pPage = FakePage(3);
    frame->m_direction = 1;
    frame->SetFlagWord(0x1 | 0x8 | 0x20 | 0x10000);  // locked, bottom, wrap 2, selected
    frame->m_outerMargins = {1, 2, 3, 4};
    frame->m_textMargins = {5, 6, 7, 8};
    return frame;
}

TEST(CellFrame, NewFrameGetsTheNextNumberAndAnEmptyParagraph)
{
    CKivDoc doc;
    doc.m_frameCounter = 41;
    CTableCell cell;
    // Left and right as well as top and bottom are swapped; the frame must store the rectangle in
    // normal order.
    const RECT reversed = {100, 500, 50, 200};
    KVFrame* frame = cell.CreateFrame(&doc, FakePage(1), &reversed, nullptr, TRUE, nullptr);
    ASSERT_EQ(cell.m_pFrame, frame);
    EXPECT_EQ(frame->m_kind, frame_kind::kCellText);
    // The counter is raised before it is used: 41 gives 42, and the second frame below gets 43.
    EXPECT_EQ(frame->m_frameNumber, 42u);
    EXPECT_EQ(frame->m_linkId, 0u);
    EXPECT_EQ(CRect(frame->m_rect), CRect(50, 200, 100, 500));
    EXPECT_EQ(frame->m_pPage, FakePage(1));
    EXPECT_EQ(frame->m_pCell, &cell);
    ASSERT_NE(frame->GetLineList(), nullptr);
    EXPECT_EQ(frame->GetLineList()->GetCount(), 1);

    cell.CreateFrame(&doc, nullptr, nullptr, nullptr, FALSE, nullptr);  // replaces the first
    EXPECT_EQ(cell.m_pFrame->m_frameNumber, 43u);
    // Without a rectangle and without a source the frame starts with an empty one.
    EXPECT_EQ(CRect(cell.m_pFrame->m_rect), CRect());
}

TEST(CellFrame, NumbersByPieceStateAndClipMode)
{
    // number and chain are the expected m_frameNumber and m_linkId, and mapped is the number of
    // pairs in the clip data afterwards. With the counter at 10 a new frame gets 11; only the row
    // that copies as it is keeps the source's 500.
    struct Case { int state; int clipMode; bool withClip; DWORD number, chain; size_t mapped; };
    // The document counter stands at 10; the clip data maps chain 77 to 60.
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, false, 11, 77, 1},  // a plain clone keeps the source's chain
             {1, 0, false, 11, 11, 1},  // a first piece starts its own chain
             {1, 2, true, 11, 11, 2},   // pasted: the new chain is remembered
             {3, 2, true, 11, 60, 1},   // pasted last piece: the mapped chain
             {2, 0, true, 500, 77, 1},  // copied as it is
         }) {
        CKivDoc doc;
        doc.m_frameCounter = 10;
        KVClipData clip;
        clip.m_mode = c.clipMode;
        // 77 is the chain of the source frame, so a pasted last piece finds 60 here, the chain its
        // first piece was given.
        clip.AddNumberPair(77, 60);
        auto source = SourceFrame(11);  // picture-like
        CTableCell cell;
        // Set before CreateFrame, which reads the state to choose number and chain.
        cell.SetPieceState(c.state);
        KVFrame* frame = cell.CreateFrame(&doc, nullptr, &source->m_rect, source.get(), FALSE,
                                          c.withClip ? &clip : nullptr);
        EXPECT_EQ(frame->m_frameNumber, c.number) << c.state << c.clipMode;
        EXPECT_EQ(frame->m_linkId, c.chain) << c.state << c.clipMode;
        // Grows from 1 to 2 only when a pasted first piece records its new chain for the pieces
        // that follow.
        EXPECT_EQ(clip.m_numberMap.size(), c.mapped) << c.state << c.clipMode;
        EXPECT_EQ(frame->m_direction, 1);  // a picture-like source is cloned
        EXPECT_EQ(frame->m_kind, frame_kind::kCellText);
        // The source is locked, but the lock bit does not pass to the new frame even when the
        // source is cloned.
        EXPECT_EQ(frame->GetFlagWord() & 0x1, 0u);
    }
}

TEST(CellFrame, SettingsComeFromTheSource)
{
    CKivDoc doc;
    auto source = SourceFrame(frame_kind::kCellText);
    CTableCell cell;
    const RECT rect = {0, 0, 900, 600};
    KVFrame* frame = cell.CreateFrame(&doc, FakePage(1), &rect, source.get(), TRUE, nullptr);
    // The page of the source wins over the page passed in.
    EXPECT_EQ(frame->m_pPage, FakePage(3));
    EXPECT_EQ(frame->GetFlagWord(), 0x8u | 0x20u);  // alignment and wrap; not locked or selected
    EXPECT_EQ(CRect(frame->m_outerMargins), CRect(1, 2, 3, 4));
    EXPECT_EQ(CRect(frame->m_textMargins), CRect(5, 6, 7, 8));
    EXPECT_EQ(CRect(frame->m_rect), CRect(rect));
    // The source has direction 1. That it stays 0 here, where the picture-like source above gave
    // 1, shows that a text source lends only chosen settings.
    EXPECT_EQ(frame->m_direction, 0);  // a plain frame, not a clone
}

// A source cell whose first line starts with the marker character 92 and holds an anchor.
struct CopySource {
    CopySource()
    {
        source = MakeTable({0, 0, 1000, 1000}, {{{0, 0, 1000, 1000}}}, 100, 800);
        cell = TableOf(source)->GetFirstCell();
        KVFrame* frame = cell->m_pFrame;
        frame->m_direction = 1;
        frame->SetFlagWord(0x4);
        frame->m_textMargins = {5, 6, 7, 8};
        KVLine* line = PlacedLine({92, u'a'}, 0, 200, 200);
        // An anchor as third node, so a node-for-node copy of the line can be recognised by its
        // count of three.
        line->EnsureNodes().Add(KVCharNode{3, 0, 0, 4711});
        // Marker and letter get different attributes, 3 and 9, so the test can see which node the
        // copy took its own from.
        line->EnsureNodes().GetAt(0).attIndex = 3;
        line->EnsureNodes().GetAt(1).attIndex = 9;
        line->m_paraAtt = 4;
        line->m_styleNumber = 5;
        line->m_bulletIndex = 6;
        frame->GetLineList()->AddTail(line);
        // A second line, so copied text shows as two lines and a cell left with its own paragraph
        // as one.
        frame->GetLineList()->AddTail(PlacedLine({u'b'}, 400, 200, 200));
        cell->m_minHeight = 333;
        cell->m_flags = cell_flags::kSizeLocked | cell_piece::kMiddle;
        cell->m_borders.Line(KVCellBorders::kTop).width = 44;
        KVCellDiagonalInfo diagonals;
        diagonals.kind = diagonal_kind::kForward;
        cell->SetDiagonals(&diagonals);
        KVCellStringPair pair;
        pair.SetFirst(u"x");
        cell->SetStringPair(&pair);
    }
    // Declared before source and therefore destroyed after it, so the document outlives the table.
    // cell only points into that table and owns nothing.
    CKivDoc doc;
    std::unique_ptr<KVFrame> source;
    CTableCell* cell = nullptr;
};

TEST(CellCopy, ContentPartsAsChosen)
{
    CopySource s;
    CTableCell copy;
    copy.CreateFrame(&s.doc, FakePage(1), nullptr, nullptr, FALSE, nullptr);
    KVLine* first = copy.m_pFrame->GetFirstLine();
    // Placed behind the paragraph end as a trace of the cell's own text, which must survive a copy
    // without text.
    first->EnsureNodes().Add(KVCharNode{0, 0, 0, u'z'});
    const RECT rect = {0, 0, 50, 60};
    // Takes attributes and frame settings but no text: the single line stays, and its paragraph
    // values become those of the source's first line.
    copy.CopyFrameContent(&s.doc, s.cell, FALSE, TRUE, TRUE, FALSE, &rect, nullptr, 0);
    EXPECT_EQ(copy.m_pFrame->GetLineList()->GetCount(), 1);
    EXPECT_EQ(first->m_paraAtt, 4);
    EXPECT_EQ(first->m_styleNumber, 5);
    EXPECT_EQ(first->m_bulletIndex, 6);
    EXPECT_EQ(first->GetNode(0)->attIndex, 9);  // from the node after the marker
    EXPECT_EQ(first->GetNode(0)->Code(), 10);  // the new cell's paragraph end
    EXPECT_EQ(first->GetNode(1)->value, u'z');
    EXPECT_EQ(CRect(copy.m_pFrame->m_rect), CRect(rect));
    EXPECT_EQ(CRect(copy.m_pFrame->m_textMargins), CRect(5, 6, 7, 8));
    EXPECT_EQ(copy.m_pFrame->m_direction, 1);
    // Masks out the two alignment bits; the source has 0x4 set.
    EXPECT_EQ(copy.m_pFrame->GetFlagWord() & 0xC, 0x4u);

    // Now the text alone: the source's two lines take the place of the cell's own, and the new
    // list must name the copy's frame as its owner.
    copy.CopyFrameContent(&s.doc, s.cell, TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 0);
    const KVLineList* lines = copy.m_pFrame->GetLineList();
    ASSERT_EQ(lines->GetCount(), 2);
    EXPECT_EQ(lines->m_pOwnerFrame, copy.m_pFrame);
    // A placed line without the anchors flag is copied node for node.
    EXPECT_EQ(lines->GetHead()->GetNodeCount(), 3);
    // The lines have to be new objects, since each cell's frame holds a list of its own.
    EXPECT_NE(lines->GetHead(), s.cell->m_pFrame->GetFirstLine());
}

TEST(CellCopy, EmptyCopyAndPartCopy)
{
    CopySource s;
    s.doc.m_frameCounter = 900;
    CTableCell copy;
    copy.CopyFrom(&s.doc, s.cell, TRUE);
    // The copy names the source's row but has no neighbour: it is not yet part of the row's chain,
    // and linking it in is left to the caller.
    EXPECT_EQ(copy.m_pRow, s.cell->m_pRow);
    EXPECT_EQ(copy.m_pNext, nullptr);
    EXPECT_EQ(copy.m_minHeight, 333);
    EXPECT_EQ(copy.m_flags, s.cell->m_flags);
    EXPECT_EQ(copy.m_borders.Line(KVCellBorders::kTop).width, 44);
    ASSERT_NE(copy.m_pDiagonals, nullptr);
    EXPECT_EQ(copy.m_pDiagonals->kind, diagonal_kind::kForward);
    // CopyFrom leaves the string pair out; CopyParts below brings it along when asked.
    EXPECT_EQ(copy.m_pStringPair, nullptr);
    EXPECT_EQ(copy.m_pFrame->m_frameNumber, 901u);
    EXPECT_EQ(copy.m_pFrame->m_pCell, &copy);
    EXPECT_EQ(copy.m_pFrame->GetLineList()->GetCount(), 1);  // no text, first-line attributes
    EXPECT_EQ(copy.m_pFrame->GetFirstLine()->m_paraAtt, 4);

    // Copies onto a cell that already has diagonals: a source without them must remove the old
    // ones, not leave them standing.
    s.cell->SetDiagonals(nullptr);
    copy.CopyFrom(&s.doc, s.cell, FALSE);
    EXPECT_EQ(copy.m_pDiagonals, nullptr);

    CTableCell parts;
    // With the first two switches on, the string pair and both text lines arrive; with all of them
    // off, as below, there is no pair.
    parts.CopyParts(&s.doc, s.cell, TRUE, TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 0);
    ASSERT_NE(parts.m_pStringPair, nullptr);
    EXPECT_EQ(std::u16string(parts.m_pStringPair->m_first), u"x");
    EXPECT_EQ(parts.m_pFrame->GetLineList()->GetCount(), 2);
    CTableCell noPair;
    noPair.CopyParts(&s.doc, s.cell, FALSE, FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, 0);
    EXPECT_EQ(noPair.m_pStringPair, nullptr);
}

TEST(CellBlockList, SelectedRowsAreCountedOverAllParts)
{
    TwoParts parts;
    CTable* first = TableOf(parts.first);
    CTable* second = TableOf(parts.second);
    // The selection runs over the break between the two parts: the last row of the first part and
    // the first row of the second.
    KVSelectionSet lower, next;
    lower.AddTail(first->GetRow(1)->GetCell(0)->m_pFrame);
    next.AddTail(second->GetRow(0)->GetCell(0)->m_pFrame);
    next.AddTail(second->GetRow(0)->GetCell(1)->m_pFrame);
    CPtrArray rows;
    KVCellBlockList list;
    // No selected rows means no block, reported as FALSE.
    EXPECT_FALSE(list.BuildFromSelection(rows));
    rows.Add(&lower);
    rows.Add(&next);
    ASSERT_TRUE(list.BuildFromSelection(rows));
    EXPECT_EQ(list.m_rowCount, 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->rowIndex, 1);
    EXPECT_EQ(list.GetAt(0)->firstCell, 0);
    EXPECT_EQ(list.GetAt(0)->cellCount, 1);
    // Rows are counted from 0 through all parts. The first part has two rows, so the top row of
    // the second part has index 2.
    EXPECT_EQ(list.GetAt(1)->rowIndex, 2);
    EXPECT_EQ(list.GetAt(1)->cellCount, 2);
    EXPECT_EQ(GetRowIndexAcrossParts(second->GetRow(0)), 2);

    KVSelectionSet empty;
    rows.Add(&empty);
    // One selected row without cells spoils the whole selection, and the list keeps its two
    // earlier entries instead of a half-built result.
    EXPECT_FALSE(list.BuildFromSelection(rows));
    EXPECT_EQ(list.GetCount(), 2);  // left as it was
}

TEST(CellBlockList, BorderChangesTakeInTheRingAroundTheBlock)
{
    // bounds is measured from the table's left edge, not from the page: with dx = 5000 the bounds
    // 0 to 1000 still mean the first column. Each expected entry is row, first cell and number of
    // cells.
    struct Case { LONG dx; RECT bounds; std::vector<std::vector<LONG>> expected; };
    for (const Case& c : std::initializer_list<Case>{
             {0, {1000, 500, 2000, 1000}, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}},
             {5000, {0, 0, 1000, 500}, {{0, 0, 2}, {1, 0, 2}}},
             {0, {2000, 1000, 3000, 1500}, {{1, 1, 2}, {2, 1, 2}}}}) {
        const LONG dx = c.dx;
        // Three by three cells of 1000 by 500. The middle cell as bounds takes in all nine; a
        // corner cell takes in two cells in each of two rows, because the ring stops at the
        // table's edge.
        auto frame = MakeTable({dx, 0, dx + 3000, 1500},
                               {{{dx, 0, dx + 1000, 500}, {dx + 1000, 0, dx + 2000, 500}, {dx + 2000, 0, dx + 3000, 500}},
                                {{dx, 500, dx + 1000, 1000}, {dx + 1000, 500, dx + 2000, 1000}, {dx + 2000, 500, dx + 3000, 1000}},
                                {{dx, 1000, dx + 1000, 1500}, {dx + 1000, 1000, dx + 2000, 1500}, {dx + 2000, 1000, dx + 3000, 1500}}});
        KVCellBlockList list;
        ASSERT_TRUE(CollectCellBorderRects(&list, c.bounds, TableOf(frame), TableOf(frame)));
        std::vector<std::vector<LONG>> got;
        for (int i = 0; i < list.GetCount(); ++i)
            got.push_back({list.GetAt(i)->rowIndex, list.GetAt(i)->firstCell, list.GetAt(i)->cellCount});
        EXPECT_EQ(got, c.expected) << dx;
        EXPECT_EQ(list.m_rowCount, static_cast<LONG>(c.expected.size()));
    }
    KVCellBlockList list;
    // Without tables there is nothing to collect, and the call reports FALSE.
    EXPECT_FALSE(CollectCellBorderRects(&list, {0, 0, 1, 1}, nullptr, nullptr));
}

}  // namespace
