/*
 * Opens the paragraph, line, letter and width spacing dialogs modally and works their controls as
 * a user would, then checks what they leave in their public members. A test sets those members
 * before the run, RunWith carries out the lambda while the dialog is open and returns the modal
 * result, and the members are read again after the dialog has ended. Out-of-range input is handled
 * in two ways: the paragraph and letter spacing edits pull a typed number to the nearest limit,
 * while the width ratios are refused with a message on confirming. The last test checks the layout
 * of the four dialogs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/SpacingDialogs.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

class SpacingDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
};

// The limit is applied while the dialog is still open, not on OK: 60 already reads 50 right after
// typing. The later 7 shows that a corrected edit still takes a new value and that OK stores the
// last one.
TEST_F(SpacingDialogs, ParagraphSpacingKeepsTypedValuesWithinZeroToFifty)
{
    CDlgParaSpacing dialog;
    // A point is 20 twips, so 250 twips are 12.5 points, which round up to 13.
    dialog.m_nSpacing = 13;  // 250 twips opened as whole points
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(TextOf(&dialog, 111), CString(u"13"));
                  Retype(&dialog, 111, "60");
                  EXPECT_EQ(TextOf(&dialog, 111), CString(u"50"));
                  Retype(&dialog, 111, "7");
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nSpacing, 7);
}

// Starting one below the limit, the first Up gives 50 and the second has to leave it there. The
// keys go to the edit, which passes the step on to its spin.
TEST_F(SpacingDialogs, ParagraphSpacingStepsWithTheKeypadThroughItsSpin)
{
    CDlgParaSpacing dialog;
    dialog.m_nSpacing = 49;
    ASSERT_EQ(RunWith(dialog, [&] {
                  CWnd* edit = dialog.GetDlgItem(111);
                  edit->SetFocus();
                  for (int i = 0; i < 2; ++i) {
                      QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
                      QCoreApplication::sendEvent(edit->GetWidget(), &press);
                      // Each press is paired with a release, as from a real keyboard, so that the
                      // second Up counts as a new stroke and not as a held key.
                      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
                      QCoreApplication::sendEvent(edit->GetWidget(), &release);
                  }
                  EXPECT_EQ(TextOf(&dialog, 111), CString(u"50"));  // the spin's range ends at 50
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nSpacing, 50);
}

// Changing the kind converts the value instead of keeping the number. The expected results fit a
// letter height of 10 points: 160 percent is 16 points fixed or 6 points extra, 2 extra points (40
// twips) make 12 points or 120 percent, and 15 fixed points (300 twips) leave 5 extra.
TEST_F(SpacingDialogs, LineSpacingKindsEachKeepTheirOwnValue)
{
    struct Case {
        int kind;
        int value;
        int newKind;
        const char16_t* shown;
        // Percentages are stored as they are shown, the other kinds in twips at 20 to the point:
        // 16 points become 320, while 120 percent stays 120.
        int stored;
    };
    for (auto [kind, value, newKind, shown, stored] : std::initializer_list<Case>{
             {kSpacingPercent, 160, kSpacingFixed, u"16", 320},
             {kSpacingPercent, 160, kSpacingExtra, u"6", 120},
             {kSpacingExtra, 40, kSpacingPercent, u"120", 120},
             {kSpacingFixed, 300, kSpacingExtra, u"5", 100}}) {
        CDlgLineSpacing dialog;
        // A full mask says that the fields hold for the whole selection, so the dialog opens with
        // a definite kind and value. The test with mixed paragraphs below clears two of these
        // bits.
        dialog.m_change.mask = para_mask::kAllFields;
        SetSpacingKind(dialog.m_change.att, kind);
        dialog.m_change.att.lineSpacing = static_cast<SHORT>(value);
        // Structured bindings cannot be captured directly by a lambda in C++17, hence the copies
        // made in the capture list.
        ASSERT_EQ(RunWith(dialog, [&, newKind = newKind, shown = shown] {
                      ChooseComboItem(&dialog, LineSpacingControls::kKindList, newKind);
                      EXPECT_EQ(TextOf(&dialog, LineSpacingControls::kValueEdit), CString(shown));
                      ClickItem(&dialog, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dialog.m_change.att.GetSpacingKind(), newKind) << kind << " " << value;
        EXPECT_EQ(dialog.m_change.att.lineSpacing, stored) << kind << " " << value;
    }
}

// The same edit serves percentages and lengths, so its unit has to follow the kind. A null unit
// label means that no unit is drawn. Going from percent to fixed and back gives 160, 16 and 160
// again, so the conversion loses nothing on the way.
TEST_F(SpacingDialogs, LineSpacingShowsThePercentWithoutUnitLabel)
{
    CDlgLineSpacing dialog;
    dialog.m_change.mask = para_mask::kAllFields;
    SetSpacingKind(dialog.m_change.att, kSpacingPercent);
    dialog.m_change.att.lineSpacing = 160;
    ASSERT_EQ(RunWith(dialog, [&] {
                  CKivNumEdit* edit = dynamic_cast<CKivNumEdit*>(dialog.GetDlgItem(LineSpacingControls::kValueEdit));
                  ASSERT_NE(edit, nullptr);
                  EXPECT_EQ(TextOf(&dialog, LineSpacingControls::kValueEdit), CString(u"160"));
                  EXPECT_EQ(edit->GetUnitLabel(), nullptr);
                  ChooseComboItem(&dialog, LineSpacingControls::kKindList, kSpacingFixed);
                  EXPECT_EQ(TextOf(&dialog, LineSpacingControls::kValueEdit), CString(u"16"));
                  EXPECT_NE(edit->GetUnitLabel(), nullptr);
                  EXPECT_EQ(edit->GetUnit(), kUnitPoint);
                  ChooseComboItem(&dialog, LineSpacingControls::kKindList, kSpacingPercent);
                  EXPECT_EQ(TextOf(&dialog, LineSpacingControls::kValueEdit), CString(u"160"));
                  // Cancelling is enough here, because this test looks only at what the controls
                  // show.
                  ClickItem(&dialog, IDCANCEL);
              }),
              IDCANCEL);
}

// Cleared mask bits mark fields in which the selected paragraphs differ. The attributes still
// carry the first paragraph's 160 percent, but the dialog must not show it as if it held for the
// whole selection, so the edit reads 0.
TEST_F(SpacingDialogs, LineSpacingOverMixedParagraphsChangesNothingUntilTouched)
{
    CDlgLineSpacing dialog;
    dialog.m_change.mask = para_mask::kAllFields & ~(para_mask::kLineSpacing | para_mask::kLineSpacingKind);
    SetSpacingKind(dialog.m_change.att, kSpacingPercent);
    dialog.m_change.att.lineSpacing = 160;  // the first paragraph's
    ASSERT_EQ(RunWith(dialog, [&] {
                  auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(LineSpacingControls::kKindList));
                  EXPECT_EQ(list->GetCurSel(), 0);
                  EXPECT_EQ(TextOf(&dialog, LineSpacingControls::kValueEdit), CString(u"0"));
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_change.att.lineSpacing, 160);
    EXPECT_EQ(dialog.m_change.att.GetSpacingKind(), kSpacingPercent);
    // OK without a change must leave both bits clear. If they were set, the displayed 0 or the
    // first paragraph's value would count as a choice made for the whole selection.
    EXPECT_EQ(dialog.m_change.mask & (para_mask::kLineSpacing | para_mask::kLineSpacingKind), 0u);
}

// The range is not symmetric: it runs from -50 to 100. One value beyond each end is typed, 150
// giving 100 and -80 giving -50, and the negative one is confirmed to show that the sign survives
// into the member.
TEST_F(SpacingDialogs, LetterSpacingKeepsTypedValuesWithinItsRange)
{
    CDlgCharSpacing dialog;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(TextOf(&dialog, 109), CString(u"0"));
                  Retype(&dialog, 109, "150");
                  EXPECT_EQ(TextOf(&dialog, 109), CString(u"100"));
                  Retype(&dialog, 109, "-80");
                  EXPECT_EQ(TextOf(&dialog, 109), CString(u"-50"));
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nSpacing, -50);
}

// The rows sit just outside and exactly on the limits: 24 fails in the first edit, 251 in the
// second, and 25 with 250 passes. Both ends of the range are therefore allowed.
TEST_F(SpacingDialogs, WidthRatiosOutsideTheirRangeKeepTheDialogOpen)
{
    RecordingMessageBoxPresenter boxes;
    struct Case {
        const char* first;
        const char* second;
        bool accepted;
    };
    for (auto [first, second, accepted] : std::initializer_list<Case>{
             {"24", "100", false}, {"100", "251", false}, {"25", "250", true}}) {
        CDlgCharWidth dialog;
        dialog.m_nRatio1 = 85;
        dialog.m_nRatio2 = 115;
        // The recorder lives across the cases and keeps its earlier messages, so a new refusal
        // shows only as growth over this count.
        const size_t before = boxes.boxes.size();
        bool stayedOpen = false;
        (void)stayedOpen;
        const INT_PTR result = RunWith(dialog, [&, first = first, second = second] {
            EXPECT_EQ(TextOf(&dialog, 201), CString(u"85"));
            Retype(&dialog, 201, first);
            Retype(&dialog, 203, second);
            // Soft key 0 confirms and soft key 1 cancels.
            dialog.m_wndSoftKeyBar.PressSoftKey(0);
            stayedOpen = boxes.boxes.size() > before;  // refused: the message, and the dialog still runs
            // Only a refused dialog needs the cancel key; an accepted one has already ended. That
            // is why a refused pair ends with IDCANCEL below.
            if (stayedOpen)
                dialog.m_wndSoftKeyBar.PressSoftKey(1);
        });
        EXPECT_EQ(result, accepted ? IDOK : IDCANCEL) << first << " " << second;
        if (!accepted) {
            // Exactly one message per refusal, even though the dialog is cancelled afterwards:
            // cancelling must not check the ratios again.
            ASSERT_EQ(boxes.boxes.size(), before + 1);
            EXPECT_EQ(boxes.boxes.back().text, CString(u"사용자 정의 장/평체는 25% ~ 250%까지 사용할 수 있습니다."));
        } else {
            EXPECT_EQ(dialog.m_nRatio1, 25);
            EXPECT_EQ(dialog.m_nRatio2, 250);
        }
    }
}

// The helper gets a factory and not a dialog, so it creates the dialogs itself. The numbers in
// braces are the ids of the controls to be checked against the template named by IDD.
TEST_F(SpacingDialogs, EveryControlLiesInsideItsDialogAndNoneOverAnother)
{
    ExpectBothLayouts([] { return std::make_unique<CDlgParaSpacing>(); }, CDlgParaSpacing::IDD, {201, 111, 115, 1, 2},
                      "para-spacing");
    ExpectBothLayouts([] { return std::make_unique<CDlgLineSpacing>(); }, CDlgLineSpacing::IDD,
                      {1607, 460, 1391, 1, 2}, "line-spacing");
    ExpectBothLayouts([] { return std::make_unique<CDlgCharSpacing>(); }, CDlgCharSpacing::IDD, {100, 109, 113, 1, 2},
                      "char-spacing");
    ExpectBothLayouts([] { return std::make_unique<CDlgCharWidth>(); }, CDlgCharWidth::IDD,
                      {207, 460, 201, 1003, 461, 203, 1004}, "char-width");
}

}  // namespace
