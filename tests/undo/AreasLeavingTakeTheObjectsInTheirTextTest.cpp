// Headers and footers that leave the document for an undo record take the objects anchored in
// their text with them, and bring them back.
//
// A page inserted takes copies of the header and footer of the page it goes before, and with them
// copies of the objects anchored in their text, which join the document's anchored frames. The
// undo of the insertion took the page away but left those copies behind, anchored in a header
// that had left the document, and gave their numbers back to the frame counter: the next frame
// made would have taken a number still in use (random use, seed 7811). The header and footer
// record did the same with the areas it replaced and those it took back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/KVUndoHeaderFooter.h"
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
    // A paragraph end for the caret to stand in, in the frame's text.
    static KVLine* GiveText(KVFrame* frame)
    {
        auto* text = new KVLine;
        text->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        text->m_flags[0] = static_cast<BYTE>(line_flag::kParaStart | line_flag::kParaEnd);
        frame->GetLineList()->AddTail(text);
        return text;
    }
    // A frame floating in a paragraph of the holder, at `down` below its top.
    KVFrame* AnchorIn(KVFrame* holder, LONG down = 20)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kTextFrame);
        const RECT& r = holder->m_rect;
        frame->SetRect(RECT{r.left + 1000, r.top + down, r.left + 1600, r.top + down + 380}, TRUE);
        doc.m_kivOp->InsertFloatingObject(TRUE, frame, holder->m_pPage, 0, anchor_kind::kParagraph, KVFrame::kNoOrder);
        return frame;
    }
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

// A caret in the text of the copied object leaves it with the page: the copy still named the
// page of the header it was copied from, and the caret stayed in a frame the history then freed.
TEST(UndonePageInsertion, TakesTheCaretOutOfTheCopiedObjectItTakesAway)
{
    PageBeforeAnAreaWithAnObject t;
    ASSERT_NE(t.object, nullptr);
    ASSERT_NE(t.object->GetLineList(), nullptr);
    t.GiveText(t.object);
    ASSERT_NE(t.doc.InsertPage(1, TRUE), nullptr);
    KVUndoPageRange* record = CreatePageInsertUndo(t.doc.GetUndoManager(), &t.doc, 1, 1, 1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoPageInsert, record), 1);
    const KVFrame* copy = t.Anchored()->GetTail();
    ASSERT_TRUE(copy && copy != t.object && copy->GetFirstLine());
    const KVLine* copiedText = copy->GetFirstLine();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(copy->GetFirstLine(), 0, caret_mode::kCaret);

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.doc.GetUndoManager()->Clear();
    ASSERT_NE(caret->m_line, copiedText) << "the caret stayed in the text the history freed";
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_EQ(caret->m_line->GetPage(), t.Page(1));
}

// The header command replaces the page's header: the old one goes into the record with the
// object in its text, a new one comes with an object of its own, and undo and redo exchange them
// with their objects, each object back in its place among the anchored frames.
TEST(UndoneHeaderFooter, ExchangesTheObjectsInTheTextOfTheAreasWithTheAreas)
{
    PageBeforeAnAreaWithAnObject t;
    ASSERT_NE(t.object, nullptr);
    KVFrame* old = t.Page(1)->GetHeaderArea();
    KVFrame* inTheBody = t.AnchorIn(t.Body(1), 100);
    ASSERT_EQ(HolderOf(inTheBody), t.Body(1));
    const std::vector<KVFrame*> before = Frames(t.Anchored());
    ASSERT_EQ(before, (std::vector<KVFrame*>{t.object, inTheBody}));

    KVUndoHeaderFooter* record =
        CreateHeaderFooterUndo(t.doc.GetUndoManager(), &t.doc, 1, 1, header_footer::kHeader, -1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Frames(t.Anchored()), std::vector<KVFrame*>{inTheBody}) << "the object goes with its header";
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoHeaderFooter, record), 1);
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kHeader);
    KVFrame* made = t.Page(1)->GetHeaderArea();
    ASSERT_TRUE(made && made != old);
    KVFrame* newer = t.AnchorIn(made);
    ASSERT_EQ(HolderOf(newer), made);
    const std::vector<KVFrame*> after = Frames(t.Anchored());

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.Page(1)->GetHeaderArea(), old);
    EXPECT_EQ(Frames(t.Anchored()), before);
    EXPECT_EQ(HolderOf(t.object), old);
    EXPECT_GE(t.doc.m_frameCounter, HighestNumber(Frames(t.Anchored())));

    ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.Page(1)->GetHeaderArea(), made);
    EXPECT_EQ(Frames(t.Anchored()), after);
    EXPECT_GE(t.doc.m_frameCounter, newer->m_frameNumber);
}

// The undo takes the new header back into the record with the object in its text: a caret in
// that object's text leaves it as it leaves the header.
TEST(UndoneHeaderFooter, TakesTheCaretOutOfAnObjectInTheAreaItTakesAway)
{
    PageBeforeAnAreaWithAnObject t;
    ASSERT_NE(t.object, nullptr);
    KVUndoHeaderFooter* record =
        CreateHeaderFooterUndo(t.doc.GetUndoManager(), &t.doc, 1, 1, header_footer::kHeader, -1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoHeaderFooter, record), 1);
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kHeader);
    KVFrame* newer = t.AnchorIn(t.Page(1)->GetHeaderArea());
    ASSERT_NE(newer->GetLineList(), nullptr);
    const KVLine* text = t.GiveText(newer);
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(newer->GetFirstLine(), 0, caret_mode::kCaret);

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    t.doc.GetUndoManager()->Clear();
    ASSERT_NE(caret->m_line, text) << "the caret stayed in the text the history freed";
    ASSERT_NE(caret->m_line, nullptr);
    EXPECT_EQ(caret->m_line->GetPage(), t.Page(1));
}

}  // namespace
