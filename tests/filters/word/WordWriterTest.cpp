// The Word writer's stream layout: the FIB and text at the start of "WordDocument", the
// formatted disk pages after them, the tables of "1Table", and a small document written here
// that antiword, catdoc, LibreOffice and our own import read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "WordFileBuilder.h"
#include "WordImportSupport.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFilter.h"
#include "filters/word/KVWordFspa.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordWriter.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/Storage.h"

using namespace wordfile;

namespace {

// Text handed to the writer as the export pass would: one run per character, a paragraph per
// paragraph mark (carriage return), one section over all of it.
void AddText(KVWordWriter& writer, const std::u16string& text)
{
    LONG inParagraph = 0;
    for (char16_t c : text) {
        writer.characters->AddRun(0, c, 0, 0, 0, 0);
        ++writer.textCharCount;
        ++inParagraph;
        if (c == 13) {
            writer.paragraphs->AddParagraph(0, 2, inParagraph, 0);
            inParagraph = 0;
        }
    }
    writer.sections->AddSection(KVWordPageSetup{11906, 16838, 1800, 1800, 1440, 1440, 0}, 0);
    writer.sections->SetLastCp(writer.characters->Count());
}

DWORD At(const Bytes& b, size_t offset) { return offset + 4 <= b.size() ? LoadU32(b.data() + offset) : 0xDEADBEEF; }

class WordWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_body.m_fonts->FindOrAddFaceName(u"Times New Roman");
        m_writer.BeginDocument(&m_body);
        ASSERT_TRUE(SUCCEEDED(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               m_storage.Out())));
    }

    KVContents m_body;
    KVWordWriter m_writer;
    ComRef<IStorage> m_storage;
};

} // namespace

TEST_F(WordWriter, AnEmptyDocumentPutsItsFirstPageAtPageThree)
{
    // No text, one empty paragraph: the pages begin after a whole block of 512 zero bytes.
    m_writer.paragraphs->AddParagraph(0, 6, 0, 0);
    m_writer.sections->AddSection(KVWordPageSetup{11906, 16838, 1800, 1800, 1440, 1440, 0}, 0);
    ASSERT_EQ(m_writer.WriteStreams(m_storage.Get()), 1);
    const Bytes main = StreamBytes(m_storage.Get(), u"WordDocument");
    ASSERT_GE(main.size(), 4096u);
    EXPECT_EQ(main.size(), 4096u) << "padded";
    EXPECT_EQ(At(main, 0x1C), 1024u) << "fcMac";
    EXPECT_EQ(At(main, 0x4C), 0u) << "ccpText";
    for (size_t i = 1024; i < 1536; ++i)
        ASSERT_EQ(main[i], 0) << i;
    // The FIB's tail.
    for (size_t i = 898; i < 1018; ++i)
        ASSERT_EQ(main[i], 0) << i;
    EXPECT_EQ(main[1018], 2);
    EXPECT_EQ(main[1020], 0xD9);
    ASSERT_EQ(m_writer.papxPages.pages.size(), 1u);
    EXPECT_EQ(m_writer.papxPages.pageNumbers.front(), 3u);
    EXPECT_EQ(main[1536 + 511], 1) << "one paragraph on the PAPX page";
    EXPECT_EQ(At(main, 1536), 1024u);
    // cbMac is the length before the padding: FIB, zeros, one page, one SEPX.
    EXPECT_EQ(At(main, 0x40), 1536u + 512 + 2 + m_writer.sections->Sepx(0).Length());
    EXPECT_TRUE(StreamBytes(m_storage.Get(), u"Data").empty()) << "no pictures, no Data";
    const Bytes table = StreamBytes(m_storage.Get(), u"1Table");
    EXPECT_GE(table.size(), 4096u);
}

TEST_F(WordWriter, TwoHundredFiftySixCharactersMoveThePagesToPageFour)
{
    std::u16string text(255, u'a');
    text += u'\r';
    AddText(m_writer, text);
    ASSERT_EQ(m_writer.WriteStreams(m_storage.Get()), 1);
    const Bytes main = StreamBytes(m_storage.Get(), u"WordDocument");
    EXPECT_EQ(At(main, 0x1C), 1536u);
    EXPECT_EQ(At(main, 0x4C), 256u);
    EXPECT_EQ(main[1024], 'a');
    EXPECT_EQ(main[1024 + 2 * 255], 13);
    for (size_t i = 1536; i < 2048; ++i)
        ASSERT_EQ(main[i], 0) << i;
    ASSERT_FALSE(m_writer.chpxPages.pages.empty());
    EXPECT_EQ(m_writer.chpxPages.pageNumbers.front(), 4u);
    EXPECT_EQ(m_writer.papxPages.pageNumbers.front(), 5u);
    EXPECT_EQ(At(main, 2048), 1024u) << "the CHPX page starts with the first FC";
    // The section's SEPX lies where its SED says.
    const Bytes table = StreamBytes(m_storage.Get(), u"1Table");
    const DWORD fcSed = At(main, wordfib::Fc(wordfib::kPlcfsed));
    const DWORD fcSepx = At(table, fcSed + 8 + 2);
    EXPECT_EQ(fcSepx, 2048u + static_cast<DWORD>(m_writer.fkpTotal));
    EXPECT_EQ(LoadU16(main.data() + fcSepx), m_writer.sections->Sepx(0).Length());
    // The bin table of the character runs names their pages, written in turn with the
    // paragraph page: 4, then 6, 7 ... after the paragraph page 5.
    const size_t pages = m_writer.chpxPages.pages.size();
    ASSERT_GE(pages, 2u) << "one run per character: 256 runs need more than one page";
    const DWORD fcBte = At(main, wordfib::Fc(wordfib::kPlcfbteChpx));
    EXPECT_EQ(At(main, wordfib::Lcb(wordfib::kPlcfbteChpx)), 8 * pages + 4);
    EXPECT_EQ(At(table, fcBte), 1024u);
    EXPECT_EQ(At(table, fcBte + 4 * pages), 1536u) << "the end of the text";
    EXPECT_EQ(At(table, fcBte + 4 * (pages + 1)), 4u);
    EXPECT_EQ(At(table, fcBte + 4 * (pages + 2)), 6u);
    for (size_t i = 0; i < pages; ++i)
        EXPECT_EQ(At(main, 2048 + 512 * (i == 0 ? 0 : i + 1)), static_cast<DWORD>(m_writer.chpxPages.fcs[i])) << i;
}

TEST_F(WordWriter, StoriesAfterTheMainTextShortenIt)
{
    AddText(m_writer, u"main\rnote\r");
    m_writer.footnoteCount = 4;
    ASSERT_EQ(m_writer.WriteStreams(m_storage.Get()), 1);
    const Bytes main = StreamBytes(m_storage.Get(), u"WordDocument");
    EXPECT_EQ(At(main, 0x50), 5u) << "ccpFtn";
    EXPECT_EQ(At(main, 0x4C), 10u - 5 - 1) << "ccpText";
}

TEST_F(WordWriter, ANullStorageIsRefused)
{
    EXPECT_THROW(m_writer.WriteStreams(nullptr), CInvalidArgException);
}

TEST_F(WordWriter, PagesHoldTheirRunsAndShareFormats)
{
    // Many paragraphs of the same format: several PAPX pages, each with one copy of the PAPX.
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"paragraph\r";
    AddText(m_writer, text);
    m_writer.BuildFkpPages();
    ASSERT_GE(m_writer.papxPages.pages.size(), 2u);
    const auto& page = m_writer.papxPages.pages.front()->Page();
    const int count = page[511];
    ASSERT_GT(count, 1);
    // Every BX of the page points at the same PAPX.
    const BYTE first = page[4 * (count + 1)];
    for (int j = 1; j < count; ++j)
        EXPECT_EQ(page[4 * (count + 1) + 13 * j], first);
    // The FC arrays run on from page to page.
    EXPECT_EQ(m_writer.papxPages.fcs.front(), 1024);
    EXPECT_EQ(m_writer.papxPages.fcs.back(), 1024 + 2 * static_cast<LONG>(text.size()));
    EXPECT_EQ(m_writer.chpxPages.fcs.back(), 1024 + 2 * static_cast<LONG>(text.size()));
}

TEST_F(WordWriter, FontsTakeTheirPitchCharacterSetAndPanoseFromTheFaceTheScreenDraws)
{
    // "굴림" is drawn with NanumGothic, whose OS/2 table gives PANOSE 2 13 6 4 0 0 0 0 0 0.
    KVFontRecord gulim{};
    const std::u16string name = u"굴림";
    std::copy(name.begin(), name.end(), gulim.logFont.lfFaceName);
    gulim.logFont.lfCharSet = HANGUL_CHARSET;
    gulim.logFont.lfPitchAndFamily = 0x31;  // not what the face has
    m_body.m_fonts->Add(gulim);
    AddText(m_writer, u"text\r");
    ASSERT_EQ(m_writer.WriteStreams(m_storage.Get()), 1);
    const Bytes main = StreamBytes(m_storage.Get(), u"WordDocument");
    const Bytes table = StreamBytes(m_storage.Get(), u"1Table");
    size_t at = At(main, wordfib::Fc(wordfib::kSttbfffn));
    ASSERT_EQ(At(table, at), static_cast<DWORD>(m_body.m_fonts->GetSize()));
    at += 4;
    for (INT_PTR i = 0; i + 1 < m_body.m_fonts->GetSize(); ++i)
        at += table.at(at) + 1u;
    ASSERT_LT(at + 40 + 2 * name.size(), table.size());
    EXPECT_EQ(LoadU16(table.data() + at + 40), name[0]) << "the last record is the added face";
    EXPECT_EQ(table[at + 1], TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH | FF_SWISS) << "variable pitch, sans serif";
    EXPECT_EQ(table[at + 4], HANGUL_CHARSET);
    const BYTE panose[10] = {2, 13, 6, 4, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(table[at + 6 + k], panose[k]) << k;
    EXPECT_EQ(At(table, at + 32), 0x00080000u) << "the Korean code page";
}

TEST(WordWriterPeers, ASmallDocumentIsReadBack)
{
    using namespace wordimport;
    if (!HasProgram("antiword") || !HasProgram("catdoc"))
        GTEST_SKIP() << "antiword or catdoc is not installed";
    const auto dir = std::filesystem::temp_directory_path() / ("wordwriter" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "small.doc").string();
    const std::u16string text = u"Hello from the writer.\rA second paragraph, 한글 문장도 함께.\r";
    {
        KVContents body;
        body.m_fonts->FindOrAddFaceName(u"Times New Roman");
        KVWordWriter writer;
        writer.BeginDocument(&body);
        AddText(writer, text);
        ComRef<IStorage> storage;
        ASSERT_TRUE(SUCCEEDED(StgCreateDocfile(CString::FromUtf8(path), STGM_CREATE | STGM_READWRITE |
                                                                            STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                               0, storage.Out())));
        ASSERT_EQ(writer.WriteStreams(storage.Get()), 1);
        ASSERT_TRUE(SUCCEEDED(storage->Commit(0)));
    }
    const std::u16string expected = u"Hello from the writer.\nA second paragraph, 한글 문장도 함께.\n";
    EXPECT_EQ(Words(CString::FromUtf8(wordimport::Run("antiword -m UTF-8.txt '" + path + "'")).Str()), Words(expected));
    EXPECT_EQ(Words(CString::FromUtf8(wordimport::Run("catdoc -d utf-8 '" + path + "'")).Str()), Words(expected));
    if (HasProgram("soffice")) {
        wordimport::Run("cd '" + dir.string() + "' && soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
            " --convert-to txt:Text --outdir '" + dir.string() + "' '" + path + "'");
        std::u16string converted = CString::FromUtf8(ReadFile(dir / "small.txt")).Str();
        if (!converted.empty() && converted[0] == 0xFEFF)
            converted.erase(0, 1); // the byte-order mark of LibreOffice's text
        EXPECT_EQ(Words(converted), Words(expected));
    }
    // Our own import reads the same text.
    {
        KVWordFilter filter;
        ASSERT_EQ(filter.Import(CString::FromUtf8(path), CString::FromUtf8((dir / "back.mlv").string())), 1);
        EXPECT_EQ(Words(BodyText(*filter.GetConverter()->Body())), Words(expected));
    }
    if (!std::getenv("WORD_KEEP"))
        std::filesystem::remove_all(dir);
}
