/*
 * Tests how the caret's block and the set of selected objects turn into pixels and repaint
 * requests. Each test builds a ViewedDocument; those that compare pixels call Show first, which
 * lays out, paints the image and attaches d.dc to it, and then copy that image as the reference. A
 * cleared block is judged by the image returning to the reference, cleared object marks by the
 * area the view window was asked to repaint. Two further tests cover the numbering of new body
 * frames and the shifting of a frame list.
 */
#include "editing/SelectionDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "docmodel/KVCaret.h"
#include "docmodel/KVSelectionSet.h"
#include "layout/KVSelectionMarks.h"
#include "tests/editing/RedrawTestSupport.h"

using redraw_test::ViewedDocument;

TEST(SelectionDisplay, ClearingWithNothingSelectedStillInvalidatesAndFollowsTheCaretPage)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"문단 paragraph");
    d.Show();
    d.doc.InsertPage(1, FALSE);
    ASSERT_EQ(d.Pages(), 2);
    KVKivOp& op = *d.doc.m_kivOp;
    KVCaret& caret = *d.doc.GetCaret();
    ASSERT_TRUE(op.m_selection->IsEmpty());
    // Gives the inserted page's body a line, which the caret needs to stand on page 2.
    d.doc.InitFrameLines(d.Body(2), FALSE);
    ASSERT_NE(d.Body(2)->GetFirstLine(), nullptr);
    caret.SetPos(d.Body(2)->GetFirstLine(), 0, caret_mode::kNone);
    // Page 1 is set while the caret stands on page 2, so the 2 expected below has to come from the
    // clearing.
    op.m_currentPage = 1;
    op.m_selectOnce = 1;
    EXPECT_EQ(op.ClearSelection(), &op);
    EXPECT_EQ(op.m_currentPage, 2);
    EXPECT_TRUE(d.view.WholeInvalidated());
    EXPECT_EQ(caret.m_mode, caret_mode::kNone);
    EXPECT_EQ(op.m_selectOnce, 0);
}

TEST(SelectionDisplay, ClearingABlockInvertsItExactlyOnceMore)
{
    ViewedDocument d(6000, 9000);
    KVLine* line = d.AddParagraph(u"고른 글자들 selected characters");
    d.Show();
    // A deep copy, so later drawing into d.image cannot change the reference.
    const QImage plain = d.image.copy();
    KVKivOp& op = *d.doc.m_kivOp;
    KVCaret& caret = *d.doc.GetCaret();
    caret.SetPos(line, 8, caret_mode::kBlock);
    caret.SetAnchor(line, 1);
    // The block shown (as the overlay of a repaint shows it) ...
    op.UpdateBlockHighlight(&d.dc, caret.m_anchorLine, caret.m_line, caret.m_anchorOffset, caret.m_offset);
    EXPECT_NE(d.image, plain);
    // ... and clearing takes it away, leaving no inverted character.
    op.ClearSelection();
    EXPECT_EQ(d.image, plain);
    EXPECT_EQ(caret.m_mode, caret_mode::kNone);
}

TEST(SelectionDisplay, SelectedObjectsGetMarksThatTheClearingErases)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"문단");
    d.Show();
    const QImage plain = d.image.copy();
    KVKivOp& op = *d.doc.m_kivOp;
    KVFrame* frame = d.doc.CreateTextFrame(d.Page(1), RECT{1500, 3000, 4000, 5000});
    d.Page(1)->m_objectList->AddTail(frame);
    op.m_selection->AddTail(frame);
    DrawSelectionMarks(op, &d.dc, 1);
    // No Paint follows the frame's creation, so the marks alone make the difference.
    EXPECT_NE(d.image, plain);
    // Drops earlier repaint requests, so that the area found below was asked for by
    // ClearSelection.
    d.view.ClearInvalidations();
    op.ClearSelection();
    // Square handles are erased by invalidating their areas; the next paint leaves them out.
    EXPECT_TRUE(d.Repaints(frame->m_rect));
    EXPECT_TRUE(op.m_selection->IsEmpty());
}

TEST(SelectionDisplay, APageWithoutBodyFramesGainsThemNumberedInCreationOrder)
{
    ViewedDocument d(6000, 9000);
    KVPage* page = d.Page(1);
    page->m_pageDef->columnCount[0] = 2;
    page->m_bodyList->DeleteAll();
    ASSERT_EQ(page->GetFirstFrame(), nullptr);
    const DWORD before = d.doc.m_frameCounter;
    KVFrame* first = d.doc.EnsurePageFrames(page);
    ASSERT_NE(first, nullptr);
    // With the counter at 10 before, the frames in list order must be 11, 12 and so on, and the
    // counter must end on the last one's number.
    DWORD expected = before;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
        EXPECT_EQ(f->m_frameNumber, ++expected);
    EXPECT_EQ(d.doc.m_frameCounter, expected);
    EXPECT_GE(expected - before, 1u);
    // A page that has them keeps them.
    EXPECT_EQ(d.doc.EnsurePageFrames(page), first);
    EXPECT_EQ(d.doc.m_frameCounter, expected);
}

TEST(SelectionDisplay, ABlockAnchoredInAnotherFrameLeavesTheFrameRuleAlone)
{
    ViewedDocument d(6000, 9000);
    KVLine* line = d.AddParagraph(u"본문");
    d.Show();
    KVKivOp& op = *d.doc.m_kivOp;
    KVFrame* frame = d.doc.CreateTextFrame(d.Page(1), RECT{1500, 3000, 4000, 5000});
    frame->m_flags[2] |= 0x02;
    KVCaret& caret = *d.doc.GetCaret();
    caret.SetPos(frame->GetFirstLine(), 0, caret_mode::kBlock);
    caret.SetAnchor(line, 1);
    // The frame is on page 1, so 7 survives only if the rule leaves the page alone while the
    // anchor lies in the body text. The second call, with a plain caret, replaces it.
    op.m_currentPage = 7;
    op.ApplyFrameSelectRule();
    EXPECT_EQ(op.m_currentPage, 7);
    EXPECT_EQ(caret.m_anchorLine, line);
    // With the caret in the frame it selects the frame's text and follows its page.
    caret.SetPos(frame->GetFirstLine(), 0, caret_mode::kCaret);
    op.ApplyFrameSelectRule();
    EXPECT_EQ(op.m_currentPage, 1);
    EXPECT_EQ(caret.m_mode, caret_mode::kBlock);
    EXPECT_EQ(caret.m_anchorLine, frame->GetFirstLine());
    // This frame was put in no page's object list, so the test frees it itself.
    delete frame;
}

TEST(SelectionDisplay, OffsetFrameListMovesEveryFrame)
{
    ViewedDocument d(6000, 9000);
    const RECT before = d.Body(1)->m_rect;
    // Different amounts with opposite signs would expose swapped axes: left grows by 100 while
    // bottom drops by 50.
    OffsetFrameList(d.Page(1)->m_bodyList, 100, -50);
    EXPECT_EQ(d.Body(1)->m_rect.left, before.left + 100);
    EXPECT_EQ(d.Body(1)->m_rect.bottom, before.bottom - 50);
}

TEST(SelectionDisplay, TheRepaintOverlayShowsTheBlockAndTheObjectMarks)
{
    ViewedDocument d(6000, 9000);
    KVLine* line = d.AddParagraph(u"덧그림 overlay of a repaint");
    d.Show();
    const QImage plain = d.image.copy();
    KVKivOp& op = *d.doc.m_kivOp;
    KVCaret& caret = *d.doc.GetCaret();
    caret.SetPos(line, 6, caret_mode::kBlock);
    caret.SetAnchor(line, 0);
    op.PaintSelection(&d.dc);
    const QImage withBlock = d.image.copy();
    EXPECT_NE(withBlock, plain);
    // Clearing takes the block away again.
    op.ClearSelection();
    EXPECT_EQ(d.image, plain);
    // A selected object gets its marks over the repaint, and clearing erases them.
    KVFrame* frame = d.doc.CreateTextFrame(d.Page(1), RECT{1500, 3000, 4000, 5000});
    d.Page(1)->m_objectList->AddTail(frame);
    op.m_selection->AddTail(frame);
    // The block was cleared above, so this call has only the selected frame to mark.
    op.PaintSelection(&d.dc);
    EXPECT_NE(d.image, plain);
    d.view.ClearInvalidations();
    op.ClearSelection();
    // Square handles are erased by invalidating their areas; the next paint leaves them out.
    EXPECT_TRUE(d.Repaints(frame->m_rect));
    EXPECT_TRUE(op.m_selection->IsEmpty());
}
