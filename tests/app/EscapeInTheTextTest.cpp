// Esc on the keyboard of a new document: it reaches the view as a typed character (27) as well
// as a key, and the text must not take it.
#include <gtest/gtest.h>

#include "tests/app/ProgramFixture.h"
#include "undo/KVUndoManager.h"

namespace {
using namespace app_test;

class EscapeInTheText : public OnANewDocument {};

TEST_F(EscapeInTheText, EscTypesNothingAndLeavesNoUndoStep)
{
    TypeLatin("ab");
    const int steps = Doc()->GetUndoManager()->GetUndoStack().count;
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(Text(), u"ab\n");
    EXPECT_EQ(Caret()->m_offset, 2);
    TypeLatin("c");
    EXPECT_EQ(Text(), u"abc\n") << "the next letter follows at once";
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().count, steps) << "Esc left no step of its own";
}

}  // namespace
