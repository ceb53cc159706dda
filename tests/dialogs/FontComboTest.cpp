/*
 * Drives the font face combo and the font size combo as children of a small parent window and
 * checks their lists, their selection and what they tell that parent. The fixture creates the
 * parent first, then the face combo as control 201 and the size combo as control 203, new for each
 * test. Input arrives as Qt key, focus and activation events or as direct calls; the answers come
 * back as notification blocks, which the parent collects in one vector. Sizes are set in twips,
 * shown in points and parsed into tenths of a point, so 10.5 points is 210 twips or 105 tenths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>

#include "dialogs/CKivFontCombo.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/FaceComboWidth.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Keyboard.h"
#include "tests/app/FontTableTestSupport.h"

namespace {
using namespace font_test;

// Keeps the payload of each NM_CLICK in order of arrival and drops other codes, so a test can tell
// both how often a combo spoke and what it said.
class Parent : public CWnd {
public:
    // Entries from control 201 are font record addresses cast to integers, the others are twips.
    // The vector owns no record, so an address is good only while its record lives.
    std::vector<LONG_PTR> values;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code != static_cast<UINT>(NM_CLICK))
            return TRUE;
        // The two combos send different structures that are both read through the NMHDR at their
        // start, so the control id decides which cast is right. A face combo under another id
        // would be read wrongly here.
        if (hdr->idFrom == 201)
            values.push_back(reinterpret_cast<NMFONTFACE*>(lParam)->record);
        else
            values.push_back(reinterpret_cast<NMCONTROLVALUE*>(lParam)->value);
        return TRUE;
    }
};

// sendEvent delivers straight to the widget and returns after the handlers have run, so the caller
// can check the result on the next line without an event loop or real keyboard focus.
void Key(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The edit field of a drop-down loses the focus, as when the user moves on.
void LoseFocus(QComboBox* combo)
{
    // lineEdit() is null on a combo without an edit field, so this works for the size combo but
    // not for the face list.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(combo->lineEdit(), &out);
}

std::vector<std::u16string> Items(CComboBox& combo)
{
    std::vector<std::u16string> items;
    CString text;
    for (int i = 0; i < combo.GetCount(); ++i) {
        combo.GetLBText(i, text);
        items.emplace_back(static_cast<LPCTSTR>(text));
    }
    return items;
}

class FontCombos : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterFontComboClass();
        RegisterFontSizeComboClass();
        // The children need an existing parent window. A fatal failure in SetUp also keeps the
        // test body from running on half-built controls.
        ASSERT_TRUE(parent.CreateEx(0, u"TestWindow", nullptr, WS_VISIBLE, RECT{0, 0, 480, 800}, nullptr, 0));
        ASSERT_TRUE(face.CreateEx(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 160, 200},
                                  &parent, 201));
        ASSERT_TRUE(size.CreateEx(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 40, 90, 240},
                                  &parent, 203));
    }
    // Members are destroyed in reverse order, so both combos go before the parent they were
    // created in.
    Parent parent;
    CKivFontCombo face;
    CKivFontSizeCombo size;
};

// ---- face combo ----

TEST_F(FontCombos, TheFaceListIsADropDownListAndTheSizeComboHasAnEditField)
{
    // CBS_DROPDOWNLIST is 3 and CBS_DROPDOWN is 2, so the mask must keep both low bits to tell
    // them apart.
    EXPECT_EQ(face.GetStyle() & 0x3, CBS_DROPDOWNLIST);
    EXPECT_EQ(size.GetStyle() & 0x3, CBS_DROPDOWN);
    EXPECT_FALSE(qobject_cast<QComboBox*>(face.GetWidget())->isEditable());
    QLineEdit* edit = qobject_cast<QComboBox*>(size.GetWidget())->lineEdit();
    ASSERT_NE(edit, nullptr);
    // Five characters are enough for 127.0, the last size in the list.
    EXPECT_EQ(edit->maxLength(), 5);
}

TEST_F(FontCombos, KoreanFacesComeFirstThenTheOthersAndTheListIsWideEnough)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Latin(u"Batang"), Latin(u"Arial"), Korean(u"@굴림"),
                              Latin(u"Courier New"), {u"Fixedsys", ANSI_CHARSET, RASTER_FONTTYPE},
                              Korean(u"돋움"), Korean(u"아주아주아주긴글꼴이름입니다")});
    ASSERT_EQ(fonts.Result(), 1);
    // Mode 1 with FALSE leaves out the single-byte faces and the name that starts with @; mode 0
    // with TRUE below brings both in. The raster font Fixedsys appears in neither list. Within a
    // group the names keep their scripted order.
    face.FillFaces(1, FALSE);
    EXPECT_EQ(Items(face), (std::vector<std::u16string>{u"굴림", u"돋움", u"아주아주아주긴글꼴이름입니다", u"Batang"}));
    EXPECT_EQ(face.GetCurSel(), 0);
    face.FillFaces(0, TRUE);
    // Faces named in Korean first, then the other double-byte faces, then the single-byte ones.
    EXPECT_EQ(Items(face), (std::vector<std::u16string>{u"굴림", u"돋움", u"아주아주아주긴글꼴이름입니다", u"Batang",
                                                        u"@굴림", u"Arial", u"Courier New"}));
    // The drop-down fits the widest name in the measuring font, plus the scroll bar, the
    // borders and 20 pixels.
    CDC* dc = face.GetDC();
    // The measuring font has to be selected here too, or GetTextExtent would answer for whatever
    // font the context holds.
    LOGFONTW lf{};
    lf.lfHeight = 18;
    lf.lfWeight = 400;
    std::copy_n(GetDefaultFontRecord()->logFont.lfFaceName, LF_FACESIZE, lf.lfFaceName);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc->SelectObject(&font);
    const int widest = dc->GetTextExtent(CString(u"아주아주아주긴글꼴이름입니다")).cx;
    // The former font goes back before the context is released, so the context is not left holding
    // a font that dies with this test.
    dc->SelectObject(old);
    face.ReleaseDC(dc);
    EXPECT_GT(widest, 100);
    EXPECT_EQ(face.GetDroppedWidth(), GetSystemMetrics(SM_CXVSCROLL) + 2 + 20 + widest);
    face.FillFaces(2, FALSE);
    EXPECT_EQ(face.GetCount(), 0);
}

// The second argument picks how the width is found. Mode 0 gives a fixed 200, mode 1 measures,
// mode 2 comes out 20 pixels narrower than mode 1 unless the last face is double-byte, and mode 3
// gives 0.
TEST_F(FontCombos, TheDropWidthModes)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Latin(u"Arial")});
    ASSERT_EQ(fonts.Result(), 1);
    EXPECT_EQ(FillFaceComboSorted(&face, 1), 0);  // empty
    FillFaceCombo(&face, FALSE, FALSE, 1042);
    EXPECT_EQ(FillFaceComboSorted(&face, 0), 200);
    EXPECT_EQ(face.GetDroppedWidth(), 200);
    const int one = FillFaceComboSorted(&face, 1);
    EXPECT_EQ(FillFaceComboSorted(&face, 2), one - 20);  // the last face is not double-byte
    FillFaceCombo(&face, TRUE, FALSE, 1042);
    const int withKorean = FillFaceComboSorted(&face, 1);
    EXPECT_EQ(FillFaceComboSorted(&face, 2), withKorean);
    EXPECT_EQ(FillFaceComboSorted(&face, 3), 0);
}

TEST_F(FontCombos, SelectFaceByNameKeepsTheSelectionForAnUnknownFace)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Korean(u"돋움"), Latin(u"Arial")});
    ASSERT_EQ(fonts.Result(), 1);
    face.FillFaces(0, FALSE);
    // std::copy brings no terminator; the zeroed record supplies the one that ends the name.
    KVFontRecord record{};
    std::u16string name = u"돋움";
    std::copy(name.begin(), name.end(), record.logFont.lfFaceName);
    face.SelectFace(&record);
    EXPECT_EQ(face.GetCurSel(), 1);
    KVFontRecord missing{};
    name = u"없는글꼴";
    std::copy(name.begin(), name.end(), missing.logFont.lfFaceName);
    face.SelectFace(&missing);
    EXPECT_EQ(face.GetCurSel(), 1);
    KVFontRecord lower{};
    name = u"arial";  // exact comparison: case counts
    std::copy(name.begin(), name.end(), lower.logFont.lfFaceName);
    face.SelectFace(&lower);
    EXPECT_EQ(face.GetCurSel(), 1);
    face.SelectFace(nullptr);
    EXPECT_EQ(face.GetCurSel(), CB_ERR);
    EXPECT_TRUE(parent.values.empty());  // setting the face tells nothing
}

TEST_F(FontCombos, KeysMoveTheFaceWithinTheListAndTellTheDialog)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Korean(u"돋움"), Latin(u"Arial")});
    ASSERT_EQ(fonts.Result(), 1);
    face.FillFaces(0, FALSE);
    face.SetCurSel(-1);
    QWidget* w = face.GetWidget();
    Key(w, Qt::Key_Up);
    EXPECT_EQ(face.GetCurSel(), CB_ERR);  // no selection stays none
    Key(w, Qt::Key_Down);
    EXPECT_EQ(face.GetCurSel(), 0);
    Key(w, Qt::Key_Up);
    EXPECT_EQ(face.GetCurSel(), 0);
    Key(w, Qt::Key_Down);
    Key(w, Qt::Key_Down);
    Key(w, Qt::Key_Down);
    EXPECT_EQ(face.GetCurSel(), 2);  // the last stays
    // Six key presses give three messages, for the moves to 0, 1 and 2. Up without a selection, Up
    // on the first item and Down on the last change nothing and tell nothing.
    ASSERT_EQ(parent.values.size(), 3u);
    EXPECT_EQ(parent.values.back(), reinterpret_cast<LONG_PTR>(face.GetItemDataPtr(2)));
    // Enter opens the list; Esc closes it; Esc on a closed list goes on to the dialog.
    Key(w, Qt::Key_Return);
    EXPECT_TRUE(face.GetDroppedState());
    Key(w, Qt::Key_Escape);
    EXPECT_FALSE(face.GetDroppedState());
    // A FALSE from PreTranslateMessage lets the message travel on; TRUE would swallow the Esc
    // before the dialog could act on it.
    MSG msg;
    msg.hwnd = face.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_FALSE(face.PreTranslateMessage(&msg));
}

TEST_F(FontCombos, ChoosingAFaceFromTheListNotifiesOnce)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Korean(u"돋움"), Latin(u"Arial")});
    ASSERT_EQ(fonts.Result(), 1);
    face.FillFaces(0, FALSE);
    auto* combo = qobject_cast<QComboBox*>(face.GetWidget());
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it by
    // hand. A single message after both steps shows that the index change is not told a second
    // time.
    combo->setCurrentIndex(1);  // what a pick in the dropped list does
    emit combo->activated(1);
    ASSERT_EQ(parent.values.size(), 1u);
    EXPECT_EQ(parent.values[0], reinterpret_cast<LONG_PTR>(face.GetItemDataPtr(1)));
    EXPECT_STREQ(CString(reinterpret_cast<const KVFontRecord*>(parent.values[0])->logFont.lfFaceName).ToUtf8().c_str(),
                 "돋움");
}

// ---- size combo ----

TEST_F(FontCombos, SetSizeSelectsOrAddsItsSize)
{
    struct Case {
        int twips;
        int selected;  // -1: none
        const char16_t* text;
        size_t count;
    };
    // Each row works on the list the row before it left. 210 twips / 20 is 10.5, which is not
    // among the 22 sizes, so it goes in at index 5 and makes 23. -1 clears the selection and the
    // added item is gone again. 2540 is 127.0, the last item at index 21.
    for (auto [twips, selected, text, count] : std::initializer_list<Case>{{200, 4, u"10.0", 22},
                                                                          {210, 5, u"10.5", 23},
                                                                          {-1, -1, nullptr, 22},
                                                                          {2540, 21, u"127.0", 22}}) {
        size.SetSize(twips);
        EXPECT_EQ(size.GetCount(), static_cast<int>(count)) << twips;
        EXPECT_EQ(size.GetCurSel(), selected) << twips;
        if (text) {
            CString item;
            size.GetLBText(selected, item);
            EXPECT_EQ(item, CString(text)) << twips;
            EXPECT_EQ(size.GetSize(), twips) << twips;
        } else {
            EXPECT_EQ(size.GetSize(), -1);
        }
    }
    // The added size is placed by value, not at the end: its neighbours at 4 and 6 are 10.0 and
    // 11.0.
    size.SetSize(210);
    CString between;
    size.GetLBText(4, between);
    EXPECT_EQ(between, CString(u"10.0"));
    size.GetLBText(6, between);
    EXPECT_EQ(between, CString(u"11.0"));
}

TEST_F(FontCombos, ParseSizeText)
{
    struct Case {
        const char16_t* text;
        int tenths;
        bool cut;
    };
    // Digits after the first decimal are cut, not rounded, and only that sets the flag: 10.55
    // gives 105. A leading space, a bare point or a letter after the point does no harm, and text
    // without a number gives 0.
    for (auto [text, tenths, cut] : std::initializer_list<Case>{
             {u"10.5", 105, false}, {u"12", 120, false}, {u"10.55", 105, true}, {u" 9.", 90, false},
             {u"abc", 0, false}, {u"7.x", 70, false}}) {
        bool wasCut = false;
        EXPECT_EQ(CKivFontSizeCombo::ParseSizeText(CString(text), &wasCut), tenths) << CString(text).ToUtf8();
        EXPECT_EQ(wasCut, cut) << CString(text).ToUtf8();
    }
}

TEST_F(FontCombos, TypedSizesAddTheirValueAndSelectOnlyAnEqualItem)
{
    size.SetSize(200);
    // The cut value 10.5 joins the list as its 23rd item but is not selected, because the text
    // named another size.
    size.CommitSizeText(u"10.55");
    EXPECT_EQ(size.GetCount(), 23);
    EXPECT_EQ(size.GetCurSel(), CB_ERR);  // 10.55 equals no item
    // This text equals the item added above, so that item is selected, 10.5 * 20 = 210, and no
    // duplicate goes in.
    size.CommitSizeText(u"10.50");
    EXPECT_EQ(size.GetCount(), 23);
    EXPECT_EQ(size.GetSize(), 210);
    // Text outside the accepted range or without a number leaves both the list and the selection
    // as they were.
    for (const char16_t* ignored : {u"0.5", u"1000", u"x"}) {
        size.CommitSizeText(ignored);
        EXPECT_EQ(size.GetCount(), 23) << CString(ignored).ToUtf8();
        EXPECT_EQ(size.GetSize(), 210) << CString(ignored).ToUtf8();
    }
}

TEST_F(FontCombos, AtMostFortyValuesTheOldestAddedDropsOut)
{
    size.SetSize(200);
    // 10.0 is already in the list, so 22 sizes plus these 18 make exactly 40. The typed ones stand
    // at 22 to 39 of GetValues, in tenths.
    for (int i = 0; i < 18; ++i)
        size.CommitSizeText(CString::FromUtf8(std::to_string(500 + i) + ".5"));
    EXPECT_EQ(size.GetValues().size(), 40u);
    EXPECT_EQ(size.GetValues()[22], 5175);  // the newest first
    EXPECT_EQ(size.GetValues()[39], 5005);
    // One value too many: 6005 enters at 22, the others move back one place and 5005 falls off the
    // end.
    size.CommitSizeText(u"600.5");
    EXPECT_EQ(size.GetValues().size(), 40u);
    EXPECT_EQ(size.GetValues()[22], 6005);
    EXPECT_EQ(size.GetValues()[39], 5015);  // 500.5 went
    EXPECT_EQ(size.GetSize(), 12010);
}

TEST_F(FontCombos, TheSizeComboTellsItsSizeOnAChoiceAndWhenTheFocusLeaves)
{
    size.SetSize(240);
    auto* combo = qobject_cast<QComboBox*>(size.GetWidget());
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    // Comparing the whole vector also proves that SetSize(240) told the parent nothing. Item 0 is
    // 6 points, 120 twips.
    EXPECT_EQ(parent.values, (std::vector<LONG_PTR>{120}));
    // A typed size is taken when the focus leaves.
    combo->setCurrentIndex(0);
    combo->setEditText(QStringLiteral("13.5"));
    LoseFocus(combo);
    EXPECT_EQ(parent.values.back(), 270);
    EXPECT_EQ(size.GetSize(), 270);
    // Nothing selected: nothing told.
    size.SetSize(-1);
    const size_t told = parent.values.size();
    combo->setEditText(QStringLiteral("abc"));
    LoseFocus(combo);
    EXPECT_EQ(parent.values.size(), told);
}

TEST_F(FontCombos, SizeKeysStepTheListAndEnterOnAnOpenListReachesTheDialog)
{
    size.SetSize(240);  // 12 points
    QWidget* w = size.GetWidget();
    Key(w, Qt::Key_Down);
    // The items around 12 points are one point, 20 twips, apart: 240 goes to 260, then back over
    // 240 to 220.
    EXPECT_EQ(size.GetSize(), 260);
    Key(w, Qt::Key_Up);
    Key(w, Qt::Key_Up);
    EXPECT_EQ(size.GetSize(), 220);
    size.ShowDropDown(TRUE);
    MSG msg;
    msg.hwnd = size.m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    EXPECT_FALSE(size.PreTranslateMessage(&msg));  // the dialog sees Enter too
    // The list closes even though the message is passed on.
    EXPECT_FALSE(size.GetDroppedState());
    size.SetCurSel(size.GetCount() - 1);
    Key(w, Qt::Key_Down);
    EXPECT_EQ(size.GetCurSel(), size.GetCount() - 1);
}

}  // namespace
