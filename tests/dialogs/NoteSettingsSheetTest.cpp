/*
 * Checks the sheet that edits footnote and endnote settings, one page for each. Run queues a
 * script for the modal loop and then opens the sheet over the fixture's two notes; the script
 * works a page and closes the sheet with soft key 0 for OK or 1 for Cancel. The checks afterwards
 * look at the notes, which take the new values when the sheet is accepted. A changed separator
 * line is held by its page until then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/CDlgLineProperty.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/NoteSettingsSheet.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVDrawObj.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class NoteSettingsSheet : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    // Runs the sheet over the two settings; the script runs once it is shown.
    INT_PTR Run(std::function<void(KVNoteEnvSheet&)> script)
    {
        // Queued before the modal call, which blocks until the script ends the sheet. When it
        // fires, the active window is expected to be the sheet.
        QTimer::singleShot(0, [this, script] {
            auto* sheet = dynamic_cast<KVNoteEnvSheet*>(CWnd::FromHandle(GetActiveWindow()));
            ASSERT_NE(sheet, nullptr);
            script(*sheet);
        });
        return RunNoteSettingsSheet(&footnote, &endnote);
    }
    // Expects the note to have a separator line that is a drawing object; the cast result is used
    // unchecked.
    static LONG LineWidth(const KVNote& note) { return dynamic_cast<KVDrawObj*>(note.m_separatorLine)->m_pen.width; }
    KVNote footnote;
    KVNote endnote;
};

TEST_F(NoteSettingsSheet, AStartNumberAboveOneRunsTheNumbersOn)
{
    footnote.m_placement = 0;  // numbers restart on every page
    const INT_PTR result = Run([](KVNoteEnvSheet& sheet) {
        KVFEnvPage& page = sheet.m_footnotePage;
        EXPECT_TRUE(Checked(&page, 10052));
        // Numbers that restart on every page begin at 1, so a start number of 5 switches the
        // choice to running numbers, radio 10051. Choosing restart again puts the number back to
        // 1.
        Retype(&page, 10012, "5");
        EXPECT_TRUE(Checked(&page, 10051));
        ClickItem(&page, 10052);
        EXPECT_EQ(TextOf(&page, 10012), CString(u"1"));
        EXPECT_TRUE(Checked(&page, 10052));
        Retype(&page, 10011, "(#)");
        ChooseComboItem(&page, 100, 5);
        ClickItem(&page, 10054);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(footnote.m_startNumber, 1);
    EXPECT_EQ(footnote.m_placement, 0);
    EXPECT_EQ(footnote.m_formatText, CString(u"(#)"));
    EXPECT_EQ(footnote.m_numberStyle, 5);
    // This field is set by radio 10054, clicked just before OK.
    EXPECT_EQ(footnote.m_reserved, 1);
}

TEST_F(NoteSettingsSheet, EndnoteSchemeRadiosAndTheStartNumberRange)
{
    // The recorder exists before the sheet opens, so the refusal is recorded and the script
    // carries on after OK.
    RecordingMessageBoxPresenter boxes;
    const INT_PTR result = Run([&](KVNoteEnvSheet& sheet) {
        sheet.SetActivePage(1);
        KVEEnvPage& page = sheet.m_endnotePage;
        EXPECT_EQ(TextOf(&page, 10051), CString(u"본문 끝"));
        ClickItem(&page, 10052);
        EXPECT_EQ(TextOf(&page, 10012), CString(u"1"));  // only the footnote page resets it
        Retype(&page, 10012, "40000");
        sheet.m_wndSoftKeyBar.PressSoftKey(0);  // refused: the page keeps the sheet open
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CString(u"1에서 32767 사이의 정수를 입력하십시오."));
        // The refused OK left the sheet open, so the same script can correct 40000 to 3 and press
        // OK again.
        Retype(&page, 10012, "3");
        ClickItem(&page, 10052);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(endnote.m_startNumber, 3);
    EXPECT_EQ(endnote.m_placement, 0);
}

TEST_F(NoteSettingsSheet, SeparatorControlsFollowTheirChecks)
{
    const INT_PTR result = Run([](KVNoteEnvSheet& sheet) {
        KVFEnvPage& page = sheet.m_footnotePage;
        EXPECT_TRUE(Enabled(&page, 10001));
        // Check 10072 governs field 1023. Check 10071 governs the whole group and disables 10072
        // along with the other separator controls.
        ClickItem(&page, 10072);
        EXPECT_FALSE(Enabled(&page, 1023));
        ClickItem(&page, 10072);
        EXPECT_TRUE(Enabled(&page, 1023));
        ClickItem(&page, 10071);
        for (UINT id : {10072u, 10001u, 10101u, 10202u})
            EXPECT_FALSE(Enabled(&page, id)) << id;
        // The line button does nothing while the separator is off.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(10001, BN_CLICKED), 0);
        // The command was sent straight to the page, past the disabled button, so the page's own
        // handler has to ignore it while the separator is off.
        EXPECT_EQ(page.m_bLineChanged, 0);
        sheet.m_wndSoftKeyBar.PressSoftKey(0);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(footnote.m_separatorShown, 0);
}

TEST_F(NoteSettingsSheet, ALineChangedThenCancelledLeavesTheSeparator)
{
    const LONG before = LineWidth(footnote);
    // Cancel goes first, so the stored width can still be compared with the original before the OK
    // pass changes it.
    for (int button : {1, 0}) {
        const INT_PTR result = Run([button](KVNoteEnvSheet& sheet) {
            // This second timer is queued before the click because the click opens the line dialog
            // and does not return until that dialog has ended. The callback finds it as the newest
            // dialog.
            QTimer::singleShot(0, [] {
                auto* line = dynamic_cast<CDlgLineProperty*>(g_pCurrentDialog);
                ASSERT_NE(line, nullptr);
                line->m_nLineWidth = 113;
                line->m_bChanged = 1;
                line->EndDialog(IDOK);
            });
            ClickItem(&sheet.m_footnotePage, 10001);
            // The page marks the line as changed in both passes. Whether the note receives the
            // width of 113 depends on how the sheet is closed.
            EXPECT_EQ(sheet.m_footnotePage.m_bLineChanged, 1);
            sheet.m_wndSoftKeyBar.PressSoftKey(button);
        });
        if (button == 1) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(LineWidth(footnote), before);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(LineWidth(footnote), 113);
        }
    }
}

TEST_F(NoteSettingsSheet, LayoutsFitTheScreens)
{
    auto make = [] {
        auto sheet = std::make_unique<KVNoteEnvSheet>();
        // This note lives only until the factory returns, so the pages must not depend on it after
        // LoadFrom.
        KVNote note;
        sheet->m_footnotePage.LoadFrom(note);
        sheet->m_endnotePage.LoadFrom(note);
        return sheet;
    };
    for (auto [index, name] : {std::pair{0, "footnote"}, std::pair{1, "endnote"}})
        ExpectSheetPageLayouts(make, index,
                               {460, 10011, 461, 100, 462, 10012, 1003, 463, 1021, 10051, 10052, 10053, 10054, 10071,
                                10072, 10101, 1023, 10001},
                               name);
}

}  // namespace
