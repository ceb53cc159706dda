// A page the layout removes while a frame made after it holds a higher number keeps its frame
// numbers for the page the layout makes again. The counter may hand them out again meanwhile (an
// undo set it back below them, or a note area made again took one back), and the page made again
// may not take them a second time.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/AttrTableTail.h"

using layout_test::Layout;

namespace {

void AddLines(Layout& t, int count)
{
    for (int i = 0; i < count; ++i)
        t.AddParagraph(u"abcdef");
    t.LayOut();
}

// The whole text typed over with one character: the layout removes the pages after the first.
void TypeOverTheText(Layout& t)
{
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    KVLine* last = t.First();
    while (GetNextLineInFlow(last))
        last = GetNextLineInFlow(last);
    caret->SetAnchor(t.First(), 0);
    caret->SetPos(last, last->GetNodeCount() - 1, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
}

KVFrame* RectangleOnPage(Layout& t, int page)
{
    KVFrame* frame = t.doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{100, 100, 900, 600}, TRUE);
    frame->SetPage(t.Page(page), 0);
    t.Page(page)->m_objectList->AddTail(frame);
    return frame;
}

void PlaceCaret(Layout& t, KVLine* line, int offset)
{
    t.doc.GetCaret()->m_context = t.doc.m_kivOp.get();
    t.doc.GetCaret()->SetPos(line, offset, caret_mode::kCaret);
}

std::vector<DWORD> PageFrameNumbers(const Layout& t)
{
    std::vector<DWORD> numbers;
    for (int n = 1; n <= t.Pages(); ++n)
        for (const KVFrameList* list : {t.Page(n)->m_bodyList, t.Page(n)->m_objectList})
            for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
                numbers.push_back(f->m_frameNumber);
    return numbers;
}

}  // namespace

TEST(PageMadeAgainNumber, APageMadeAgainTakesNoKeptNumberTheCounterHandedOutAgain)
{
    for (const bool frameMadeMeanwhile : {false, true}) {
        SCOPED_TRACE(frameMadeMeanwhile);
        Layout t(9000, 1200);
        t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();  // numbered as a document's body frame is
        const DWORD counterBefore = t.doc.m_frameCounter;
        AddLines(t, 8);
        ASSERT_EQ(t.Pages(), 2);
        const DWORD pageNumber = t.Body(2)->m_frameNumber;
        ASSERT_EQ(pageNumber, counterBefore + 1);
        KVFrame* higher = RectangleOnPage(t, 1);
        t.doc.GetUndoManager()->Clear();

        TypeOverTheText(t);
        ASSERT_EQ(t.Pages(), 1);
        ASSERT_FALSE(t.doc.m_freedPageFrameNumbers.empty()) << "the higher frame keeps the counter";
        t.Page(1)->m_objectList->Unlink(higher);
        delete higher;
        // The undo of a change that began before the page was made: no frame holds a number from
        // there on, and nothing waits for redo.
        RestoreFrameCounter(&t.doc, counterBefore, KVUndoManager(8));
        ASSERT_EQ(t.doc.m_frameCounter, counterBefore);

        if (frameMadeMeanwhile)
            RectangleOnPage(t, 1);  // takes the page's kept number from the counter
        AddLines(t, 8);
        ASSERT_GE(t.Pages(), 2);
        const std::vector<DWORD> numbers = PageFrameNumbers(t);
        for (DWORD n : numbers)
            EXPECT_LE(n, t.doc.m_frameCounter);
        EXPECT_EQ(std::set<DWORD>(numbers.begin(), numbers.end()).size(), numbers.size())
            << "two frames hold one number: " << testing::PrintToString(numbers);

        TypeOverTheText(t);
        ASSERT_EQ(t.Pages(), 1);
        for (DWORD n : PageFrameNumbers(t))
            EXPECT_LE(n, t.doc.m_frameCounter) << "a frame the next new one would take the number of";
    }
}

// One number kept twice: a footnote's area deleted with its anchor keeps its number for the area
// made again for the same body frame, and the counter steps back over it; a page break's page
// takes it from the counter and, removed while a footer made after it stands, keeps it again.
// A footnote inserted then gives its area the number, and the next page break's page may not
// take it as well (the random-use run's steps, cut down).
TEST(PageMadeAgainNumber, APageMadeAgainTakesNoKeptNumberANoteAreaTookBack)
{
    Layout t(9000, 1500);
    t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();  // numbered as a document's body frame is
    KVLine* first = t.AddParagraph(u"abcdef");
    KVLine* second = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    PlaceCaret(t, second, 2);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    ASSERT_NE(t.Page(1)->GetNoteArea(), nullptr);
    const DWORD areaNumber = t.Page(1)->GetNoteArea()->m_frameNumber;
    caret->SetAnchor(first, 3);
    caret->SetPos(second, 4, caret_mode::kBlock);
    ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);
    t.LayOut();
    ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr);

    PlaceCaret(t, t.First(), 2);
    ASSERT_EQ(caret->InsertChar(10, node_kind::kText, node_flag::kPageBreak, TRUE, 4), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    ASSERT_EQ(t.Body(2)->m_frameNumber, areaNumber) << "the counter hands the area's number out again";
    ASSERT_EQ(t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kFooter), 1);
    PlaceCaret(t, t.First(), t.First()->GetNodeCount() - 1);
    ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);  // the page break
    t.LayOut();
    ASSERT_EQ(t.Pages(), 1);

    PlaceCaret(t, t.First(), 0);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    ASSERT_NE(t.Page(1)->GetNoteArea(), nullptr);
    ASSERT_EQ(t.Page(1)->GetNoteArea()->m_frameNumber, areaNumber) << "the area made again takes its number back";
    PlaceCaret(t, t.First(), 2);
    ASSERT_EQ(caret->InsertChar(10, node_kind::kText, node_flag::kPageBreak, TRUE, 4), 1);
    t.LayOut();
    ASSERT_EQ(t.Pages(), 2);
    const std::vector<DWORD> numbers = PageFrameNumbers(t);
    for (DWORD n : numbers)
        EXPECT_LE(n, t.doc.m_frameCounter);
    EXPECT_EQ(std::set<DWORD>(numbers.begin(), numbers.end()).size(), numbers.size())
        << "two frames hold one number: " << testing::PrintToString(numbers);
}
