#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include "dialogs/CKivNumEdit.h"
#include "platform/ui/Keyboard.h"

namespace {

TEST(NumEditUnits, OneInchInEveryUnit)
{
    struct Case {
        int unit;
        const char16_t* text;
    };
    for (auto [unit, text] : std::initializer_list<Case>{{kUnitMillimetre, u"25.4"}, {kUnitCentimetre, u"2.54"},
                                                         {kUnitInch, u"1"}, {kUnitPoint, u"72"}, {kUnitPica, u"6"}}) {
        EXPECT_EQ(NumEditFormat(unit, NumEditShownFromValue(unit, 144000)), CString(text)) << unit;
        EXPECT_EQ(NumEditValueFromShown(unit, NumEditParse(unit, CString(text))), 144000) << unit;
    }
}

TEST(NumEditUnits, FormatAndParse)
{
    struct Case {
        int unit;
        const char16_t* typed;
        LONG shown;
        const char16_t* text;
    };
    for (auto [unit, typed, shown, text] : std::initializer_list<Case>{
             {kUnitCentimetre, u"2.555", 255, u"2.55"},   // the third decimal is dropped
             {kUnitCentimetre, u"2.05", 205, u"2.05"},
             {kUnitCentimetre, u"2.5", 250, u"2.50"},
             {kUnitMillimetre, u"-1.5", -15, u"-1.5"},
             {kUnitMillimetre, u"3.0", 30, u"3"},
             {kUnitMillimetre, u"", 0, u"0"},
             {kUnitMillimetre, u".7", 7, u"0.7"},
             {kUnitPoint, u"12x5", 120, u"12"}}) {
        EXPECT_EQ(NumEditParse(unit, CString(typed)), shown) << CString(typed).ToUtf8();
        EXPECT_EQ(NumEditFormat(unit, shown), CString(text)) << CString(typed).ToUtf8();
    }
}

// A parent that keeps every notification of its numeric edit.
class Parent : public CWnd {
public:
    std::vector<int> values;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        auto* block = reinterpret_cast<NMCONTROLVALUE*>(lParam);
        if (block->hdr.code == static_cast<UINT>(NM_CLICK))
            values.push_back(block->value);
        return TRUE;
    }
};

class NumEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 200, 100}, nullptr, 0));
        ASSERT_TRUE(edit.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 24}, &parent, 77));
        edit.SetMinimum(0);
        edit.SetMaximum(2835);  // 50 mm
        edit.SetUnit(g_nDefaultUnit);
    }
    void Type(const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit.GetWidget(), &press);
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(edit.GetWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(edit.GetWidget(), &release);
    }
    CString Text()
    {
        CString t;
        edit.GetWindowText(t);
        return t;
    }
    Parent parent;
    CKivNumEdit edit;
};

TEST_F(NumEdit, NewEditShowsNothingAndGivesZero)
{
    EXPECT_EQ(Text(), CString());
    EXPECT_EQ(edit.GetValue(), 0);
    edit.SetValue(1440);
    EXPECT_EQ(Text(), CString(u"25.4"));
    edit.SetUnit(kUnitInch);
    EXPECT_EQ(Text(), CString(u"1"));
    EXPECT_EQ(edit.GetValue(), 1440);
    EXPECT_TRUE(parent.values.empty());  // setting never notifies
}

TEST_F(NumEdit, TypedCharactersOutsideNumbersAreRefusedWithABeep)
{
    const int beeps = GetMessageBeepCount();
    Type("1a2");
    EXPECT_EQ(Text(), CString(u"12"));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    EXPECT_EQ(edit.GetValue(), 680);  // 12 mm = 680.3 twips
    EXPECT_EQ(parent.values, (std::vector<int>{57, 680}));
}

TEST_F(NumEdit, TypedValueAboveTheMaximumIsReplacedByIt)
{
    const int beeps = GetMessageBeepCount();
    Type("60");
    EXPECT_EQ(edit.GetValue(), 2835);
    EXPECT_EQ(Text(), CString(u"50"));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    EXPECT_EQ(parent.values.back(), 2835);
}

TEST_F(NumEdit, UpStepsWholeMillimetresAndWithCtrlTenths)
{
    edit.SetValue(720);  // 12.7 mm
    EXPECT_EQ(Text(), CString(u"12.7"));
    Key(Qt::Key_Up);
    EXPECT_EQ(Text(), CString(u"13"));
    edit.SetValue(720);
    Key(Qt::Key_Control, Qt::ControlModifier);
    SetKeyState(VK_CONTROL, true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(edit.GetWidget(), &press);
    SetKeyState(VK_CONTROL, false);
    EXPECT_EQ(Text(), CString(u"12.8"));
    EXPECT_EQ(parent.values.size(), 2u);
}

TEST_F(NumEdit, StepAtTheLimitBeepsAndChangesNothing)
{
    edit.SetValue(0);
    const int beeps = GetMessageBeepCount();
    Key(Qt::Key_Down);
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    EXPECT_EQ(Text(), CString(u"0"));
    EXPECT_TRUE(parent.values.empty());
}

TEST_F(NumEdit, KoreanThroughTheInputMethodOnlyBeeps)
{
    edit.SetValue(57);
    const int beeps = GetMessageBeepCount();
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QString::fromUtf16(u"한"));
    QCoreApplication::sendEvent(edit.GetWidget(), &commit);
    EXPECT_EQ(Text(), CString(u"1"));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
}

}  // namespace
