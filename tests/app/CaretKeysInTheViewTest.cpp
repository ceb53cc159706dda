// The caret keys in the running program, pressed as a user presses them: Qt key events reach the
// view's window with the key's native scan code, as the X server gives them, and the caret moves
// as the key says before a letter is typed or Delete pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QKeyEvent>

#include "docmodel/KVCaret.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// A key as a user presses it: the Qt key, its modifiers, its X key code and what it types.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    const char* text;
};
const Stroke kLeft{Qt::Key_Left, Qt::NoModifier, 113, ""};
const Stroke kRight{Qt::Key_Right, Qt::NoModifier, 114, ""};
const Stroke kHome{Qt::Key_Home, Qt::NoModifier, 110, ""};
const Stroke kEnd{Qt::Key_End, Qt::NoModifier, 115, ""};
const Stroke kCtrlLeft{Qt::Key_Left, Qt::ControlModifier, 113, ""};
const Stroke kCtrlRight{Qt::Key_Right, Qt::ControlModifier, 114, ""};
const Stroke kShiftLeft{Qt::Key_Left, Qt::ShiftModifier, 113, ""};
const Stroke kDelete{Qt::Key_Delete, Qt::NoModifier, 119, ""};
const Stroke kX{Qt::Key_X, Qt::NoModifier, 53, "X"};

class CaretKeysInTheView : public OnANewDocument {
protected:
    CaretKeysInTheView() : OnANewDocument(u"abc def") {}
    void Press(const Stroke& s)
    {
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.scanCode, 0, 0, QString::fromLatin1(s.text));
        QCoreApplication::sendEvent(Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.scanCode, 0, 0, QString::fromLatin1(s.text));
        QCoreApplication::sendEvent(Widget(), &release);
    }
};

struct KeysThenX {
    const char* name;
    std::vector<Stroke> keys;
    std::u16string text;  // after the keys and then X, typed with the caret at the end
};
void PrintTo(const KeysThenX& k, std::ostream* out) { *out << k.name; }

class CaretKeysThenTyping : public CaretKeysInTheView, public ::testing::WithParamInterface<KeysThenX> {};

TEST_P(CaretKeysThenTyping, TheLetterGoesWhereTheKeysTookTheCaret)
{
    ASSERT_EQ(Text(), u"abc def\n");
    ASSERT_EQ(Caret()->m_offset, 7);
    for (const Stroke& s : GetParam().keys)
        Press(s);
    Press(kX);
    EXPECT_EQ(Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CaretKeysThenTyping,
    ::testing::Values(KeysThenX{"LeftTwice", {kLeft, kLeft}, u"abc dXef\n"},
                      KeysThenX{"LeftThriceThenRight", {kLeft, kLeft, kLeft, kRight}, u"abc dXef\n"},
                      KeysThenX{"Home", {kHome}, u"Xabc def\n"},
                      KeysThenX{"HomeThenRight", {kHome, kRight}, u"aXbc def\n"},
                      KeysThenX{"HomeThenEnd", {kHome, kEnd}, u"abc defX\n"},
                      KeysThenX{"CtrlLeft", {kCtrlLeft}, u"abc Xdef\n"},
                      KeysThenX{"CtrlLeftTwice", {kCtrlLeft, kCtrlLeft}, u"Xabc def\n"},
                      KeysThenX{"HomeThenCtrlRight", {kHome, kCtrlRight}, u"abc Xdef\n"},
                      KeysThenX{"CtrlLeftThenLeft", {kCtrlLeft, kLeft}, u"abcX def\n"}),
    [](const ::testing::TestParamInfo<KeysThenX>& info) { return std::string(info.param.name); });

TEST_F(CaretKeysInTheView, DeleteTakesOneCharacterAPress)
{
    Press(kHome);
    Press(kDelete);
    EXPECT_EQ(Text(), u"bc def\n");
    Press(kRight);
    Press(kDelete);
    EXPECT_EQ(Text(), u"b def\n");
}

TEST_F(CaretKeysInTheView, ShiftLeftSelectsOneCharacterAPress)
{
    Press(kShiftLeft);
    Press(kShiftLeft);
    ASSERT_EQ(Caret()->m_mode, caret_mode::kBlock);
    EXPECT_EQ(Caret()->m_anchorOffset, 5);
    EXPECT_EQ(Caret()->m_offset, 7);
    Press(kDelete);
    EXPECT_EQ(Text(), u"abc d\n");
}

}  // namespace
