// A page inserted takes copies of the header and footer of the page it goes before, and with them
// copies of the objects anchored in their text, which join the document's anchored frames. The
// undo of the insertion took the page away but left those copies behind, anchored in a header
// that had left the document, and gave their numbers back to the frame counter: the next frame
// made would have taken a number still in use (random use, seed 7811).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoPageRange.h"

namespace {

using layout_test::Layout;

std::vector<KVFrame*> Frames(const KVFrameList* list)
{
    std::vector<KVFrame*> frames;
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        frames.push_back(f);
    return frames;
}

DWORD HighestNumber(const std::vector<KVFrame*>& frames)
{
    DWORD highest = 0;
    for (const KVFrame* f : frames)
        highest = std::max(highest, f->m_frameNumber);
    return highest;
}

const KVFrame* HolderOf(const KVFrame* object)
{
    const KVLine* line = object ? object->m_pAnchorLine : nullptr;
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

// A page of text with a header holding an object anchored in its paragraph, and a page inserted
// before it.
struct PageBeforeAnAreaWithAnObject : Layout {
    KVFrame* object = nullptr;
    DWORD counterBefore = 0;

    PageBeforeAnAreaWithAnObject() : Layout(9000, 12000)
    {
        AddParagraph(u"body");
        LayOut();
        doc.m_kivOp->EditHeaderFooter(Page(1), header_footer::kHeader);
        KVFrame* header = Page(1)->GetHeaderArea();
        if (!header)
            return;
        object = doc.NewFrame(frame_kind::kTextFrame);
        const RECT& area = header->m_rect;
        object->SetRect(RECT{area.left + 200, area.top + 20, area.left + 900, area.top + 400}, TRUE);
        doc.m_kivOp->InsertFloatingObject(TRUE, object, Page(1), 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
        counterBefore = doc.m_frameCounter;
    }
    KVFrameList* Anchored() { return doc.GetAnchoredFrameList(); }
};

TEST(UndonePageInsertion, TakesTheCopiesOfTheObjectsInItsAreasAndGivesThemBackOnRedo)
{
    PageBeforeAnAreaWithAnObject t;
    ASSERT_NE(t.object, nullptr);
    ASSERT_EQ(HolderOf(t.object), t.Page(1)->GetHeaderArea()) << "the object is anchored in the header";
    const std::vector<KVFrame*> before = Frames(t.Anchored());

    ASSERT_NE(t.doc.InsertPage(1, TRUE), nullptr);
    KVUndoPageRange* record = CreatePageInsertUndo(t.doc.GetUndoManager(), &t.doc, 1, 1, 1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoPageInsert, record), 1);
    KVPage* inserted = t.Page(1);
    const std::vector<KVFrame*> after = Frames(t.Anchored());
    ASSERT_EQ(after.size(), before.size() + 1);
    KVFrame* copy = after.back() == t.object ? after.front() : after.back();
    ASSERT_EQ(HolderOf(copy), inserted->GetHeaderArea()) << "the copy is anchored in the new page's header";
    const DWORD counterAfter = t.doc.m_frameCounter;

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(Frames(t.Anchored()), before) << "the copy leaves with its page";
    EXPECT_EQ(t.doc.m_frameCounter, t.counterBefore);
    EXPECT_GE(t.doc.m_frameCounter, HighestNumber(Frames(t.Anchored())));

    ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
    ASSERT_EQ(t.Page(1), inserted);
    EXPECT_EQ(Frames(t.Anchored()).size(), after.size());
    EXPECT_NE(t.Anchored()->FindByNumber(copy->m_frameNumber), nullptr) << "the copy comes back";
    EXPECT_EQ(HolderOf(copy), inserted->GetHeaderArea());
    EXPECT_EQ(t.doc.m_frameCounter, counterAfter);
}

// Once the history lets the undone page go, no frame of the document names a line of it.
TEST(UndonePageInsertion, LeavesNoFrameAnchoredInTheTextOfThePageTheHistoryFrees)
{
    PageBeforeAnAreaWithAnObject t;
    ASSERT_NE(t.object, nullptr);
    ASSERT_NE(t.doc.InsertPage(1, TRUE), nullptr);
    KVUndoPageRange* record = CreatePageInsertUndo(t.doc.GetUndoManager(), &t.doc, 1, 1, 1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoPageInsert, record), 1);
    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.doc.GetUndoManager()->Clear();
    for (const KVFrame* f : Frames(t.Anchored())) {
        const KVFrame* holder = HolderOf(f);
        ASSERT_NE(holder, nullptr) << "frame " << f->m_frameNumber;
        EXPECT_EQ(holder->m_pPage, t.Page(1)) << "frame " << f->m_frameNumber;
    }
}

}  // namespace
