// The main window's accelerator table as a user presses its keys: the key becomes the command,
// types nothing, and a key with other modifiers than the table's goes on to the view.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "docmodel/KVCaret.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class Accelerators : public OnANewDocument {
protected:
    Accelerators() : OnANewDocument(u"one two") {}
    int Characters()
    {
        int n = 0;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            n += l->GetNodeCount();
        return n;
    }
};

TEST_F(Accelerators, CtrlHomeAndCtrlEndMoveTheCaretToTheTextEnds)
{
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Caret()->m_offset, 0);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Caret()->m_offset, 7);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
}

TEST_F(Accelerators, ACtrlLetterOfTheTableTypesNothing)
{
    const int before = Characters();
    Key(Qt::Key_E, Qt::ControlModifier, QString(QChar(5)));
    EXPECT_EQ(Characters(), before);
    EXPECT_EQ(View()->GetKivOp()->m_tool, 35) << "Ctrl+E chooses drawing tool 35";
}

TEST_F(Accelerators, TheSameKeyWithOtherModifiersGoesOnToTheView)
{
    const int before = Characters();
    const SHORT tool = View()->GetKivOp()->m_tool;
    Key(Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(Characters(), before + 1);
    EXPECT_EQ(View()->GetKivOp()->m_tool, tool);
}
TEST_F(Accelerators, CtrlZUndoesTheTypingAndCtrlYRedoesIt)
{
    const int before = Characters();
    Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    EXPECT_LT(Characters(), before);
    Key(Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
    EXPECT_EQ(Characters(), before);
}
}  // namespace
