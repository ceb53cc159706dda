// A column or page break put before the document's last paragraph, which holds a footnote, sends
// the paragraph and its note text to a new page; the break undone or deleted brings both back, and
// the page they leave goes with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

struct BreakCase {
    const char* name;
    int (KVCaret::*insert)();
};

struct TakeBackCase {
    const char* name;
    bool undo;  // else Backspace at the start of the paragraph after the break
};

}  // namespace

// Before, the paragraph's line was laid out back on page 1 while its note text still stood in the
// note area of page 2, so the layout kept page 2; the note text then came back into a new area on
// page 1, and page 2 was left with nothing on it. Saved, it was read again without that page (and
// without its copies of the header and footer: random use, seed 7472).
TEST(BreakBeforeTheLastNoteParagraph, TakenBackTakesThePageItMadeAway)
{
    for (const BreakCase& c : {BreakCase{"column break", &KVCaret::InsertColumnBreak},
                               BreakCase{"page break", &KVCaret::InsertPageBreak}})
        for (const TakeBackCase& back : {TakeBackCase{"undone", true}, TakeBackCase{"deleted", false}}) {
            SCOPED_TRACE(std::string(c.name) + " " + back.name);
            Layout t(9000, 12000);
            KVLine* line = t.AddParagraph(u"ab");
            t.LayOut();
            KVCaret* caret = t.doc.GetCaret();
            caret->m_context = t.doc.m_kivOp.get();
            caret->SetPos(line, 1, caret_mode::kCaret);
            ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
            t.LayOut();
            ASSERT_EQ(t.Pages(), 1);
            ASSERT_NE(t.Page(1)->GetNoteArea(), nullptr);
            const std::vector<std::u16string> texts = t.Texts();
            t.doc.GetUndoManager()->Clear();

            caret->SetPos(t.First(), 0, caret_mode::kCaret);
            ASSERT_EQ((caret->*c.insert)(), 1);
            ASSERT_EQ(t.Pages(), 2);
            ASSERT_EQ(t.Page(1)->GetNoteArea(), nullptr) << "the note text went with its paragraph";
            ASSERT_NE(t.Page(2)->GetNoteArea(), nullptr);

            if (back.undo) {
                KVUndoManager* undo = t.doc.GetUndoManager();
                while (undo->CanUndo())
                    ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
            } else {
                caret->SetPos(t.Body(2)->GetFirstLine(), 0, caret_mode::kCaret);
                ASSERT_EQ(caret->DeleteChar(FALSE, TRUE), 1);
            }
            EXPECT_EQ(t.Texts(), texts);
            EXPECT_NE(t.Page(1)->GetNoteArea(), nullptr);
            EXPECT_EQ(t.Pages(), 1) << "no page is left with nothing on it";
        }
}
