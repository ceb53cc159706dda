// A document kept in web layout, opened in the running program: its one web page is as wide as
// the window and its lines wrap again when the window is resized; leaving web layout shows the
// body pages as they were laid out, and a save in web layout writes the same document as one in
// page layout but for the layout flag and the view's own record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVTextAttArray.h"
#include "editing/TextFrameCreation.h"
#include "platform/base/MulDiv.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/StreamsSupport.h"

namespace {

using app_test::Application;
using app_test::RunUntil;
using app_test::U16;
namespace fs = std::filesystem;

const LONG g = MulDiv(1, 14400, 254);

void FillFrame(KVFrame* frame, int paragraphs, const std::u16string& word)
{
    KVLineList* lines = frame->GetLineList();
    lines->DeleteAll();
    for (int p = 0; p < paragraphs; ++p) {
        auto* line = new KVLine;
        for (char16_t c : app_test::Paragraph(p, word))
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
        line->m_position = KVLine::kUnplaced;
        line->m_flags[2] = line_flag::kNeedsLayout;
        lines->AddTail(line);
    }
}

// A document whose body pages and web page hold texts of their own, kept in web layout.
bool WriteWebDocument(const std::u16string& path)
{
    CKivDoc doc;
    doc.OnNewDocument();
    doc.m_kivOp->m_caret = doc.GetCaret();
    doc.m_kivOp->m_document = &doc;
    KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    FillFrame(body, 24, u"page");
    doc.GetCaret()->SetPos(body->GetFirstLine(), 0, caret_mode::kCaret);
    {
        KVBulkReflowScope bulk;
        doc.ReflowFrame(body);
    }
    doc.m_flags |= kivdoc_flags::kWebLayout;
    KVFrame* web = doc.m_webPages->GetAt(0)->GetFirstFrame();
    FillFrame(web, 4, u"web");
    doc.GetCaret()->SetPos(web->GetFirstLine(), 0, caret_mode::kCaret);
    {
        KVBulkReflowScope bulk;
        doc.ReflowFrame(web);
    }
    return doc.SaveToStorage(path.c_str()) != FALSE;
}

// Where each line of a frame's flow stands and how many nodes it holds.
struct LineState {
    int count;
    LONG position;
    bool operator==(const LineState&) const = default;
};
std::vector<LineState> StateOf(KVLine* first)
{
    std::vector<LineState> out;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l))
        out.push_back({l->GetNodeCount(), l->m_position});
    return out;
}
std::u16string TextOf(KVLine* first)
{
    std::u16string text;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l))
        for (int i = 0; i < l->GetNodeCount(); ++i)
            text.push_back(static_cast<char16_t>(l->GetNode(i)->Code()));
    return text;
}

class WebView : public Application {
protected:
    void SetUp() override
    {
        // Started by this suite, the program may take a while under the sanitizers to show its
        // first document.
        RunUntil([this] { return P().started && Doc() && Doc()->GetPathName() == CString(U16(P().document)); }, 30000);
        Application::SetUp();
        CWnd* frame = P().Frame();
        ASSERT_NE(frame, nullptr);
        RECT r{};
        frame->GetWindowRect(&r);
        m_frameSize = SIZE{r.right - r.left, r.bottom - r.top};
        m_path = P().folder / "web.mlv";
        ASSERT_TRUE(WriteWebDocument(U16(m_path)));
        P().app.OpenFromCommandLine(CString(U16(m_path)));
        ASSERT_TRUE(RunUntil([this] {
            return Doc() && Doc()->GetPathName() == CString(U16(m_path)) && View() && View()->GetKivOp();
        })) << Dump();
        RunUntil([] { return false; }, 100);
    }
    void TearDown() override
    {
        Resize(m_frameSize.cx, m_frameSize.cy);
        if (CKivDoc* doc = Doc())
            doc->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
        RunUntil([this] { return Doc() && Doc()->GetPathName() == CString(U16(P().document)); });
    }
    CKivDoc* Doc() { return P().Doc(); }
    CKivView* View() { return P().View(); }
    KVKivOp& Op() { return *View()->GetKivOp(); }
    KVPage* WebPage() { return Doc()->m_webPages->GetAt(0); }
    KVLine* WebText() { return WebPage()->GetFirstLine(); }
    KVLine* BodyText() { return Doc()->m_bodyPages->GetAt(0)->GetFirstLine(); }
    // The main window resized, as rotating the handset does.
    void Resize(int width, int height)
    {
        P().Frame()->MoveWindow(0, 0, width, height, TRUE);
        RunUntil([] { return false; }, 50);
    }
    LONG WindowWidth()
    {
        RECT client{};
        View()->GetClientRect(&client);
        return DeviceToDocX(Op(), client.right - client.left) - 2 * g;
    }
    // Every line of the web page is placed and its words end inside the body (spaces and the
    // paragraph mark at its end may hang past it).
    void ExpectLinesFit()
    {
        const KVFrame* body = WebPage()->GetFirstFrame();
        for (KVLine* l = WebText(); l; l = GetNextLineInFlow(l)) {
            ASSERT_NE(l->m_position, KVLine::kUnplaced);
            ASSERT_EQ(l->m_xPositions.size(), static_cast<size_t>(l->GetNodeCount()) + 1);
            int end = l->GetNodeCount();
            while (end > 0 && (l->GetNode(end - 1)->Code() == 32 || l->GetNode(end - 1)->Code() == 10))
                --end;
            EXPECT_LE(l->m_xPositions[static_cast<size_t>(end)], body->m_rect.right - body->m_rect.left);
        }
    }
    int WebLines() { return static_cast<int>(StateOf(WebText()).size()); }

    fs::path m_path;
    SIZE m_frameSize{};
};

TEST_F(WebView, OpensAsWideAsTheWindow)
{
    ASSERT_NE(Doc()->m_flags & kivdoc_flags::kWebLayout, 0u);
    EXPECT_EQ(Doc()->GetPageArray(), Doc()->m_webPages.get());
    EXPECT_EQ(Op().m_zoom, 100) << "fitting in web layout is the 100 % zoom";
    EXPECT_EQ(WebPage()->m_paper->m_width, WindowWidth());
    EXPECT_EQ(Op().m_extentWidth, WindowWidth() + 2 * g) << "no horizontal scrolling";
    EXPECT_EQ(Doc()->m_webPages->GetSize(), 1);
    ExpectLinesFit();
    // The page is as tall as its text.
    KVLine* last = WebPage()->GetLastLine();
    EXPECT_LT(Op().m_extentHeight, WebPage()->m_paper->m_height);
    EXPECT_GE(Op().m_extentHeight, last->m_position);
}

TEST_F(WebView, ResizingTheWindowWrapsTheLinesAgain)
{
    const std::u16string text = TextOf(WebText());
    const int narrow = WebLines();
    const LONG narrowWidth = WebPage()->m_paper->m_width;
    // Turned to landscape: a wider page, fewer lines.
    Resize(m_frameSize.cy, m_frameSize.cx);
    EXPECT_GT(WebPage()->m_paper->m_width, narrowWidth);
    EXPECT_EQ(WebPage()->m_paper->m_width, WindowWidth());
    EXPECT_LT(WebLines(), narrow);
    EXPECT_EQ(TextOf(WebText()), text) << "only the breaks moved";
    ExpectLinesFit();
    EXPECT_EQ(Doc()->m_webPages->GetSize(), 1);
    // The text is painted across the whole wider window, not only where the portrait one was.
    RECT client{};
    View()->GetClientRect(&client);
    const QImage shot = View()->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = 0; y < std::min(shot.height(), int(client.bottom)); ++y)
        for (int x = m_frameSize.cx; x < std::min(shot.width(), int(client.right)); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "ink right of the portrait window's width";
    // And back: the lines of the portrait window again.
    Resize(m_frameSize.cx, m_frameSize.cy);
    EXPECT_EQ(WebPage()->m_paper->m_width, narrowWidth);
    EXPECT_EQ(WebLines(), narrow);
    ExpectLinesFit();
}

TEST_F(WebView, AZoomStepFitsThePageToTheWindowAtThatZoom)
{
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst + 2, 0);  // 50 %
    EXPECT_EQ(Op().m_zoom, 50);
    EXPECT_EQ(WebPage()->m_paper->m_width, WindowWidth()) << "twice as many twips across";
    ExpectLinesFit();
    View()->SendMessage(WM_COMMAND, view_command::kFitPageWidth, 0);
    EXPECT_EQ(Op().m_zoom, 100);
    EXPECT_EQ(WebPage()->m_paper->m_width, WindowWidth());
}

TEST_F(WebView, LeavingWebLayoutShowsThePagesAsTheyWereLaidOut)
{
    const std::vector<LineState> pages = StateOf(BodyText());
    const int bodyPages = Doc()->m_bodyPages->GetSize();
    ASSERT_GE(bodyPages, 2);
    Resize(m_frameSize.cy, m_frameSize.cx);
    Resize(m_frameSize.cx, m_frameSize.cy);
    Doc()->m_flags &= ~kivdoc_flags::kWebLayout;
    Doc()->RefreshLayoutState(1);
    View()->SendMessage(WM_COMMAND, view_command::kFitBodyWidth, 0);
    EXPECT_EQ(Doc()->GetPageArray(), Doc()->m_bodyPages.get());
    EXPECT_EQ(Doc()->m_bodyPages->GetSize(), bodyPages);
    EXPECT_EQ(StateOf(BodyText()), pages) << "the body text kept its lines";
    const LONG paper = Doc()->m_bodyPages->GetAt(0)->m_paper->m_width;
    EXPECT_EQ(Op().m_extentWidth, paper + 2 * g);
    // Resizing in page layout leaves the pages' paper alone.
    Resize(m_frameSize.cy, m_frameSize.cx);
    EXPECT_EQ(Doc()->m_bodyPages->GetAt(0)->m_paper->m_width, paper);
    EXPECT_EQ(StateOf(BodyText()), pages);
}

TEST_F(WebView, ASaveInWebLayoutWritesWhatPageLayoutWouldButTheLayoutFlag)
{
    Resize(m_frameSize.cy, m_frameSize.cx);
    const fs::path paged = P().folder / "saved-pages.mlv";
    const fs::path web = P().folder / "saved-web.mlv";
    const LONG shownWidth = WebPage()->m_paper->m_width;
    auto switchTo = [this](bool webLayout) {
        if (webLayout)
            Doc()->m_flags |= kivdoc_flags::kWebLayout;
        else
            Doc()->m_flags &= ~kivdoc_flags::kWebLayout;
        Doc()->RefreshLayoutState(1);
        View()->SendMessage(WM_COMMAND, view_command::kFitBodyWidth, 0);
        Doc()->m_kivOp->CopyFrom(Op());
    };
    switchTo(false);
    ASSERT_TRUE(Doc()->SaveToStorage(CString(U16(paged))));
    switchTo(true);
    EXPECT_EQ(WebPage()->m_paper->m_width, shownWidth);
    ASSERT_TRUE(Doc()->SaveToStorage(CString(U16(web))));

    // The document keeps the file it saved last to itself: that one is read through a copy.
    const fs::path peek = P().folder / "saved-web-copy.mlv";
    fs::copy_file(web, peek, fs::copy_options::overwrite_existing);
    const stream_test::Streams a = stream_test::StreamsOf(paged);
    const stream_test::Streams b = stream_test::StreamsOf(peek);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        // "Contents" holds the flag, "Attribute" the view's record (zoom, extent, origins).
        if (name == u"Contents" || name == u"Attribute")
            continue;
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << CString(name).ToUtf8();
        EXPECT_TRUE(bytes == other->second) << CString(name).ToUtf8() << " differs";
    }
    // Opened again, the two differ in the layout flag only, and the web page keeps the width it
    // was shown at.
    CKivDoc first, second;
    ASSERT_TRUE(first.OnOpenDocument(CString(U16(paged))));
    ASSERT_TRUE(second.OnOpenDocument(CString(U16(peek))));
    EXPECT_EQ(first.m_flags ^ second.m_flags, kivdoc_flags::kWebLayout);
    EXPECT_EQ(first.m_flags2, second.m_flags2);
    EXPECT_EQ(second.m_webPages->GetAt(0)->m_paper->m_width, shownWidth);
    EXPECT_EQ(TextOf(second.m_webPages->GetAt(0)->GetFirstLine()), TextOf(WebText()));
}

TEST_F(WebView, TypingPastTheWindowKeepsTheCaretInView)
{
    View()->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    KVLine* last = WebPage()->GetLastLine();
    Doc()->GetCaret()->SetPos(last, last->GetNodeCount() - 1, caret_mode::kCaret);
    RECT client{};
    View()->GetClientRect(&client);
    const LONG window = DeviceToDocY(Op(), client.bottom - client.top);
    QWidget* widget = View()->GetWidget();
    auto key = [widget](int k, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &release);
    };
    for (int i = 0; i < 60; ++i) {
        key(Qt::Key_Return, QString("\r"));
        key(Qt::Key_A, QString("a"));
    }
    RunUntil([] { return false; }, 100);
    KVLine* caretLine = Doc()->GetCaret()->m_line;
    ASSERT_NE(caretLine, nullptr);
    ASSERT_EQ(caretLine->GetPage(), WebPage());
    EXPECT_GT(caretLine->m_position, window) << "the text runs past the window";
    EXPECT_GE(Op().m_extentHeight, WebPage()->GetLastLine()->m_position) << "the extent follows the text";
    const LONG lineTop = WebPage()->GetFirstFrame()->m_rect.top + caretLine->m_position - caretLine->m_height;
    EXPECT_GE(lineTop + 57, Op().m_originY);
    EXPECT_LE(lineTop, Op().m_originY + window) << "the caret's line is in view";
}

// A text frame that grows with its text, as a tap with the text-frame tool makes it: typing
// widens it up to the paper's edge, where its text wraps and it stops.
class AutoWidthInTheView : public app_test::OnANewDocument {};

TEST_F(AutoWidthInTheView, TypingWidensTheFrameUpToThePaperEdge)
{
    Command(view_command::kZoomStepFirst + 4);  // 100 %
    KVPage* page = Doc()->GetPageArray()->GetAt(0);
    const LONG left = page->m_paper->m_width - 3000;
    KVFrame* frame = CreateTextFrameAt(*Op(), page, RECT{left, 2000, left + 100, 2100}, 1, 1, KVFrame::kNoOrder, FALSE);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_flags[1] & 0x20, 0);
    ASSERT_EQ(Caret()->m_line, frame->GetFirstLine());
    const LONG empty = frame->m_rect.right - frame->m_rect.left;
    TypeLatin("abc");
    const LONG three = frame->m_rect.right - frame->m_rect.left;
    EXPECT_GT(three, 0);
    TypeLatin("defghij");
    const LONG ten = frame->m_rect.right - frame->m_rect.left;
    EXPECT_GT(ten, three) << "empty " << empty;
    EXPECT_EQ(frame->m_rect.left, left);
    EXPECT_EQ(frame->GetLineList()->GetNext(frame->GetFirstLine()), nullptr) << "one line while it grows";
    // On to the paper's edge: there the text wraps, and the frame keeps the width of the first
    // line that still fitted.
    for (int i = 0; i < 12 && !frame->GetLineList()->GetNext(frame->GetFirstLine()); ++i)
        TypeLatin("klmnopqrst ");
    ASSERT_NE(frame->GetLineList()->GetNext(frame->GetFirstLine()), nullptr) << "the text wraps";
    const LONG stopped = frame->m_rect.right;
    EXPECT_LE(stopped, page->m_paper->m_width);
    // What it left short of the edge would not have held the word that went on to the next line.
    KVLine* second = frame->GetLineList()->GetNext(frame->GetFirstLine());
    int space = 0;
    while (space < second->GetNodeCount() && second->GetNode(space)->Code() != 32)
        ++space;
    ASSERT_LT(static_cast<size_t>(space), second->m_xPositions.size());
    const LONG word = second->m_xPositions[static_cast<size_t>(space)] - second->m_xPositions[0];
    EXPECT_GT(stopped + word, page->m_paper->m_width);
    TypeLatin("uvwxyz uvwxyz uvwxyz");
    EXPECT_EQ(frame->m_rect.right, stopped) << "it grows no more";
    EXPECT_EQ(frame->m_rect.left, left);
}

}  // namespace
