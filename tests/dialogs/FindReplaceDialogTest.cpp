// The find and replace dialog driven by Qt events over a laid-out document: the buttons it
// enables, the histories it offers, the whole-document retry, replace-all with its count as one
// undo step (also over 200 pages) and the command that closes it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/FindReplaceDialog.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/KVUndoManager.h"
#include "editing/KVFindReplace.h"
#include "platform/base/Registry.h"
#include "tests/dialogs/PageDialogTestSupport.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using namespace page_dialog_test;
using layout_test::Layout;

constexpr UINT kSearch = 1025, kReplace = 1026, kUp = 106, kDown = 107, kWhole = 108;
constexpr UINT kFind = 109, kReplaceOne = 110, kReplaceAll = 111;

// Sends a Backspace key to the control, so the dialog sees an edit by the user and updates its
// buttons.
void EraseLastCharacter(CWnd* dialog, UINT id)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->GetDlgItem(static_cast<int>(id))->GetWidget(), &press);
}

// For the layout check, which owns the dialogs it makes.
struct KeptDialog : CDlgFindReplace {
    using CDlgFindReplace::CDlgFindReplace;
    void PostNcDestroy() override {}
};

// Holds the document, the search object and a temporary settings folder. The finder outlives the
// dialogs it opens, so the search text and the histories pass from one dialog to the next within a
// test.
struct FindDialog : ::testing::Test {
    std::unique_ptr<Layout> l;
    std::unique_ptr<KVFindReplace> finder;
    std::filesystem::path config;

    void SetUp() override
    {
        EnsureUiApplication();
        // mkdtemp writes the unique name into this buffer, so it has to be a writable array and
        // not a literal.
        char pattern[] = "/tmp/find-dialog-XXXXXX";
        config = ::mkdtemp(pattern);
        ::setenv("MELVAR_CONFIG_DIR", config.c_str(), 1);
        // The reset follows the change of the variable, here and in TearDown, so that settings
        // read from the former folder do not carry over.
        ResetSettingsStoreForTest();
    }
    // Each test calls this before Open, because the text and the page height differ from test to
    // test. The finder comes last, since it is built on the laid-out document's op.
    void Make(const std::vector<std::u16string>& paragraphs, LONG height = 40000)
    {
        l = std::make_unique<Layout>(20000, height);
        for (const auto& p : paragraphs)
            l->AddParagraph(p);
        l->LayOut();
        SetActiveKivDoc(&l->doc);
        finder = std::make_unique<KVFindReplace>(l->doc.m_kivOp.get());
        // The histories are emptied so that the counts depend only on what the test types.
        finder->m_searchHistory.RemoveAll();
        finder->m_replaceHistory.RemoveAll();
    }
    void TearDown() override
    {
        // The finder was built on an op that belongs to the document, so it goes before the
        // layout.
        finder.reset();
        l.reset();
        SetActiveKivDoc(nullptr);
        ::unsetenv("MELVAR_CONFIG_DIR");
        ResetSettingsStoreForTest();
        std::error_code ec;
        std::filesystem::remove_all(config, ec);
    }
    CDlgFindReplace* Open()
    {
        // The search range is taken from the caret, so a test places the caret before it calls
        // Open. RunDialog returns with the dialog still open, and m_dialog points to it until it
        // closes.
        finder->InitRange(l->doc.GetCaret());
        finder->RunDialog(l->doc.m_kivOp.get(), nullptr);
        auto* dialog = dynamic_cast<CDlgFindReplace*>(finder->m_dialog);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Joins the document's texts into one string. Each paragraph ends with a bar, as in "a cog, a
    // hog|and a bog|".
    std::u16string All() const
    {
        std::u16string all;
        for (const std::u16string& t : l->Texts())
            all += t;
        return all;
    }
    // Gives an empty string when no box has been shown, because back() must not be called on an
    // empty container.
    CString LastBox() const { return l->boxes.boxes.empty() ? CString() : l->boxes.boxes.back().text; }
};

TEST_F(FindDialog, FindAndReplaceWaitForASearchTextAndAWritableDocument)
{
    Make({u"abc"});
    // The read-only flag is not cleared again, so the writable round has to come first.
    for (bool readOnly : {false, true}) {
        if (readOnly)
            l->doc.m_flags |= kivdoc_flags::kReadOnly;
        CDlgFindReplace* d = Open();
        ASSERT_NE(d, nullptr);
        for (UINT id : {kFind, kReplaceOne, kReplaceAll})
            EXPECT_FALSE(Enabled(d, id)) << id;
        Retype(d, kSearch, "b");
        EXPECT_TRUE(Enabled(d, kFind));
        EXPECT_EQ(Enabled(d, kReplaceOne) != 0, !readOnly);
        EXPECT_EQ(Enabled(d, kReplaceAll) != 0, !readOnly);
        EXPECT_EQ(Enabled(d, kReplace) != 0, !readOnly);
        // The field holds the single letter b, so erasing one character empties it and Find is
        // disabled again.
        EraseLastCharacter(d, kSearch);
        EXPECT_FALSE(Enabled(d, kFind));
        finder->RunDialog(nullptr, nullptr);  // the command again closes it
        EXPECT_EQ(finder->m_dialog, nullptr) << readOnly;
        // The finder would offer b again in the second round, and the buttons would not start
        // disabled.
        finder->SetSearchText(nullptr);
    }
}

TEST_F(FindDialog, ASearchTextComesFirstInTheNextDialogAndTheHistoryKeepsFourteen)
{
    Make({u"abc"});
    // Searches for w0 to w14, one more than the history keeps, so w0 drops out.
    for (int i = 0; i < 15; ++i) {
        CDlgFindReplace* d = Open();
        ASSERT_NE(d, nullptr);
        Retype(d, kSearch, QString("w%1").arg(i));
        ClickItem(d, kFind);  // nothing found: the message, and the dialog closes
        ASSERT_EQ(finder->m_dialog, nullptr) << i;
    }
    EXPECT_EQ(LastBox(), CString(u"찾는 문자가 없습니다."));
    CDlgFindReplace* d = Open();
    ASSERT_NE(d, nullptr);
    auto* combo = dynamic_cast<CComboBox*>(d->GetDlgItem(kSearch));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 14);
    CString first;
    combo->GetLBText(0, first);
    EXPECT_EQ(first, CString(u"w14"));
    EXPECT_EQ(TextOf(d, kSearch), CString(u"w14"));
    // A choice from the list goes into the edit.
    combo->SetCurSel(3);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(kSearch, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->m_hWnd));
    // The newest entry is first: index 0 is w14, so index 3 is w11.
    EXPECT_EQ(TextOf(d, kSearch), CString(u"w11"));
    d->DestroyWindow();
}

TEST_F(FindDialog, TheWholeDocumentDirectionWrapsOnceToTheStart)
{
    Make({u"cat and dog", u"bird"});
    KVCaret* caret = l->doc.GetCaret();
    // Walks to the line "bird". The only "dog" lies before it, so a downward search from there
    // must fail.
    KVLine* last = l->First();
    while (GetNextLineInFlow(last))
        last = GetNextLineInFlow(last);
    caret->SetPos(last, 2, caret_mode::kCaret);
    struct Case {
        UINT direction;
        bool found;
    };
    for (const Case c : {Case{kDown, false}, Case{kWhole, true}}) {
        // The caret is put back in each round, because a hit moves it and turns it into a block.
        caret->SetPos(last, 2, caret_mode::kCaret);
        const size_t boxes = l->boxes.boxes.size();
        CDlgFindReplace* d = Open();
        ASSERT_NE(d, nullptr);
        Retype(d, kSearch, "dog");
        ClickItem(d, c.direction);
        ClickItem(d, kFind);
        EXPECT_EQ(finder->m_dialog, nullptr);
        // A hit shows no message, and a miss adds exactly one.
        EXPECT_EQ(l->boxes.boxes.size(), boxes + (c.found ? 0 : 1)) << c.direction;
        EXPECT_EQ(caret->m_mode, c.found ? caret_mode::kBlock : caret_mode::kCaret) << c.direction;
        if (c.found) {
            EXPECT_EQ(caret->m_line, l->First());
            // "cat and dog" has 11 characters and the match covers 8 to 11, so the caret stands at
            // its end.
            EXPECT_EQ(caret->m_offset, 11);
        }
    }
    // Nothing anywhere: the search wraps once and then reports it.
    caret->SetPos(last, 2, caret_mode::kCaret);
    const size_t boxes = l->boxes.boxes.size();
    CDlgFindReplace* d = Open();
    ASSERT_NE(d, nullptr);
    Retype(d, kSearch, "fox");
    ClickItem(d, kWhole);
    ClickItem(d, kFind);
    ASSERT_EQ(l->boxes.boxes.size(), boxes + 1);
    EXPECT_EQ(LastBox(), CString(u"찾는 문자가 없습니다."));
}

TEST_F(FindDialog, ReplaceReplacesTheFoundMatchAndMovesToTheNext)
{
    Make({u"one two one two"});
    CDlgFindReplace* d = Open();
    ASSERT_NE(d, nullptr);
    Retype(d, kSearch, "two");
    ClickItem(d, kDown);
    ClickItem(d, kFind);
    ASSERT_EQ(l->doc.GetCaret()->m_mode, caret_mode::kBlock);
    // Find closed the first dialog and left the match selected. The new dialog opens over that
    // selection, and Replace works on it.
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d, kSearch), CString(u"two"));
    Retype(d, kReplace, "2");
    ClickItem(d, kReplaceOne);
    EXPECT_EQ(finder->m_dialog, nullptr);
    EXPECT_EQ(All(), u"one 2 one two|");
    // The next match is selected.
    KVCaret* caret = l->doc.GetCaret();
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    // The text is now "one 2 one two", 13 characters long. The next match covers 10 to 13, with
    // the caret at its end.
    EXPECT_EQ(caret->m_offset, 13);
}

TEST_F(FindDialog, ReplaceAllReportsTheCountAndLeavesDownForTheNextDialog)
{
    Make({u"a cat, a hat", u"and a bat"});
    CDlgFindReplace* d = Open();
    ASSERT_NE(d, nullptr);
    Retype(d, kSearch, "at");
    Retype(d, kReplace, "og");
    // Up is chosen so that the switch to down afterwards can be seen. The matches in cat, hat and
    // bat are all replaced, which gives the count of 3.
    ClickItem(d, kUp);
    ClickItem(d, kReplaceAll);
    EXPECT_EQ(finder->m_dialog, nullptr);
    EXPECT_EQ(All(), u"a cog, a hog|and a bog|");
    EXPECT_EQ(LastBox(), CString(u"3 개 바뀌었습니다."));
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Checked(d, kDown));
    EXPECT_FALSE(Checked(d, kUp));
    EXPECT_FALSE(Checked(d, kWhole));
    d->DestroyWindow();
    EXPECT_EQ(finder->m_dialog, nullptr);
}

TEST_F(FindDialog, ReplaceAllOverTwoHundredPagesIsOneUndoStep)
{
    std::vector<std::u16string> paragraphs(400, u"문서 하나 word 문서");
    // The low page height spreads the 400 paragraphs over at least 200 pages. Each paragraph holds
    // the search text twice, which makes 800 replacements.
    Make(paragraphs, 600);
    ASSERT_GE(l->Pages(), 200);
    const std::u16string before = All();
    // Taken before the replacement. If it had been recorded as more than one step, a single undo
    // would leave the count higher than this.
    const int steps = l->doc.GetUndoManager()->GetUndoStack().count;
    CDlgFindReplace* d = Open();
    ASSERT_NE(d, nullptr);
    Retype(d, kSearch, QString::fromUtf8("문서"));
    Retype(d, kReplace, "doc");
    ClickItem(d, kReplaceAll);
    EXPECT_EQ(LastBox(), CString(u"800 개 바뀌었습니다."));
    EXPECT_EQ(All().find(u"문서"), std::u16string::npos);
    // One undo takes every replacement back, and nothing older was lost for it.
    ASSERT_TRUE(l->doc.GetUndoManager()->Undo(l->doc.m_kivOp.get()));
    EXPECT_EQ(All(), before);
    EXPECT_EQ(l->doc.GetUndoManager()->GetUndoStack().count, steps);
}

TEST_F(FindDialog, ControlsLieInsideTheDialogInBothLayouts)
{
    // The dialog is constructed with *finder, which exists only after Make.
    Make({u"abc"});
    ExpectLayouts([this] { return std::make_unique<KeptDialog>(*finder, nullptr); },
                  {1025, 1026, 460, 461, 462, 463, 110, 111}, "find-replace");
}

}  // namespace
