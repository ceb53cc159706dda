/*
 * Checks moving lines out of a holder when they overflow: body text goes to the next column or
 * page, a cell's text to a later piece, and footnotes to the next page's note area. Most tests
 * name the first line or note to go and compare the texts left behind with those that arrive. A
 * result of 1 stands for a move and 0 for a refusal. Order matters, because moved text has to
 * stand ahead of what the target already held. One test covers the search for footnote anchors
 * instead.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVTypesetInfo.h"
#include "editing/PageOperations.h"
#include "tables/CTableCell.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

// The texts of a holder's lines, in order.
std::vector<std::u16string> Texts(const KVFrame* holder)
{
    std::vector<std::u16string> texts;
    // A holder that has lost its line list gives an empty vector, the same as a null holder.
    const KVLineList* lines = holder ? holder->GetLineList() : nullptr;
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        texts.push_back(LineText(line));
    return texts;
}

// Pages whose body has two columns: a second body frame after the first.
KVFrame* AddColumn(Document& d, int page)
{
    KVFrame* column = d.doc.NewFrame(frame_kind::kBodyText);
    column->SetPage(d.Page(page), 0);
    // The column goes to the tail, so GetFirstFrame, and with it Body(page), still names the first
    // column.
    d.Page(page)->m_bodyList->AddTail(column);
    return column;
}

TEST(MoveOverflowToNextHolder, BodyTextRunsOnIntoTheNextColumnAheadOfItsLines)
{
    Document d(1);
    KVFrame* second = AddColumn(d, 1);
    d.Add(1, TextLine(u"a"));
    KVLine* b = d.Add(1, TextLine(u"b"));
    d.Add(1, TextLine(u"c"));
    second->GetLineList()->AddTail(TextLine(u"d"));
    EXPECT_EQ(d.doc.MoveOverflowToNextHolder(d.Page(1), d.Body(1), b), 1);
    EXPECT_EQ(Texts(d.Body(1)), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(Texts(second), (std::vector<std::u16string>{u"b", u"c", u"d"}));
    // A column left without lines loses its line list.
    EXPECT_EQ(d.doc.MoveOverflowToNextHolder(d.Page(1), d.Body(1), d.Lines(1)->GetHead()), 1);
    EXPECT_EQ(d.Body(1)->GetLineList(), nullptr);
    EXPECT_EQ(Texts(second).size(), 4u);
}

TEST(MoveOverflowToNextPage, TheLinesAndTheLaterColumnsGoAheadOfTheNextPagesText)
{
    Document d(2);
    KVFrame* second = AddColumn(d, 1);
    d.Add(1, TextLine(u"a"));
    KVLine* b = d.Add(1, TextLine(u"b"));
    second->GetLineList()->AddTail(TextLine(u"c"));
    d.Add(2, TextLine(u"d"));
    EXPECT_EQ(d.doc.MoveOverflowToNextHolder(d.Page(1), second, second->GetFirstLine()), 1)
        << "the last column runs on to the next page";
    EXPECT_EQ(Texts(d.Body(2)), (std::vector<std::u16string>{u"c", u"d"}));
    EXPECT_EQ(second->GetLineList(), nullptr);

    // The move before took the column's line list away, so new content is needed before a line can
    // be added.
    second->m_pContent = KVFrame::CreateContent(second, frame_kind::kBodyText);
    second->GetLineList()->AddTail(TextLine(u"e"));
    EXPECT_EQ(d.doc.MoveOverflowToNextPage(d.Page(1), d.Body(1), b), 1);
    EXPECT_EQ(Texts(d.Body(1)), (std::vector<std::u16string>{u"a"}));
    // b leaves the first column and e the later one, and both land before c and d from the earlier
    // move, which keeps the reading order.
    EXPECT_EQ(Texts(d.Body(2)), (std::vector<std::u16string>{u"b", u"e", u"c", u"d"}));
    EXPECT_EQ(second->GetLineList(), nullptr);
}

TEST(MoveOverflowToNextPage, ThePageAfterTheLastIsMadeAndNoteLayoutRefuses)
{
    Document d(1);
    d.Add(1, TextLine(u"a"));
    KVLine* b = d.Add(1, TextLine(u"b"));
    // A nonzero note number makes the move refuse before it adds a page, so the count stays 1;
    // setting it back to 0 lets the same call succeed.
    d.doc.SetLayoutNoteNumber(3);
    EXPECT_EQ(d.doc.MoveOverflowToNextPage(d.Page(1), d.Body(1), b), 0);
    EXPECT_EQ(d.doc.GetPageCount(), 1);
    d.doc.SetLayoutNoteNumber(0);
    EXPECT_EQ(d.doc.MoveOverflowToNextPage(d.Page(1), d.Body(1), b), 1);
    ASSERT_EQ(d.doc.GetPageCount(), 2);
    EXPECT_EQ(Texts(d.Body(2)).front(), u"b");
    KVFrame text;
    text.m_kind = frame_kind::kTextFrame;
    EXPECT_EQ(d.doc.MoveOverflowToNextPage(d.Page(1), &text, b), 0);
}

TEST(MoveOverflowToNextHolder, ACellWithoutALaterPieceEndsThere)
{
    struct Case {
        int state, after;
    };
    // The call also corrects the piece state: with no piece after it, a first piece becomes the
    // whole cell and a middle one the last. A whole cell stays whole.
    for (auto [state, after] : std::initializer_list<Case>{
             {cell_piece::kFirst, cell_piece::kWhole}, {cell_piece::kMiddle, cell_piece::kLast},
             {cell_piece::kWhole, cell_piece::kWhole}}) {
        Document d;
        CTableCell cell;
        cell.m_pFrame = new KVFrame;
        cell.m_pFrame->m_kind = frame_kind::kCellText;
        cell.m_pFrame->m_pCell = &cell;
        d.doc.InitFrameLines(cell.m_pFrame, FALSE);
        cell.SetPieceState(state);
        EXPECT_EQ(d.doc.MoveOverflowToNextHolder(d.Page(1), cell.m_pFrame, cell.m_pFrame->GetFirstLine()), 0);
        EXPECT_EQ(cell.GetPieceState(), after);
    }
}

TEST(GetFirstFootnoteAnchor, TheFirstAnchorFromTheLineOnThroughThePage)
{
    Document d(1);
    KVFrame* second = AddColumn(d, 1);
    KVLine* a = d.Add(1, TextLine(u"a"));
    KVLine* b = d.Add(1, TextLine(u"b"));
    AddNode(a, node_kind::kNote, node_flag::kFootnoteAnchor, 4);
    KVLine* c = TextLine(u"c");
    // The value is 65536 + 7, and the page search below returns 7, so the upper 16 bits are no
    // part of the number.
    AddNode(c, node_kind::kNote, node_flag::kFootnoteAnchor, (1u << 16) | 7);
    second->GetLineList()->AddTail(c);
    EXPECT_EQ(GetFirstFootnoteAnchor(&d.doc, d.Body(1), a), 0) << "no footnotes in the settings";
    d.doc.m_typesetInfo->m_footnote->m_noteCount = 2;
    EXPECT_EQ(GetFirstFootnoteAnchor(&d.doc, d.Body(1), a), 4);
    // a's anchor lies before b, and c's lies in the other column, outside the holder searched, so
    // nothing is found until the page-wide search.
    EXPECT_EQ(GetFirstFootnoteAnchor(&d.doc, d.Body(1), b), 0);
    EXPECT_EQ(GetFirstFootnoteAnchorOnPage(&d.doc, d.Page(1), d.Body(1), b), 7);
}

// Page 1 with a footnote area holding notes 1 (two lines) and 2 (one line), and a page 2.
struct Footnotes : Document {
    KVFrame* area;
    Footnotes() : Document(2)
    {
        Add(1, TextLine(u"body"));
        Add(2, TextLine(u"next"));
        area = doc.NewFrame(frame_kind::kNoteArea);
        area->SetPage(Page(1), 0);
        area->SetRect(RECT{1000, 14000, 9000, 15000}, TRUE);
        Page(1)->m_objectList->AddTail(area);
        const char16_t* texts[3] = {u"n1a", u"n1b", u"n2"};
        const WORD numbers[3] = {1, 1, 2};
        for (int i = 0; i < 3; ++i) {
            KVLine* line = TextLine(texts[i]);
            line->m_noteNumber = numbers[i];
            // The positions come to 300, 600 and 900; the last one remaining gives the text height
            // an area shrinks to.
            line->m_position = 300 * (i + 1);
            area->GetLineList()->AddTail(line);
        }
    }
};

TEST(MoveFootnoteToNextPage, TheNoteAndThoseAfterItMoveToTheNextPagesArea)
{
    Footnotes d;
    EXPECT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 2), 1);
    KVFrame* target = d.Page(2)->GetNoteArea();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Texts(target), (std::vector<std::u16string>{u"n2"}));
    EXPECT_EQ(Texts(d.area), (std::vector<std::u16string>{u"n1a", u"n1b"}));
    // n1b at position 600 is the last line left, so the top moves from 14000 to 14400 while the
    // bottom stays at 15000.
    EXPECT_EQ(d.area->m_rect.top, 15000 - 600) << "the area shrinks to its remaining text";

    EXPECT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 1), 1);
    // Both lines of note 1 carry the number 1, so they go together and land ahead of note 2.
    EXPECT_EQ(Texts(target), (std::vector<std::u16string>{u"n1a", u"n1b", u"n2"}));
    EXPECT_EQ(d.Page(1)->GetNoteArea(), nullptr) << "an empty area is removed";
    EXPECT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 9), 0);
}

TEST(MoveFootnoteToNextPage, AnAreaLeftWithTextNotLaidOutKeepsItsCornerPoints)
{
    Footnotes d;
    // With position 0 in each line, the remaining text gives no height to shrink the area to.
    for (KVLine* l = d.area->GetLineList()->GetHead(); l; l = d.area->GetLineList()->GetNext(l))
        l->m_position = 0;
    ASSERT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 2), 1);
    // The note layout then fits the area to the text left in it.
    d.area->SetRect(RECT{1000, 14400, 9000, 15000}, TRUE);
    std::vector<std::pair<LONG, LONG>> corners;
    for (const POINT& p : d.area->m_corners)
        corners.emplace_back(p.x, p.y);
    // The corners have to follow the new rectangle, clockwise from the top left.
    EXPECT_EQ(corners, (std::vector<std::pair<LONG, LONG>>{{1000, 14400}, {9000, 14400}, {9000, 15000}, {1000, 15000}}));
}

TEST(MoveFootnoteToNextPage, TheCaretInTheTextOfAnAreaThatGoesNamesTheNextPagesArea)
{
    // The caret in the first note's text, and in the second's: the area empties either way.
    for (int caretNote : {0, 2}) {
        Footnotes d;
        d.area->m_linkId = d.Body(1)->m_frameNumber;
        // The two frames name each other by number, so the body's link must be cleared when the
        // area goes.
        d.Body(1)->m_linkId = d.area->m_frameNumber;
        KVLine* line = d.area->GetLineList()->GetHead();
        for (int i = 0; i < caretNote; ++i)
            line = d.area->GetLineList()->GetNext(line);
        KVCaret* caret = d.doc.GetCaret();
        caret->SetPos(line, 1, caret_mode::kCaret);
        ASSERT_EQ(caret->m_frame, d.area);
        // Note 2 goes first and leaves note 1 behind, so a caret in n2 has moved on before the
        // area empties, while one in n1a goes with the last lines.
        ASSERT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 2), 1);
        ASSERT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 1), 1);
        ASSERT_EQ(d.Page(1)->GetNoteArea(), nullptr);
        KVFrame* target = d.Page(2)->GetNoteArea();
        EXPECT_EQ(caret->m_frame, target) << caretNote;
        EXPECT_EQ(caret->m_line->m_pOwner->m_pOwnerFrame, target) << caretNote;
        EXPECT_EQ(d.Body(1)->m_linkId, 0u) << "the body frame forgets the area that went";
    }
}

TEST(MoveFootnoteToNextPage, OnTheLastPageAPageIsInsertedFirst)
{
    Footnotes d;
    // Without page 2, page 1 is the last, and the move has to make its own target.
    d.doc.DeletePages(2, 2, FALSE);
    ASSERT_EQ(d.doc.GetPageCount(), 1);
    EXPECT_EQ(d.doc.MoveFootnoteToNextPage(d.Page(1), 2), 1);
    ASSERT_EQ(d.doc.GetPageCount(), 2);
    EXPECT_EQ(Texts(d.Page(2)->GetNoteArea()), (std::vector<std::u16string>{u"n2"}));
}

}  // namespace
