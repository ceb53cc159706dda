/*
 * Drives the dialogs for creating a table, inserting or deleting cells, splitting cells and
 * setting cell margins, and checks both their controls and the results they leave in members. The
 * new-table and cell dialogs also remember confirmed choices in static members, which the next
 * instance reads; the fixture therefore resets these before each test. Lambdas given to RunWith
 * act on the open dialog, and the members are read once it has ended. Small subclasses override
 * the virtual questions about the selected block, so the dialogs run without a table.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CKivNumEdit.h"
#include "dialogs/TableDialogs.h"
#include "docmodel/KVAppEnv.h"
#include "platform/ui/MessageBox.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {
using namespace dialog_test;

class TableDialogs : public ::testing::Test {
protected:
    // The statics outlive a dialog and a test, and confirming a dialog overwrites them. Without
    // the reset, a test would see the choices of whichever test ran before it.
    void SetUp() override
    {
        EnsureUiApplication();
        CDlgNewTable::s_nLastRows = 4;
        CDlgNewTable::s_nLastColumns = 5;
        CDlgCellInsertDelete::s_nDirection = CDlgCellInsertDelete::kRows;
        CDlgCellInsertDelete::s_nPosition = CDlgCellInsertDelete::kSecondPlace;
    }
};

// Rows (1329) start at 1 and columns (1328) end at 10: a typed 0 becomes 1 and 12 becomes 10, and
// the preview follows the corrected numbers. Confirming 3 by 10 makes the second dialog open with
// those counts instead of the fixture's 4 by 5.
TEST_F(TableDialogs, NewTableProposesTheCountsLastConfirmed)
{
    CDlgNewTable first(nullptr);
    ASSERT_EQ(RunWith(first, [&] {
                  EXPECT_EQ(TextOf(&first, 1329), CString(u"4"));
                  EXPECT_EQ(TextOf(&first, 1328), CString(u"5"));
                  Retype(&first, 1329, "0");
                  EXPECT_EQ(TextOf(&first, 1329), CString(u"1"));
                  Retype(&first, 1328, "12");
                  EXPECT_EQ(TextOf(&first, 1328), CString(u"10"));
                  EXPECT_EQ(first.PreviewRows(), 1);
                  EXPECT_EQ(first.PreviewColumns(), 10);
                  Retype(&first, 1329, "3");
                  first.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(first.m_nRows, 3);
    EXPECT_EQ(first.m_nColumns, 10);
    CDlgNewTable second(nullptr);
    ASSERT_EQ(RunWith(second, [&] {
                  EXPECT_EQ(TextOf(&second, 1329), CString(u"3"));
                  EXPECT_EQ(TextOf(&second, 1328), CString(u"10"));
                  // Cancelled, since only the proposed counts matter here.
                  second.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
}

// Each list governs one edit: 11394 the width in 1021, 11395 the height in 1023. Both edits start
// disabled and are enabled only when the list's entry asks for a typed value, which is entry 2 for
// the width but entry 1 for the height.
TEST_F(TableDialogs, NewTableInTextEnablesAValueEditOnlyForAGivenValue)
{
    CDlgNewTable dialog(nullptr);
    dialog.m_nCaretMode = 1;
    dialog.m_nCaretFrameWidth = 9000;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 1011), static_cast<UINT>(BST_CHECKED));
                  EXPECT_TRUE(Enabled(&dialog, 11394));
                  EXPECT_FALSE(Enabled(&dialog, 1021));
                  EXPECT_FALSE(Enabled(&dialog, 1023));
                  ChooseComboItem(&dialog, 11394, 2);  // "임의 값"
                  EXPECT_TRUE(Enabled(&dialog, 1021));
                  // Choosing a width rule must not touch the height edit.
                  EXPECT_FALSE(Enabled(&dialog, 1023));
                  ChooseComboItem(&dialog, 11395, 1);
                  EXPECT_TRUE(Enabled(&dialog, 1023));
                  Retype(&dialog, 1023, "20");
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nPlacement, 0);
    EXPECT_EQ(dialog.m_nWidthRule, 2);
    EXPECT_EQ(dialog.m_nHeightRule, 1);
    EXPECT_EQ(dialog.m_nWidth, 9000);  // the caret frame's width
    // The typed 20 is in millimetres and is stored in twips: 20 / 25.4 * 1440 = 1133.9, rounded to
    // 1134.
    EXPECT_EQ(dialog.m_nHeight, 1134);
}

// With caret mode 0 the table cannot stand in the text as a character, so that choice (1011) is
// disabled along with the size lists and edits. Confirming then gives placement 1, where the
// in-text case above gives 0.
TEST_F(TableDialogs, NewTableWithoutACaretLineIsAnObjectWithNoSizeControls)
{
    CDlgNewTable dialog(nullptr);
    dialog.m_nCaretMode = 0;
    ASSERT_EQ(RunWith(dialog, [&] {
                  for (UINT id : {11394u, 11395u, 1021u, 1023u, 1011u})
                      EXPECT_FALSE(Enabled(&dialog, id)) << id;
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nPlacement, 1);
}

// With the settings' option set, a new table is an object even where the caret stands in the
// text; the caret still lets the user choose it as a character.
TEST_F(TableDialogs, NewTableFollowsTheSettingsOptionToPlaceItAsAnObject)
{
    KVAppEnv settings;
    // SetAppEnv replaces a pointer shared by the whole process, and settings lives only in this
    // function, so the earlier pointer is kept to be put back after the loop.
    KVAppEnv* previous = GetAppEnv();
    SetAppEnv(&settings);
    for (LONG option : {0, 1}) {
        settings.newTableOptionA = option;
        CDlgNewTable dialog(nullptr);
        dialog.m_nCaretMode = 1;
        dialog.m_nCaretFrameWidth = 9000;
        ASSERT_EQ(RunWith(dialog, [&] {
                      EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 11445),
                                static_cast<UINT>(option ? BST_CHECKED : BST_UNCHECKED));
                      EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 1011),
                                static_cast<UINT>(option ? BST_UNCHECKED : BST_CHECKED));
                      // The option sets only the initial choice. The caret is in the text in both
                      // rounds, so placing the table as a character stays available.
                      EXPECT_TRUE(Enabled(&dialog, 1011));
                      // The width list belongs to the placement as a character, so it is enabled
                      // only while 1011 is the checked choice.
                      EXPECT_EQ(Enabled(&dialog, 11394), option == 0);
                      dialog.m_wndSoftKeyBar.PressSoftKey(0);
                  }),
                  IDOK)
            << option;
        // The option's values match those of the placement: 0 is a character in the text, 1 an
        // object.
        EXPECT_EQ(dialog.m_nPlacement, option) << option;
    }
    SetAppEnv(previous);
}

// One pair of position buttons serves both directions. Choosing columns (10052) changes their
// labels from 위 and 아래 to 왼쪽 and 오른쪽, while the stored position stays a plain first or second
// place, whatever the direction.
TEST_F(TableDialogs, InsertingColumnsRelabelsThePositionsAndIsRemembered)
{
    CDlgCellInsertDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kInsert;
    dialog.m_nSelectionKind = 6;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(TextOf(&dialog, 10053), CString(u"위"));
                  EXPECT_EQ(TextOf(&dialog, 10054), CString(u"아래"));
                  // TextOf reads the control's window text and ShownButtonText what the button
                  // displays. Both are compared, since a new label has to reach the screen too.
                  EXPECT_EQ(ShownButtonText(&dialog, 10053), QString::fromUtf8("위"));
                  ClickItem(&dialog, 10052);
                  EXPECT_EQ(TextOf(&dialog, 10053), CString(u"왼쪽"));
                  EXPECT_EQ(TextOf(&dialog, 10054), CString(u"오른쪽"));
                  EXPECT_EQ(ShownButtonText(&dialog, 10054), QString::fromUtf8("오른쪽"));
                  // The fixture starts with the second place, so only choosing the first one shows
                  // that the position is stored.
                  ClickItem(&dialog, 10053);
                  Retype(&dialog, 10011, "3");
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(CDlgCellInsertDelete::s_nDirection, CDlgCellInsertDelete::kColumns);
    EXPECT_EQ(CDlgCellInsertDelete::s_nPosition, CDlgCellInsertDelete::kFirstPlace);
    EXPECT_EQ(dialog.m_nCount, 3);
    // A new instance takes its direction and position from the statics. Its labels must already be
    // those for columns when it opens, without a click on 10052.
    CDlgCellInsertDelete next;
    next.m_nSelectionKind = 6;
    ASSERT_EQ(RunWith(next, [&] {
                  EXPECT_EQ(IsDlgButtonChecked(next.m_hWnd, 10052), static_cast<UINT>(BST_CHECKED));
                  EXPECT_EQ(IsDlgButtonChecked(next.m_hWnd, 10053), static_cast<UINT>(BST_CHECKED));
                  EXPECT_EQ(TextOf(&next, 10053), CString(u"왼쪽"));
                  next.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
}

// Unlike the counts of a new table, this one is not corrected while typing. Confirming 12 shows
// the message and leaves the dialog open, so the same run can go on to enter 10, the highest count
// allowed.
TEST_F(TableDialogs, AnInsertCountAboveTenIsRefusedWithTheRangeMessage)
{
    RecordingMessageBoxPresenter boxes;
    CDlgCellInsertDelete dialog;
    dialog.m_nSelectionKind = 6;
    ASSERT_EQ(RunWith(dialog, [&] {
                  Retype(&dialog, 10011, "12");
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
                  ASSERT_EQ(boxes.boxes.size(), 1u);
                  EXPECT_EQ(boxes.boxes[0].text, CString(u"1에서 10 사이의 정수를 입력하십시오."));
                  Retype(&dialog, 10011, "10");
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nCount, 10);
}

// DoModal is called directly with nothing queued to close the dialog, so it has to return on its
// own; a dialog that waited for the user would hang the test. Deleting with kind 4 or 5 needs no
// answer and counts as confirmed, while the other rows end as cancelled.
TEST_F(TableDialogs, SelectionsThatNeedNoQuestionEndAtOnce)
{
    struct Case {
        LONG mode;
        LONG kind;
        INT_PTR result;
    };
    for (auto [mode, kind, result] : std::initializer_list<Case>{{CDlgCellInsertDelete::kInsert, 1, IDCANCEL},
                                                                 {CDlgCellInsertDelete::kDelete, 1, IDCANCEL},
                                                                 {CDlgCellInsertDelete::kDelete, 2, IDCANCEL},
                                                                 {CDlgCellInsertDelete::kDelete, 6, IDCANCEL},
                                                                 {CDlgCellInsertDelete::kDelete, 4, IDOK},
                                                                 {CDlgCellInsertDelete::kDelete, 5, IDOK}}) {
        CDlgCellInsertDelete dialog;
        dialog.m_nMode = mode;
        dialog.m_nSelectionKind = kind;
        EXPECT_EQ(dialog.DoModal(), result) << mode << " " << kind;
    }
}

// A block whose shape allows only rows.
class RowsOnlyDelete : public CDlgCellInsertDelete {
public:
    // The result 2 makes the dialog offer rows only. Overriding it sets the block's shape
    // directly, so no table is needed.
    int ClassifyBlock() override { return 2; }
};

// The remembered direction is columns, which this block does not allow. The dialog has to fall
// back to rows on opening, and confirming then stores rows as the new remembered direction.
TEST_F(TableDialogs, DeletingABlockThatAllowsOnlyRowsGreysOutColumns)
{
    CDlgCellInsertDelete::s_nDirection = CDlgCellInsertDelete::kColumns;
    RowsOnlyDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kDelete;
    dialog.m_nSelectionKind = 3;
    ASSERT_EQ(RunWith(dialog, [&] {
                  CString caption;
                  dialog.GetWindowText(caption);
                  EXPECT_EQ(caption, CString(u"셀 삭제"));
                  EXPECT_FALSE(Enabled(&dialog, 10052));
                  // The count and the positions apply to inserting only, so they are disabled when
                  // cells are deleted.
                  EXPECT_FALSE(Enabled(&dialog, 10011));
                  EXPECT_FALSE(Enabled(&dialog, 10053));
                  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 10051), static_cast<UINT>(BST_CHECKED));
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(CDlgCellInsertDelete::s_nDirection, CDlgCellInsertDelete::kRows);
}

// A block of cells that may be merged before it is split, without a table behind it.
class RectangularSplit : public CDlgCellSplit {
public:
    RectangularSplit() : CDlgCellSplit(nullptr) {}
    // The base class gets no table to examine, so the answer is fixed here. TRUE makes merging
    // available.
    BOOL IsRectangular() override { return TRUE; }
};

// The row limit depends on merging: 6 without it, 3 with it. Checking 1012 switches to the lower
// limit and must also bring down the 5 rows already entered, or OK could return more rows than
// merging allows. The column limit stays at 8 and corrects the typed 9.
TEST_F(TableDialogs, SplitWithMergingTakesTheMergeMaximumOfRows)
{
    RectangularSplit dialog;
    dialog.m_nMaxColumns = 8;
    // The limit in force starts equal to the one without merging, as merging is off when the
    // dialog opens.
    dialog.m_nMaxRows = dialog.m_nMaxRowsNoMerge = 6;
    dialog.m_nMaxRowsMerge = 3;
    // Zero columns make no sense for a split, so the edit opens with the lowest valid count.
    dialog.m_nColumns = 0;  // becomes 1
    dialog.m_nRows = 5;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(TextOf(&dialog, 10011), CString(u"1"));
                  ClickItem(&dialog, 1012);
                  EXPECT_EQ(TextOf(&dialog, 10012), CString(u"3"));  // lowered to the new maximum
                  Retype(&dialog, 10011, "9");
                  EXPECT_EQ(TextOf(&dialog, 10011), CString(u"8"));
                  dialog.m_wndSoftKeyBar.PressSoftKey(0);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_bMerge, 1);
    EXPECT_EQ(dialog.m_nRows, 3);
    EXPECT_EQ(dialog.m_nColumns, 8);
}

class NonRectangularSplit : public CDlgCellSplit {
public:
    NonRectangularSplit() : CDlgCellSplit(nullptr) {}
    BOOL IsRectangular() override { return FALSE; }
};

// Cells that do not form a rectangle cannot be merged into one first, so the merge box is disabled
// from the start.
TEST_F(TableDialogs, SplitOfANonRectangularBlockOffersNoMerging)
{
    NonRectangularSplit dialog;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_FALSE(Enabled(&dialog, 1012));
                  dialog.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
}

// Four equal margins open the dialog with the common-value box (1648) checked. While it is
// checked, a number typed into one edit is copied to the other three, whichever edit it was: first
// 1021, then 1022.
TEST_F(TableDialogs, CellMarginsApplyToAllWhenAllAreEqual)
{
    CDlgCellMargin dialog;
    // 57 twips are about 1 mm (56.7 twips).
    dialog.m_nLeft = dialog.m_nRight = dialog.m_nTop = dialog.m_nBottom = 57;
    ASSERT_EQ(RunWith(dialog, [&] {
                  EXPECT_EQ(IsDlgButtonChecked(dialog.m_hWnd, 1648), static_cast<UINT>(BST_CHECKED));
                  Retype(&dialog, 1021, "3");
                  for (UINT id : {1022u, 1023u, 1024u})
                      EXPECT_EQ(TextOf(&dialog, id), CString(u"3")) << id;
                  Retype(&dialog, 1022, "30");  // above 20 mm
                  EXPECT_EQ(TextOf(&dialog, 1022), CString(u"20"));
                  ClickItem(&dialog, IDOK);
              }),
              IDOK);
    // The limit of 20 mm comes to 1134 twips, and the four sides get it although it was typed for
    // only one.
    EXPECT_EQ(dialog.m_nTop, 1134);
    EXPECT_EQ(dialog.m_nLeft, 1134);
    EXPECT_EQ(dialog.m_nBottom, 1134);
    EXPECT_EQ(dialog.m_nRight, 1134);
}

TEST_F(TableDialogs, EveryControlLiesInsideItsDialogAndNoneOverAnother)
{
    ExpectBothLayouts([] { return std::make_unique<CDlgNewTable>(nullptr); }, CDlgNewTable::IDD,
                      {460, 1329, 240, 461, 1328, 239, 462, 11394, 463, 1021, 464, 11395, 465, 1023, 11642},
                      "new-table");
    ExpectBothLayouts(
        [] {
            auto d = std::make_unique<CDlgCellInsertDelete>();
            // Kind 6 keeps the insert dialog open with its controls, as in the tests above; a kind
            // that needs no question would end it before its layout could be checked.
            d->m_nSelectionKind = 6;
            return d;
        },
        CDlgCellInsertDelete::IDD, {10051, 10052, 10053, 10054, 203, 10011, 1003}, "cell-insert");
    // A null table is enough here, because only the placing of the controls is examined and
    // nothing is split.
    ExpectBothLayouts([] { return std::make_unique<CDlgCellSplit>(nullptr); }, CDlgCellSplit::IDD,
                      {460, 10011, 10031, 461, 10012, 10032, 1012}, "cell-split");
    ExpectBothLayouts([] { return std::make_unique<CDlgCellMargin>(); }, CDlgCellMargin::IDD,
                      {460, 1021, 462, 1022, 461, 1023, 463, 1024, 1648, 1, 2}, "cell-margin");
}

}  // namespace
