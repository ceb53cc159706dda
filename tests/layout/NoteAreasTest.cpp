#include "layout/NoteAreas.h"

#include <gtest/gtest.h>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineStrips.h"
#include "layout/HeaderFooterAreas.h"
#include "layout/LayoutQueries.h"
#include "layout/NoteNumbering.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// The footnote anchors of the body in text order as (number, in-page number).
std::vector<std::pair<int, int>> Anchors(Layout& t)
{
    std::vector<std::pair<int, int>> found;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            if (IsFootnoteAnchor(*l->GetNode(i)))
                found.emplace_back(l->GetNode(i)->value & 0xFFFF, l->GetNode(i)->value >> 16);
    return found;
}

// The footnote texts in flow order as (line number, mark number, mark in-page number).
std::vector<std::tuple<int, int, int>> Texts(Layout& t)
{
    std::vector<std::tuple<int, int, int>> found;
    for (KVLine* l = t.doc.GetFirstNoteAreaLine(); l; l = GetNextLineInFlow(l)) {
        const KVCharNode* mark = l->GetNode(0);
        found.emplace_back(l->m_noteNumber, mark->value & 0xFFFF, mark->value >> 16);
    }
    return found;
}

void CaretAt(Layout& t, KVLine* line, int offset) { t.doc.GetCaret()->SetPos(line, offset, caret_mode::kCaret); }

WORD Count(Layout& t) { return t.doc.m_typesetInfo->m_footnote->m_noteCount; }

// A paragraph with a footnote after its first character: the page's note area, or null.
KVFrame* AreaOfOneNote(Layout& t)
{
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    CaretAt(t, line, 1);
    EXPECT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    return GetLinkedNoteArea(t.Page(1), t.Body(1));
}

}  // namespace

TEST(NoteAreas, TheFirstFootnoteMakesAnAreaAtTheFootOfTheBodyWithItsText)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    CaretAt(t, line, 3);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    EXPECT_EQ(Count(t), 1);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}}));
    KVFrame* area = GetLinkedNoteArea(t.Page(1), t.Body(1));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_kind, frame_kind::kNoteArea);
    EXPECT_EQ(area->m_linkId, t.Body(1)->m_frameNumber);
    EXPECT_EQ(area->m_rect.bottom, t.Body(1)->m_rect.bottom);
    EXPECT_GT(area->m_rect.bottom - area->m_rect.top, 0);
    EXPECT_EQ(area->m_outerMargins.top, GetFootnoteAllowance(&t.doc));
    EXPECT_EQ(Texts(t), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}}));
    // The text is laid out in the area and the caret stands after its mark.
    EXPECT_NE(area->GetFirstLine()->m_position, KVLine::kUnplaced);
    EXPECT_EQ(t.doc.GetCaret()->m_line, area->GetFirstLine());
    EXPECT_EQ(t.doc.GetCaret()->m_offset, 1);
    // The body ends above the area.
    EXPECT_LE(t.Body(1)->m_rect.top + line->m_position, area->m_rect.top);
}

TEST(NoteAreas, InsertingAFootnoteBeforeOthersRenumbersTheLaterAnchorsMarksAndTexts)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    CaretAt(t, line, 4);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    CaretAt(t, line, 6);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    CaretAt(t, line, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    EXPECT_EQ(Count(t), 3);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(Texts(t), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    // The new text is the first one; the old first text follows it.
    EXPECT_EQ(t.doc.GetCaret()->m_line, t.doc.GetFirstNoteAreaLine());
}

TEST(NoteAreas, InPageNumbersRestartOnEachPage)
{
    Layout t(9000, 1500);
    std::vector<KVLine*> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(t.AddParagraph(u"line"));
    t.LayOut();
    ASSERT_GE(t.Pages(), 2);
    KVLine* second = nullptr;
    for (KVLine* l : lines)
        if (l->GetPage() == t.Page(2)) {
            second = l;
            break;
        }
    ASSERT_NE(second, nullptr);
    CaretAt(t, second, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    CaretAt(t, lines[0], 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    // Anchor 1 on page 1, anchor 2 on page 2: both first on their page.
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_NE(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
}

TEST(NoteAreas, AnAnchorAtTheBottomOfTheLastPageCreatesAPageAndANoteArea)
{
    Layout t(9000, 1500);
    std::vector<KVLine*> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back(t.AddParagraph(u"line"));
    t.LayOut();
    const int pages = t.Pages();
    KVLine* last = lines.back();
    ASSERT_EQ(last->GetPage(), t.Page(pages));
    // Fill the last page to its foot.
    while (t.Pages() == pages) {
        last = t.AddParagraph(u"line");
        t.LayOut();
    }
    KVLine* bottom = nullptr;
    for (KVLine* l = t.Page(pages)->GetLastLine(); l; l = nullptr)
        bottom = l;
    ASSERT_NE(bottom, nullptr);
    // Remove what went over onto the new page, leaving the old last page full.
    while (t.Pages() > pages) {
        KVLine* over = t.Page(t.Pages())->GetFirstLine();
        over->RemoveAndDelete();
        t.doc.RemoveEmptyPagesFrom(pages + 1);
    }
    ASSERT_EQ(t.Pages(), pages);
    CaretAt(t, bottom, 2);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    ASSERT_GT(t.Pages(), pages);
    const KVLine* text = t.doc.FindNoteText(1, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_pOwner->m_pOwnerFrame->m_kind, frame_kind::kNoteArea);
    EXPECT_NE(text->GetPage(), nullptr);
}

TEST(NoteAreas, WithAFooterANewAreaEndsAboveItByTheFootersGap)
{
    Layout t(9000, 14500);
    t.AddParagraph(u"abc");
    t.LayOut();
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kFooter);
    const KVFrame* footer = t.Page(1)->GetFooterArea();
    ASSERT_NE(footer, nullptr);
    ASSERT_LT(footer->m_rect.top, t.Body(1)->m_rect.bottom);
    RECT r;
    GetNoteAreaRect(t.Body(1), &r, 1);
    EXPECT_EQ(r.bottom, footer->m_rect.top - GetSeparatorAllowance(t.Page(1)->m_footer));
    EXPECT_LT(r.top, r.bottom);
}

TEST(NoteAreas, UndoAndRedoOfAFootnoteRestoreItsNumberAndItsArea)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    CaretAt(t, line, 2);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    CaretAt(t, line, 5);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Count(t), 1);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Count(t), 0);
    EXPECT_TRUE(Anchors(t).empty());
    EXPECT_EQ(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
    EXPECT_EQ(line->GetNodeCount(), 7);
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Count(t), 2);
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    EXPECT_EQ(Texts(t), (std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 2, 2}}));
    EXPECT_NE(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr);
}

TEST(NoteAreas, FootnotesAreRefusedOutsideTheBodyText)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    CaretAt(t, line, 1);
    t.doc.m_kivOp->InsertFootnote();
    // The caret now stands in the note text.
    EXPECT_FALSE(t.doc.m_kivOp->CanInsertNoteHere());
    EXPECT_EQ(t.doc.m_kivOp->InsertFootnote(), 0);
    EXPECT_EQ(t.doc.m_kivOp->InsertEndnote(), 0);
    EXPECT_EQ(Count(t), 1);
}

TEST(Endnotes, TheFirstEndnoteWithPlacementZeroAddsAPageBreakThatUndoRemoves)
{
    for (BYTE placement : {BYTE{0}, BYTE{1}}) {
        Layout t(9000, 12000);
        t.AddParagraph(u"abc");
        KVLine* last = t.AddParagraph(u"def");
        t.LayOut();
        t.doc.m_typesetInfo->m_endnote->m_placement = placement;
        CaretAt(t, last, 1);
        ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
        EXPECT_EQ(t.doc.GetEndnoteCount(), 1);
        const KVCharNode* end = last->GetLastNode();
        EXPECT_EQ(end->IsPageBreak(), placement == 0) << int(placement);
        const KVLine* text = t.doc.FindNoteText(4, 1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetNode(0)->flags, node_flag::kEndnoteMark);
        // The first endnote carries the gap (and the separator) as its space before.
        EXPECT_GE(t.doc.m_paraAtts->GetAttOrDefault(text->m_paraAtt).spaceBefore,
                  t.doc.m_typesetInfo->m_endnote->m_gap);
        ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
        EXPECT_EQ(t.doc.GetEndnoteCount(), 0);
        EXPECT_EQ(t.doc.FindNoteText(4, 1), nullptr);
        EXPECT_FALSE(last->GetLastNode()->IsPageBreak());
        ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
        EXPECT_EQ(last->GetLastNode()->IsPageBreak(), placement == 0);
        EXPECT_NE(t.doc.FindNoteText(4, 1), nullptr);
    }
}

TEST(Endnotes, AnEndnoteBeforeOthersTakesTheirNumbersAndTheFirstSpace)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    CaretAt(t, line, 4);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    const WORD oldFirst = t.doc.FindNoteText(4, 1)->m_paraAtt;
    CaretAt(t, line, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    EXPECT_EQ(t.doc.GetEndnoteCount(), 2);
    std::vector<DWORD> anchors;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (IsEndnoteAnchor(*line->GetNode(i)))
            anchors.push_back(line->GetNode(i)->value);
    EXPECT_EQ(anchors, (std::vector<DWORD>{1, 2}));
    KVLine* first = t.doc.FindNoteText(4, 1);
    KVLine* second = t.doc.FindNoteText(4, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_pNext, second);
    EXPECT_EQ(second->GetNode(0)->value, 2u);
    EXPECT_EQ(first->m_paraAtt, oldFirst);
    EXPECT_NE(second->m_paraAtt, oldFirst);
}

TEST(NoteAreas, AnAnchorPushedOntoTheNextPageTakesThatPagesInPageNumber)
{
    Layout t(9000, 1500);
    // Footnotes numbered page by page: the in-page number is the one shown.
    t.doc.m_typesetInfo->m_footnote->m_placement = 0;
    KVLine* first = t.AddParagraph(u"one");
    KVLine* second = t.AddParagraph(u"two");
    t.LayOut();
    ASSERT_EQ(t.Pages(), 1);
    CaretAt(t, first, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    CaretAt(t, second, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    ASSERT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
    // Paragraphs put in between push the second anchor onto a new page.
    for (int i = 0; i < 8; ++i) {
        auto* line = new KVLine;
        for (char16_t c : std::u16string(u"filler"))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
        line->m_flags[2] = line_flag::kNeedsLayout;
        first->m_pOwner->InsertAfter(first, line);
    }
    t.LayOut();
    ASSERT_GE(t.Pages(), 2);
    ASSERT_NE(second->GetPage(), first->GetPage());
    EXPECT_EQ(Anchors(t), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    // Each text went with its anchor.
    EXPECT_EQ(t.doc.FindNoteText(1, 1)->GetPage(), first->GetPage());
    EXPECT_EQ(t.doc.FindNoteText(1, 2)->GetPage(), second->GetPage());
    EXPECT_EQ(std::get<2>(Texts(t)[1]), 1);
}

TEST(NoteAreas, ASecondLineTypedIntoANoteGrowsItsAreaAndDeletingItShrinksItBack)
{
    Layout t(9000, 12000);
    KVFrame* area = AreaOfOneNote(t);
    ASSERT_NE(area, nullptr);
    const RECT before = area->m_rect;
    KVLine* text = area->GetFirstLine();
    text->m_flags[0] &= static_cast<BYTE>(~line_flag::kParaEnd);
    auto* second = new KVLine;
    second->m_noteNumber = 1;
    second->m_paraAtt = text->m_paraAtt;
    second->m_styleNumber = text->m_styleNumber;
    for (char16_t c : std::u16string(u"more"))
        second->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, text->GetNode(0)->attIndex, c});
    second->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, text->GetNode(0)->attIndex, 10});
    second->m_flags[0] |= line_flag::kParaEnd;
    second->m_flags[2] |= line_flag::kNeedsLayout;
    second->m_position = KVLine::kUnplaced;
    text->m_pNodes->RemoveAt(text->GetNodeCount() - 1);
    text->m_pNodes->Add(KVCharNode{node_kind::kText, 0, text->GetNode(0)->attIndex, 11});
    area->GetLineList()->AddTail(second);
    t.doc.ReflowFrame(area);
    t.doc.RefitPageArea(area);
    EXPECT_LT(area->m_rect.top, before.top);
    EXPECT_EQ(area->m_rect.bottom, before.bottom);
    EXPECT_NE(second->m_position, KVLine::kUnplaced);
    area->GetLineList()->UnlinkAndDelete(second);
    text->m_pNodes->RemoveAt(text->GetNodeCount() - 1);
    text->m_pNodes->Add(KVCharNode{node_kind::kText, 0, text->GetNode(0)->attIndex, 10});
    text->m_flags[0] |= line_flag::kParaEnd;
    t.doc.ReflowFrame(area);
    t.doc.RefitPageArea(area);
    EXPECT_EQ(area->m_rect.top, before.top);
}

// The composer keeps a holder's first line even when it is taller than the holder, so a note
// whose only line grew (a larger size or line spacing, or the undo of a smaller one) stays placed
// past its area; the area is laid out again to hold it, as a reopened file lays it out.
TEST(NoteAreas, ANoteWhoseOnlyLineOutgrowsItsAreaGrowsTheArea)
{
    Layout t(9000, 12000);
    KVFrame* area = AreaOfOneNote(t);
    ASSERT_NE(area, nullptr);
    const RECT before = area->m_rect;
    KVLine* text = area->GetFirstLine();
    ASSERT_EQ(text, area->GetLastLine());
    for (int i = 0; i < text->GetNodeCount(); ++i) {
        KVCharNode& node = text->m_pNodes->GetAt(i);
        KVTextAtt att = *t.doc.GetNodeTextAtt(node);
        att.sizeWide = att.sizeLatin = static_cast<WORD>(att.sizeLatin * 4);
        node.attIndex = static_cast<WORD>(t.doc.m_textAtts->FindOrAdd(att));
    }
    text->MarkForLayout();
    t.doc.ReflowFrame(area);
    ASSERT_NE(text->m_position, KVLine::kUnplaced);
    ASSERT_GT(GetLineBottom(&t.doc, text), before.bottom - before.top);
    t.doc.RefitPageArea(area);
    KVFrame* now = GetLinkedNoteArea(t.Page(1), t.Body(1));
    ASSERT_NE(now, nullptr);
    EXPECT_LT(now->m_rect.top, before.top);
    EXPECT_EQ(now->m_rect.bottom, before.bottom);
    EXPECT_LE(GetLineBottom(&t.doc, now->GetLastLine()), now->m_rect.bottom - now->m_rect.top);
}

// A page whose columns changed: a footnote in the one column's area, and a second area with
// the text of note 2, linked to a column the page no longer has.
struct ColumnChange {
    Layout t{9000, 12000};
    KVFrame* first = nullptr;
    KVFrame* orphan = nullptr;
    KVLine* orphanText = nullptr;
    bool Make()
    {
        KVLine* line = t.AddParagraph(u"abcdef");
        t.LayOut();
        CaretAt(t, line, 3);
        KVFrame* body = t.Body(1);
        if (t.doc.m_kivOp->InsertFootnote() != 1 || !(first = GetLinkedNoteArea(t.Page(1), body)))
            return false;
        RECT r{};
        GetNewNoteAreaRect(&t.doc, body, &r);
        if (!(orphan = CreateFootnoteAreaFrame(&t.doc, body, r)))
            return false;
        orphan->m_linkId = 999999;
        body->m_linkId = first->m_frameNumber;
        orphanText = CreateFootnoteTextLine(&t.doc, orphan, 2, 1);
        orphan->GetLineList()->AddTail(orphanText);
        t.Page(1)->m_objectList->AddTail(orphan);
        return true;
    }
};

TEST(NoteAreas, AfterAColumnChangeOneAreaLinkedWithTheFirstColumnHoldsEveryText)
{
    ColumnChange c;
    ASSERT_TRUE(c.Make());
    Layout& t = c.t;
    KVPage* page = t.Page(1);
    KVFrame* body = t.Body(1);
    KVFrame* first = c.first;

    page->RemoveExtraNoteAreas();
    int areas = 0;
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
        areas += f->m_kind == frame_kind::kNoteArea ? 1 : 0;
    EXPECT_EQ(areas, 1);
    EXPECT_EQ(GetLinkedNoteArea(page, body), first);
    EXPECT_EQ(first->m_linkId, body->m_frameNumber);
    ASSERT_EQ(first->GetLineList()->GetCount(), 2);
    EXPECT_EQ(first->GetFirstLine()->m_noteNumber, 1);
    EXPECT_EQ(first->GetLastLine()->m_noteNumber, 2);
    // Collapsed at the column's foot until layout gives it its lines' height.
    EXPECT_EQ(first->m_rect.top, body->m_rect.bottom);
    EXPECT_EQ(first->m_rect.bottom, body->m_rect.bottom);
    EXPECT_TRUE(first->GetLastLine()->m_flags[2] & line_flag::kNeedsLayout);
}

// The caret stands in a note's text while layout moves that text on and the area it stood in
// goes: the caret's frame is the area that now holds its line (it named the deleted area).
TEST(NoteAreas, TheCaretInANoteTextMovedOnNamesTheAreaThatNowHoldsIt)
{
    Layout t(9000, 1500);
    KVLine* first = t.AddParagraph(u"one");
    KVLine* second = t.AddParagraph(u"two");
    t.LayOut();
    CaretAt(t, second, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVFrame* area = GetLinkedNoteArea(t.Page(1), t.Body(1));
    ASSERT_NE(area, nullptr);
    KVCaret* caret = t.doc.GetCaret();
    ASSERT_EQ(caret->m_frame, area) << "the caret stands in the new note's text";
    // Paragraphs put in front push the anchor, and with it its text, onto a new page.
    for (int i = 0; i < 8; ++i) {
        auto* line = new KVLine;
        for (char16_t c : std::u16string(u"filler"))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
        line->m_flags[2] = line_flag::kNeedsLayout;
        first->m_pOwner->InsertAfter(first, line);
    }
    t.LayOut();
    ASSERT_NE(second->GetPage(), t.Page(1));
    EXPECT_EQ(GetLinkedNoteArea(t.Page(1), t.Body(1)), nullptr) << "page 1 keeps no note";
    ASSERT_NE(caret->m_line, nullptr);
    KVFrame* holder = caret->m_line->m_pOwner->m_pOwnerFrame;
    EXPECT_EQ(caret->m_frame, holder);
    ASSERT_NE(caret->m_frame, nullptr);
    EXPECT_EQ(caret->m_frame->m_kind, frame_kind::kNoteArea);
    EXPECT_TRUE(caret->m_frame->m_pPage->m_objectList->Contains(caret->m_frame));
    EXPECT_NE(caret->m_frame->m_pPage, t.Page(1));
}

TEST(NoteAreas, TheCaretInAnAreaMergedAwayAfterAColumnChangeNamesTheMergedArea)
{
    ColumnChange c;
    ASSERT_TRUE(c.Make());
    Layout& t = c.t;
    KVPage* page = t.Page(1);
    KVFrame* first = c.first;
    KVLine* text = c.orphanText;
    CaretAt(t, text, 1);
    ASSERT_EQ(t.doc.GetCaret()->m_frame, c.orphan);

    page->RemoveExtraNoteAreas();
    EXPECT_EQ(text->m_pOwner->m_pOwnerFrame, first);
    EXPECT_EQ(t.doc.GetCaret()->m_frame, first);
}

namespace {
// A paragraph put in after `at`, for the layout to lay out.
KVLine* InsertFiller(KVLine* at)
{
    auto* line = new KVLine;
    for (char16_t c : std::u16string(u"filler"))
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_position = KVLine::kUnplaced;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_flags[2] = line_flag::kNeedsLayout;
    at->m_pOwner->InsertAfter(at, line);
    return line;
}

KVPage* PageOfFootnote(Layout& t, LONG number)
{
    const KVLine* text = t.doc.FindNoteText(1, number);
    return text ? text->GetPage() : nullptr;
}
}  // namespace

// A line with two footnotes pushed onto the next page takes their texts with it; back on its
// page, it brings them all back, and the page left empty goes, whether or not the page kept a
// note of its own.
TEST(NoteAreas, ALineBackOnItsPageBringsBackTheTextsOfAllItsNotes)
{
    for (bool noteBefore : {false, true}) {
        SCOPED_TRACE(noteBefore ? "the page keeps a note" : "the page keeps no note");
        Layout t(9000, 3000);
        KVLine* first = t.AddParagraph(u"one");
        KVLine* second = t.AddParagraph(u"two");
        t.LayOut();
        if (noteBefore) {
            CaretAt(t, first, 1);
            ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        }
        CaretAt(t, second, 1);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        CaretAt(t, second, 3);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        const int notes = noteBefore ? 3 : 2;
        ASSERT_EQ(Count(t), notes);
        ASSERT_EQ(t.Pages(), 1);

        // Just enough paragraphs to push it over.
        std::vector<KVLine*> fillers;
        while (second->GetPage() == t.Page(1) && fillers.size() < 40) {
            fillers.push_back(InsertFiller(first));
            t.LayOut();
        }
        KVPage* away = second->GetPage();
        ASSERT_NE(away, t.Page(1));
        for (int n = notes - 1; n <= notes; ++n)
            ASSERT_EQ(PageOfFootnote(t, n), away) << n;

        for (KVLine* l : fillers)
            l->RemoveAndDelete();
        second->m_flags[2] |= line_flag::kNeedsLayout;
        t.LayOut();
        ASSERT_EQ(second->GetPage(), t.Page(1));
        for (int n = 1; n <= notes; ++n)
            EXPECT_EQ(PageOfFootnote(t, n), t.Page(1)) << n;
        EXPECT_EQ(t.Pages(), 1);
    }
}

TEST(NoteAreas, AnAreaRemovedForAnHeirThatTookItsNumberGivesNothingBack)
{
    Layout t(9000, 3000);
    KVFrame* area = AreaOfOneNote(t);
    ASSERT_NE(area, nullptr);
    RECT rect = area->m_rect;
    KVFrame* heir = CreateFootnoteAreaFrame(&t.doc, t.Body(1), rect);
    ASSERT_NE(heir, nullptr);
    t.Page(1)->m_objectList->AddTail(heir);
    // As an area made again takes back the number kept for its body while the old one still
    // stands: the counter steps back over the number the heir was given.
    heir->m_frameNumber = area->m_frameNumber;
    t.doc.m_frameCounter = area->m_frameNumber;
    const DWORD counter = t.doc.m_frameCounter;
    RemoveNoteArea(&t.doc, area, heir);
    EXPECT_EQ(t.doc.m_frameCounter, counter) << "the heir holds the number";
    EXPECT_TRUE(t.doc.m_removedNoteAreas.empty());
}

// Two areas, holding the last two numbers the counter gave out, removed one after the other (as
// an undo that brings footnotes back onto the pages before theirs removes the areas the notes
// left): once both went, the counter stands where it stood before they were made, whichever went
// first, unless a frame took the lower number again in between.
TEST(NoteAreas, TwoAreasRemovedGiveTheCounterBackOverBothNumbers)
{
    struct Case {
        const char* name;
        bool lowerFirst;
        bool lowerTakenAgain;
        DWORD aboveBefore;  // where the counter ends, counted from where it stood before the areas
    };
    for (const Case& c : {Case{"the lower number goes first", true, false, 0},
                          Case{"the higher number goes first", false, false, 0},
                          Case{"the lower number is taken again before the higher goes", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        Layout t(9000, 1500);
        for (int i = 0; i < 12; ++i)
            t.AddParagraph(u"line");
        t.LayOut();
        ASSERT_GE(t.Pages(), 2);
        // Numbered bodies: the areas then take the counter's numbers alone.
        for (int page : {1, 2})
            if (t.Body(page)->m_frameNumber == 0)
                t.Body(page)->m_frameNumber = t.doc.NextFrameNumber();
        const DWORD before = t.doc.m_frameCounter;
        KVFrame* areas[2] = {};
        for (int page : {1, 2}) {
            const RECT body = t.Body(page)->m_rect;
            areas[page - 1] = CreateFootnoteAreaFrame(&t.doc, t.Body(page), RECT{body.left, body.bottom - 300, body.right, body.bottom});
            ASSERT_NE(areas[page - 1], nullptr);
            t.Page(page)->m_objectList->AddTail(areas[page - 1]);
        }
        ASSERT_EQ(areas[0]->m_frameNumber, before + 1);
        ASSERT_EQ(areas[1]->m_frameNumber, before + 2);

        RemoveNoteArea(&t.doc, areas[c.lowerFirst ? 0 : 1]);
        if (c.lowerTakenAgain)
            t.Body(1)->m_frameNumber = before + 1;
        RemoveNoteArea(&t.doc, areas[c.lowerFirst ? 1 : 0]);
        EXPECT_EQ(t.doc.m_frameCounter, before + c.aboveBefore);
    }
}

// An area goes and the counter steps back over its number; the layout then makes an area for
// another body for a moment, which takes that number, and the area made again for the first body
// takes the next. When the passing area goes, the one made again takes the number it had and the
// counter steps back over the one it was given. The passing area's body may have had no number
// (as older files store them) and taken the one after the area's: it gives that back, and the
// counter stops at the number the area made again took. Before, it stepped back over that one
// too, so that the next frame made took it a second time (random use, seed 7603).
TEST(NoteAreas, AnAreaMadeAgainWhileItsNumberIsHeldTakesItWhenTheHolderGoes)
{
    for (const bool passingBodyNumbered : {true, false}) {
        SCOPED_TRACE(passingBodyNumbered);
        Layout t(9000, 1500);
        for (int i = 0; i < 12; ++i)
            t.AddParagraph(u"line");
        t.LayOut();
        ASSERT_GE(t.Pages(), 2);
        t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();
        t.Body(2)->m_frameNumber = passingBodyNumbered ? t.doc.NextFrameNumber() : 0;
        auto makeArea = [&](int page) {
            const RECT body = t.Body(page)->m_rect;
            KVFrame* area =
                CreateFootnoteAreaFrame(&t.doc, t.Body(page), RECT{body.left, body.bottom - 300, body.right, body.bottom});
            if (area)
                t.Page(page)->m_objectList->AddTail(area);
            return area;
        };
        KVFrame* first = makeArea(1);
        ASSERT_NE(first, nullptr);
        const DWORD number = first->m_frameNumber;
        ASSERT_EQ(number, t.doc.m_frameCounter);
        RemoveNoteArea(&t.doc, first);
        ASSERT_EQ(t.doc.m_frameCounter, number - 1);

        KVFrame* passing = makeArea(2);
        ASSERT_NE(passing, nullptr);
        ASSERT_EQ(passing->m_frameNumber, number);
        KVFrame* again = makeArea(1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_frameNumber, t.doc.m_frameCounter) << "the number is held";
        RemoveNoteArea(&t.doc, passing);
        EXPECT_EQ(again->m_frameNumber, number);
        EXPECT_EQ(t.Body(1)->m_linkId, number);
        EXPECT_EQ(t.doc.m_frameCounter, number);
    }
}

// An area made again is collapsed to no height (notes pushed on from the page before come to it)
// and goes before it grows: the area made after it still takes the corners the first one had,
// which collapsed corners could never grow back to.
TEST(NoteAreas, AnAreaCollapsedAndRemovedLeavesTheCornersItWasMadeAgainWith)
{
    Layout t(9000, 1500);
    t.AddParagraph(u"line");
    t.LayOut();
    if (t.Body(1)->m_frameNumber == 0)
        t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();
    const RECT body = t.Body(1)->m_rect;
    const RECT place{body.left, body.bottom - 300, body.right, body.bottom};
    auto makeArea = [&] {
        KVFrame* area = CreateFootnoteAreaFrame(&t.doc, t.Body(1), place);
        if (area)
            t.Page(1)->m_objectList->AddTail(area);
        return area;
    };
    auto cornersOf = [](const KVFrame* f) { return std::vector<POINT>(std::begin(f->m_corners), std::end(f->m_corners)); };
    KVFrame* first = makeArea();
    ASSERT_NE(first, nullptr);
    const std::vector<POINT> corners = cornersOf(first);
    RemoveNoteArea(&t.doc, first);

    KVFrame* again = makeArea();
    ASSERT_NE(again, nullptr);
    RECT flat = again->m_rect;
    flat.top = flat.bottom;
    again->SetRect(flat, TRUE);
    ASSERT_NE(cornersOf(again), corners) << "collapsed";
    RemoveNoteArea(&t.doc, again);

    KVFrame* last = makeArea();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(cornersOf(last), corners);
}

// A note's text runs on into the next page's area and an edit (an undo of typing there) empties
// its lines on the anchor's page: laid out again, the note takes its text back from the next
// page, and the emptied lines go without the layout reading them once gone.
TEST(NoteAreas, AnAreaWhoseLinesAnEditEmptiedTakesItsNoteBackFromTheNextPage)
{
    Layout t(9000, 3000);
    KVLine* first = t.AddParagraph(u"one");
    KVLine* second = t.AddParagraph(u"two");
    t.LayOut();
    CaretAt(t, first, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    for (int i = 0; i < 40 && second->GetPage() == t.Page(1); ++i) {
        InsertFiller(first);
        t.LayOut();
    }
    ASSERT_NE(second->GetPage(), t.Page(1));
    CaretAt(t, second, 1);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    KVFrame* here = GetLinkedNoteArea(t.Page(1), t.Body(1));
    KVFrame* next = GetLinkedNoteArea(second->GetPage(), second->m_pOwner->m_pOwnerFrame);
    ASSERT_NE(here, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(here->GetLineList()->GetCount(), 1);

    // The first note's text goes on to the head of the next area; its lines left here are empty.
    KVLine* text = here->GetFirstLine();
    here->GetLineList()->Unlink(text);
    next->GetLineList()->AddHead(text);
    for (int i = 0; i < 2; ++i) {
        auto* emptied = new KVLine;
        emptied->m_noteNumber = 1;
        emptied->m_height = text->m_height;
        emptied->m_position = text->m_position + i * text->m_height;
        here->GetLineList()->AddTail(emptied);
    }
    CaretAt(t, first, 1);

    first->m_flags[2] |= line_flag::kNeedsLayout;
    t.LayOut();
    EXPECT_EQ(PageOfFootnote(t, 1), t.Page(1));
    EXPECT_EQ(PageOfFootnote(t, 2), second->GetPage());
    for (KVLine* l = t.doc.GetFirstNoteAreaLine(); l; l = GetNextLineInFlow(l))
        EXPECT_GT(l->GetNodeCount(), 0) << "note " << l->m_noteNumber;
    EXPECT_TRUE(t.boxes.boxes.empty());
}
