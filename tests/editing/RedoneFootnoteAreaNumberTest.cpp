// A footnote inserted and undone leaves its area's number kept for the area a redo makes again;
// a frame numbered from the counter meanwhile may take that number, and the redone area then
// takes a number of its own.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

// The random-use run of seed 7103 met this in an imported document: the grid paper command
// rebuilt a page's frames between the undo and the redo, one of them took the number the undo
// had given back, and the redone area took it again; its next undo gave it back once more and
// left the page frame above the counter.
TEST(RedoneFootnoteAreaNumber, AnAreaMadeAgainLeavesANumberAFrameTookMeanwhile)
{
    Layout t(9000, 12000);
    t.Body(1)->m_frameNumber = t.doc.NextFrameNumber();  // numbered as a document's body frame is
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
    t.LayOut();
    KVFrame* area = t.Page(1)->GetNoteArea();
    ASSERT_NE(area, nullptr);
    const DWORD areaNumber = area->m_frameNumber;
    ASSERT_EQ(areaNumber, t.doc.m_frameCounter);
    KVUndoManager* undo = t.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr);
    ASSERT_EQ(t.doc.m_frameCounter, areaNumber - 1) << "the area gave its number back";

    KVFrame* taken = t.doc.NewFrame(frame_kind::kRectangle);
    ASSERT_NE(taken, nullptr);
    ASSERT_EQ(taken->m_frameNumber, areaNumber);
    taken->SetRect(RECT{100, 100, 900, 600}, TRUE);
    taken->SetPage(t.Page(1), 0);
    t.Page(1)->m_objectList->AddTail(taken);

    ASSERT_EQ(undo->Redo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    const KVFrame* again = t.Page(1)->GetNoteArea();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->m_frameNumber, taken->m_frameNumber);
    EXPECT_LE(again->m_frameNumber, t.doc.m_frameCounter);
    EXPECT_EQ(t.Body(1)->m_linkId, again->m_frameNumber);
    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(t.Page(1)->GetNoteArea(), nullptr);
    EXPECT_GE(t.doc.m_frameCounter, taken->m_frameNumber) << "the frame that took the number keeps it";
}
