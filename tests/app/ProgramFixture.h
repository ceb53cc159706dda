#pragma once
// One program for the whole suite (a process has one): started with a document of several pages
// on the command line, and the fixture of the tests that use it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "app/CMainFrame.h"
#include "app/SingleInstance.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/AppDocument.h"
#include "tests/app/AppTestSupport.h"

namespace app_test {

namespace fs = std::filesystem;

inline bool RunUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline std::u16string U16(const fs::path& p) { return QString::fromStdString(p.string()).toStdU16String(); }

// One program for the whole suite, as a process has one.
struct Program {
    fs::path folder;
    fs::path document, second;
    int pages = 0;
    CKivApp app;
    RecordingMessageBoxPresenter boxes;
    RecordingPopupMenuPresenter menus;
    bool started = false;
    KVAppEnv* settings = nullptr;

    Program()
    {
        char pattern[] = "/tmp/melvar-app-test-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("MELVAR_CONFIG_DIR", (folder / "config").c_str(), 1);
        ResetSettingsStoreForTest();
        EnsureUiApplication();
        g_systemEnv.Init();
        document = folder / "several.mlv";
        second = folder / "second.mlv";
        pages = app_test::WriteDocument(U16(document), 40);
        app_test::WriteDocument(U16(second), 12, u"second");
        SetAppEnv(nullptr);  // the program makes its own settings object
        app.m_lpCmdLine = CString(U16(document));
        started = app.InitInstance();
        settings = GetAppEnv();
    }
    ~Program()
    {
        // As the exit command does: the frame closes with its document.
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_CLOSE);
        SetAppEnv(settings);  // other suites may have installed settings of their own meanwhile
        app.ExitInstance();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    CKivDoc* Doc() const { return GetActiveKivDoc(); }
    CKivView* View() const { return CKivView::FromDocument(Doc()); }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
};

// As a fresh program has it: its window active with the keyboard in the view. Under the
// offscreen platform a dialog or box that an earlier test closed gives the activation back to
// no window (a window manager gives it to the main window), and a click then leaves the
// keyboard with the frame until the window is active again.
inline void GiveTheViewTheKeyboard(Program& program)
{
    CMainFrame* frame = program.Frame();
    CKivView* view = program.View();
    if (!frame || !view || !frame->GetWidget())
        return;
    QWidget* window = frame->GetWidget()->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        RunUntil([window] { return QApplication::activeWindow() == window; }, 1000);
    }
    view->SetFocus();
}

inline Program* g_program = nullptr;

inline Program& TheProgram()
{
    if (!g_program)
        g_program = new Program;
    return *g_program;
}

// The program ends before the process does, while Qt is still there.
class ProgramEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete g_program;
        g_program = nullptr;
    }
};
inline const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class Application : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TheProgram().started);
        ASSERT_GE(TheProgram().pages, 2);
        // The first paint hands the command line's document to the frame.
        ASSERT_TRUE(RunUntil([] {
            CKivDoc* doc = TheProgram().Doc();
            return doc && doc->GetPathName() == CString(U16(TheProgram().document));
        })) << Dump();
        ASSERT_NE(TheProgram().View(), nullptr);
        GiveTheViewTheKeyboard(TheProgram());
    }
    // Each test leaves the program as it started: the command line's document open again in
    // view mode.
    void TearDown() override
    {
        if (!P().started)
            return;
        CKivDoc* doc = P().Doc();
        if (!doc || doc->GetPathName() != CString(U16(P().document))) {
            if (doc)
                doc->SetModifiedFlag(FALSE);
            P().app.OpenFromCommandLine(CString(U16(P().document)));
        }
        if (CKivView* view = P().View(); view && view->m_mode != view_mode::kView)
            view->SendMessage(WM_COMMAND, view_command::kViewMode, 0);
    }
    Program& P() { return TheProgram(); }
    static std::string Dump()
    {
        std::string out = "boxes:";
        for (auto& b : TheProgram().boxes.boxes)
            out += " [" + b.text.ToUtf8() + "]";
        CKivDoc* doc = TheProgram().Doc();
        out += doc ? " path=" + doc->GetPathName().ToUtf8() : " no document";
        out += " startup=" + CString(g_startupPath).ToUtf8() + " firstPaint=" + std::to_string(g_firstPaint);
        return out;
    }
};

// A test on a new document holding a line of text, in the running program; the start-up
// document comes back after each test.
class OnANewDocument : public Application {
protected:
    explicit OnANewDocument(std::u16string text = {}) : m_text(std::move(text)) {}
    void SetUp() override
    {
        ASSERT_TRUE(P().started);
        // The first paint hands the start-up document over (a posted message); let that happen
        // before the test's own document, however long a busy machine takes to paint, since
        // commands and keys let the message loop run and a hand-over to a changed document would
        // wait on the save prompt.
        RunUntil([] { return g_firstPaint == 0; }, 10000);
        RunUntil([] { return false; }, 200);
        P().app.OnFileNew();
        ASSERT_NE(View(), nullptr);
        GiveTheViewTheKeyboard(P());
        for (char16_t c : m_text)
            Caret()->InsertTextRun(c, 1, TRUE);
    }
    void TearDown() override
    {
        if (Op() && Op()->m_selection)
            Op()->m_selection->RemoveAll(FALSE);
        if (CKivDoc* doc = P().Doc())
            doc->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    CKivView* View() { return P().View(); }
    // The view's client rectangle.
    RECT Client()
    {
        RECT client{};
        View()->GetClientRect(&client);
        return client;
    }
    CKivDoc* Doc() { return P().Doc(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    KVCaret* Caret() { return P().Doc()->GetCaret(); }
    QWidget* Widget() { return View()->GetWidget(); }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
    // What the item's update handler asks for.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(View(), FALSE);
        return ui;
    }
    // A key pressed and released on the view's window, as the keyboard sends it.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(Widget(), &release);
    }

    // Latin letters and spaces typed on the keyboard.
    void TypeLatin(const std::string& text)
    {
        for (char c : text)
            Key(c == ' ' ? Qt::Key_Space : Qt::Key_A + (std::tolower(c) - 'a'), Qt::NoModifier, QString(QChar(c)));
    }
    // The codes of the body text in flow order.
    std::u16string Text()
    {
        std::u16string text;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            for (int i = 0; i < l->GetNodeCount(); ++i)
                text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
        return text;
    }

private:
    std::u16string m_text;
};

}  // namespace app_test
