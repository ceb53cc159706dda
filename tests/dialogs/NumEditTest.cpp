/*
 * Checks the numeric edit, which keeps lengths in twips and shows them in a chosen unit, from the
 * conversion functions up to its spin, unit label and menu. The fixture puts an edit with limits
 * of 0 to 50 mm into a parent that records its value notifications, and the tests send Qt key,
 * mouse, wheel and input method events to the widgets. User input that changes the value notifies
 * the parent; setting the value or the unit from code does not. The state of the Ctrl key is
 * shared, so tests that set it also clear it.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QLineEdit>

#include <QMouseEvent>
#include <QWheelEvent>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/KVOwnerDrawButton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"

namespace {

// The conversion functions work in hundredths of a twip: an inch is 1440 twips, hence 144000.
// Going to text and back must give the same number in each unit.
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

// The shown value is a whole number scaled by the unit: 1.5 mm is 15 tenths, while 2.5 cm is 250
// hundredths. Centimetres keep both decimals, as in 2.50, but millimetres and points drop a zero
// fraction. Empty text parses as 0, and parsing stops at the first character that does not belong
// to a number, so 12x5 reads as 12.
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
        // The notification carries a pointer to a block that holds the new value after the common
        // header. Blocks with another code are not recorded.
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
        // The limits are in twips whatever the unit: 50 mm is 50 / 25.4 * 1440 = 2834.6, rounded
        // to 2835.
        edit.SetMinimum(0);
        edit.SetMaximum(2835);  // 50 mm
        // The default unit is millimetres here. Without this call the edit would stay in
        // centimetres.
        edit.SetUnit(g_nDefaultUnit);
    }
    // Sends a separate key press for each character, with key code 0 so that only the text counts.
    // The edit checks and notifies after each one, which is why typing two digits gives two
    // values.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit.GetWidget(), &press);
        }
    }
    // The modifiers travel only in the event. A test that needs Ctrl to be seen as held also sets
    // the key state itself.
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
    // The parent is declared first, so the edit is destroyed before the window that contains it.
    Parent parent;
    CKivNumEdit edit;
};

TEST_F(NumEdit, NewEditShowsNothingAndGivesZero)
{
    EXPECT_EQ(Text(), CString());
    EXPECT_EQ(edit.GetValue(), 0);
    edit.SetValue(1440);
    EXPECT_EQ(Text(), CString(u"25.4"));
    // Changing the unit rewrites the text but not the value: 1440 twips turn from 25.4 mm into 1
    // inch.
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
    // The two values belong to 1 mm (56.7, rounded to 57) and 12 mm. The refused letter sent no
    // notification.
    EXPECT_EQ(parent.values, (std::vector<int>{57, 680}));
}

TEST_F(NumEdit, TypedValueAboveTheMaximumIsReplacedByIt)
{
    const int beeps = GetMessageBeepCount();
    // The 6 passes as 6 mm. Adding the 0 makes 60 mm, about 3402 twips, so the edit puts in the
    // maximum of 2835, beeps once and notifies with the replaced value.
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
    // A plain step drops the fraction and then adds one, so 12.7 becomes 13 and not 13.7.
    Key(Qt::Key_Up);
    EXPECT_EQ(Text(), CString(u"13"));
    edit.SetValue(720);
    Key(Qt::Key_Control, Qt::ControlModifier);
    // The key state is set only around this one press and cleared right after it, or later steps
    // would also be taken as Ctrl steps.
    SetKeyState(VK_CONTROL, true);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(edit.GetWidget(), &press);
    SetKeyState(VK_CONTROL, false);
    EXPECT_EQ(Text(), CString(u"12.8"));
    // One value for each of the two steps; the SetValue calls between them add none.
    EXPECT_EQ(parent.values.size(), 2u);
}

// A step that would pass the minimum is refused with a beep. As the value stays the same, the
// parent hears nothing.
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
    // 57 twips show as 1 mm, a non-empty text that the refused syllable must leave untouched.
    edit.SetValue(57);
    const int beeps = GetMessageBeepCount();
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QString::fromUtf16(u"한"));
    QCoreApplication::sendEvent(edit.GetWidget(), &commit);
    EXPECT_EQ(Text(), CString(u"1"));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
}

// A plain edit field beside it shows the syllable being composed and types the committed text
// itself, as the input method gives them.
TEST_F(NumEdit, APlainEditFieldTypesWhatTheInputMethodCommits)
{
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 30, 120, 54}, &parent, 78));
    // The composed text is only provisional. The commit that follows replaces it, so the field
    // ends with one syllable and not two.
    QInputMethodEvent preedit(QString::fromUtf16(u"하"), {});
    QCoreApplication::sendEvent(plain.GetWidget(), &preedit);
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QString::fromUtf16(u"한"));
    QCoreApplication::sendEvent(plain.GetWidget(), &commit);
    auto* field = qobject_cast<QLineEdit*>(plain.GetWidget());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString::fromUtf16(u"한"));
}

}  // namespace

namespace {

// The numeric edit's own parts: the spin driven by the pointer, the unit label and its menu.
class NumEditParts : public NumEdit {
protected:
    // Picks a point near the top edge for the up arrow and near the bottom edge for the down
    // arrow, at half the width.
    QPoint SpinPoint(bool up)
    {
        RECT r;
        edit.GetSpin()->GetClientRect(&r);
        return up ? QPoint(r.right / 2, 2) : QPoint(r.right / 2, r.bottom - 3);
    }
    // Sends the press and the release at the same point. The release belongs to the step, as it
    // sets the spin back to position 0.
    void ClickSpin(bool up, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* w = edit.GetSpin()->GetWidget();
        const QPoint at = SpinPoint(up);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(w, &release);
    }
    CString LabelText()
    {
        CString t;
        edit.GetUnitLabel()->GetWindowText(t);
        return t;
    }
};

TEST_F(NumEditParts, SpinAndLabelSitInsideTheRightEdge)
{
    ASSERT_NE(edit.GetSpin(), nullptr);
    ASSERT_NE(edit.GetUnitLabel(), nullptr);
    RECT spin, label;
    edit.GetSpin()->GetWindowRect(&spin);
    edit.GetUnitLabel()->GetWindowRect(&label);
    // The rectangles arrive in screen coordinates and are converted to the edit's own, where its
    // right edge is 120. The label then spans 96 to 120 and the spin 80 to 96.
    edit.ScreenToClient(&spin);
    edit.ScreenToClient(&label);
    EXPECT_EQ(label.right - label.left, 24);
    EXPECT_EQ(label.right, 120);
    EXPECT_EQ(spin.right, label.left);
    EXPECT_EQ(spin.right - spin.left, 16);
    EXPECT_EQ(LabelText(), CString(u"mm"));
    edit.ShowUnitLabel(FALSE);
    // Once the label is hidden its pointer is null, so LabelText must not be called after this.
    EXPECT_EQ(edit.GetUnitLabel(), nullptr);
    edit.GetSpin()->GetWindowRect(&spin);
    edit.ScreenToClient(&spin);
    EXPECT_EQ(spin.right, 120);  // without the label the spin sits at the right edge
}

TEST_F(NumEditParts, ANewEditIsInCentimetresUntilItsDialogSetsAUnit)
{
    // This edit gets no SetUnit call, unlike the fixture's own, so it shows the unit it was built
    // with.
    CKivNumEdit fresh;
    ASSERT_TRUE(fresh.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 40, 120, 64}, &parent, 78));
    EXPECT_EQ(fresh.GetUnit(), kUnitCentimetre);
    fresh.SetValue(1440);
    CString t;
    fresh.GetWindowText(t);
    EXPECT_EQ(t, CString(u"2.54"));
    fresh.GetUnitLabel()->GetWindowText(t);
    EXPECT_EQ(t, CString(u"cm"));
}

TEST_F(NumEditParts, PressingTheSpinStepsAndTellsTheDialog)
{
    struct Case {
        int unit;
        int twips;
        bool up;
        bool ctrl;
        const char16_t* shown;
    };
    // A step first drops what is finer than the step and then moves by one. 12.7 mm goes to 12 and
    // then to 13 or 11; 1.27 cm goes to 1.2 and then to 1.30. The step is 1 for millimetres and
    // points, 0.1 for centimetres and picas, and 0.01 for inches.
    for (auto [unit, twips, up, ctrl, shown] : std::initializer_list<Case>{
             {kUnitMillimetre, 720, true, false, u"13"},    // 12.7 mm: the fraction dropped, one up
             {kUnitMillimetre, 720, true, true, u"12.8"},   // with Ctrl a tenth
             {kUnitMillimetre, 720, false, false, u"11"},
             {kUnitCentimetre, 720, true, false, u"1.30"},  // 1.27 cm: tenths of a centimetre
             {kUnitInch, 1440, true, false, u"1.01"},
             {kUnitPoint, 1441, false, false, u"71"},       // 72.0 pt (72.05 rounds to 72.1 shown) down
             {kUnitPica, 1440, true, false, u"6.1"}}) {
        edit.SetUnit(unit);
        edit.SetValue(twips);
        // Clearing the list for each case makes the count below belong to a single press. SetUnit
        // and SetValue add nothing to it.
        parent.values.clear();
        SetKeyState(VK_CONTROL, ctrl);
        ClickSpin(up, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        SetKeyState(VK_CONTROL, false);
        EXPECT_EQ(Text(), CString(shown)) << unit << " " << twips;
        ASSERT_EQ(parent.values.size(), 1u) << unit;
        // The notification carries the value after the step, already converted back to twips.
        EXPECT_EQ(parent.values[0], edit.GetValue());
        EXPECT_EQ(edit.GetSpin()->GetPos(), 0);  // the release sets the spin back
    }
}

// The spin returns to 0 after each press, so it holds no running count. Three presses from 0 give
// 1, 2 and 3 mm, and the Down key goes on from the same value.
TEST_F(NumEditParts, EachPressStepsFromTheValueItFinds)
{
    edit.SetValue(0);
    ClickSpin(true);
    ClickSpin(true);
    ClickSpin(true);
    EXPECT_EQ(Text(), CString(u"3"));
    EXPECT_EQ(parent.values.size(), 3u);
    Key(Qt::Key_Down);
    EXPECT_EQ(Text(), CString(u"2"));
}

TEST_F(NumEditParts, WheelPressesTheArrowOfItsDirection)
{
    edit.SetValue(567);  // 10 mm
    QWidget* w = edit.GetWidget();
    QWheelEvent up(QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &up);
    EXPECT_EQ(Text(), CString(u"11"));
    // A turn of 240 is two notches of 120, yet the value goes down by one step only, from 11 to
    // 10. The direction counts, not the distance.
    QWheelEvent down(QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &down);
    EXPECT_EQ(Text(), CString(u"10"));
}

// Left and Right leave the edit instead of moving its caret. The edit asks its parent to change
// the focus, and the parent here records the requests.
TEST_F(NumEditParts, LeftAndRightMoveTheFocusBetweenControls)
{
    struct Moves : public Parent {
        std::vector<WPARAM> moves;
        BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
        {
            // Catches the message before normal handling and reports it as handled, so the focus
            // does not really move during the test.
            if (message == WM_NEXTDLGCTL) {
                moves.push_back(wParam);
                *result = 0;
                return TRUE;
            }
            return Parent::OnWndMsg(message, wParam, lParam, result);
        }
    } host;
    ASSERT_TRUE(host.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 200, 100}, nullptr, 0));
    CKivNumEdit child;
    ASSERT_TRUE(child.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 24}, &host, 5));
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(child.GetWidget(), &press);
    }
    // For this message a wParam of 1 means the previous control and 0 the next one, matching Left
    // and then Right.
    EXPECT_EQ(host.moves, (std::vector<WPARAM>{1, 0}));
}

TEST_F(NumEditParts, TheUnitMenuChangesThisEditOnly)
{
    CKivNumEdit other;
    ASSERT_TRUE(other.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 40, 120, 64}, &parent, 78));
    other.SetUnit(g_nDefaultUnit);
    other.SetValue(1440);
    edit.SetValue(1440);
    RecordingPopupMenuPresenter menus;
    // The ids run from 548 in the order of the menu, so 550 is the third item. The choice is
    // prepared before the click, because the menu opens while the release is being handled.
    menus.Choose(550);  // "inch"
    QWidget* label = edit.GetUnitLabel()->GetWidget();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &e);
    }
    ASSERT_EQ(menus.shown.size(), 1u);
    const auto& items = menus.shown[0].items;
    ASSERT_EQ(items.size(), 5u);
    const char16_t* texts[] = {u"mm", u"cm", u"inch", u"point", u"pica"};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, 548u + i);
        EXPECT_EQ(items[i].text, CString(texts[i]));
        // The check mark sits on the edit's current unit, millimetres, which is the first item.
        EXPECT_EQ(items[i].checked, i == 0);
    }
    RECT r;
    edit.GetUnitLabel()->GetWindowRect(&r);
    // The menu opens at the middle of the label's bottom edge.
    EXPECT_EQ(menus.shown[0].at.x, (r.left + r.right) / 2);
    EXPECT_EQ(menus.shown[0].at.y, r.bottom);
    EXPECT_EQ(edit.GetUnit(), kUnitInch);
    EXPECT_EQ(Text(), CString(u"1"));
    EXPECT_EQ(LabelText(), CString(u"in"));
    // The length stays at 1440 twips and the parent is not notified, since a new unit changes only
    // how the value is shown.
    EXPECT_EQ(edit.GetValue(), 1440);
    EXPECT_TRUE(parent.values.empty());
    CString otherText;
    other.GetWindowText(otherText);
    // The second edit had the same unit and value, so its unchanged text shows that the choice did
    // not go through the shared default.
    EXPECT_EQ(otherText, CString(u"25.4"));
    EXPECT_EQ(other.GetUnit(), kUnitMillimetre);
}

TEST_F(NumEditParts, TheLabelLooksSunkenOnlyWhilePressed)
{
    KVOwnerDrawButton* label = edit.GetUnitLabel();
    QWidget* w = label->GetWidget();
    // Repaints the label and reads its corner pixel, which lies on the border and so differs
    // between the flat and the sunken look. The tests compare these colours with each other, not
    // with fixed ones.
    auto edgePixel = [&] {
        label->Invalidate(FALSE);
        return w->grab().toImage().pixel(0, 0);
    };
    const QRgb flat = edgePixel();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_TRUE(label->IsPushed());
    EXPECT_NE(edgePixel(), flat);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    RecordingPopupMenuPresenter menus;  // the click opens the unit menu, which chooses nothing
    QCoreApplication::sendEvent(w, &release);
    EXPECT_FALSE(label->IsPushed());
    EXPECT_EQ(edgePixel(), flat);
    EXPECT_EQ(edit.GetUnit(), kUnitMillimetre);
}

}  // namespace

namespace {

// A parent that counts the edit's own command notifications.
class CommandCounter : public CWnd {
public:
    int changes = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The notification code is in the high word of wParam; other commands are accepted without
        // being counted.
        if (HIWORD(wParam) == EN_CHANGE)
            ++changes;
        return TRUE;
    }
};

// The edit reports its value through its own notification, so the parent must not also receive
// EN_CHANGE, whether the text was set from code or typed.
TEST(NumEditNotifications, TheDialogHearsNoChangeNotificationOfTheEdit)
{
    EnsureUiApplication();
    CommandCounter parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, 0, RECT{0, 0, 200, 100}, nullptr, 0));
    CKivNumEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, u"EDIT", nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 120, 24}, &parent, 7));
    edit.SetValue(1440);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString("5"));
    QCoreApplication::sendEvent(edit.GetWidget(), &press);
    EXPECT_EQ(parent.changes, 0);
    // The plain edit is the counter-check: it shows that the counter does work, so the 0 above
    // means that nothing was sent.
    CEdit plain;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, RECT{0, 30, 120, 54}, &parent, 8));
    plain.SetWindowText(u"1");
    EXPECT_EQ(parent.changes, 1);  // a plain edit still tells its parent
}

}  // namespace
