// The undo records of pages inserted and deleted: the same page objects go and come back, the
// floating frames on them return to their place in the z-order, and the end of the text before
// them is mended and unmended.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "editing/PageOperations.h"
#include "imaging/KVImgObj.h"
#include "tests/editing/PageTestSupport.h"
#include "undo/KVUndoPageRange.h"

namespace {

using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

struct Pages : Document {
    explicit Pages(int n) : Document(n)
    {
        for (int p = 1; p <= n; ++p)
            Add(p, TextLine(u"ab\n"));
        for (int p = 1; p < n; ++p)
            Lines(p)->GetTail()->m_pNodes->GetAt(2).flags = node_flag::kPageBreak;
        doc.GetCaret()->SetPos(Lines(1)->GetHead(), 0, caret_mode::kCaret);
    }
    KVUndoManager* Undo() { return doc.GetUndoManager(); }
    int Count() const { return doc.GetPageCount(); }
};

TEST(PageRangeUndo, ThreeAddedPagesLeaveAndTheSameObjectsComeBack)
{
    Pages d(2);
    KVPage* last = d.Page(2);
    // Three pages inserted after page 1, as the add-pages command does.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
    ASSERT_EQ(d.Count(), 5);
    std::vector<KVPage*> added{d.Page(2), d.Page(3), d.Page(4)};
    KVUndoPageRange* record = CreatePageInsertUndo(d.Undo(), &d.doc, 1, 2, 4);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(d.Undo()->Push(kUndoPageInsert, record), 1);
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Page(2), last);
    EXPECT_EQ(last->m_pageNumber, 2) << "the pages after them are renumbered";
    ASSERT_EQ(d.Undo()->Redo(d.doc.m_kivOp.get()), 1);
    ASSERT_EQ(d.Count(), 5);
    EXPECT_EQ((std::vector<KVPage*>{d.Page(2), d.Page(3), d.Page(4)}), added);
    EXPECT_EQ(d.Page(5), last);
}

TEST(PageRangeUndo, NoRecordWithoutTheFlagOrOutsideThePages)
{
    Pages d(2);
    EXPECT_EQ(CreatePageInsertUndo(d.Undo(), &d.doc, 0, 1, 1), nullptr);
    EXPECT_EQ(CreatePageInsertUndo(d.Undo(), &d.doc, 1, 2, 3), nullptr);
    EXPECT_EQ(CreatePageInsertUndo(d.Undo(), &d.doc, 1, 0, 1), nullptr);
}

TEST(PageRangeUndo, DeletedLastPagesComeBackAndTheirTextEndsAsBefore)
{
    Pages d(3);
    KVLine* before = d.Lines(1)->GetTail();
    std::vector<KVPage*> pages{d.Page(2), d.Page(3)};
    ASSERT_EQ(d.doc.DeletePages(2, 3, TRUE), 1);
    ASSERT_EQ(d.Count(), 1);
    EXPECT_FALSE(before->GetLastNode()->IsPageBreak()) << "the text now ends the document";
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ((std::vector<KVPage*>{d.Page(2), d.Page(3)}), pages);
    EXPECT_TRUE(before->GetLastNode()->IsPageBreak());
    EXPECT_EQ(LineText(before), u"ab\n");
    ASSERT_EQ(d.Undo()->Redo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(d.Count(), 1);
    EXPECT_FALSE(before->GetLastNode()->IsPageBreak());
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(d.Count(), 3);
}

TEST(PageRangeUndo, AFloatingPictureOfADeletedPageReturnsToItsPlaceInTheZOrder)
{
    Pages d(3);
    KVFrameList* floating = d.doc.m_bodyFrames.get();
    auto* front = new KVImgObj;
    auto* picture = new KVImgObj;
    auto* back = new KVImgObj;
    for (auto [frame, page] : {std::pair<KVFrame*, int>{front, 1}, {picture, 2}, {back, 3}}) {
        frame->m_frameNumber = d.doc.NextFrameNumber();
        frame->SetPage(d.Page(page), 0);
        floating->AddTail(frame);
    }
    ASSERT_EQ(d.doc.DeletePages(2, 2, TRUE), 1);
    EXPECT_TRUE(picture->IsRetired());
    EXPECT_EQ(floating->GetNext(front), back);
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    EXPECT_FALSE(picture->IsRetired());
    EXPECT_EQ(floating->GetNext(front), picture);
    EXPECT_EQ(floating->GetNext(picture), back);
    EXPECT_EQ(picture->m_pPage, d.Page(2));
}

}  // namespace

namespace {

TEST(PageRangeUndo, ABookmarkWhollyOnDeletedPagesLeavesTheListAndComesBackWithUndo)
{
    Pages d(3);
    KVBkMkArray* bookmarks = d.doc.m_typesetInfo->m_bookmarks;
    ASSERT_NE(bookmarks, nullptr);
    KVBookmark* inside = bookmarks->AddNew(u"inside");
    KVBookmark* across = bookmarks->AddNew(u"across");
    KVLine* second = d.Lines(2)->GetHead();
    page_test::AddNode(second, node_kind::kBookmark, 1, inside->m_id, 0);
    page_test::AddNode(second, node_kind::kBookmark, 2, inside->m_id, 2);
    page_test::AddNode(d.Lines(1)->GetHead(), node_kind::kBookmark, 1, across->m_id, 0);
    page_test::AddNode(second, node_kind::kBookmark, 2, across->m_id, 3);
    ASSERT_EQ(d.doc.DeletePages(2, 2, TRUE), 1);
    EXPECT_EQ(bookmarks->FindByName(u"inside"), nullptr);
    EXPECT_EQ(bookmarks->FindByName(u"across"), across) << "a bookmark with a mark elsewhere stays";
    ASSERT_EQ(d.Undo()->Undo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(bookmarks->FindByName(u"inside"), inside);
    ASSERT_EQ(d.Undo()->Redo(d.doc.m_kivOp.get()), 1);
    EXPECT_EQ(bookmarks->FindByName(u"inside"), nullptr);
}

}  // namespace

namespace {

TEST(PageRangeUndo, TheCaretLeavesDeletedPagesForThePageBefore)
{
    Pages d(3);
    d.doc.GetCaret()->SetPos(d.Lines(3)->GetHead(), 1, caret_mode::kCaret);
    ASSERT_EQ(d.doc.DeletePages(2, 3, TRUE), 1);
    EXPECT_EQ(d.doc.GetCaret()->m_line, d.Lines(1)->GetHead());
    EXPECT_EQ(d.doc.GetCaret()->m_offset, 0);
}

}  // namespace

namespace {

// A caret showing nothing still names the frame and line it stood in, and a block its anchor:
// pages that leave the document into an undo record (freed with it when the history is cleared)
// take none of them along; the caret names the start of the page before them. Ending a selection
// reads the caret's frame for the current page, a block command the block's ends.
// Outside a block the caret's anchor is not kept up: a line it named may be gone, and pages
// leaving do not read it.
TEST(PageRangeUndo, PagesLeavingDoNotReadTheAnchorOfACaretOutsideABlock)
{
    for (bool undoneInsertion : {true, false}) {
        Pages d(2);
        KVKivOp* op = d.doc.m_kivOp.get();
        if (undoneInsertion) {
            ASSERT_NE(d.doc.InsertPage(2, FALSE), nullptr);
            d.Add(3, TextLine(u"cd\n"));
            KVUndoPageRange* record = CreatePageInsertUndo(d.Undo(), &d.doc, 1, 3, 3);
            ASSERT_NE(record, nullptr);
            ASSERT_EQ(d.Undo()->Push(kUndoPageInsert, record), 1);
        }
        // A block once reached a line that is gone since; the caret shows a caret now.
        KVLine* gone = d.Add(1, TextLine(u"x\n"));
        KVCaret* caret = d.doc.GetCaret();
        caret->SetAnchor(gone, 0);
        caret->SetPos(d.Lines(1)->GetHead(), 0, caret_mode::kCaret);
        d.Lines(1)->Unlink(gone);
        delete gone;
        if (undoneInsertion)
            ASSERT_EQ(d.Undo()->Undo(op), 1);
        else
            ASSERT_EQ(d.doc.DeletePages(2, 2, TRUE), 1);
        EXPECT_EQ(caret->m_line, d.Lines(1)->GetHead()) << undoneInsertion;
    }
}

TEST(PageRangeUndo, ACaretOrBlockOnPagesThatLeaveGoesToThePageBefore)
{
    enum class Leave { kInsertionUndone, kDeleted, kDeletionRedone };
    enum class Stand { kShowingNothing, kBlockReachingIn };
    for (Leave how : {Leave::kInsertionUndone, Leave::kDeleted, Leave::kDeletionRedone})
        for (Stand stand : {Stand::kShowingNothing, Stand::kBlockReachingIn}) {
            const std::string what = std::to_string(static_cast<int>(how)) + "/" + std::to_string(static_cast<int>(stand));
            Pages d(2);
            KVKivOp* op = d.doc.m_kivOp.get();
            if (how == Leave::kInsertionUndone) {
                ASSERT_NE(d.doc.InsertPage(2, FALSE), nullptr);
                d.Add(3, TextLine(u"cd\n"));
                KVUndoPageRange* record = CreatePageInsertUndo(d.Undo(), &d.doc, 1, 3, 3);
                ASSERT_NE(record, nullptr);
                ASSERT_EQ(d.Undo()->Push(kUndoPageInsert, record), 1);
            }
            const int leaving = how == Leave::kInsertionUndone ? 3 : 2;
            KVCaret* caret = d.doc.GetCaret();
            auto standOnLeavingPage = [&] {
                KVFrame* frame = d.Page(leaving)->GetFirstFrame();
                if (stand == Stand::kShowingNothing) {
                    caret->m_mode = caret_mode::kNone;
                    caret->m_frame = frame;
                    caret->m_line = frame->GetFirstLine();
                } else {
                    // From the start of the text into the leaving page.
                    caret->SetAnchor(frame->GetFirstLine(), 1);
                    caret->SetPos(d.Lines(1)->GetHead(), 0, caret_mode::kBlock);
                }
            };
            standOnLeavingPage();
            KVLine* leavingLine = d.Page(leaving)->GetFirstFrame()->GetFirstLine();
            if (how == Leave::kInsertionUndone) {
                ASSERT_EQ(d.Undo()->Undo(op), 1) << what;
            } else {
                ASSERT_EQ(d.doc.DeletePages(2, 2, TRUE), 1) << what;
                if (how == Leave::kDeletionRedone) {
                    ASSERT_EQ(d.Undo()->Undo(op), 1) << what;
                    standOnLeavingPage();
                    ASSERT_EQ(d.Undo()->Redo(op), 1) << what;
                }
            }
            const int before = leaving - 1;
            EXPECT_EQ(caret->m_frame, d.Page(before)->GetFirstFrame()) << what;
            EXPECT_EQ(caret->m_line, d.Page(before)->GetFirstFrame()->GetFirstLine()) << what;
            EXPECT_NE(caret->m_anchorLine, leavingLine) << what;
            EXPECT_NE(caret->m_mode, caret_mode::kBlock) << what;
            d.Undo()->Clear();  // frees the pages the record held
            op->ClearSelection();
            EXPECT_EQ(op->m_currentPage, before) << what;
        }
}

}  // namespace
