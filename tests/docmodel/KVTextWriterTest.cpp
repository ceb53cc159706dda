/*
 * Checks that the model's text comes out as the right bytes in the right order, and that failures
 * show in return values and message boxes. Line and Holder build content by hand, the tests hang
 * it on a KVPageArray, WriteText runs a writer over it and ReadFile brings back the raw bytes.
 * WriteText keeps the call order: Begin, anchored frames, OpenFile, encoding settings, then Write.
 * Further down ProbeWalker logs the callbacks of a walk, and the last test goes through
 * SaveDocumentAsText with a whole CKivDoc.
 */
#include "docmodel/KVTextWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/platform/storage/StorageTestSupport.h"

using storagetest::TempDir;

namespace {
// The first character makes the node array, so an empty text leaves the line without one. A
// newline is stored like other characters, with 10 as the node's last value.
KVLine* Line(const std::u16string& text)
{
    auto* line = new KVLine;
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    return line;
}

// A frame of kind holding one line per text (an empty text: a line without nodes).
KVFrame* Holder(BYTE kind, std::initializer_list<std::u16string> lines, LONG page = 1)
{
    auto* frame = new KVFrame;
    frame->m_kind = kind;
    frame->m_pageNumber = page;
    // The cast holds only for a kind whose content is a line list, so callers must pass
    // text-bearing kinds.
    auto* list = static_cast<KVLineList*>(KVFrame::CreateContent(frame, kind));
    for (const auto& text : lines)
        list->AddTail(Line(text));
    frame->m_pContent = list;
    return frame;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps 0D 0A as two bytes on every platform; a file that can't be opened reads as
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(KVPageArray& pages, const std::string& path, bool unicode,
               KVFrameList* anchored = nullptr)
{
    KVTextWriter writer;
    EXPECT_EQ(writer.Begin(&pages), 1);
    writer.SetAnchoredFrames(anchored, nullptr);
    EXPECT_TRUE(writer.OpenFile(CString::FromUtf8(path), TRUE));
    if (unicode) {
        const BYTE bom[2] = {0xFF, 0xFE};
        writer.SetPrefix(bom, 2);
        writer.SetUnicode(TRUE);
    }
    EXPECT_EQ(writer.Write(), 2);
}

// Takes numbers because a string built from a plain literal would end at the first zero byte, and
// UTF-16 text is full of them.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}
}  // namespace

TEST(KVTextWriter, EncodingsOfOneParagraph)
{
    TempDir dir;
    struct Case {
        std::u16string text;
        bool unicode;
        std::string expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {u"ab\n", true, Bytes({0xFF, 0xFE, 0x61, 0, 0x62, 0, 0x0D, 0, 0x0A, 0})},
             {u"ab\n", false, Bytes({0x61, 0x62, 0x0D, 0x0A})},
             {u"\n", true, Bytes({0xFF, 0xFE, 0x0D, 0, 0x0A, 0})},
             {u"\n", false, Bytes({0x0D, 0x0A})},
         }) {
        KVPageArray pages;
        pages.GetAt(0)->m_bodyList->AddTail(Holder(frame_kind::kBodyText, {c.text}));
        const std::string path = dir.File("out.txt");
        // The 32 old bytes outnumber the longest expected result, 10 bytes, so a writer that
        // didn't truncate would leave a tail. The temporary stream closes with this statement,
        // before the writer opens the path.
        std::ofstream(path) << "old longer contents that must go";
        WriteText(pages, path, c.unicode);
        EXPECT_EQ(ReadFile(path), c.expected);
    }
}

TEST(KVTextWriter, KoreanCodePageAndUtf16AreReadByIconv)
{
    TempDir dir;
    KVPageArray pages;
    pages.GetAt(0)->m_bodyList->AddTail(Holder(frame_kind::kBodyText, {u"한글 텍스트\n", u"둘째 줄\n"}));
    for (const auto& [unicode, from] : {std::pair{false, "CP949"}, std::pair{true, "UTF-16"}}) {
        const std::string path = dir.File(unicode ? "u.txt" : "a.txt");
        WriteText(pages, path, unicode);
        int status = 0;
        // Here iconv is an independent decoder. For UTF-16 it takes the byte order from the FF FE
        // mark and drops it, so both encodings must give the same UTF-8 text.
        const std::string out =
            storagetest::RunCommand(std::string("iconv -f ") + from + " -t UTF-8 '" + path + "'", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, "한글 텍스트\r\n둘째 줄\r\n") << from;
    }
}

TEST(KVTextWriter, HeaderOnEveryPageAfterItsBodyAndTheModelIsUnchanged)
{
    TempDir dir;
    KVPageArray pages;
    pages.InsertPage(1, new KVPage(&pages));
    pages.InsertPage(2, new KVPage(&pages));
    KVFrameList floating;
    for (int n = 0; n < 3; ++n) {
        KVPage* page = pages.GetAt(n);
        page->m_bodyList->AddTail(Holder(frame_kind::kBodyText, {std::u16string(1, u'1' + n) + u"\n", u""}));
        // Holder leaves m_pageNumber at 1 for these headers, yet each is expected on its own page:
        // the object list it is in decides, not the number.
        page->m_objectList->AddTail(Holder(frame_kind::kHeader, {u"H\n"}));
    }
    // A floating text frame standing on page 2 comes between its body and its header.
    floating.AddTail(Holder(frame_kind::kTextFrame, {u"F\n"}, 2));
    const std::string path = dir.File("pages.txt");
    WriteText(pages, path, false, &floating);
    EXPECT_EQ(ReadFile(path), "1\r\nH\r\n2\r\nF\r\nH\r\n3\r\nH\r\n");
    EXPECT_EQ(pages.GetAt(0)->m_bodyList->GetHead()->GetLineList()->GetCount(), 2)
        << "the empty line is still there";
}

TEST(KVTextWriter, UnopenableOutputIsReportedAsFailure)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    KVPageArray pages;
    pages.GetAt(0)->m_bodyList->AddTail(Holder(frame_kind::kBodyText, {u"ab\n"}));
    KVTextWriter writer;
    ASSERT_EQ(writer.Begin(&pages), 1);
    const std::string path = dir.File("missing/out.txt");
    EXPECT_FALSE(writer.OpenFile(CString::FromUtf8(path), TRUE));
    // Write after a failed OpenFile must return 0 without a second message; the box count below
    // covers both calls.
    EXPECT_EQ(writer.Write(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString::FromUtf8(path + " 파일을 열 수 없습니다. (오류:2)"));
}

namespace {
// Records the callbacks and throws at a chosen one.
class ProbeWalker : public KVDocWalker {
public:
    std::string log;
    std::string throwAt;

protected:
    void Hit(const char* what)
    {
        // Logged before throwing, so the log of an aborted walk ends with the callback that threw.
        log += what;
        if (throwAt == what)
            AfxThrowUserException();
    }
    void OnBegin() override { Hit("B"); }
    void OnEnd() override { Hit("E"); }
    void OnPageBegin() override { Hit("P"); }
    void OnPageEnd() override { Hit("p"); }
    void OnFrameBegin(KVFrame*) override { Hit("F"); }
    void OnAnchoredFrame(KVFrame*) override { Hit("A"); }
    void OnLineBegin(KVLine*) override { Hit("L"); }
    int OnNode(KVLine*, int, const KVCharNode*, const KVTextPosInfo*) override
    {
        Hit("n");
        return 0;
    }
};
}  // namespace

TEST(KVDocWalker, InitRunStatesAndAnchoredObjects)
{
    KVPageArray pages;
    KVFrame* body = Holder(frame_kind::kBodyText, {u"x"});
    // Node 2 anchors frame 9 of the anchored list; the frame's own text anchors itself.
    KVLine* line = body->GetLineList()->GetHead();
    line->EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, 0, 9});
    pages.GetAt(0)->m_bodyList->AddTail(body);
    KVFrameList anchored;
    KVFrame* object = Holder(frame_kind::kTextFrame, {u"y"});
    object->m_frameNumber = 9;
    object->m_flags[1] = 0x01;
    object->GetLineList()->GetHead()->EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, 0, 9});
    anchored.AddTail(object);

    {
        ProbeWalker beyond;
        EXPECT_EQ(beyond.InitPages(&pages, 2, 0), -1);
        EXPECT_EQ(beyond.InitPages(nullptr, 1, 0), -1);
        // The flag is accepted here and the walk fails only in Run, where the lack of master pages
        // shows.
        EXPECT_EQ(beyond.InitPages(&pages, 1, walk_flag::kMasterPagesFirst), 1);
        EXPECT_EQ(beyond.Run(), -1) << "no master pages";
    }
    struct Case {
        const char* throwAt;
        int state;
        const char* log;
    };
    // Without a throw, the body gives BPFL and two nodes; the second anchors frame 9, so FAL and
    // that frame's two nodes follow, then p and E. The frame's anchor to itself must not open it
    // again, or the walk would not end. A throw stops the walk with no closing callbacks, and the
    // result tells the stage: -7 for a node, -3 for a page begin, 0 for the end.
    for (const Case& c : std::initializer_list<Case>{
             {"", 2, "BPFLnnFALnnpE"},
             {"n", -7, "BPFLn"},
             {"P", -3, "BP"},
             {"E", 0, "BPFLnnFALnnpE"},
         }) {
        ProbeWalker walker;
        walker.throwAt = c.throwAt;
        ASSERT_EQ(walker.InitPages(&pages, 1, 0), 1);
        walker.SetAnchoredFrames(&anchored, nullptr);
        EXPECT_EQ(walker.Run(), c.state) << c.throwAt;
        EXPECT_EQ(walker.log, c.log) << c.throwAt;
    }
}

TEST(KVDocWalker, ParagraphEndNode)
{
    struct Case {
        KVCharNode node;
        int expected;
    };
    // A paragraph end has 0 in the first value, 1 or 2 in the second and 10 in the last. The
    // newline nodes made by Line have 0 in the second, so they would not count here, though the
    // writer still gives 0D 0A for them.
    for (const Case& c : std::initializer_list<Case>{{{0, 1, 0, 10}, 1},
                                                     {{0, 2, 0, 10}, 1},
                                                     {{0, 0, 0, 10}, 0},
                                                     {{0, 1, 0, 11}, 0},
                                                     {{4, 1, 0, 10}, 0}}) {
        EXPECT_EQ(IsParagraphEndNode(&c.node), c.expected);
    }
    EXPECT_EQ(IsParagraphEndNode(nullptr), 0);
}

TEST(KVTextWriter, SaveDocumentAsTextWritesTheBodyPagesOfTheDocument)
{
    RecordingMessageBoxPresenter boxes;
    TempDir dir;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVFrame* body = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead();
    ASSERT_NE(body, nullptr);
    body->GetLineList()->DeleteAll();
    body->GetLineList()->AddTail(Line(u"ab\n"));
    // Set so that the export has to take the body pages even while master pages are being edited.
    doc.m_flags |= kivdoc_flags::kEditingMaster;
    const std::string path = dir.File("doc.txt");
    EXPECT_EQ(SaveDocumentAsText(&doc, CString::FromUtf8(path), TRUE), 2);
    EXPECT_EQ(ReadFile(path), Bytes({0xFF, 0xFE, 0x61, 0, 0x62, 0, 0x0D, 0, 0x0A, 0}));
    EXPECT_TRUE(doc.m_flags & kivdoc_flags::kEditingMaster) << "the editing mode is restored";
    EXPECT_EQ(SaveDocumentAsText(&doc, CString::FromUtf8(dir.File("no/such/dir.txt")), TRUE), 0);
    // One box after two calls: the failed save reported itself and the good one stayed silent.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    doc.m_flags &= ~kivdoc_flags::kEditingMaster;
}
