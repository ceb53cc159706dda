/*
 * Runs the paragraph sheet with its paragraph and tab pages and checks what it leaves in m_change,
 * a set of attribute values plus a mask saying which of them count. Lengths are twips outside the
 * sheet and whole points inside it, at 20 twips a point. A mask bit cleared beforehand stands for
 * a mixed selection: its control opens empty, unchecked or indeterminate, and the bit stays clear
 * unless the user settles the value. Soft key 0 is OK and soft key 1 is Cancel.
 */
#include <gtest/gtest.h>

#include "dialogs/ParaFormatSheet.h"
#include "platform/ui/ListBox.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

class ParaFormatSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        // A full mask says that the fields are uniform across the selection; a test clears a bit
        // to make its field mixed.
        sheet.m_change.mask = para_mask::kAllFields;
    }
    // Runs the sheet as its opener does: points in, the script, OK or Cancel, twips back.
    INT_PTR Run(std::function<void()> script)
    {
        // Has to come before the sheet opens, since the pages show points. Tests set and check
        // twips while their scripts see points: 290 goes in, 15 is shown and 300 comes out.
        sheet.PrepareForEditing();
        const INT_PTR result = RunWith(sheet, std::move(script));
        if (result == IDOK)
            sheet.FinishEditing();
        return result;
    }
    void Ok() { sheet.m_wndSoftKeyBar.PressSoftKey(0); }
    CWnd* Para() { return &sheet.m_paraPage; }
    CWnd* Tabs() { return &sheet.m_tabPage; }
    // Reads the stops as displayed, in list order. If the control is absent or not a list box the
    // result is empty, the same as for a list without stops.
    std::vector<CString> ListedStops()
    {
        std::vector<CString> stops;
        auto* list = dynamic_cast<CListBox*>(Tabs()->GetDlgItem(1197));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString t;
            list->GetText(i, t);
            stops.push_back(t);
        }
        return stops;
    }
    KVDlgParaSheet sheet;
};

// A radio that can be clicked off again. With mixed alignment none is checked, which reads as 0;
// one click on 103 checks it, and a second clears it and so leaves the alignment of the paragraphs
// alone.
TEST_F(ParaFormatSheet, MixedAlignmentClickedTwiceStaysOutOfTheChange)
{
    sheet.m_change.mask &= ~para_mask::kAlignment;
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(GetCheckedRadioButton(Para()->m_hWnd, 101, 106), 0);
                  ClickItem(Para(), 103);
                  EXPECT_EQ(IsDlgButtonChecked(Para()->m_hWnd, 103), static_cast<UINT>(BST_CHECKED));
                  ClickItem(Para(), 103);
                  EXPECT_EQ(GetCheckedRadioButton(Para()->m_hWnd, 101, 106), 0);
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.mask & para_mask::kAlignment, 0u);
}

// The box goes from indeterminate through unchecked to checked. The clicks settle 107, which gains
// its mask bit and option 0x80; 108 is not touched and stays out of the change.
TEST_F(ParaFormatSheet, MixedProtectionIsIndeterminateUntilClicked)
{
    sheet.m_change.mask &= ~(para_mask::kKeepWideWords | para_mask::kKeepLatinWords);
    sheet.m_change.att.options = 0;
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(IsDlgButtonChecked(Para()->m_hWnd, 107), static_cast<UINT>(BST_INDETERMINATE));
                  EXPECT_EQ(IsDlgButtonChecked(Para()->m_hWnd, 108), static_cast<UINT>(BST_INDETERMINATE));
                  ClickItem(Para(), 107);  // indeterminate, then unchecked
                  ClickItem(Para(), 107);  // checked
                  EXPECT_EQ(IsDlgButtonChecked(Para()->m_hWnd, 107), static_cast<UINT>(BST_CHECKED));
                  Ok();
              }),
              IDOK);
    EXPECT_NE(sheet.m_change.mask & para_mask::kKeepWideWords, 0u);
    EXPECT_NE(sheet.m_change.att.options & 0x80, 0);
    EXPECT_EQ(sheet.m_change.mask & para_mask::kKeepLatinWords, 0u);
}

TEST_F(ParaFormatSheet, SpacingsTypedAreClampedAndOnlyChangedOnesApplied)
{
    sheet.m_change.letterSpacing = 10;
    sheet.m_change.wordSpacing = 5;
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(TextOf(Para(), 109), CString(u"10"));
                  Retype(Para(), 109, "120");
                  EXPECT_EQ(TextOf(Para(), 109), CString(u"100"));
                  Retype(Para(), 110, "-80");
                  EXPECT_EQ(TextOf(Para(), 110), CString(u"-75"));
                  Retype(Para(), 110, "5");  // back to the value it opened with
                  Ok();
              }),
              IDOK);
    EXPECT_NE(sheet.m_change.mask & para_mask::kLetterSpacing, 0u);
    EXPECT_EQ(sheet.m_change.letterSpacing, 100);
    // The bit was set on entry, so it is cleared on the way out: for the spacings it means that
    // the value differs from the one the page opened with.
    EXPECT_EQ(sheet.m_change.mask & para_mask::kWordSpacing, 0u);
}

TEST_F(ParaFormatSheet, LengthsAreWholePointsInTheSheet)
{
    // 290 twips are 14.5 points, rounded up to 15 and returned as 300; 250 are 12.5, shown as 13
    // and returned as 260. A length can thus come back changed without being edited.
    sheet.m_change.att.leftIndent = 290;
    sheet.m_change.att.spaceBefore = 250;
    sheet.m_change.mask &= ~para_mask::kRightIndent;
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(TextOf(Para(), 118), CString(u"15"));
                  EXPECT_EQ(TextOf(Para(), 112), CString(u"13"));
                  EXPECT_EQ(TextOf(Para(), 119), CString());  // mixed: empty
                  Retype(Para(), 117, "-700");                 // the indent is not clamped while typing
                  EXPECT_EQ(TextOf(Para(), 117), CString(u"-700"));
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.att.leftIndent, 300);
    EXPECT_EQ(sheet.m_change.att.spaceBefore, 260);
    EXPECT_EQ(sheet.m_change.mask & para_mask::kRightIndent, 0u);
    EXPECT_EQ(sheet.m_change.att.firstIndent, -14000);
}

TEST_F(ParaFormatSheet, BaselineItemsAreStoredFromTheTop)
{
    // The stored value counts from the other end of the list, 3 minus the index: 0 gives 3, 3
    // gives 0 and 2 gives 1.
    for (auto [index, stored] : std::initializer_list<std::pair<int, int>>{{0, 3}, {3, 0}, {2, 1}}) {
        KVDlgParaSheet s;
        s.m_change.mask = para_mask::kAllFields;
        s.PrepareForEditing();
        ASSERT_EQ(RunWith(s, [&, index = index] {
                      ChooseComboItem(&s.m_paraPage, 1096, index);
                      s.m_wndSoftKeyBar.PressSoftKey(0);
                  }),
                  IDOK);
        EXPECT_EQ(s.m_change.att.objectPlacement, stored) << index;
    }
}

TEST_F(ParaFormatSheet, LineSpacingSwitchesKindsWithTheirOwnValues)
{
    // The kind decides how lineSpacing is read, as a percentage or as a length. Here 160 percent
    // corresponds to a fixed 16 points, stored as 320 twips.
    SetSpacingKind(sheet.m_change.att, kSpacingPercent);
    sheet.m_change.att.lineSpacing = 160;
    ASSERT_EQ(Run([&] {
                  EXPECT_EQ(TextOf(Para(), 1391), CString(u"160"));
                  ChooseComboItem(Para(), 1607, kSpacingFixed);
                  EXPECT_EQ(TextOf(Para(), 1391), CString(u"16"));
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.att.GetSpacingKind(), kSpacingFixed);
    EXPECT_EQ(sheet.m_change.att.lineSpacing, 320);
}

// Each kind keeps a value of its own. From 160 percent the page derives 16 points fixed and 6
// points extra on opening. Typing 9 as extra does not alter the fixed 16, and the 9 is still there
// after switching away and back; it is stored as 180 twips.
TEST_F(ParaFormatSheet, EachKindShowsTheValueConvertedOnOpeningOrTheOneTypedInIt)
{
    SetSpacingKind(sheet.m_change.att, kSpacingPercent);
    sheet.m_change.att.lineSpacing = 160;
    ASSERT_EQ(Run([&] {
                  ChooseComboItem(Para(), 1607, kSpacingExtra);
                  EXPECT_EQ(TextOf(Para(), 1391), CString(u"6"));  // 120 twips
                  Retype(Para(), 1391, "9");
                  ChooseComboItem(Para(), 1607, kSpacingFixed);
                  EXPECT_EQ(TextOf(Para(), 1391), CString(u"16")) << "converted once, when the page opened";
                  ChooseComboItem(Para(), 1607, kSpacingExtra);
                  EXPECT_EQ(TextOf(Para(), 1391), CString(u"9")) << "the value typed in this kind";
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.att.GetSpacingKind(), kSpacingExtra);
    EXPECT_EQ(sheet.m_change.att.lineSpacing, 180);

    // The opposite direction: 40 twips are 2 points extra, shown as 120 percent, in step with 6
    // points extra for 160 percent. Cancel is enough to end it, as only the displayed value is
    // checked.
    KVDlgParaSheet extra;
    extra.m_change.mask = para_mask::kAllFields;
    SetSpacingKind(extra.m_change.att, kSpacingExtra);
    extra.m_change.att.lineSpacing = 40;
    extra.PrepareForEditing();
    ASSERT_EQ(RunWith(extra, [&] {
                  ChooseComboItem(&extra.m_paraPage, 1607, kSpacingPercent);
                  EXPECT_EQ(TextOf(&extra.m_paraPage, 1391), CString(u"120"));
                  extra.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
}

// Stops are listed by position, not by order of entry. The position edit opens on the interval,
// 600 twips or 30 points, so the first stop is added without typing.
TEST_F(ParaFormatSheet, TabStopsAreAddedInOrderAndReplacedAtTheSamePosition)
{
    sheet.m_change.att.tabInterval = 600;  // 30 points in the sheet
    ASSERT_EQ(Run([&] {
                  sheet.SetActivePage(1);
                  EXPECT_TRUE(ListedStops().empty());
                  EXPECT_EQ(GetCheckedRadioButton(Tabs()->m_hWnd, 1098, 1107), 0);
                  EXPECT_EQ(TextOf(Tabs(), 136), CString(u"30"));
                  ClickItem(Tabs(), 1110);  // 30
                  Retype(Tabs(), 136, "10");
                  ClickItem(Tabs(), 1110);
                  EXPECT_EQ(ListedStops(), (std::vector<CString>{u"10 Pt", u"30 Pt"}));
                  EXPECT_EQ(GetCheckedRadioButton(Tabs()->m_hWnd, 1098, 1107), 0);  // nothing selected
                  // With no stop selected, the kind and fill clicks alter nothing in the list but
                  // are kept for the next stop added. They must therefore precede the second
                  // adding of 30, which replaces that stop with a right one filled with dots,
                  // while the stop at 10 keeps fill 0.
                  ClickItem(Tabs(), 1099);  // right, with no stop selected: a beep
                  ClickItem(Tabs(), 1104);  // dots
                  Retype(Tabs(), 136, "30");
                  ClickItem(Tabs(), 1110);
                  EXPECT_EQ(ListedStops(), (std::vector<CString>{u"10 Pt", u"30 Pt"}));
                  Ok();
              }),
              IDOK);
    EXPECT_NE(sheet.m_change.mask & para_mask::kTabs, 0u);
    EXPECT_EQ(sheet.m_change.att.tabPos[1], 600);
    EXPECT_EQ(sheet.m_change.att.tabFill[1], u'.');
    EXPECT_EQ(sheet.m_change.att.tabKind[1], tab_kind::kRight);
    EXPECT_EQ(sheet.m_change.att.tabPos[0], 200);
    EXPECT_EQ(sheet.m_change.att.tabFill[0], 0);
}

// A full table still takes a stop that sorts before the last one, at the last one's expense: 15
// goes between 10 and 20, and 100 falls off, leaving 90 at the end. A stop at 200 would sort after
// the last, so it is refused with a beep.
TEST_F(ParaFormatSheet, AFullTableTakesAStopBelowTheLastAndRefusesOneBeyond)
{
    for (int i = 0; i < KVParaAtt::kMaxTabs; ++i)
        sheet.m_change.att.tabPos[i] = static_cast<WORD>((i + 1) * 200);  // 10 .. 100 points
    ASSERT_EQ(Run([&] {
                  sheet.SetActivePage(1);
                  // The counter is not reset here, so the test compares the difference.
                  const int beeps = GetMessageBeepCount();
                  Retype(Tabs(), 136, "200");
                  ClickItem(Tabs(), 1110);
                  EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
                  Retype(Tabs(), 136, "15");
                  ClickItem(Tabs(), 1110);
                  const std::vector<CString> stops = ListedStops();
                  ASSERT_EQ(stops.size(), 10u);
                  EXPECT_EQ(stops[1], CString(u"15 Pt"));
                  EXPECT_EQ(stops[9], CString(u"90 Pt"));  // the last one dropped
                  Ok();
              }),
              IDOK);
}

// The first stop is selected when the page opens, so the clicks act on it directly. Kind 1102
// disables the fill controls tested here and 1100 enables them again.
TEST_F(ParaFormatSheet, AVerticalLineGreysTheFillsAndAnOwnCharacterIsStoredAtOnce)
{
    sheet.m_change.att.tabPos[0] = 400;
    ASSERT_EQ(Run([&] {
                  sheet.SetActivePage(1);
                  EXPECT_EQ(ListedStops(), (std::vector<CString>{u"20 Pt"}));
                  EXPECT_EQ(IsDlgButtonChecked(Tabs()->m_hWnd, 1098), static_cast<UINT>(BST_CHECKED));
                  ClickItem(Tabs(), 1102);
                  EXPECT_FALSE(Enabled(Tabs(), 1103));
                  EXPECT_FALSE(Enabled(Tabs(), 135));
                  ClickItem(Tabs(), 1100);
                  EXPECT_TRUE(Enabled(Tabs(), 1103));
                  TypeInto(Tabs()->GetDlgItem(135), "*");
                  // Lets pending events run so that the page has dealt with the typed character
                  // before the radio is read; typing alone is what checks 1107.
                  QCoreApplication::processEvents();
                  EXPECT_EQ(IsDlgButtonChecked(Tabs()->m_hWnd, 1107), static_cast<UINT>(BST_CHECKED));
                  Retype(Tabs(), 133, "0");
                  EXPECT_EQ(TextOf(Tabs(), 133), CString(u"1"));
                  // The interval is held to 1..90 points while typing, and 90 is stored as 1800
                  // twips.
                  Retype(Tabs(), 133, "95");
                  EXPECT_EQ(TextOf(Tabs(), 133), CString(u"90"));
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.att.tabKind[0], tab_kind::kCentre);
    EXPECT_EQ(sheet.m_change.att.tabFill[0], u'*');
    EXPECT_EQ(sheet.m_change.att.tabInterval, 1800);
    EXPECT_NE(sheet.m_change.mask & para_mask::kTabInterval, 0u);
}

// Both delete items need a selected stop; without one, each click beeps and the tabs keep their
// mask bits.
TEST_F(ParaFormatSheet, DeletingAllWithoutASelectedStopOnlyBeeps)
{
    ASSERT_EQ(Run([&] {
                  sheet.SetActivePage(1);
                  const int beeps = GetMessageBeepCount();
                  ClickItem(Tabs(), 1003);
                  ClickItem(Tabs(), 1004);
                  EXPECT_EQ(GetMessageBeepCount(), beeps + 2);
                  Ok();
              }),
              IDOK);
    EXPECT_EQ(sheet.m_change.mask & para_mask::kTabs, para_mask::kTabs);  // opened uniform, untouched
}

TEST_F(ParaFormatSheet, CancelLeavesTheChangeAsItCame)
{
    sheet.m_change.att.leftIndent = 400;
    const KVParaAttChange before = sheet.m_change;
    // Calls RunWith directly instead of Run, so no unit conversion touches m_change and it can be
    // compared with the copy taken before.
    ASSERT_EQ(RunWith(sheet, [&] {
                  Retype(Para(), 118, "5");
                  sheet.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
    EXPECT_TRUE(sheet.m_change.att.StoredEquals(before.att));
    EXPECT_EQ(sheet.m_change.mask, before.mask);
}

TEST_F(ParaFormatSheet, EveryControlLiesInsideItsPageAndNoneOverAnother)
{
    for (bool landscape : {false, true}) {
        // Set before the sheet is created so that the layout is made for this screen. The setting
        // outlives the sheet, which is why 480 by 800 is put back after the loop.
        SetHandsetScreen(landscape ? HandsetScreen{800, 480} : HandsetScreen{480, 800});
        KVDlgParaSheet s;
        s.m_change.mask = para_mask::kAllFields;
        ASSERT_TRUE(s.Create(0));
        const std::string o = landscape ? "landscape" : "portrait";
        ExpectLaidOut(s.m_paraPage,
                      {101, 102, 103, 104, 105, 106, 107, 108, 461, 1096, 201, 112, 116, 202, 123, 124, 203, 118, 121,
                       204, 119, 122, 205, 117, 120, 206, 109, 113, 207, 110, 114, 1607, 208, 1391},
                      "para " + o);
        s.GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + "para-sheet-" + o + ".png"));
        // The tab page is made the active one before it is measured and its picture taken.
        s.SetActivePage(1);
        ExpectLaidOut(s.m_tabPage,
                      {460, 133, 134, 461, 136, 137, 1110, 1197, 1004, 1003, 1098, 1099, 1100, 1101, 1102, 1103, 1104,
                       1105, 1106, 1107, 135},
                      "tabs " + o);
        s.GetWidget()->grab().toImage().save(QString::fromStdString(::testing::TempDir() + "tab-page-" + o + ".png"));
        s.DestroyWindow();
    }
    SetHandsetScreen(HandsetScreen{480, 800});
}

}  // namespace
