/*
 * Calls the page, header and footer, note and bookmark functions directly on a document's KVKivOp,
 * without command ids, and reads the outcome from pages, frames and line nodes. A test first adds
 * paragraphs and lays them out, since the pages come from that layout. The functions then work on
 * page numbers counted from 1, on the current page or on the caret, which has to be placed
 * beforehand. Undo goes through the same document's undo manager.
 */
#include "app/PageCommands.h"

#include <gtest/gtest.h>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {
// Twelve short paragraphs on a low page area of 1500 flow onto three pages. The tests address
// pages 1 to 3 directly, so a change to these sizes or the paragraph count breaks them.
struct ThreePages : Layout {
    ThreePages() : Layout(9000, 1500)
    {
        for (int i = 0; i < 12; ++i)
            AddParagraph(u"body");
        LayOut();
    }
};
}  // namespace

TEST(PageCommands, AFooterForEveryPageOfARangeAndItsUndo)
{
    ThreePages t;
    ASSERT_EQ(t.Pages(), 3);
    KVHeaderFooter settings;
    settings.m_distance = 800;
    // The range is given backwards, 3 to 1, and still covers all three pages. Header settings come
    // before footer settings in the arguments, and the kind not being applied gets a null pointer.
    ASSERT_EQ(ApplyHeaderFooterToPages(t.doc.m_kivOp.get(), 3, 1, header_footer::kFooter, header_footer::kEveryPage,
                                       nullptr, &settings),
              1);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(t.Page(n)->GetFooterArea(), nullptr) << n;
        // The distance is measured up from the paper's lower edge, so the footer's bottom lies at
        // the paper height less 800.
        EXPECT_EQ(t.Page(n)->GetFooterArea()->m_rect.bottom, t.Page(n)->m_paper->m_height - 800) << n;
    }
    EXPECT_EQ(t.Page(1)->GetHeaderArea(), nullptr);
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(t.Page(n)->GetFooterArea(), nullptr) << n;
}

TEST(PageCommands, AHeaderForOddPagesOnlyAndItsRemoval)
{
    ThreePages t;
    t.doc.m_pagination->m_arrangement = 1;
    t.doc.m_pagination->m_defaultDefChoice = 1;
    KVHeaderFooter settings;
    // The 1 in the place of kEveryPage selects odd pages, so of the range 1 to 3 only pages 1 and
    // 3 get a header.
    ASSERT_EQ(ApplyHeaderFooterToPages(t.doc.m_kivOp.get(), 1, 3, header_footer::kHeader, 1, &settings, nullptr), 1);
    EXPECT_NE(t.Page(1)->GetHeaderArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetHeaderArea(), nullptr);
    EXPECT_NE(t.Page(3)->GetHeaderArea(), nullptr);
    // Removal for every page also succeeds with page 2 in the range, which has no header.
    ASSERT_EQ(RemoveHeaderFooterOfPages(t.doc.m_kivOp.get(), 1, 3, header_footer::kHeader, header_footer::kEveryPage), 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(t.Page(n)->GetHeaderArea(), nullptr) << n;
    // Takes back the removal alone: the header of page 1 returns and page 2 stays without one.
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_NE(t.Page(1)->GetHeaderArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetHeaderArea(), nullptr);
}

TEST(PageCommands, APageInsertedBeforePageOneKeepsTheOldFirstPageAsPageTwo)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVPage* old = t.Page(1);
    // The insertion goes by the current page, so it is set explicitly; TRUE asks for the new page
    // in front of it.
    t.doc.m_kivOp->m_currentPage = 1;
    ASSERT_EQ(InsertPageAtCurrent(t.doc.m_kivOp.get(), TRUE), 1);
    ASSERT_EQ(t.Pages(), 2);
    // The old page is the same object, now second, and it keeps its note area with note number 1.
    EXPECT_EQ(t.Page(2), old);
    EXPECT_NE(t.Page(2)->GetNoteArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetNoteArea()->GetFirstLine()->m_noteNumber, 1);
}

TEST(PageCommands, NeighbourPagesStopAtTheEnds)
{
    ThreePages t;
    t.doc.GetCaret()->SetPos(t.Page(1)->GetFirstLine(), 0, caret_mode::kCaret);
    // The step is counted from the caret's page, and false means there is no page that way. The
    // last call shows that a refused step forward leaves the way back open.
    EXPECT_FALSE(GotoNeighbourPage(t.doc.m_kivOp.get(), -1));
    t.doc.GetCaret()->SetPos(t.Page(3)->GetFirstLine(), 0, caret_mode::kCaret);
    EXPECT_FALSE(GotoNeighbourPage(t.doc.m_kivOp.get(), 1));
    EXPECT_TRUE(GotoNeighbourPage(t.doc.m_kivOp.get(), -1));
}

TEST(PageCommands, ANewFootnoteGapMovesTheTopMarginOfEveryNoteArea)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVNote footnote;
    KVNote endnote;
    footnote.m_gap = 300;
    footnote.m_separatorShown = 0;
    // Both kinds of note are passed together, here with the endnote left at its defaults. The
    // existing footnote must survive the change, and its area takes the new gap of 300 as its top
    // margin.
    ApplyNoteSettings(t.doc.m_kivOp.get(), footnote, endnote);
    EXPECT_EQ(t.doc.m_typesetInfo->m_footnote->m_gap, 300);
    EXPECT_EQ(t.doc.GetFootnoteCount(), 1);
    ASSERT_NE(t.Page(1)->GetNoteArea(), nullptr);
    EXPECT_EQ(t.Page(1)->GetNoteArea()->m_outerMargins.top, 300);
}

TEST(PageCommands, ABookmarkOfAnExistingNameAsksBeforeMovingItAndCancelKeepsTheOldOne)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcd");
    t.LayOut();
    KVBkMkArray* list = t.doc.m_typesetInfo->m_bookmarks;
    t.doc.GetCaret()->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(AddBookmarkAtCaret(t.doc.m_kivOp.get(), u"mark"), 1);
    const WORD first = list->FindByName(u"mark")->m_id;
    // Two mark nodes go in at offset 1, so the caret moves from 1 to 1 + 2 = 3.
    EXPECT_EQ(t.doc.GetCaret()->m_offset, 3);  // past the end mark
    RecordingMessageBoxPresenter boxes;
    boxes.Answer(IDCANCEL);
    // With the marks at nodes 1 and 2, offset 4 lies between b and c.
    t.doc.GetCaret()->SetPos(line, 4, caret_mode::kCaret);
    EXPECT_EQ(AddBookmarkAtCaret(t.doc.m_kivOp.get(), u"mark"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), "같은 책갈피 이름이 있습니다.\n책갈피의 위치를 새로 지정하시겠습니까?");
    // An unchanged id shows that cancelling kept the old bookmark and did not recreate it.
    EXPECT_EQ(list->FindByName(u"mark")->m_id, first);
    EXPECT_EQ(line->GetNode(1)->kind, node_kind::kBookmark);
    // OK moves it: the old marks go and new ones stand at the caret.
    boxes.Answer(IDOK);
    t.doc.GetCaret()->SetPos(line, 4, caret_mode::kCaret);
    ASSERT_EQ(AddBookmarkAtCaret(t.doc.m_kivOp.get(), u"mark"), 1);
    EXPECT_EQ(list->GetSize(), 1);
    EXPECT_NE(list->FindByName(u"mark")->m_id, first);
    // Once the old marks are gone, node 1 is b again and the new pair stands behind it.
    EXPECT_NE(line->GetNode(1)->kind, node_kind::kBookmark);
    int marks = 0;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        marks += line->GetNode(i)->kind == node_kind::kBookmark ? 1 : 0;
    // One bookmark is a pair of nodes, so a total of two means no old mark was left in the line.
    EXPECT_EQ(marks, 2);
}

TEST(PageCommands, NewFooterSettingsKeepTheCurrentPagesFooterTextForEveryPage)
{
    ThreePages t;
    KVHeaderFooter settings;
    ASSERT_EQ(ApplyHeaderFooterToPages(t.doc.m_kivOp.get(), 1, 3, header_footer::kFooter, header_footer::kEveryPage,
                                       nullptr, &settings),
              1);
    KVLine* text = t.Page(1)->GetFooterArea()->GetFirstLine();
    ASSERT_NE(text, nullptr);
    // Only page 1's footer gets the letter, so finding F on pages 2 and 3 later proves that the
    // text was carried over from page 1.
    text->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kText, 0, 0, u'F'});
    // Puts the caret on page 1, making that page's footer the one whose text is kept.
    t.doc.GetCaret()->SetPos(t.Page(1)->GetFirstLine(), 0, caret_mode::kCaret);
    settings.m_distance = 900;
    ASSERT_EQ(ApplyHeaderFooterToPages(t.doc.m_kivOp.get(), 1, 3, header_footer::kFooter, header_footer::kEveryPage,
                                       nullptr, &settings),
              1);
    for (int n = 1; n <= 3; ++n) {
        // Each footer is fetched again after the second call, so the check does not depend on the
        // earlier frames or the text pointer still being in use.
        KVFrame* footer = t.Page(n)->GetFooterArea();
        ASSERT_NE(footer, nullptr) << n;
        EXPECT_EQ(footer->m_rect.bottom, t.Page(n)->m_paper->m_height - 900) << n;
        ASSERT_NE(footer->GetFirstLine(), nullptr) << n;
        EXPECT_EQ(footer->GetFirstLine()->GetNode(0)->Code(), u'F') << n;
    }
}
