// Up and Down keep the horizontal place they started from, a goal column the whole program
// shares. It belonged to the document shown before: the first Down in the next document went to
// that document's column, not to the one under its own caret.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/TextFlow.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class GoalColumnAcrossDocuments : public OnANewDocument {};

TEST_F(GoalColumnAcrossDocuments, TheFirstDownInTheNextDocumentStartsFromItsOwnCaret)
{
    TypeLatin("abcdefghijklmnop");
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    TypeLatin("abcdefghijklmnop");
    Key(Qt::Key_Up);
    ASSERT_EQ(Caret()->m_offset, 16) << "Up kept the column of the line's end";

    Doc()->SetModifiedFlag(FALSE);
    P().app.OpenFromCommandLine(CString(U16(P().document)));
    ASSERT_NE(View(), nullptr);
    GiveTheViewTheKeyboard(P());
    Command(view_command::kEditMode);
    KVLine* first = Caret()->m_line;
    ASSERT_NE(first, nullptr);
    KVLine* next = GetNextLineInFlow(first);
    ASSERT_NE(next, nullptr);
    const int expected = Caret()->GetOffsetAtX(next, Doc()->GetCharX(first, Caret()->m_offset));
    Key(Qt::Key_Down);
    EXPECT_EQ(Caret()->m_line, next);
    EXPECT_EQ(Caret()->m_offset, expected);
}
}  // namespace
