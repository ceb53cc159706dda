// Hangul-to-Hanja conversion through the dictionary library loaded as a shared library over
// libhangul's Hanja table; its word dialog is answered as a user would, by picking a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "docmodel/ActiveDocument.h"
#include "docmodel/KVUndoManager.h"
#include "editing/HanjaConversion.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/ideodic/Ideodic.h"
#include "platform/ui/CWnd.h"
#include "tests/layout/LayoutFixture.h"
#include "undo/HanjaUndoRecord.h"

namespace {
using layout_test::Layout;

// Runs act on the dialog of that name once it is shown modally.
void WhenDialogShows(const QString& name, std::function<void(QWidget*)> act, int tries = 200)
{
    // A modal dialog blocks the call that opens it, so this has to be armed before that call; the
    // timer then fires inside the dialog's own event loop. It looks every 10 ms, for about two
    // seconds by default, and then gives up silently. The act has to close the dialog, or the
    // blocked call does not return. Name and act are captured by value because this function has
    // returned by the time they are used.
    QTimer::singleShot(10, [name, act, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name) {
            act(w);
        } else if (tries > 0) {
            WhenDialogShows(name, act, tries - 1);
        }
    });
}

struct Hanja : ::testing::Test {
    std::unique_ptr<Layout> scene;
    KVCaret* caret = nullptr;

    void SetUp() override
    {
        EnsureUiApplication();  // the library's dialogs are widgets
        // Dropping the binding makes the next conversion load the library by the name set below
        // instead of keeping one bound earlier.
        ResetHanjaLibraryBinding();
        HanjaLibraryName() = CString(QString(MELVAR_IDEODIC_LIBRARY).toStdU16String().c_str());
    }
    void TearDown() override
    {
        SetActiveKivDoc(nullptr);
        ResetHanjaLibraryBinding();
        HanjaLibraryName() = CString(u"Ideodic.dll");
    }
    // A new document of one paragraph, the caret at the offset.
    void Make(const std::u16string& text, int caretOffset)
    {
        // The active document lives inside the scene, so it is cleared before the scene is
        // destroyed; otherwise the program would hold a pointer to a dead document while the new
        // one is built.
        SetActiveKivDoc(nullptr);
        scene.reset();
        scene = std::make_unique<Layout>(20000, 40000);
        scene->AddParagraph(text);
        scene->LayOut();
        SetActiveKivDoc(&scene->doc);
        caret = scene->doc.GetCaret();
        caret->m_context = Op();
        caret->SetPos(scene->First(), caretOffset, caret_mode::kCaret);
    }
    KVKivOp* Op() const { return scene->doc.m_kivOp.get(); }
    std::u16string All() const
    {
        // A paragraph's end shows as '|', which is why the expected texts close with a bar.
        std::u16string all;
        for (const std::u16string& t : scene->Texts())
            all += t;
        return all;
    }
    // Picks the candidate row starting with hanja in the word dialog, in the format given.
    static void ChooseInWordDialog(const QString& hanja, int format, QString* shown)
    {
        // Only arms the answer, so it is called before OnHanjaConvert. The shown pointer is
        // written later, while the dialog is up, and its string has to live until the conversion
        // returns.
        WhenDialogShows("HJWSelDlg", [hanja, format, shown](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("candidates");
            // The loop does not stop at a hit: if several rows start with the Hanja, the last of
            // them is chosen.
            for (int i = 0; list && i < list->count(); ++i)
                if (list->item(i)->text().startsWith(hanja)) {
                    list->setCurrentRow(i);
                    if (shown)
                        *shown = list->item(i)->text();
                }
            // Format 0 puts in the Hanja alone, 1 the reading with the Hanja in parentheses, and 2
            // the Hanja with the reading in parentheses.
            dialog->findChild<QRadioButton*>(QString("format%1").arg(format))->setChecked(true);
            dialog->findChild<QPushButton*>("choose")->click();
        });
    }
};

TEST_F(Hanja, AWordBeforeTheCaretBecomesTheChosenHanjaShownWithItsReading)
{
    // Offset 2 is right after the first word, so that word is converted and the rest of the line
    // stays. Two characters replace two, which leaves the caret at 2.
    Make(u"한국 사람", 2);
    QString shown;
    ChooseInWordDialog(QString::fromUtf8("韓國"), 0, &shown);
    EXPECT_EQ(OnHanjaConvert(Op()), 1);
    EXPECT_EQ(All(), u"韓國 사람|");
    EXPECT_TRUE(shown.contains(QString::fromUtf8("(한국)"))) << shown.toStdString();
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
    EXPECT_EQ(caret->m_offset, 2);
}

TEST_F(Hanja, TheFormatsPutTheReadingBeforeOrAfterInParentheses)
{
    // Both results are two characters, a parenthesis, two characters and a parenthesis, so the
    // caret ends at 6, after the whole replacement.
    struct Case {
        int format;
        std::u16string expected;
        int caretAfter;
    };
    for (const auto& [format, expected, caretAfter] : std::initializer_list<Case>{
             {1, u"한국(韓國)|", 6}, {2, u"韓國(한국)|", 6}}) {
        Make(u"한국", 2);
        ChooseInWordDialog(QString::fromUtf8("韓國"), format, nullptr);
        OnHanjaConvert(Op());
        EXPECT_EQ(All(), expected) << format;
        EXPECT_EQ(caret->m_offset, caretAfter) << format;
    }
}

// The library's dialogs name no owner: they belong to the program's active window and show
// over it, with the program's names on their buttons.
TEST_F(Hanja, TheLibrarysDialogShowsOverTheProgramsWindowWithItsButtonsInKorean)
{
    QWidget window;
    window.resize(480, 800);
    window.show();
    window.activateWindow();
    // Activation reaches the window through events, so they are handled before the active window
    // is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    // A single syllable brings up the character dialog, HJCSelDlg, instead of the word dialog.
    Make(u"한", 1);
    QWidget* parent = nullptr;
    QStringList names;
    // Capturing by reference works here because the lambda runs inside OnHanjaConvert, while these
    // locals still exist. The parent and the button texts are copied out because the dialog may be
    // gone afterwards.
    WhenDialogShows("HJCSelDlg", [&](QWidget* dialog) {
        parent = dialog->parentWidget();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            names << button->text();
        // Cancelling has to leave the text as it was, which the last check confirms.
        static_cast<QDialog*>(dialog)->reject();
    });
    OnHanjaConvert(Op());
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(names.contains(QString::fromUtf8("확인")) && names.contains(QString::fromUtf8("취소"))) << names.join(' ').toStdString();
    EXPECT_EQ(All(), u"한|");
}

TEST_F(Hanja, ASingleHanjaGivesItsReadingBack)
{
    // No dialog answer is armed: going from Hanja to the reading asks nothing, and a dialog here
    // would block the test.
    Make(u"韓", 1);
    EXPECT_EQ(OnHanjaConvert(Op()), 1);
    EXPECT_EQ(All(), u"한|");
}

TEST_F(Hanja, AHanjaWordBeforeTheCaretBecomesItsReading)
{
    // All four characters before the caret are taken as one word and read together, not just the
    // one next to the caret.
    Make(u"大韓民國", 4);
    OnHanjaConvert(Op());
    EXPECT_EQ(All(), u"대한민국|");
}

TEST_F(Hanja, TheConversionIsOneUndoStep)
{
    Make(u"韓", 1);
    OnHanjaConvert(Op());
    ASSERT_TRUE(scene->doc.GetUndoManager()->Undo(Op()));
    EXPECT_EQ(All(), u"韓|");
}

TEST_F(Hanja, AWordReplacementIsOneHanjaRecordThatUndoesAndRedoes)
{
    Make(u"한국 사람", 2);
    // Format 1 makes the word grow from two characters to six, so undo and redo have to handle
    // different lengths for the old and the new text.
    ChooseInWordDialog(QString::fromUtf8("韓國"), 1, nullptr);
    OnHanjaConvert(Op());
    ASSERT_EQ(All(), u"한국(韓國) 사람|");
    KVUndoManager* undo = scene->doc.GetUndoManager();
    ASSERT_NE(undo->GetUndoStack().top, nullptr);
    EXPECT_EQ(undo->GetUndoStack().top->code, kUndoHanjaCode);
    // Taking the word out and putting the replacement in leave one record together, so a single
    // Undo brings the old text back.
    EXPECT_EQ(undo->GetUndoStack().count, 1);
    ASSERT_TRUE(undo->Undo(Op()));
    EXPECT_EQ(All(), u"한국 사람|");
    ASSERT_TRUE(undo->Redo(Op()));
    EXPECT_EQ(All(), u"한국(韓國) 사람|");
    EXPECT_EQ(caret->m_offset, 6) << "the caret after the replacement";
    ASSERT_TRUE(undo->Undo(Op()));
    EXPECT_EQ(All(), u"한국 사람|");
}

TEST_F(Hanja, TheMissingLibraryGivesOneMessageAndChangesNothing)
{
    // The name takes effect at the next binding, so the binding is dropped again before the path
    // is changed.
    ResetHanjaLibraryBinding();
    HanjaLibraryName() = CString(u"/nonexistent/libIdeodic.so");
    Make(u"한국", 2);
    EXPECT_EQ(OnHanjaConvert(Op()), 0);
    // The scene collects the message boxes, and Make has just built a new one, so the count covers
    // this conversion alone.
    EXPECT_EQ(scene->boxes.boxes.size(), 1u);
    EXPECT_EQ(All(), u"한국|");
}

}  // namespace

namespace {
// Calls the library's exports directly, without a document: the dialog stores a phrase, and the
// lookup then finds it by its abbreviation. The folder variable is set before the library is
// loaded, so the library cannot pick up the user's own folder first.
TEST_F(Hanja, APhraseRegisteredInTheLibrarysDialogIsFoundByItsAbbreviation)
{
    // The library keeps the phrases in the user's configuration folder: one of the test's own.
    char pattern[] = "/tmp/phrase-test-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the string getenv returned; from here on old only tells
    // whether the variable was set.
    const std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    HMODULE library = LoadLibrary(HanjaLibraryName());
    ASSERT_NE(library, nullptr);
    auto dialog = reinterpret_cast<PFN_AbbrDlg>(GetProcAddress(library, "AbbrDlg"));
    auto lookup = reinterpret_cast<PFN_GetAbbrWord>(GetProcAddress(library, "GetAbbrWord"));
    ASSERT_TRUE(dialog && lookup);
    WhenDialogShows("AbbrDlg", [](QWidget* d) {
        d->findChild<QLineEdit*>("abbreviation")->setText(QString::fromUtf8("ㄱㅅ"));
        d->findChild<QLineEdit*>("phrase")->setText(QString::fromUtf8("감사합니다."));
        d->findChild<QPushButton*>("add")->click();
        d->findChild<QPushButton*>("close")->click();
    });
    // Blocks until the armed lambda has added the phrase and clicked close, so the phrase is
    // stored before the first lookup.
    EXPECT_EQ(dialog(), 1);
    char16_t phrase[64] = {u'#'};
    // The length counts the five syllables and the full stop but not the terminator.
    EXPECT_EQ(lookup(u"ㄱㅅ", phrase, 64), 6);
    EXPECT_EQ(std::u16string(phrase), u"감사합니다.");
    // Room for three: two characters and the terminator, hence the answer 2.
    char16_t small[3] = {};
    EXPECT_EQ(lookup(u"ㄱㅅ", small, 3), 2) << "cut to the buffer, terminated";
    EXPECT_EQ(std::u16string(small), u"감사");
    EXPECT_EQ(lookup(u"없음", phrase, 64), 0);
    // The buffer still held the phrase found earlier, so a failed lookup has to empty it.
    EXPECT_EQ(phrase[0], 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/melvar-adept/phrase-user.txt"));
    // Both function pointers are invalid once the library is freed, so this follows the last
    // lookup.
    FreeLibrary(library);
    // The variable belongs to the whole process, so later tests would see the deleted folder if it
    // were not put back; one that was unset before is removed, not set to empty.
    if (old)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(folder);
}
}  // namespace
