// Documents written by the document class, converted by the document-to-text library: the
// library's own reader must find exactly the text the model holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVTextAttArray.h"
#include "mlv2txt/Mlv2txt.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace {

// The text file the library writes: the byte-order mark, then one UTF-16LE line per paragraph
// that holds text, each ended by CR LF.
std::string Utf16Lines(const std::vector<std::u16string>& lines)
{
    // The byte-order mark U+FEFF with its low byte first, as in each unit after it.
    std::string out = "\xFF\xFE";
    auto unit = [&](char16_t c) {
        // The low byte goes first: 가 is U+AC00 and becomes 00 AC. The zero byte is kept, because
        // std::string counts its length instead of stopping at a null.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    };
    for (const std::u16string& line : lines) {
        for (char16_t c : line)
            unit(c);
        unit(u'\r');
        unit(u'\n');
    }
    return out;
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF pairs and zero bytes as they are on disk. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void OneParagraph(CKivDoc& doc)
{
    // The trailing \n ends the paragraph; the converted text must show it as one line, 가 followed
    // by CR LF.
    docbuild::FillLines(doc.m_bodyPages->GetAt(0)->GetFirstFrame(), {{u"가\n"}});
}

// Master text, three body pages with a paragraph over two layout lines, empty paragraphs and a
// header each, and floating text frames on a body and a master page.
void SeveralPagesAndFrames(CKivDoc& doc)
{
    // A second text attribute, differing from the default only in shape. Giving it to some of the
    // lines checks that a change of attribute neither splits nor drops text.
    const WORD bold = [&] {
        KVTextAtt att = doc.m_textAtts->GetDefault();
        att.shape = 0x8000;
        return static_cast<WORD>(doc.m_textAtts->FindOrAdd(att));
    }();
    KVPageArray& body = *doc.m_bodyPages;
    // With the page the new document already has, this makes the three body pages the loop below
    // indexes as 0 to 2.
    docbuild::AppendPage(body);
    docbuild::AppendPage(body);
    docbuild::FillLines(doc.m_masterPages->GetAt(0)->GetFirstFrame(), {{u"바탕쪽의 글\n"}});
    const std::u16string first[3] = {u"첫째 쪽", u"둘째 쪽", u"셋째 쪽"};
    for (int i = 0; i < 3; ++i) {
        KVPage* page = body.GetAt(i);
        // The third and fourth lines form one paragraph, because the third has no \n; they must
        // come out joined although their attributes differ. The paragraph holding only \n and the
        // empty last line must add nothing to the output. For i = 1 the first line reads 둘째 쪽입니다.
        docbuild::FillLines(page->GetFirstFrame(),
                            {{first[i] + u"입니다.\n", bold},
                             {u"\n"},
                             {u"한 문단이 두 줄에 "},
                             {u"걸쳐 있습니다.\n", bold},
                             {u""}});
        // The header goes into the page's own object list, not into the document's frame lists,
        // and its text is expected right after that page's body text. u'1' + i numbers the headers
        // 1 to 3.
        page->m_objectList->AddTail(docbuild::MakeTextFrame(
            frame_kind::kHeader, i + 1, RECT{1000, 500, 9000, 900},
            {{u"머리말 " + std::u16string(1, u'1' + i) + u"\n"}}));
    }
    KVFrame* floating = docbuild::MakeTextFrame(frame_kind::kTextFrame, 2, RECT{2000, 3000, 6000, 5000},
                                                {{u"떠 있는 글상자\n"}});
    // Tied to the second page but kept in the document's list of body frames, so its text is
    // expected after all three pages and not beside the second.
    floating->SetPage(body.GetAt(1), 0);
    doc.m_bodyFrames->AddTail(floating);
    KVFrame* onMaster = docbuild::MakeTextFrame(frame_kind::kTextFrame, 1, RECT{100, 200, 3000, 1200},
                                                {{u"바탕쪽 글상자\n"}});
    onMaster->SetPage(doc.m_masterPages->GetAt(0), 0);
    doc.m_masterFrames->AddTail(onMaster);
}

// Gives each test an empty working folder and removes it with everything in it afterwards.
class Mlv2txtEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("kivdoc-txt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(Mlv2txtEndToEnd, DocumentsConvertToExactlyTheirText)
{
    struct Case {
        const char* what;
        std::function<void(CKivDoc&)> build;
        std::vector<std::u16string> lines;
    };
    // The lines follow the order of conversion: master page text, then each body page with its
    // header, then the floating body frame, then the master page frame. That makes 1 + 3 * 3 + 2 =
    // 12 lines.
    const std::vector<Case> cases = {
        {"one paragraph", OneParagraph, {u"가"}},
        {"pages, master pages and frames", SeveralPagesAndFrames,
         {u"바탕쪽의 글",
          u"첫째 쪽입니다.", u"한 문단이 두 줄에 걸쳐 있습니다.", u"머리말 1",
          u"둘째 쪽입니다.", u"한 문단이 두 줄에 걸쳐 있습니다.", u"머리말 2",
          u"셋째 쪽입니다.", u"한 문단이 두 줄에 걸쳐 있습니다.", u"머리말 3",
          u"떠 있는 글상자", u"바탕쪽 글상자"}},
    };
    for (const Case& c : cases) {
        // Declared ahead of the save and the conversion, so that the check at the end of the row
        // covers both.
        RecordingMessageBoxPresenter boxes;
        const std::string document = (m_dir / "doc.mlv").string();
        const std::string text = (m_dir / "doc.txt").string();
        // The rows share file names; without this, a conversion that wrote nothing would leave the
        // previous row's text to be compared.
        std::filesystem::remove(text);
        {
            // The document is closed and destroyed at the end of this block, before the
            // conversion, so the library has only the saved file to work from.
            CKivDoc doc;
            ASSERT_TRUE(doc.OnNewDocument()) << c.what;
            c.build(doc);
            ASSERT_TRUE(doc.DoSave(CString::FromUtf8(document))) << c.what;
            doc.OnCloseDocument();
        }
        const CString source = CString::FromUtf8(document), target = CString::FromUtf8(text);
        ASSERT_EQ(mxConvertText(u"", u"", source, target), 1) << c.what;
        // Compared byte for byte, so the mark, the line ends, the order and the absence of extra
        // lines all count.
        EXPECT_EQ(ReadAll(text), Utf16Lines(c.lines)) << c.what;
        EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    }
}

TEST_F(Mlv2txtEndToEnd, AProtectedDocumentGivesNoText)
{
    const std::string document = (m_dir / "locked.mlv").string();
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        OneParagraph(doc);
        const BYTE password[] = "s3cret-word";
        // The size less one leaves out the terminating null, which is not part of the password.
        // This call fills m_digest and m_checkByte, so it must come before ApplyToDocument, and
        // both before DoSave, for the saved file to be protected.
        ASSERT_EQ(KVDocPassword::ComputeDigest(password, sizeof password - 1, doc.m_digest, &doc.m_checkByte), 1);
        KVDocPassword::ApplyToDocument(doc.m_digest, doc.m_flags, doc.m_checkByte);
        ASSERT_TRUE(doc.DoSave(CString::FromUtf8(document)));
        doc.OnCloseDocument();
    }
    const CString source = CString::FromUtf8(document);
    const CString target = CString::FromUtf8((m_dir / "locked.txt").string());
    // The current reader stops at the password; the older one then refuses the signature.
    EXPECT_EQ(mxConvertText(u"", u"", source, target), 4);
    // Holds for an empty file and for none at all; even a lone byte-order mark would fail it.
    EXPECT_EQ(ReadAll(m_dir / "locked.txt"), "");
}
