/*
 * Runs the save dialog with a chooser function in place of the user, and checks the name it
 * proposes, the path and format it hands back, and the flag that tells a choice (0) from a cancel
 * (1).
 */
#include "app/RunFileDialog.h"

#include <gtest/gtest.h>

#include <vector>

// The proposal loses its folder and its last extension only: a.b.hwp becomes a.b, and the dot in
// My.Folder does not cut the name.
TEST(RunFileDialog, OffersTheProposedNameAndReturnsTheChoice)
{
    std::vector<CString> offered;
    SetSaveFileChooser([&](const CString& name, CString& path, int& format) {
        offered.push_back(name);
        path = u"\\My Documents\\chosen.mlv";
        format = 0;
        return TRUE;
    });
    struct Case {
        const char16_t* proposal;
        const char16_t* offered;
    } cases[] = {
        {u"\\My Documents\\notes.txt", u"notes"},
        {u"\\My.Folder\\notes", u"notes"},
        {u"report", u"report"},
        {u"a.b.hwp", u"a.b"},
    };
    for (const Case& c : cases) {
        CString path(c.proposal);
        // Start values that differ from the expected 0, so that both must have been written.
        int format = 5;
        int flag = 7;
        ASSERT_TRUE(RunFileDialog(nullptr, kFileDialogSave, path, &format, &flag, nullptr));
        EXPECT_EQ(offered.back(), CString(c.offered));
        EXPECT_EQ(path, CString(u"\\My Documents\\chosen.mlv"));
        EXPECT_EQ(format, 0);
        EXPECT_EQ(flag, 0);
    }
    // Cancel leaves the path alone. (Without a chooser the dialog itself asks: FileSaveDialogTest.)
    SetSaveFileChooser([](const CString&, CString&, int&) { return FALSE; });
    CString path(u"\\keep.mlv");
    int flag = 0;
    EXPECT_FALSE(RunFileDialog(nullptr, 2, path, nullptr, &flag, nullptr));
    EXPECT_EQ(path, CString(u"\\keep.mlv"));
    EXPECT_EQ(flag, 1);
    // The chooser outlasts the test unless it is taken out.
    SetSaveFileChooser(nullptr);
}
