// The find and page commands of the view running their real dialogs over the program's
// document, driven by Qt events: the find dialog toggled by its command and replacing every
// match as one undo step, and page dialogs whose OK is one undo step and whose Cancel leaves the
// saved file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/PageCommandDialogs.h"
#include "dialogs/CKivDialog.h"
#include "dialogs/FindReplaceDialog.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVUndoManager.h"
#include "editing/KVFindReplace.h"
#include "tables/KVPageNavigation.h"
#include "tests/app/ProgramFixture.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/editing/StreamsSupport.h"

namespace {
using namespace app_test;
using namespace dialog_test;

class DialogCommandsInTheView : public Application {
protected:
    void SetUp() override
    {
        Application::SetUp();
        SetPageCommandDialogChooser(nullptr);
        Doc()->GetUndoManager()->Clear();
    }
    void TearDown() override
    {
        P().Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    CKivView* View() { return P().View(); }
    CKivDoc* Doc() { return P().Doc(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
    KVFindReplace* Finder() { return dynamic_cast<KVFindReplace*>(g_systemEnv.m_findReplace.get()); }
    // Runs the command; the script answers its modal dialog once it is shown.
    void CommandWithDialog(UINT id, std::function<void(CKivDialog&)> script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_NE(g_pCurrentDialog, nullptr);
            ran = true;
            script(*g_pCurrentDialog);
        });
        Command(id);
        EXPECT_TRUE(ran) << id;
    }
    stream_test::Streams Saved(const char* name)
    {
        const fs::path path = P().folder / name;
        EXPECT_TRUE(Doc()->SaveToStorage(CString(U16(path))));
        return stream_test::StreamsOf(path);
    }
    int Occurrences(const std::u16string& word)
    {
        int n = 0;
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l)) {
            std::u16string text;
            for (int i = 0; i < l->GetNodeCount(); ++i)
                text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
            for (size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1))
                ++n;
        }
        return n;
    }
};

TEST_F(DialogCommandsInTheView, TheFindCommandTogglesItsDialogWhichReplacesEveryMatchAsOneUndoStep)
{
    // A new document of a few lines: undoing a replace-all repaints the view once per record.
    P().app.OnFileNew();
    ASSERT_NE(View(), nullptr);
    const std::u16string text = u"a cat and a hat\ron a mat by a cat";
    Op()->InsertTypedText(text.c_str(), static_cast<int>(text.size()), TRUE);
    Doc()->GetUndoManager()->Clear();
    const int before = Occurrences(u"at");
    ASSERT_EQ(before, 4);
    Command(4101);
    ASSERT_NE(Finder(), nullptr);
    ASSERT_TRUE(Finder()->IsDialogOpen());
    Command(4101);
    EXPECT_FALSE(Finder()->IsDialogOpen());
    Command(4101);
    auto* d = dynamic_cast<CDlgFindReplace*>(Finder()->m_dialog);
    ASSERT_NE(d, nullptr);
    Retype(d, 1025, "at");
    Retype(d, 1026, "og");
    const size_t boxes = P().boxes.boxes.size();
    ClickItem(d, 111);
    EXPECT_FALSE(Finder()->IsDialogOpen());
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1);
    CString expected;
    expected.Format(u"%d 개 바뀌었습니다.", before);
    EXPECT_EQ(P().boxes.boxes.back().text, expected);
    EXPECT_EQ(Occurrences(u"at"), 0);
    EXPECT_EQ(Occurrences(u"og"), 4);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(Occurrences(u"at"), before);
    EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo());
}

// The find dialog stays open while another document opens in the view, and then searches that
// one: it kept the view's edit context, which the view makes anew for each document.
TEST_F(DialogCommandsInTheView, TheFindDialogSearchesTheDocumentOpenedUnderIt)
{
    P().app.OnFileNew();
    Command(4101);
    ASSERT_NE(Finder(), nullptr);
    ASSERT_TRUE(Finder()->IsDialogOpen());
    P().app.OnFileNew();
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(Finder()->IsDialogOpen());
    EXPECT_EQ(Finder()->m_context, Op());
    const std::u16string text = u"one cat";
    Op()->InsertTypedText(text.c_str(), static_cast<int>(text.size()), TRUE);
    auto* d = dynamic_cast<CDlgFindReplace*>(Finder()->m_dialog);
    ASSERT_NE(d, nullptr);
    Retype(d, 1025, "cat");
    d->OnOK();
    if (Finder()->IsDialogOpen())
        Command(4101);
    EXPECT_FALSE(Finder()->IsDialogOpen());
}

// The find dialog stays open beside the document, and the keys typed once it shows are its own:
// they went to the document behind it. Opened again, it shows the last word found, which the
// keys typed replace.
TEST_F(DialogCommandsInTheView, TheFindDialogTakesTheKeysTypedWhenItOpens)
{
    P().app.OnFileNew();
    ASSERT_NE(View(), nullptr);
    for (const char* word : {"cat", "dog"}) {
        GiveTheViewTheKeyboard(P());
        Command(4101);
        auto* d = dynamic_cast<CDlgFindReplace*>(Finder()->m_dialog);
        ASSERT_NE(d, nullptr);
        QWidget* window = d->GetWidget()->window();
        EXPECT_TRUE(RunUntil([window] { return QApplication::activeWindow() == window; }, 1000)) << word;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << word;
        EXPECT_TRUE(window->isAncestorOf(focus)) << word;
        for (QChar c : QString(word)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.unicode() - 'a'), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
        }
        EXPECT_EQ(TextOf(d, 1025), CString::FromUtf8(word));
        EXPECT_EQ(Occurrences(u"cat") + Occurrences(u"dog"), 0) << word;
        d->m_wndSoftKeyBar.PressSoftKey(0);  // find: the word goes into the dialog's history
        if (Finder()->IsDialogOpen())
            Command(4101);
        EXPECT_FALSE(Finder()->IsDialogOpen()) << word;
    }
}

TEST_F(DialogCommandsInTheView, AddedPagesFromTheDialogAreOneUndoStepAndCancelChangesNothing)
{
    GotoPage(*Op(), 1);
    const int pages = Doc()->GetPageCount();
    const stream_test::Streams before = Saved("before.mlv");
    CommandWithDialog(4236, [](CKivDialog& d) { ClickItem(&d, 2); });
    EXPECT_EQ(Doc()->GetPageCount(), pages);
    EXPECT_EQ(Saved("cancelled.mlv"), before);
    CommandWithDialog(4236, [](CKivDialog& d) {
        EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
        Retype(&d, 10011, "150");  // more than a hundred: a hundred
        EXPECT_EQ(TextOf(&d, 10011), CString(u"100"));
        Retype(&d, 10011, "3");
        ClickItem(&d, 1);
    });
    EXPECT_EQ(Doc()->GetPageCount(), pages + 3);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(Doc()->GetPageCount(), pages);
    EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo());
}

TEST_F(DialogCommandsInTheView, DeletingEveryPageIsRefusedAndGoToPageTakesTheTypedNumber)
{
    const int pages = Doc()->GetPageCount();
    ASSERT_GE(pages, 3);
    const size_t boxes = P().boxes.boxes.size();
    CommandWithDialog(4237, [pages](CKivDialog& d) {
        Retype(&d, 10011, "1");
        Retype(&d, 10012, QString::number(pages));
        ClickItem(&d, 1);  // refused: the dialog stays
        ClickItem(&d, 2);
    });
    ASSERT_EQ(P().boxes.boxes.size(), boxes + 1);
    EXPECT_EQ(P().boxes.boxes.back().text, CString(u"문서 내의 모든 쪽을 지울 수는 없습니다."));
    EXPECT_EQ(Doc()->GetPageCount(), pages);
    CommandWithDialog(4102, [](CKivDialog& d) {
        Retype(&d, 10011, "3");
        ClickItem(&d, 1);
    });
    EXPECT_EQ(Op()->GetCurPageNumber(FALSE), 3);
}

}  // namespace
