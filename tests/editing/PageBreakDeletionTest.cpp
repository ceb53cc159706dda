// A page break deleted lets the text after it come back onto the page before, where it fits; its
// undo sends that text on again, and the undos back to the start lay the text out as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// The page each line of the text stands on, in flow order.
std::vector<int> PagesOfLines(Layout& t)
{
    std::vector<int> pages;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int p = 1; p <= t.Pages(); ++p)
            if (l->GetPage() == t.Page(p))
                pages.push_back(p);
    return pages;
}

// A block from the first line's start to the second's, the page break between them, typed over
// (page 2 goes), then every step undone and the text laid out again.
void TypeOverTheBreakAndUndoAll(Layout& t, KVLine* first, KVLine* second)
{
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();
    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(t.Pages(), 1);
    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
}

// Page 1 with a header and a footer, an empty paragraph ending it with a page break, and "ab" on
// page 2, which copies page 1's areas: the break's line and the line after it.
std::pair<KVLine*, KVLine*> TwoPagesWithAreas(Layout& t)
{
    EXPECT_NE(t.Page(1)->CreateHeaderFooterText(header_footer::kHeader), nullptr);
    EXPECT_NE(t.Page(1)->CreateHeaderFooterText(header_footer::kFooter), nullptr);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.LayOut();
    return {first, second};
}

}  // namespace

// The random-use run's steps: Enter at the start of an empty paragraph that ends in a page break,
// the break's paragraph end taken into a block and typed over, then undone step by step. Before,
// the paragraph after the break stayed on page 2 with page 1 nearly empty, the undone break went
// to the start of that page-2 line, and the last undo left page 1 without a line.
TEST(PageBreakDeletion, TheTextAfterADeletedBreakComesBackAndTheUndosLayItOutAsItWas)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetPos(first, 0, caret_mode::kCaret);
    ASSERT_EQ(caret->InsertChar(10, node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 2, 2}));
    KVLine* breakLine = caret->m_line;
    ASSERT_NE(breakLine, first);
    caret->SetAnchor(breakLine, 0);
    caret->SetPos(breakLine, 1, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    EXPECT_EQ(t.Texts(), (std::vector<std::u16string>{u"|", u"xab|", u"cd|"}));
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 1})) << "no break is left before the text";

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(t.Pages(), 2);
}

// The same with the break in the first line of the text: the block from the text's start over
// the break's paragraph end is typed over, so the text after the break is the first line left.
// Before, that line stayed on page 2 with page 1 left without a line, and undone, the break came
// back at the start of page 2, laying the text out over one page more than it had. The page the
// layout removes (the text drawn back onto page 1) is made again by the undos with its frame
// numbers, though a frame numbered after it keeps the counter from stepping back.
TEST(PageBreakDeletion, ABreakInTheFirstLineTypedOverBringsTheTextToTheFirstPage)
{
    Layout t(9000, 12000);
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    std::unique_ptr<KVFrame> later(t.doc.NewFrame(frame_kind::kRectangle));
    const DWORD pageTwoNumber = t.Body(2)->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    ASSERT_LT(pageTwoNumber, counter);
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    EXPECT_EQ(t.Texts(), (std::vector<std::u16string>{u"xab|", u"cd|"}));
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1})) << "no break is left before the text";
    EXPECT_EQ(t.Pages(), 1);

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    ASSERT_EQ(t.Pages(), 2);
    EXPECT_EQ(t.Body(2)->m_frameNumber, pageTwoNumber);
    EXPECT_EQ(t.doc.m_frameCounter, counter);
}

// A frame anchored to the page itself (a drawn shape, a floating table) stands on a page whose
// text comes back onto the page before when a break is deleted: the page holds the frame, so the
// layout keeps it, and the frame stays on it; the undos lay the text over it again. Before, the
// page went and let the frame go: not shown, out of reach of its own undo, and saved on page 1.
// A frame anchored to a paragraph but with its anchor in no line (a file may hold one so) has
// only its page to stand on, as the page anchored one (random use, seeds 8086 and 7304).
TEST(PageBreakDeletion, AFrameAnchoredToThePageKeepsItWhenItsTextLeaves)
{
    for (const BYTE anchorKind : {anchor_kind::kPage, anchor_kind::kParagraph}) {
        SCOPED_TRACE(int(anchorKind));
        Layout t(9000, 12000);
        KVLine* first = t.AddParagraph(u"");
        first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
        KVLine* second = t.AddParagraph(u"ab");
        t.AddParagraph(u"cd");
        t.LayOut();
        ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
        KVFrame* shape = t.doc.NewFrame(frame_kind::kRectangle);
        shape->m_anchorKind = anchorKind;
        shape->m_rect = {1000, 2000, 3000, 4000};
        t.doc.GetAnchoredFrameList()->AddTail(shape);
        shape->SetPage(t.Page(2), 5);
        shape->m_pageNumber = 2;  // as a file stores it
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        t.doc.GetUndoManager()->Clear();

        caret->SetAnchor(first, 0);
        caret->SetPos(second, 0, caret_mode::kBlock);
        ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
        EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1}));
        ASSERT_EQ(t.Pages(), 2) << "the page holding the frame stays";
        EXPECT_EQ(shape->m_pPage, t.Page(2));

        KVUndoManager* undo = t.doc.GetUndoManager();
        while (undo->CanUndo())
            ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
        t.LayOut();
        ASSERT_EQ(t.Pages(), 2);
        EXPECT_EQ(shape->m_pPage, t.Page(2));
        EXPECT_EQ(shape->GetPageReference(), 2);
    }
}

TEST(PageBreakDeletion, TheNoteAreaMadeAgainTakesTheRemovedOnesNumber)
{
    Layout t(9000, 12000);
    // Numbered as the frames of a file are.
    t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 2, 2}));
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(second, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr);
    ASSERT_NE(t.Page(2)->GetNoteArea(), nullptr);
    KVFrame* area = t.Page(2)->GetNoteArea();
    // As an area the layout makes for a footnote that moves on: made at no height, its corners
    // stay on one line through the middle of the area as it grows, and they are saved.
    const LONG middle = (area->m_rect.top + area->m_rect.bottom) / 2;
    for (POINT& p : area->m_corners)
        p.y = middle;
    std::vector<std::pair<LONG, LONG>> corners;
    for (const POINT& p : area->m_corners)
        corners.emplace_back(p.x, p.y);
    const DWORD areaNumber = area->m_frameNumber;
    const DWORD bodyNumber = t.Body(2)->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    const std::vector<std::u16string> texts = t.Texts();
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(t.Pages(), 1);
    ASSERT_NE(t.Page(1)->GetNoteArea(), nullptr) << "the note came back with its text";

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    ASSERT_EQ(t.Pages(), 2);
    EXPECT_EQ(t.Page(1)->GetNoteArea(), nullptr);
    ASSERT_NE(t.Page(2)->GetNoteArea(), nullptr);
    EXPECT_EQ(t.Body(2)->m_frameNumber, bodyNumber);
    EXPECT_EQ(t.Page(2)->GetNoteArea()->m_frameNumber, areaNumber);
    EXPECT_EQ(t.Page(2)->GetNoteArea()->m_linkId, bodyNumber);
    EXPECT_EQ(t.Body(2)->m_linkId, areaNumber);
    EXPECT_EQ(t.doc.m_frameCounter, counter);
    std::vector<std::pair<LONG, LONG>> cornersAgain;
    for (const POINT& p : t.Page(2)->GetNoteArea()->m_corners)
        cornersAgain.emplace_back(p.x, p.y);
    EXPECT_EQ(cornersAgain, corners);
}

// The note area the layout makes again also takes back the outer margins the removed one had: a
// new area is given the margins of its body's direction, but a file may hold others (an area whose
// body's writing direction was turned after it was made), and undone to the start the random-use
// run of seed 5151 saved the area's margin on another side than its file had it.
TEST(PageBreakDeletion, TheNoteAreaMadeAgainTakesTheRemovedOnesMargins)
{
    Layout t(9000, 12000);
    t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();
    KVLine* first = t.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVLine* second = t.AddParagraph(u"ab");
    t.AddParagraph(u"cd");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    caret->SetPos(second, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    KVFrame* area = t.Page(2)->GetNoteArea();
    ASSERT_NE(area, nullptr);
    const RECT newAreas = area->m_outerMargins;
    area->m_outerMargins = RECT{0, 0, newAreas.top + 7, 0};
    const RECT margins = area->m_outerMargins;
    t.doc.GetUndoManager()->Clear();

    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    ASSERT_EQ(t.Pages(), 1) << "page 2 went, with its note area";
    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    const KVFrame* again = t.Page(2)->GetNoteArea();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(EqualRect(&again->m_outerMargins, &margins))
        << again->m_outerMargins.left << " " << again->m_outerMargins.top << " " << again->m_outerMargins.right << " "
        << again->m_outerMargins.bottom;
}

// A page of margins and header settings of its own goes when the text after a deleted break
// comes back onto the page before, and the undos make it anew. Before, the page made again took
// the settings of the page before it, and the document saved page 2 with page 1's margins. The
// page made again takes the removed page's settings, unless the page before was given other
// settings meanwhile (page setup), which a new page then takes from it as any new page does.
TEST(PageBreakDeletion, ThePageMadeAgainTakesTheRemovedPagesSettings)
{
    struct Case {
        const char* what;
        bool pageOneChangedMeanwhile;
    };
    for (const Case& c : {Case{"the removed page's own", false}, Case{"the page before's new ones", true}}) {
        SCOPED_TRACE(c.what);
        Layout t(9000, 12000);
        KVLine* first = t.AddParagraph(u"");
        first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
        KVLine* second = t.AddParagraph(u"ab");
        t.AddParagraph(u"cd");
        t.LayOut();
        ASSERT_EQ(t.Pages(), 2);
        KVPageDef own = *t.Page(2)->m_pageDef;
        own.topMargin += 467;
        own.bottomMargin -= 817;
        own.leftMargin += 114;
        *t.Page(2)->m_pageDef = own;
        t.Page(2)->m_header->m_distance = 777;
        t.Page(2)->m_footer->m_gap = 99;
        const KVHeaderFooter pageOneHeader;
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        t.doc.GetUndoManager()->Clear();

        caret->SetAnchor(first, 0);
        caret->SetPos(second, 0, caret_mode::kBlock);
        ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
        ASSERT_EQ(t.Pages(), 1);
        KVPageDef pageOne = *t.Page(1)->m_pageDef;
        if (c.pageOneChangedMeanwhile) {
            pageOne.rightMargin += 200;
            *t.Page(1)->m_pageDef = pageOne;
        }

        KVUndoManager* undo = t.doc.GetUndoManager();
        while (undo->CanUndo())
            ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
        t.LayOut();
        ASSERT_EQ(t.Pages(), 2);
        if (!c.pageOneChangedMeanwhile) {
            EXPECT_TRUE(*t.Page(2)->m_pageDef == own);
            EXPECT_EQ(t.Page(2)->m_header->m_distance, 777);
            EXPECT_EQ(t.Page(2)->m_footer->m_gap, 99);
        } else {
            EXPECT_TRUE(*t.Page(2)->m_pageDef == pageOne);
            EXPECT_EQ(t.Page(2)->m_header->m_distance, pageOneHeader.m_distance);
            EXPECT_EQ(t.Page(2)->m_footer->m_gap, pageOneHeader.m_gap);
        }
    }
}

// What else the removed page's file held comes back on the page made again: a page without a
// text-wrap array (a new page is given an empty one, and an empty one is stored) and the page
// numbers its body frames carried (stored with each frame; a new page's frames carry none).
// Before, the undo back to the start saved page 2 with an empty array and its body frame with
// another page number (the random-use run of seed 2468, a copy of editor-counter.mlv).
TEST(PageBreakDeletion, ThePageMadeAgainTakesTheRemovedPagesWrapArrayAndFramePageNumbers)
{
    for (bool heldArray : {false, true}) {
        SCOPED_TRACE(heldArray ? "with an array" : "without an array");
        Layout t(9000, 12000);
        KVLine* first = t.AddParagraph(u"");
        first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
        KVLine* second = t.AddParagraph(u"ab");
        t.AddParagraph(u"cd");
        t.LayOut();
        ASSERT_EQ(t.Pages(), 2);
        if (!heldArray) {
            delete t.Page(2)->m_runAround;
            t.Page(2)->m_runAround = nullptr;
        } else if (!t.Page(2)->m_runAround) {
            t.Page(2)->m_runAround = new KVRunAroundArray;
        }
        t.Body(2)->m_pageNumber = 1;
        TypeOverTheBreakAndUndoAll(t, first, second);
        if (::testing::Test::HasFatalFailure())
            return;

        ASSERT_EQ(t.Pages(), 2);
        EXPECT_EQ(t.Page(2)->m_runAround != nullptr, heldArray);
        EXPECT_EQ(t.Body(2)->m_pageNumber, 1);
    }
}

// A new page copies the header and footer areas of the page before; the page made again where
// the layout removed one holds those the removed page held, and the numbers the copies it does
// not hold took go back to the counter. Before, the undo back to the start saved page 2 with page
// 1's areas and a frame counter two higher (the random-use run of seed 5150, a copy of
// editor-counter.mlv whose page 2 has neither).
TEST(PageBreakDeletion, ThePageMadeAgainHoldsTheHeaderAndFooterAreasTheRemovedOneHeld)
{
    struct Case {
        bool header, footer;  // what page 2 holds
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "header " << c.header << ", footer " << c.footer);
        Layout t(9000, 12000);
        const auto [first, second] = TwoPagesWithAreas(t);
        ASSERT_EQ(t.Pages(), 2);
        const int dropped = (c.header ? 0 : header_footer::kHeader) | (c.footer ? 0 : header_footer::kFooter);
        if (dropped)
            t.doc.RemoveHeaderFooterFromPages(2, 2, dropped, header_footer::kEveryPage);
        ASSERT_EQ(t.Page(2)->GetHeaderArea() != nullptr, c.header);
        ASSERT_EQ(t.Page(2)->GetFooterArea() != nullptr, c.footer);
        const DWORD counter = t.doc.m_frameCounter;
        TypeOverTheBreakAndUndoAll(t, first, second);
        if (::testing::Test::HasFatalFailure())
            return;

        ASSERT_EQ(t.Pages(), 2);
        EXPECT_EQ(t.Page(2)->GetHeaderArea() != nullptr, c.header);
        EXPECT_EQ(t.Page(2)->GetFooterArea() != nullptr, c.footer);
        EXPECT_EQ(t.doc.m_frameCounter, counter);
    }
}

namespace {
// The text of a header or footer area, its paragraph ends shown as '|'.
std::u16string AreaText(const KVFrame* area)
{
    std::u16string text;
    const KVLineList* lines = area ? area->GetLineList() : nullptr;
    for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            text.push_back(l->GetNode(i)->Code() == 10 ? u'|' : static_cast<char16_t>(l->GetNode(i)->Code()));
    return text;
}
}  // namespace

// A page's header and footer areas are its own: each page may hold other text in them than the
// page before. The page made again where the layout removed one holds the removed page's areas
// with their text, also one the page before has none of to copy. Before, the page made again held
// copies of the page before's areas, and the undo back to the start saved page 2 with page 1's
// header text (the random-use run of seed 7420, a copy of editor-counter.mlv whose page 3 had a
// header of its own).
TEST(PageBreakDeletion, ThePageMadeAgainHoldsTheRemovedPagesOwnHeaderAndFooterText)
{
    struct Case {
        const char* what;
        std::u16string header, footer;  // page 2's own text, empty for the copy of page 1's
        int page1Drops;                 // areas page 1 loses after page 2 copied them
    };
    const Case cases[] = {
        {"own header", u"h2", u"", 0},
        {"own footer", u"", u"f2", 0},
        {"both own", u"h2", u"f2", 0},
        {"page 1 without a header", u"h2", u"", header_footer::kHeader},
        {"page 1 without either", u"h2", u"f2", header_footer::kHeader | header_footer::kFooter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout t(9000, 12000);
        const auto [first, second] = TwoPagesWithAreas(t);
        ASSERT_EQ(t.Pages(), 2);
        for (auto [area, text] : {std::pair{t.Page(2)->GetHeaderArea(), c.header},
                                  std::pair{t.Page(2)->GetFooterArea(), c.footer}}) {
            ASSERT_NE(area, nullptr);
            ASSERT_NE(area->GetFirstLine(), nullptr);
            for (size_t i = 0; i < text.size(); ++i)
                area->GetFirstLine()->EnsureNodes().InsertAt(static_cast<int>(i), KVCharNode{node_kind::kText, 0, 0, text[i]});
        }
        if (c.page1Drops)
            t.doc.RemoveHeaderFooterFromPages(1, 1, c.page1Drops, header_footer::kEveryPage);
        const std::u16string header = AreaText(t.Page(2)->GetHeaderArea());
        const std::u16string footer = AreaText(t.Page(2)->GetFooterArea());
        const DWORD headerNumber = t.Page(2)->GetHeaderArea()->m_frameNumber;
        const DWORD footerNumber = t.Page(2)->GetFooterArea()->m_frameNumber;
        const DWORD counter = t.doc.m_frameCounter;
        TypeOverTheBreakAndUndoAll(t, first, second);
        if (::testing::Test::HasFatalFailure())
            return;

        ASSERT_EQ(t.Pages(), 2);
        ASSERT_NE(t.Page(2)->GetHeaderArea(), nullptr);
        ASSERT_NE(t.Page(2)->GetFooterArea(), nullptr);
        EXPECT_EQ(AreaText(t.Page(2)->GetHeaderArea()), header);
        EXPECT_EQ(AreaText(t.Page(2)->GetFooterArea()), footer);
        EXPECT_EQ(t.Page(2)->GetHeaderArea()->m_frameNumber, headerNumber);
        EXPECT_EQ(t.Page(2)->GetFooterArea()->m_frameNumber, footerNumber);
        EXPECT_EQ(t.doc.m_frameCounter, counter);
        // The text flows around the areas by the numbers the text-wrap list names them by.
        const KVRunAroundArray* wrap = t.Page(2)->m_runAround;
        ASSERT_NE(wrap, nullptr);
        ASSERT_EQ(wrap->GetCount(), 2);
        for (int i = 0; i < wrap->GetCount(); ++i)
            EXPECT_NE(t.Page(2)->m_objectList->FindByNumber(wrap->GetAt(i).frameNumber), nullptr) << i;
    }
}

// The numbers a removed page's frames had wait for the page made again when a number given out
// after them keeps the counter from going back; the page's frames take them back, and its
// text-wrap list names its header and footer areas by them too. Before, the list kept the
// numbers the new areas were first given, and the undo back to the start saved the page so
// (the random-use run of seed 7562, a copy of editor-counter.mlv).
TEST(PageBreakDeletion, ThePageMadeAgainNamesItsAreasInItsWrapListByTheNumbersTheyTookBack)
{
    Layout t(9000, 12000);
    const auto [first, second] = TwoPagesWithAreas(t);
    ASSERT_EQ(t.Pages(), 2);
    const DWORD headerNumber = t.Page(2)->GetHeaderArea()->m_frameNumber;
    // A number given out after the page's, to a frame since gone.
    t.doc.NextFrameNumber();
    TypeOverTheBreakAndUndoAll(t, first, second);
    if (::testing::Test::HasFatalFailure())
        return;

    ASSERT_EQ(t.Pages(), 2);
    ASSERT_NE(t.Page(2)->GetHeaderArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetHeaderArea()->m_frameNumber, headerNumber) << "the page took its numbers back";
    const KVRunAroundArray* wrap = t.Page(2)->m_runAround;
    ASSERT_NE(wrap, nullptr);
    ASSERT_EQ(wrap->GetCount(), 2);
    for (int i = 0; i < wrap->GetCount(); ++i)
        EXPECT_NE(t.Page(2)->m_objectList->FindByNumber(wrap->GetAt(i).frameNumber), nullptr) << i;
}

// Delete at the start of an empty paragraph that ends page 1 with a page break takes the break,
// and the line left empty is the last of page 1's body frame. The layout removing that line
// draws page 2's text back where it fits, as a composed last line does. Before, the paragraph
// after the break stayed on page 2: the page, with its header and footer, was saved and went
// only when the file was opened again and laid out whole (the random-use run of seed 2950, a
// real HWP 5.0 file with a header and footer). Undone, the break sends the text on again.
TEST(PageBreakDeletion, DeleteTakingABreakThatEndsThePageBringsTheNextPagesTextBack)
{
    Layout t(9000, 12000);
    t.AddParagraph(u"ab");
    KVLine* breakLine = t.AddParagraph(u"");
    breakLine->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    t.AddParagraph(u"");
    t.LayOut();
    ASSERT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 2}));
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    t.doc.GetUndoManager()->Clear();

    caret->SetPos(breakLine, 0, caret_mode::kCaret);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    EXPECT_EQ(t.Texts(), (std::vector<std::u16string>{u"ab|", u"|"}));
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1})) << "no break is left before the text";
    EXPECT_EQ(t.Pages(), 1);

    KVUndoManager* undo = t.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Texts(), texts);
    EXPECT_EQ(PagesOfLines(t), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(t.Pages(), 2);
}
