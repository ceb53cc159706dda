// A paper form set from the menu while the user writes: the caret stays in the text, a block
// ends at the caret's end of it, and what is typed next goes in there.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class PaperFormInTheView : public OnANewDocument {};

struct PaperFormCase {
    UINT command;
    bool block;  // Shift+Home over the typed text first
};

TEST_F(PaperFormInTheView, TheCaretStaysAndTypingGoesOn)
{
    for (const auto& c : std::initializer_list<PaperFormCase>{
             {4619, false}, {4619, true}, {4620, false}, {4620, true}, {4621, false}, {4621, true}}) {
        SCOPED_TRACE(std::to_string(c.command) + (c.block ? " over a block" : " at a caret"));
        Doc()->SetModifiedFlag(FALSE);
        P().app.OnFileNew();
        GiveTheViewTheKeyboard(P());
        TypeLatin("hello world");
        if (c.block) {
            Key(Qt::Key_Home, Qt::ShiftModifier);
            ASSERT_EQ(Caret()->m_mode, caret_mode::kBlock);
        }
        // The text is one line: the caret's offset in it is where typing goes on.
        const int at = Caret()->m_offset;
        Command(c.command);
        EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret) << "the caret is gone";
        EXPECT_FALSE(Update(57643).m_enabled.value_or(true)) << "the form cannot be undone";
        TypeLatin("z");
        std::u16string expected = u"hello world\n";
        expected.insert(at, u"z");
        EXPECT_EQ(Text(), expected);
        // Switched off again, the form leaves the caret where it stood too.
        Command(c.command);
        EXPECT_EQ(Caret()->m_mode, caret_mode::kCaret);
        TypeLatin("q");
        expected.insert(at + 1, u"q");
        EXPECT_EQ(Text(), expected);
    }
}

}  // namespace
