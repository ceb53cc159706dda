/*
 * Runs the document/view framework as a program would: an application with one document template
 * creates frame, document and view, and commands, idle updates, painting, soft keys and popup
 * menus pass through them. Command handlers of all four classes append to the shared g_route, so a
 * test can read which object took a command and in what order. SetUp clears that list and opens a
 * new document; TearDown destroys the main window and takes its quit message before the
 * application goes. The last two tests need no frame and cover screen settings and command line
 * parsing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QKeyEvent>

#include "platform/gdi/CDC.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowDC.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Global because the framework creates document, view and frame itself, leaving no chance to hand
// them a recorder.
std::vector<std::string> g_route;

class TestDoc : public CDocument {
    // Lets the template create the object from its RUNTIME_CLASS, which needs a default
    // constructor; view and frame do the same.
    DECLARE_DYNCREATE(TestDoc)
public:
    void OnDocCommand() { g_route.push_back("doc"); }
    BOOL OnNewDocument() override
    {
        // Counts the call even if the base class then refuses the new document.
        ++newCount;
        return CDocument::OnNewDocument();
    }
    int newCount = 0;
    DECLARE_MESSAGE_MAP()
};
// 7001 is mapped by document, frame and application alike, to show who comes first; 7003 is mapped
// here only.
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(7001, OnDocCommand)
    ON_COMMAND(7003, OnDocCommand)
END_MESSAGE_MAP()

// A view that paints a red square and hides a single entry behind an earlier range entry.
class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    void OnDraw(CDC* dc) override
    {
        // Covers pixels 10 to 29 both ways, as right and bottom are exclusive. The paint test
        // samples 15,15 inside and 40,40 outside.
        RECT rc{10, 10, 30, 30};
        dc->FillSolidRect(&rc, RGB(255, 0, 0));
        ++draws;
    }
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    void OnRange(UINT id) { g_route.push_back("view-range" + std::to_string(id)); }
    void OnSingle() { g_route.push_back("view-single"); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    int draws = 0;
    int initialUpdates = 0;
    DECLARE_MESSAGE_MAP()
};
// Entries are tried in order, so the range has to stay above 7105 for the routing test to mean
// anything. The update handlers serve two items of the popup menu that TestFrame shows.
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND_RANGE(7100, 7110, OnRange)
    ON_COMMAND(7105, OnSingle)
    ON_UPDATE_COMMAND_UI(8509, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(33134, OnUpdateDisabled)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    CCommandBar bar;
    int OnCreate(LPCREATESTRUCT cs) override
    {
        // The base goes first because the bar is created as a child of this frame. Returning -1
        // makes the creation of the window fail.
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!bar.Create(this) || !bar.InsertMenuBar(128) || !bar.AddAdornments())
            return -1;
        return 0;
    }
    void OnFrameCommand() { g_route.push_back("frame"); }
    // Reached through soft key 0. Bottom alignment puts the menu's lower edge at the frame's
    // bottom, so it opens upwards. The chosen command arrives later through the message queue,
    // when this local menu is already gone.
    void OnSoftKeyMode()
    {
        g_route.push_back("softkey-mode");
        CMenu menu;
        menu.LoadMenu(128);
        RECT rc;
        GetWindowRect(&rc);
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_BOTTOMALIGN, 0, rc.bottom, this, &rc);
    }
    void OnSoftKeyMenu() { g_route.push_back("softkey-menu"); }
    // Runs during the idle update, so a change of menuKeyEnabled shows on the key only after the
    // next OnIdle.
    void OnUpdateSoftKeyMenu(CCmdUI* ui) { ui->Enable(menuKeyEnabled); }
    BOOL menuKeyEnabled = TRUE;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(7001, OnFrameCommand)
    ON_COMMAND(7002, OnFrameCommand)
    ON_COMMAND(492, OnSoftKeyMode)
    ON_COMMAND(402, OnSoftKeyMenu)
    ON_UPDATE_COMMAND_UI(402, OnUpdateSoftKeyMenu)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"test app") {}
    void OnAppCommand() { g_route.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(7001, OnAppCommand)
    ON_COMMAND(7004, OnAppCommand)
END_MESSAGE_MAP()

class DocViewFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::Init();
        // The screen settings are global, so each test starts from the defaults whatever ran
        // before.
        SetHandsetScreen(HandsetScreen{});
        g_route.clear();
        app = std::make_unique<TestApp>();
        // The application takes ownership of the template.
        app->AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                                   RUNTIME_CLASS(TestView)));
        app->OnFileNew();
        frame = dynamic_cast<TestFrame*>(app->m_pMainWnd);
        // A fatal failure in SetUp keeps the test body from running, so tests may use frame and
        // view without checking them.
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<TestView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The closing test has already destroyed the window and taken the quit message; a second
        // GetMessage would then wait for one that is not coming.
        if (app->m_pMainWnd) {
            app->m_pMainWnd->DestroyWindow();
            MSG msg;
            GetMessage(&msg, nullptr, 0, 0);  // takes the quit the main window's end posts
        }
        app.reset();
        uitest::Pump();
    }
    // Sent, not posted: the handler has run when this returns, so g_route can be checked at once.
    void Route(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<TestApp> app;
    TestFrame* frame = nullptr;
    TestView* view = nullptr;
};

TEST_F(DocViewFrame, NewDocumentMakesFrameViewAndDocumentOnce)
{
    auto* doc = dynamic_cast<TestDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->newCount, 1);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_TRUE(frame->IsWindowVisible());
    app->OnFileNew();  // the one document is made new again in the same frame
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_EQ(doc->newCount, 2);
    EXPECT_EQ(view->initialUpdates, 2);
}

TEST_F(DocViewFrame, CommandsGoToViewThenDocumentThenFrameThenApplication)
{
    // The first four ids each find their handler one step further along the route: view, document,
    // frame, application.
    for (UINT id : {7105u, 7003u, 7002u, 7004u, 7001u})
        Route(id);
    // 7105 lies in the view's earlier range entry, which hides its single entry; 7001 stops at
    // the document although frame and application map it too.
    EXPECT_EQ(g_route, (std::vector<std::string>{"view-range7105", "doc", "frame", "app", "doc"}));
}

TEST_F(DocViewFrame, ViewPaintsThroughItsWindowPicture)
{
    view->Invalidate();
    view->UpdateWindow();
    // At least one, since the window system may ask for further paints of its own.
    EXPECT_GE(view->draws, 1);
    const QImage shot = view->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(40, 40), qRgb(255, 255, 255));
}

TEST_F(DocViewFrame, ClientDCDrawsShowAtTheNextPaintWithoutRepaintingTheView)
{
    // Lets pending paints finish first, so they are not mistaken for a repaint caused by the
    // drawing below.
    uitest::Pump();
    const int draws = view->draws;
    {
        // The inner block ends the DC before the picture is taken.
        CClientDC dc(view);
        RECT rc{50, 50, 60, 60};
        dc.FillSolidRect(&rc, RGB(0, 0, 255));
    }
    const QImage shot = view->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(55, 55), qRgb(0, 0, 255));
    EXPECT_EQ(view->draws, draws);
}

TEST_F(DocViewFrame, CommandBarHasTheMenuBarsSoftKeysAlongTheBottom)
{
    ASSERT_EQ(frame->bar.GetSoftKeyCount(), 2);
    EXPECT_EQ(frame->bar.GetSoftKeyText(0), CString(u"모드변경"));
    EXPECT_EQ(frame->bar.GetSoftKeyText(1), CString(u"메뉴"));
    EXPECT_EQ(frame->bar.GetSoftKeyCommand(0), 492u);
    EXPECT_EQ(frame->bar.GetSoftKeyCommand(1), 402u);
    RECT client, viewRect, barRect;
    frame->GetClientRect(&client);
    view->GetWindowRect(&viewRect);
    frame->bar.GetWindowRect(&barRect);
    EXPECT_EQ(barRect.bottom - barRect.top, frame->bar.GetHeight());
    EXPECT_EQ(viewRect.bottom, barRect.top);
    // Window rectangles are in screen coordinates and the client rectangle starts at 0, so heights
    // are compared here rather than edges.
    EXPECT_EQ(viewRect.bottom - viewRect.top, client.bottom - frame->bar.GetHeight());
}

TEST_F(DocViewFrame, SoftKeysAnswerClicksAndTheSoftKeyKeys)
{
    frame->bar.PressSoftKey(1);
    // F2 is the key of the second soft key. It is sent to the view to show that it reaches the bar
    // from there.
    uitest::Send(*view, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(g_route, (std::vector<std::string>{"softkey-menu", "softkey-menu"}));
}

TEST_F(DocViewFrame, IdleUpdateEnablesAndDisablesSoftKeys)
{
    frame->menuKeyEnabled = FALSE;
    // Called directly because no message loop is running to become idle. The press below must then
    // do nothing, not merely look disabled.
    app->OnIdle(0);
    EXPECT_FALSE(frame->bar.IsSoftKeyEnabled(1));
    frame->bar.PressSoftKey(1);
    EXPECT_TRUE(g_route.empty());
    frame->menuKeyEnabled = TRUE;
    app->OnIdle(0);
    EXPECT_TRUE(frame->bar.IsSoftKeyEnabled(1));
}

TEST_F(DocViewFrame, SoftKeyRelabelledThroughButtonInfo)
{
    TBBUTTONINFO info;
    // Only the text is marked valid; the other fields stay unset.
    info.dwMask = TBIF_TEXT;
    // pszText wants a writable buffer, and this one has to outlive the message.
    std::u16string text = u"축소";
    info.pszText = text.data();
    // The key is addressed by its command id 492, not by its index 0.
    EXPECT_TRUE(frame->bar.SendMessage(TB_SETBUTTONINFO, 492, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(frame->bar.GetSoftKeyText(0), CString(u"축소"));
}

TEST_F(DocViewFrame, HiddenCommandBarGivesItsRoomToTheView)
{
    RECT saved;
    frame->bar.GetWindowRect(&saved);
    // An empty rectangle serves as hiding the bar; the view must grow at once and shrink again
    // when the bar gets its rectangle back.
    frame->bar.MoveWindow(0, 0, 0, 0, FALSE);
    RECT client, viewRect;
    frame->GetClientRect(&client);
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.bottom, client.bottom);
    frame->bar.MoveWindow(&saved, TRUE);
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.bottom, client.bottom - frame->bar.GetHeight());
}

TEST_F(DocViewFrame, PopupMenuItemsAreUpdatedBeforeTheyShowAndTheChoiceIsPosted)
{
    RecordingPopupMenuPresenter menus;
    // Queued before the press, because the press runs the menu through to its choice.
    menus.Choose(7101);
    frame->bar.PressSoftKey(0);
    ASSERT_EQ(menus.shown.size(), 1u);
    const auto& items = menus.shown[0].items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 8509u);
    EXPECT_TRUE(items[0].checked);    // the view's update handler
    EXPECT_FALSE(items[1].enabled);   // disabled by its handler
    EXPECT_FALSE(items[2].enabled);   // 33133: no handler anywhere
    EXPECT_EQ(menus.shown[0].flags, TPM_BOTTOMALIGN);
    // The first entry is "softkey-mode" from the press itself; the second comes only once the
    // posted 7101 is dispatched, so the loop has to run.
    EXPECT_TRUE(uitest::RunUntil([] { return g_route.size() == 2; }));
    EXPECT_EQ(g_route.back(), "view-range7101");
}

TEST_F(DocViewFrame, RotatingIsResizingTheMainWindow)
{
    frame->MoveWindow(0, 0, 800, 480);
    RECT viewRect;
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.right, 800);
    EXPECT_EQ(viewRect.bottom, 480 - frame->bar.GetHeight());
}

TEST_F(DocViewFrame, ClosingTheMainFrameEndsTheDocumentAndQuits)
{
    // Copied beforehand because the frame object deletes itself when its window ends; neither
    // frame nor view may be used after the close.
    HWND h = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(app->GetDocTemplates().front()->GetDocuments().empty());
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));  // the program is told to quit
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST(HandsetScreenSettings, PlatformTypeFollowsTheEdition)
{
    for (auto [edition, expected] : {std::pair{HandsetEdition::Touch, std::u16string(u"PocketPC")},
                                     std::pair{HandsetEdition::SoftKeys, std::u16string(u"SmartPhone")}}) {
        SetHandsetScreen(HandsetScreen{240, 320, edition});
        char16_t buffer[256] = {};
        // The size is in bytes, so 512 for this buffer.
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof buffer, buffer, 0));
        EXPECT_EQ(std::u16string(buffer), expected);
    }
    char16_t small[4];
    // The loop ended on "SmartPhone", which with its zero needs 11 characters; a buffer of 4 must
    // be refused, not filled with a cut text.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof small, small, 0));
    RECT area{0, 27, 320, 243}, read;
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, SPIF_UPDATEINIFILE));
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &read, 0));
    EXPECT_EQ(read.top, 27);
    EXPECT_EQ(read.bottom, 243);
    // Setting the work area leaves the screen's own size alone.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    // Puts the global screen back to its defaults for the tests that follow.
    SetHandsetScreen(HandsetScreen{});
}

TEST(CommandLine, HandsetLeavesNewDocumentWithTheFileNamed)
{
    struct Case {
        const char16_t* line;
        const char16_t* file;
    };
    // Flags are skipped, quotes keep the space in a name, and only the first name counts, so "b"
    // is dropped. Desktop MFC would turn a file name into FileOpen and /p into printing; here the
    // command stays FileNew and the name is only recorded.
    for (auto [line, file] : std::initializer_list<Case>{{u"", u""},
                                                          {u"a.mlv", u"a.mlv"},
                                                          {u"-x \"my file.mlv\" b", u"my file.mlv"},
                                                          {u"/p", u""}}) {
        CWinApp app;
        app.m_lpCmdLine = line;
        // Fresh for each line, so no file name is carried over from the case before.
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew) << CString(line).ToUtf8();
        EXPECT_EQ(info.m_strFileName, CString(file)) << CString(line).ToUtf8();
    }
}

}  // namespace
