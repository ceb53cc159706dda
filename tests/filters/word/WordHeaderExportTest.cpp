// Headers and footers on export: the header story after the footnotes, its count and the header
// table for documents of one and two sections, read back by our own import and by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "WordFileBuilder.h"
#include "WordImportSupport.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFib.h"
#include "filters/word/KVWordFilter.h"
#include "filters/word/KVWordWriter.h"

using namespace wordfile;
using namespace wordimport;

namespace {

// One page of the document: its body text, header and footer ('\n' ends a paragraph, '#' stands
// for a footnote anchor, '%' for an endnote anchor, "{..}" holds ruby base characters and "<..>"
// their ruby), the text of its footnote area and endnote text at the end of its body.
struct PageText {
    std::u16string body, header, footer, note, endnote = {};
};

// The text attributes of ruby base characters and of their ruby.
struct RubyAtts {
    WORD base = 0, ruby = 0;
};

KVFrame* TextArea(BYTE kind, const std::u16string& text, RubyAtts atts = {})
{
    WORD att = 0;
    auto* frame = new KVFrame;
    frame->m_kind = kind;
    auto* lines = new KVLineList;
    lines->m_pOwnerFrame = frame;
    frame->m_pContent = lines;
    auto* line = new KVLine;
    for (char16_t c : text) {
        if (c == u'{' || c == u'<' || c == u'}' || c == u'>') {
            att = c == u'{' ? atts.base : c == u'<' ? atts.ruby : 0;
            continue;
        }
        if (c == u'#')
            line->EnsureNodes().Add(KVCharNode{node_kind::kNote, node_flag::kFootnoteAnchor, 0, 1});
        else if (c == u'%')
            line->EnsureNodes().Add(KVCharNode{node_kind::kNote, node_flag::kEndnoteAnchor, 0, 1});
        else
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, att, c});
        if (c == u'\n') {
            lines->AddTail(line);
            line = new KVLine;
        }
    }
    if (line->GetNodeCount())
        lines->AddTail(line);
    else
        delete line;
    return frame;
}

void AddPages(KVContents& body, const std::vector<PageText>& pages)
{
    body.m_fonts->FindOrAddFaceName(u"Times New Roman");
    KVTextAtt base = (*body.m_textAtts)[0], ruby = base;
    base.rubyFlags = 0x01 | 0x04;
    ruby.rubyFlags = 0x02 | 0x08;
    const RubyAtts atts{static_cast<WORD>(body.m_textAtts->FindOrAdd(base)),
                        static_cast<WORD>(body.m_textAtts->FindOrAdd(ruby))};
    for (const PageText& text : pages) {
        auto* page = new KVPage(body.m_bodyPages.get());
        body.m_bodyPages->InsertPage(body.m_bodyPages->GetSize(), page);
        KVFrame* bodyText = TextArea(frame_kind::kBodyText, text.body);
        if (!text.endnote.empty()) {
            // Endnote text is marked on its lines.
            std::unique_ptr<KVFrame> notes(TextArea(frame_kind::kBodyText, text.endnote));
            KVLineList* lines = notes->GetLineList();
            while (KVLine* line = lines->GetHead()) {
                lines->Unlink(line);
                line->m_flags[3] |= 0x02;
                bodyText->GetLineList()->AddTail(line);
            }
        }
        page->m_bodyList->AddTail(bodyText);
        if (!text.header.empty())
            page->m_objectList->AddTail(TextArea(frame_kind::kHeader, text.header, atts));
        if (!text.footer.empty())
            page->m_objectList->AddTail(TextArea(frame_kind::kFooter, text.footer));
        if (!text.note.empty())
            page->m_objectList->AddTail(TextArea(frame_kind::kNoteArea, text.note));
    }
}

// The document exported by the converter and the writer into a Word file at path.
void Export(const std::vector<PageText>& pages, const std::string& path)
{
    KVWordConverter converter;
    AddPages(*converter.Body(), pages);
    KVWordWriter writer;
    converter.SetWriter(&writer);
    ASSERT_EQ(converter.ExportDocument(), 1);
    ComRef<IStorage> storage;
    ASSERT_TRUE(SUCCEEDED(StgCreateDocfile(CString::FromUtf8(path),
                                           STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0,
                                           storage.Out())));
    ASSERT_EQ(writer.WriteStreams(storage.Get()), 1);
    ASSERT_TRUE(SUCCEEDED(storage->Commit(0)));
    converter.SetWriter(nullptr);
}

DWORD At(const Bytes& b, size_t offset) { return offset + 4 <= b.size() ? LoadU32(b.data() + offset) : 0xDEADBEEF; }

std::u16string Characters(const Bytes& main, DWORD from, DWORD count)
{
    std::u16string text;
    for (DWORD i = 0; i < count && 1024 + 2 * (from + i) + 1 < main.size(); ++i)
        text += static_cast<char16_t>(LoadU16(main.data() + 1024 + 2 * (from + i)));
    return text;
}

std::u16string AreaText(const KVFrame* area)
{
    std::u16string text;
    if (area)
        AppendText(area->GetLineList(), text);
    return text;
}

class WordHeaderExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("wordheaders" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        if (!std::getenv("WORD_KEEP"))
            std::filesystem::remove_all(m_dir);
    }
    std::string Host(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

struct Case {
    const char* name;
    std::vector<PageText> pages;
    std::u16string story;     // the header story as written, its closing mark included
    std::vector<DWORD> table; // the header table's CPs
    DWORD ccpFtn;
    DWORD sections = 1;
    std::u16string endnotes = u""; // the endnote story as written
    std::u16string main = u"";     // the main text, when checked
};

} // namespace

// Each section writes its header and then its footer; a section without one of them while
// another section has it gets a blank story (a space and the paragraph mark), so that it does
// not show the story of the section before. The table has six empty separator stories, then six stories per section of
// which the odd-page header and footer hold text, and the end twice.
TEST_F(WordHeaderExport, TheHeaderStoryAndTableFollowTheSections)
{
    const std::vector<Case> cases = {
        {"header only", {{u"Body\n", u"Top\n", u"", u""}}, u"Top\r\r", {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4}, 0},
        {"header and footer",
         {{u"Body\n", u"Top\n", u"Bottom\n", u""}},
         u"Top\rBottom\r\r",
         {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 11, 11, 11, 11},
         0},
        {"footer only in the second section",
         {{u"One\n", u"Head1\n", u"", u""}, {u"Two\n", u"H2\n", u"F2\n", u""}},
         u"Head1\r \rH2\rF2\r\r",
         {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 8, 8, 8, 8, 11, 11, 14, 14, 14, 14},
         0,
         2},
        {"no header in the second section",
         {{u"One\n", u"Head\n", u"", u""}, {u"Two\n", u"", u"", u""}},
         u"Head\r \r\r",
         {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7},
         0,
         2},
        // The footnotes come first; a note anchor in a header is no note.
        {"after the footnotes",
         {{u"x#\n", u"T#op\n", u"", u"note\n"}},
         u"Top\r\r",
         {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4},
         6},
        // Ruby would be a field, which only the main text has: the base characters stay.
        {"ruby in a header", {{u"Body\n", u"{AB}<xy>\n", u"", u""}}, u"AB\r\r", {0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3}, 0},
        // The endnote text of the body comes after the header story, the footnotes before it.
        {"before the endnotes",
         {{u"x#y%\n", u"Top\n", u"", u"note\n", u"end\n"}},
         u"Top\r\r",
         {0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4},
         6,
         1,
         u"end\r\r",
         u"x\x02y\x02\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Host("case.doc");
        Export(c.pages, path);
        IStorage* root = OpenCompoundFile(CString::FromUtf8(path));
        ASSERT_NE(root, nullptr);
        const Bytes main = StreamBytes(root, u"WordDocument");
        const Bytes table = StreamBytes(root, u"1Table");
        root->Release();
        const DWORD ccpText = At(main, wordfib::kCcpText), ccpFtn = At(main, wordfib::kCcpFtn);
        const DWORD ccpHdd = At(main, wordfib::kCcpHdd);
        EXPECT_EQ(ccpFtn, c.ccpFtn);
        ASSERT_EQ(ccpHdd, c.story.size());
        EXPECT_EQ(Characters(main, ccpText + ccpFtn, ccpHdd), c.story);
        const DWORD ccpEdn = At(main, wordfib::kCcpEdn);
        EXPECT_EQ(Characters(main, ccpText + ccpFtn + ccpHdd, ccpEdn), c.endnotes);
        if (!c.main.empty()) {
            EXPECT_EQ(Characters(main, 0, ccpText), c.main);
        }
        // Every story of the file and the closing mark after them.
        EXPECT_EQ(At(main, wordfib::kFcMac) - 1024, 2 * (ccpText + ccpFtn + ccpHdd + ccpEdn + 1));
        const DWORD fc = At(main, wordfib::Fc(wordfib::kPlcfhdd));
        const DWORD lcb = At(main, wordfib::Lcb(wordfib::kPlcfhdd));
        ASSERT_EQ(lcb, 4 * c.table.size());
        std::vector<DWORD> cps;
        for (DWORD i = 0; i < lcb / 4; ++i)
            cps.push_back(At(table, fc + 4 * i));
        EXPECT_EQ(cps, c.table);
        // The table that follows still lies where the FIB says.
        EXPECT_EQ(At(main, wordfib::Fc(wordfib::kPlcfbteChpx)), fc + lcb);
        // Every section but the last ends with its section mark.
        const DWORD sed = At(main, wordfib::Fc(wordfib::kPlcfsed));
        const DWORD sections = (At(main, wordfib::Lcb(wordfib::kPlcfsed)) - 4) / 16;
        EXPECT_EQ(sections, c.sections);
        for (DWORD k = 1; k < sections; ++k)
            EXPECT_EQ(Characters(main, At(table, sed + 4 * k) - 1, 1), u"\f") << k;

        // Our own import gives every page the header and footer of its section back.
        KVWordFilter filter;
        ASSERT_EQ(filter.Import(CString::FromUtf8(path), CString::FromUtf8(Host("back.mlv"))), 1);
        const KVContents& back = *filter.GetConverter()->Body();
        ASSERT_EQ(back.m_bodyPages->GetSize(), static_cast<int>(c.pages.size()));
        for (size_t p = 0; p < c.pages.size(); ++p) {
            const KVPage* page = back.m_bodyPages->GetAt(static_cast<int>(p));
            std::u16string header = c.pages[p].header, footer = c.pages[p].footer;
            std::erase_if(header, [](char16_t ch) { return ch == u'#' || ch == u'{' || ch == u'}'; });
            if (const size_t ruby = header.find(u'<'); ruby != std::u16string::npos)
                header.erase(ruby, header.find(u'>') - ruby + 1);
            EXPECT_EQ(Words(AreaText(page->GetHeaderArea())), Words(header)) << p;
            EXPECT_EQ(Words(AreaText(page->GetFooterArea())), Words(footer)) << p;
        }
        if (!c.endnotes.empty()) {
            EXPECT_NE(BodyText(back).find(u"end"), std::u16string::npos);
        }
    }
}

// A document without headers and footers writes no header story and no header table.
TEST_F(WordHeaderExport, NoHeadersWriteNoHeaderStory)
{
    const std::string path = Host("plain.doc");
    Export({{u"Body\n", u"", u"", u""}}, path);
    IStorage* root = OpenCompoundFile(CString::FromUtf8(path));
    ASSERT_NE(root, nullptr);
    const Bytes main = StreamBytes(root, u"WordDocument");
    root->Release();
    EXPECT_EQ(At(main, wordfib::kCcpHdd), 0u);
    EXPECT_EQ(At(main, wordfib::Lcb(wordfib::kPlcfhdd)), 0u);
    EXPECT_EQ(At(main, wordfib::kCcpText), 5u);
}

// LibreOffice shows the headers and footers of both sections, and no header where the second
// section has none.
TEST_F(WordHeaderExport, LibreOfficeShowsTheHeadersAndFooters)
{
    if (!HasProgram("soffice"))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    Export({{u"First page\n", u"Alpha header\n", u"Alpha footer\n", u""},
            {u"Second page\n", u"Beta header\n", u"", u""}},
           Host("two.doc"));
    wordimport::Run("cd '" + m_dir.string() + "' && soffice --headless -env:UserInstallation=file://" + (m_dir / "profile").string() +
        " --convert-to fodt --outdir '" + m_dir.string() + "' '" + Host("two.doc") + "'");
    const std::string fodt = ReadFile(m_dir / "two.fodt");
    ASSERT_FALSE(fodt.empty());
    const size_t masters = fodt.find("<office:master-styles>");
    ASSERT_NE(masters, std::string::npos);
    const std::string styles = fodt.substr(masters, fodt.find("</office:master-styles>") - masters);
    // Each text once: the second section's page style has its own header and no footer of the
    // first.
    for (const char* text : {"Alpha header", "Alpha footer", "Beta header"})
        EXPECT_EQ(CountOf(styles, text), 1) << text << "\n" << styles;
    const size_t beta = styles.find("Beta header");
    ASSERT_NE(beta, std::string::npos);
    const std::string second = styles.substr(styles.rfind("<style:master-page", beta));
    EXPECT_EQ(second.find("Alpha"), std::string::npos) << second;
    // The body text is only the body text.
    const std::string content = fodt.substr(fodt.find("<office:body>"));
    EXPECT_NE(content.find("Second page"), std::string::npos);
    EXPECT_EQ(content.find("header"), std::string::npos);
}
