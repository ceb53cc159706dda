// A note area made for a body frame that a file stored without a number, and removed again by an
// undo: the body frame loses the number it was given for the area, and the document's frame
// counter comes back, so the document saves as it was read.
#include <gtest/gtest.h>

#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVUndoManager.h"
#include "tests/editing/PagedText.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// Three paragraphs, each on its own page behind a page break, the last with a footnote; page 2's
// body frame without a number. A block from the start to the second paragraph's text end goes:
// the footnote's paragraph comes to page 2, which gets a note area. Undone, the area goes and
// page 2's body frame is without a number again. The random-use run of seed 9091 met this in a
// copy of editor-counter.mlv whose master pages were being edited, on a page read without one.
TEST(NoteAreaBodyNumber, AnUndoneDeletionTakesBackTheNumberTheBodyFrameWasGivenForItsNoteArea)
{
    for (bool masterPages : {false, true}) {
        SCOPED_TRACE(masterPages ? "editing the master pages" : "the body pages");
        Layout t(9000, 12000);
        if (masterPages) {
            std::swap(t.doc.m_bodyPages, t.doc.m_masterPages);
            t.doc.m_flags |= kivdoc_flags::kEditingMaster;
        }
        KVPageArray* pages = t.doc.GetPageArray();
        auto page = [&](int n) { return pages->GetAt(n - 1); };
        editing_test::PagedText paged(*page(1));
        auto add = [&](const std::u16string& chars, bool pageBreak) { return paged.Add(chars, pageBreak); };
        KVLine* first = add(u"", true);
        KVLine* second = add(u"pa", true);
        KVLine* third = add(u"pa", false);
        t.doc.ReflowFrom(first, nullptr, TRUE);
        ASSERT_EQ(pages->GetSize(), 3);
        KVCaret* caret = t.doc.GetCaret();
        caret->m_context = t.doc.m_kivOp.get();
        caret->SetPos(third, 0, caret_mode::kCaret);
        ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
        t.doc.ReflowFrom(first, nullptr, TRUE);
        KVFrame* body2 = page(2)->GetFirstFrame();
        ASSERT_NE(body2, nullptr);
        body2->m_frameNumber = 0;
        const DWORD counter = t.doc.m_frameCounter;
        t.doc.GetUndoManager()->Clear();

        caret->SetAnchor(first, 0);
        caret->SetPos(second, 2, caret_mode::kBlock);
        ASSERT_EQ(t.doc.m_kivOp->DeleteSelection(TRUE, 1), 1);  // Delete over the block
        ASSERT_NE(page(2)->GetNoteArea(), nullptr) << "the footnote's text came with its paragraph";
        EXPECT_NE(body2->m_frameNumber, 0u) << "the area names its body frame by number";

        ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        ASSERT_EQ(page(2)->GetNoteArea(), nullptr);
        EXPECT_EQ(page(2)->GetFirstFrame()->m_frameNumber, 0u);
        EXPECT_EQ(t.doc.m_frameCounter, counter);

        ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
        t.doc.ReflowFrom(t.doc.GetFirstTextLine(), nullptr, TRUE);
        ASSERT_NE(page(2)->GetNoteArea(), nullptr);
        EXPECT_EQ(page(2)->GetNoteArea()->m_linkId, page(2)->GetFirstFrame()->m_frameNumber);
    }
}

}  // namespace
