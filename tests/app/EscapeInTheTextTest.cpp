// Esc on the keyboard of a new document: it reaches the view as a typed character (27) as well
// as a key, and the text must not take it.
#include <gtest/gtest.h>

#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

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

// Esc or the tool-base command with the text tool in a table-line pointer state ends the state
// and keeps the text tool. Before, each handed the other the same state and the two called each
// other until the stack ran out.
TEST_F(EscapeInTheText, ATableLinePointerStateEndsWithTheTextTool)
{
    for (const SHORT state : {SHORT(12), SHORT(13)}) {
        for (const UINT command : {view_command::kEscape, view_command::kToolBase}) {
            SCOPED_TRACE(std::to_string(state) + " " + std::to_string(command));
            View()->SetTextTool(TRUE);
            View()->SetPointerState(state);
            Command(command);
            EXPECT_EQ(Op()->m_mode, 0);
            EXPECT_EQ(Op()->m_tool, 1) << "the text tool";
        }
    }
}

}  // namespace
