// The program under Qt's offscreen platform: start-up with a document of several pages on the
// command line, the first paint opening it in view mode, the soft keys, the key routing, the
// single-instance hand-over and the picture of the view.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "app/CMainFrame.h"
#include "app/SingleInstance.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/RealDataFolder.h"
#include "tests/app/AppDocument.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

TEST_F(Application, OpensTheCommandLineDocumentInViewModeWithZoomSoftKeys)
{
    // The program and its document are shared by the tests of this fixture, so a test that
    // switches mode or document has to put them back or set up its own start state, as the tests
    // below do.
    CKivView* view = P().View();
    EXPECT_EQ(view->m_mode, view_mode::kView);
    EXPECT_EQ(P().Doc()->m_bodyPages->GetSize(), P().pages);
    CCommandBar& bar = P().Frame()->m_wndCommandBar;
    ASSERT_EQ(bar.GetSoftKeyCount(), 2);
    EXPECT_EQ(bar.GetSoftKeyText(0), CString(u"축소"));
    EXPECT_EQ(bar.GetSoftKeyText(1), CString(u"확대"));

    const LONG before = view->GetKivOp()->m_zoom;
    bar.PressSoftKey(0);  // zoom out
    const LONG smaller = view->GetKivOp()->m_zoom;
    // The zoom-in is compared with the smaller value, not with the starting one, so the test does
    // not require one step in to cancel one step out exactly.
    EXPECT_LT(smaller, before);
    bar.PressSoftKey(1);  // zoom in
    EXPECT_GT(view->GetKivOp()->m_zoom, smaller);
    EXPECT_TRUE(P().menus.shown.empty()) << "in view mode the soft keys zoom, they open no menu";
}

TEST_F(Application, ViewShowsTheDocumentsTextInsideItsLines)
{
    CKivView* view = P().View();
    view->Invalidate(FALSE);
    view->UpdateWindow();
    // The condition never holds, so this spends the whole 200 ms running events and lets pending
    // painting finish before the picture is taken.
    RunUntil([] { return false; }, 200);
    QImage shot = view->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Kept beside the test program for a look at what the view showed.
    const fs::path png = fs::current_path() / "app-view-shot.png";
    shot.save(QString::fromStdString(png.string()));
    // Dark pixels inside the rectangles of the laid-out lines of the first visible page, and
    // next to none in the margins beside them.
    KVKivOp& op = *view->GetKivOp();
    // m_firstVisiblePage counts from 1 and GetAt from 0: first visible page 1 is index 0.
    KVPage* page = P().Doc()->m_bodyPages->GetAt(op.m_firstVisiblePage - 1);
    ASSERT_NE(page, nullptr);
    int inside = 0, lines = 0, insideArea = 0;
    for (KVFrame* f = page->m_bodyList ? page->m_bodyList->GetHead() : nullptr; f; f = page->m_bodyList->GetNext(f)) {
        KVLineList* list = f->GetLineList();
        for (KVLine* line = list ? list->GetHead() : nullptr; line; line = list->GetNext(line)) {
            RECT r{};
            // A line without a rectangle is left out of the count too, so the check on lines
            // further down fails if not one line of the page was placed.
            if (!P().Doc()->GetLineRect(f, line, &r))
                continue;
            PageRectToDevice(op, page, r);
            ++lines;
            // The rectangle is clipped to the picture, because a line may be partly or wholly
            // scrolled out. A top of -5 starts at row 0, a bottom of 620 in a picture 600 high
            // ends at row 599, and a line wholly outside adds nothing.
            for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(shot.height(), static_cast<int>(r.bottom)); ++y)
                for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(shot.width(), static_cast<int>(r.right)); ++x) {
                    ++insideArea;
                    // Gray runs from 0 to 255, so only pixels darker than the middle count; the
                    // light fringes of smoothed letters do not.
                    if (qGray(shot.pixel(x, y)) < 128)
                        ++inside;
                }
        }
    }
    ASSERT_GT(lines, 0);
    // Tells lines that lie outside the window apart from lines that are inside it but show no ink.
    ASSERT_GT(insideArea, 0);
    // More than one pixel in fifty has to be dark: of 10000 pixels inside the lines, at least 201.
    EXPECT_GT(inside, insideArea / 50) << "the page area shows text where the lines are: " << png;
}

TEST_F(Application, KeysInViewModeOnlyEnterActs)
{
    CKivView* view = P().View();
    // An earlier test may have left the view in edit mode, and Enter would then prove nothing.
    view->SendMessage(WM_COMMAND, view_command::kViewMode, 0);
    ASSERT_EQ(view->m_mode, view_mode::kView);
    view->SendMessage(WM_CHAR, 'a', 1);
    EXPECT_EQ(view->m_mode, view_mode::kView);
    // 13 is the carriage return that Enter sends as a character.
    view->SendMessage(WM_CHAR, 13, 1);
    EXPECT_EQ(view->m_mode, view_mode::kEdit);
    CCommandBar& bar = P().Frame()->m_wndCommandBar;
    EXPECT_EQ(bar.GetSoftKeyText(0), CString(u"모드 변경"));
    EXPECT_EQ(bar.GetSoftKeyText(1), CString(u"메뉴"));
}

TEST_F(Application, HangulReachingTheHiddenEditRefocusesTheView)
{
    CKivView* view = P().View();
    // The focus has to start in the hidden edit, otherwise the last check would hold without the
    // view having taken it back.
    view->m_hiddenEdit.SetFocus();
    view->m_hiddenEdit.SendMessage(WM_CHAR, 0xD55C, 1);  // 한
    RunUntil([] { return false; }, 50);
    CString typed;
    view->m_hiddenEdit.GetWindowText(typed);
    EXPECT_TRUE(typed.IsEmpty()) << "the syllable is not typed into the hidden edit";
    EXPECT_EQ(CWnd::GetFocus(), view);
}

TEST_F(Application, PaintAndPointerAreIgnoredWhileADocumentIsBusy)
{
    CKivView* view = P().View();
    CKivDoc* doc = P().Doc();
    doc->m_kivOp->m_zoom = 3;  // the paint copies the view's context over this
    // Cleared so that a click that gets through shows up as a change from null.
    g_lastClickedView = nullptr;
    g_documentBusy = 1;
    view->Invalidate(FALSE);
    // Forces the paint now, while the busy flag is set; invalidating alone could leave it until
    // after the flag is cleared.
    view->UpdateWindow();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    g_documentBusy = 0;
    EXPECT_EQ(doc->m_kivOp->m_zoom, 3);
    EXPECT_EQ(g_lastClickedView, nullptr);
    // The same click with the flag cleared is taken, which shows that the flag held back the first
    // one and not its position or message.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // Ends the press, so that no half-finished click is left for the next test.
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(g_lastClickedView, view);
}

TEST_F(Application, ANewDocumentStartsInEditMode)
{
    P().app.OnFileNew();
    CKivView* view = P().View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_mode, view_mode::kEdit);
    EXPECT_TRUE(P().Doc()->GetPathName().IsEmpty());
    // Back to the command line's document for the other tests.
    P().app.OpenFromCommandLine(CString(U16(P().document)));
}

TEST_F(Application, ASecondStartHandsItsFileToTheFirst)
{
    ASSERT_TRUE(KVInstanceChannel::HandOver(CString(U16(P().second))));
    // The hand-over only delivers the path; the document opens while events run, so the test waits
    // for the path to change.
    ASSERT_TRUE(RunUntil([this] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(P().second)); }));
    EXPECT_EQ(P().View()->m_mode, view_mode::kView);
    P().app.OpenFromCommandLine(CString(U16(P().document)));
}

TEST_F(Application, TwoHandOversBeforeTheFirstIsTakenOpenTheirOwnFiles)
{
    // The second names a file that cannot be opened: the document afterwards is the first's.
    const fs::path broken = P().folder / "handed-over-broken.mlv";
    {
        FILE* f = std::fopen(broken.c_str(), "wb");
        std::fputs("not a document", f);
        std::fclose(f);
    }
    // No events are run between the two deliveries. If the second record replaced the first, only
    // the broken file would be tried and the command line's document would stay; the second
    // document's path at the end shows that the first record was kept.
    ASSERT_TRUE(DeliverHandOverRecord(EncodeHandOverRecord(CString(U16(P().second)))));
    ASSERT_TRUE(DeliverHandOverRecord(EncodeHandOverRecord(CString(U16(broken)))));
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().second)));
    P().app.OpenFromCommandLine(CString(U16(P().document)));
}

TEST_F(Application, AConnectionFromAnotherUserIsRefused)
{
    // The check is static and outlives this test, so it is set back to null below; left in place
    // it would refuse the hand-overs of later tests.
    KVInstanceChannel::s_peerCheck = [](intptr_t) -> BOOL { return FALSE; };
    // The result is not looked at, since what counts is whether the running program changes its
    // document.
    KVInstanceChannel::HandOver(CString(U16(P().second)));
    RunUntil([] { return false; }, 300);
    KVInstanceChannel::s_peerCheck = nullptr;
    EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().document)));
}

// Sends bytes to the running program's socket in pieces of the given size (0: all at once),
// letting the program take each piece before the next; the connection is closed afterwards.
void SendInPieces(const std::string& bytes, size_t piece)
{
    const std::string path = KVInstanceChannel::SocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the closing zero, which comes from the zeroed address because
    // only the characters are copied.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // MSG_NOSIGNAL turns a write to a closed connection into a failed send; without it SIGPIPE
    // would end the test program.
    for (size_t at = 0; at < bytes.size();) {
        // The last piece is whatever remains: 14 bytes in pieces of five go as 5, 5 and 4.
        const size_t n = piece ? std::min(piece, bytes.size() - at) : bytes.size();
        // The program drops a connection at the first byte it refuses; the rest is not sent.
        if (::send(fd, bytes.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
            break;
        at += n;
        // Listener and sender share this process, so events must run here for the piece to be
        // read; otherwise the stream could join it to the next one.
        RunUntil([] { return false; }, 2);
    }
    ::close(fd);
}

TEST_F(Application, TheChannelTakesOneWholeRecordHoweverItArrives)
{
    const std::string record = EncodeHandOverRecord(CString(U16(P().second)));
    std::string tooLong = record;
    // The count starts at byte 4, low byte first, so a 1 in byte 6 adds 65536 while the bytes that
    // follow stay the same.
    tooLong[6] = 0x01;  // a count past the most a record may carry
    struct Case {
        const char* name;
        std::string bytes;
        size_t piece;
        bool opens;
    };
    // In the last case the record is complete before the surplus bytes arrive, yet it must not
    // open: a full count alone is not enough to accept it.
    for (const Case& c : {Case{"a byte at a time", record, 1, true},
                          Case{"in pieces of five", record, 5, true},
                          Case{"cut short", record.substr(0, record.size() - 2), 3, false},
                          Case{"a count over the limit", tooLong, 0, false},
                          Case{"more than a record at once", record + "xy", 0, false},
                          Case{"more than a record, a byte at a time", record + "xy", 1, false}}) {
        SendInPieces(c.bytes, c.piece);
        const bool opened =
            RunUntil([this] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(P().second)); }, c.opens ? 5000 : 300);
        EXPECT_EQ(opened, c.opens) << c.name;
        // Without going back, the next case would find the second document already open and count
        // as opened at once.
        if (opened)
            P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
}

TEST(HandOverChannel, ReplacesAStaleSocketAndRemovesItsOwnAtTheEnd)
{
    // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/melvar-channel-test-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer only
    // tells whether the variable was set.
    const std::string kept = before ? before : "";
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const std::string path = KVInstanceChannel::SocketPath();
    ASSERT_FALSE(path.empty());
    // A socket nobody listens at, as a crashed run leaves it.
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        // bind creates the socket's file and close does not remove it, which leaves a path that
        // refuses connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(KVInstanceChannel::HandOver(CString(u"/tmp/x.mlv")));
    {
        KVInstanceChannel channel;
        // Binding to a path that exists fails, so the leftover file has to be gone before this can
        // succeed.
        ASSERT_TRUE(channel.Listen());
        EXPECT_TRUE(channel.IsListening());
        struct stat st{};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        // Masks the group and other bits: mode 0600 leaves 0, while 0660 would leave 060.
        EXPECT_EQ(st.st_mode & 077, 0u);
        EXPECT_TRUE(KVInstanceChannel::HandOver(CString(u"/tmp/x.mlv")));
    }
    // The channel went out of scope above, and its socket file has to go with it.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_FALSE(KVInstanceChannel::HandOver(CString(u"/tmp/x.mlv")));
    // A variable that was unset is removed again, not left as an empty string.
    if (before)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(folder);
}

TEST_F(Application, AFileThatCannotBeOpenedLeavesTheDocument)
{
    const fs::path broken = P().folder / "broken.mlv";
    {
        FILE* f = std::fopen(broken.c_str(), "wb");
        std::fputs("not a document at all, only text", f);
        std::fclose(f);
    }
    const size_t boxes = P().boxes.boxes.size();
    P().app.OpenFromCommandLine(CString(U16(broken)));
    EXPECT_EQ(P().Doc()->GetPathName(), CString(U16(P().document)));
    // Stops here unless a new box came up, so that back() below is not a box of an earlier test.
    ASSERT_GT(P().boxes.boxes.size(), boxes);
    EXPECT_NE(P().boxes.boxes.back().text.Find(u"문서 헤더 정보"), -1);
}

TEST_F(Application, AnImportedDocumentIsLaidOutWhenItOpens)
{
    const fs::path source = RealHwp5Folder() / "linespacing.hwp";
    if (!fs::exists(source))
        GTEST_SKIP() << "no " << source;
    const fs::path copy = P().folder / "imported.hwp";
    // Works on a copy, so the source data stays untouched; overwriting allows for a copy that is
    // already there.
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    CKivDoc* doc = P().app.OpenDocumentByType(CString(U16(copy)));
    ASSERT_NE(doc, nullptr) << Dump();
    KVLine* first = doc->GetFirstTextLine();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->m_position, KVLine::kUnplaced);
    EXPECT_TRUE(first->m_flags[2] & line_flag::kXPositionsValid);
}

TEST(HandOverRecord, DamagedRecordsChangeNothing)
{
    const std::string good = EncodeHandOverRecord(CString(u"/tmp/x.mlv"));
    std::string wrongCode = good;
    wrongCode[0] = 1;
    std::string noTerminator = good;
    // The record ends in a two-byte zero; this makes its low byte 'x', so the text has no end.
    noTerminator[noTerminator.size() - 2] = 'x';
    std::string oddCount = good;
    // The path has 10 characters and a terminator, 22 bytes; a count of 23 is no whole number of
    // two-byte characters and does not match the data.
    oddCount[4] = static_cast<char>(oddCount[4] + 1);
    std::string huge = good;
    huge[7] = 0x7F;
    // Seven bytes are one short of the eight-byte header, so not even the count is whole.
    for (const std::string& bytes : {std::string(), good.substr(0, 7), wrongCode, noTerminator, oddCount, huge,
                                     good + "extra"})
        EXPECT_FALSE(DeliverHandOverRecord(bytes)) << bytes.size();
}

TEST(HandOverRecord, CarriesTheCommandLineWithItsTerminator)
{
    const std::string record = EncodeHandOverRecord(CString(u"ab"));
    // Eight bytes of header, then three two-byte units: a, b and the terminator. The count at byte
    // 4 is therefore 6, and the terminator sits at bytes 12 and 13.
    ASSERT_EQ(record.size(), 8u + 6u);
    EXPECT_EQ(static_cast<unsigned char>(record[0]), 0xD1);
    EXPECT_EQ(static_cast<unsigned char>(record[1]), 0x15);
    EXPECT_EQ(static_cast<unsigned char>(record[2]), 0x03);
    EXPECT_EQ(record[4], 6);
    EXPECT_EQ(record[12], 0);
    EXPECT_EQ(record[13], 0);
}

}  // namespace
