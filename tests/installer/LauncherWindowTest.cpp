// The launcher's windows, built on Qt's offscreen platform: the splash picture and the licence
// dialog with its agree and decline paths.
#include <vector>

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "installer/CLicenseDlg.h"
#include "installer/CSplashDlg.h"
#include "installer/InstallerMessage.h"
#include "installer/InstallerResources.h"
#include "installer/InstallerStart.h"
#include "installer/LicenseText.h"

namespace {

// Records the launcher's message boxes for its lifetime.
class MessageRecorder {
public:
    // Installing the hook returns the one before it, which the destructor puts back, so recorders
    // can be nested if they end in reverse order. The hook holds a pointer to this object, and
    // texts is declared first so that it exists before the hook can be called.
    MessageRecorder()
        : m_previous(SetInstallerMessageHook([this](QWidget*, const QString& text) {
              texts.push_back(text);
          }))
    {
    }
    ~MessageRecorder() { SetInstallerMessageHook(m_previous); }
    std::vector<QString> texts;

private:
    InstallerMessageHook m_previous;
};

// A licence dialog whose splash takes no time, initialised and shown as the modal loop would.
struct ShownLicenseDialog {
    // OnInitDialog is called by hand because no modal loop runs here. Without a starter argument
    // the dialog gets an empty one and starts the real file in the current folder.
    explicit ShownLicenseDialog(InstallerStarter starter = {}) : dialog(nullptr, std::move(starter))
    {
        dialog.SetSplashMilliseconds(0);
        dialog.OnInitDialog();
        dialog.show();
    }
    CLicenseDlg dialog;
};

TEST(SplashWindow, ShowsThePictureCentredWithoutCaptionOrTaskBarButton)
{
    CSplashDlg splash;
    splash.Create();
    const Qt::WindowFlags flags = splash.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Qt::Tool shares bits with other window types, so the whole type field is compared instead of
    // testing a single flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // The window is two rows taller than the 260-row bitmap, so the comparison below covers only
    // the picture's part.
    EXPECT_EQ(splash.size(), QSize(400, 262));
    splash.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(splash.geometry().center(), screen.center());

    const QImage bitmap = LoadSplashBitmap();
    ASSERT_EQ(bitmap.size(), QSize(400, 260));
    // Both images are brought to the same format, so that the comparison depends on the pixels and
    // not on how they are stored.
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 400, 260), bitmap.convertToFormat(QImage::Format_RGB32));
}

TEST(LicenseWindow, ShowsTheAgreementOfTheCurrentFolderLineByLine)
{
    ScopedScratchFolder folder;
    folder.Write(kLicenseFileName, QByteArrayLiteral("first\nsecond\nthird\n"));
    ShownLicenseDialog shown;
    CLicenseDlg& dialog = shown.dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Melvar Orbita for Adept Install Program"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.AgreeButton()->text(), QStringLiteral("동의합니다"));
    EXPECT_TRUE(dialog.AgreeButton()->isDefault());
    EXPECT_EQ(dialog.DisagreeButton()->text(), QStringLiteral("동의하지 않습니다"));

    QPlainTextEdit* edit = dialog.AgreementEdit();
    EXPECT_TRUE(edit->isReadOnly());
    std::vector<QString> lines;
    // Each line of the plain text is one block of the document.
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text());
    // The line break after the last line leaves an empty line at the end.
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"),
                                           QStringLiteral("third"), QString()}));

    // The controls lie inside the dialog, the text above the buttons.
    const QRect client = dialog.rect();
    for (QWidget* control : {static_cast<QWidget*>(edit), static_cast<QWidget*>(dialog.AgreeButton()),
                             static_cast<QWidget*>(dialog.DisagreeButton())})
        EXPECT_TRUE(client.contains(control->geometry())) << control->metaObject()->className();
    EXPECT_LT(edit->geometry().bottom(), dialog.AgreeButton()->geometry().top());
    EXPECT_LT(dialog.AgreeButton()->geometry().bottom(), dialog.DisagreeButton()->geometry().top());
}

TEST(LicenseWindow, WithoutAnAgreementFileTheBoxIsEmptyAndTheButtonsWork)
{
    ScopedScratchFolder folder;
    int starts = 0;
    // The comma expression counts the call and then reports success, and success is what closes
    // the dialog.
    ShownLicenseDialog shown([&starts] { return ++starts, true; });
    EXPECT_TRUE(shown.dialog.AgreementEdit()->toPlainText().isEmpty());
    shown.dialog.AgreeButton()->click();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(shown.dialog.isVisible());
}

TEST(LicenseWindow, ReturnInTheAgreementBoxDoesNotAgree)
{
    ScopedScratchFolder folder;
    folder.Write(kLicenseFileName, QByteArrayLiteral("terms\n"));
    int starts = 0;
    ShownLicenseDialog shown([&starts] { return ++starts, true; });
    QPlainTextEdit* edit = shown.dialog.AgreementEdit();
    // A read-only edit would normally pass these keys on to the dialog, which clicks its default
    // button, and that is the agree button. The box has to keep both the main and the keypad key
    // to itself.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(shown.dialog.isVisible());
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("terms\n"));
}

TEST(LicenseWindow, AgreeingStartsTheInstallerAndEndsTheDialog)
{
    ScopedScratchFolder folder;
    folder.Write(kInstallerFileName, FakeInstallerScript(), true);
    MessageRecorder messages;
    ShownLicenseDialog shown;
    shown.dialog.AgreeButton()->click();
    EXPECT_FALSE(shown.dialog.isVisible());
    // The dialog ends with Rejected even after agreement, the same result as declining, so a
    // caller cannot tell the two apart by it.
    EXPECT_EQ(shown.dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.texts.empty());
    const QString canonical = QFileInfo(folder.Path()).canonicalFilePath();
    // The marker begins with the argument count, 0, so no argument lines follow. Next comes the
    // physical working folder, which is why the canonical path is expected.
    EXPECT_EQ(WaitForStartedMarker(folder.Path()), QStringLiteral("0\n") + canonical + u'\n');
}

TEST(LicenseWindow, AnInstallerThatCannotStartIsReportedAndTheDialogStays)
{
    ScopedScratchFolder folder;
    MessageRecorder messages;
    ShownLicenseDialog shown;
    // The scratch folder holds no installer, so the start fails. It must give exactly one message
    // and leave the dialog open for another choice.
    shown.dialog.AgreeButton()->click();
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("열 수 없습니다.")});
    EXPECT_TRUE(shown.dialog.isVisible());
    // The user may decline after all.
    shown.dialog.DisagreeButton()->click();
    EXPECT_FALSE(shown.dialog.isVisible());
}

TEST(LicenseWindow, DecliningOrClosingEndsTheModalDialogWithoutStartingAnything)
{
    ScopedScratchFolder folder;
    folder.Write(kLicenseFileName, QByteArrayLiteral("terms\n"));
    // Each way of ending the dialog is a plain function, so the same steps can run for both.
    struct Case {
        const char* how;
        void (*end)(CLicenseDlg&);
    };
    for (auto [how, end] : std::initializer_list<Case>{
             {"decline", [](CLicenseDlg& d) { d.DisagreeButton()->click(); }},
             {"close box", [](CLicenseDlg& d) { d.close(); }},
         }) {
        int starts = 0;
        // DoModal does its own initialisation and showing, so the dialog is built directly and not
        // through ShownLicenseDialog.
        CLicenseDlg dialog(nullptr, [&starts] { return ++starts, true; });
        dialog.SetSplashMilliseconds(0);
        QString shownText;
        // The timer is set before DoModal and fires once its event loop runs. Nothing else would
        // end the dialog, and DoModal would not return. The text is copied at that moment, while
        // the dialog is initialised and still open.
        QTimer::singleShot(0, &dialog, [&dialog, &shownText, end] {
            shownText = dialog.AgreementEdit()->toPlainText();
            end(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected) << how;
        EXPECT_EQ(shownText, QStringLiteral("terms\n")) << how;
        EXPECT_EQ(starts, 0) << how;
    }
}

}  // namespace
