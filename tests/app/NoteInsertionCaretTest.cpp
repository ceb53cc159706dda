// A footnote or endnote inserted at the caret takes the caret into its new text, and the view shows
// it there: the caret stayed drawn where it had stood in the body, and an endnote's text on a
// later page stayed out of the window, while the keys already typed into the note.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVLine.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kInsertEndnote = 4249, kInsertFootnote = 4250;

class NoteInsertionCaret : public OnANewDocument {};

TEST_F(NoteInsertionCaret, IsShownInTheNewNoteText)
{
    struct Case {
        const char* name;
        UINT command;
    };
    for (const Case& c : {Case{"footnote", kInsertFootnote}, Case{"endnote", kInsertEndnote}}) {
        SCOPED_TRACE(c.name);
        // Enough paragraphs for a few pages: the endnote's text goes after the last of them.
        P().app.OnFileNew();
        GiveTheViewTheKeyboard(P());
        TypeLatin("first");
        for (int i = 0; i < 120; ++i)
            Key(Qt::Key_Return, Qt::NoModifier, "\r");
        Caret()->MoveToTextStart(FALSE);
        Caret()->SetPos(Caret()->m_line, 5, caret_mode::kCaret);
        Caret()->Update();
        const KVLine* body = Caret()->m_line;

        Command(c.command);
        KVCaret* caret = Caret();
        ASSERT_NE(caret->m_line, body);
        ASSERT_NE(caret->m_line->m_noteNumber, 0) << "the caret is in the note's text";
        EXPECT_TRUE(caret->m_systemCaretShown);
        const LONG shownX = caret->m_screenX, shownY = caret->m_screenY;
        caret->Update();
        EXPECT_EQ(shownX, caret->m_screenX);
        EXPECT_EQ(shownY, caret->m_screenY) << "the caret is drawn where it stands";
        const RECT client = Client();
        EXPECT_GE(caret->m_screenY, client.top);
        EXPECT_LT(caret->m_screenY, client.bottom) << "the note's text is in the window";
        Doc()->SetModifiedFlag(FALSE);
    }
}

}  // namespace
