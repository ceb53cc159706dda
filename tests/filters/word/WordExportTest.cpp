// Word export: the records of the drawing layer, picture ids, list definitions and oversized row
// properties checked here; a document with every kind of content exported and read back by
// LibreOffice, antiword and our own import.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "drawing/KVSimpleShapes.h"
#include "filters/word/KVOfficeArtBuilder.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFilter.h"
#include "filters/word/KVWordRuns.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordPictureExport.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/ui/MessageBox.h"
#include "tests/RealDataFolder.h"
#include "tests/filters/word/WordImportSupport.h"

using namespace wordimport;

namespace {

std::vector<BYTE> Written(const KVOfficeArtBuilder& art)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        art.Write(ar);
        ar.Close();
    }
    const auto size = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(size);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));
    return bytes;
}

DWORD U32(const std::vector<BYTE>& b, size_t at)
{
    return DWORD{b[at]} | DWORD{b[at + 1]} << 8 | DWORD{b[at + 2]} << 16 | DWORD{b[at + 3]} << 24;
}

} // namespace

// The compression function against the reference vectors of the digest: "" and "abc".
TEST(WordPictureIds, TheDigestRoundsAreThoseOfTheReference)
{
    struct Case { const char* message; const char* digest; };
    for (auto [message, digest] : std::initializer_list<Case>{
             {"", "31d6cfe0d16ae931b73c59d7e0c089c0"}, {"abc", "a448017aaf21d8525fc10ae87aa6729d"}}) {
        BYTE block[64] = {};
        const size_t n = std::strlen(message);
        std::memcpy(block, message, n);
        block[n] = 0x80;
        block[56] = static_cast<BYTE>(8 * n);
        DWORD x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = U32(std::vector<BYTE>(block, block + 64), 4 * static_cast<size_t>(i));
        KVWordMd4 state;
        MD4Init(state);
        MD4Block(state, x);
        char hex[33] = {};
        const DWORD words[4] = {state.a, state.b, state.c, state.d};
        for (int w = 0; w < 4; ++w)
            for (int k = 0; k < 4; ++k)
                std::snprintf(hex + 8 * w + 2 * k, 3, "%02x", (words[w] >> (8 * k)) & 0xFF);
        EXPECT_STREQ(hex, digest) << message;
    }
}

TEST(WordPictureIds, PicturesWithTheSameFirstBytesShareTheirId)
{
    std::vector<BYTE> a(100), b(100), c(100);
    for (int i = 0; i < 100; ++i)
        a[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] = c[static_cast<size_t>(i)] = static_cast<BYTE>(i);
    b[80] = 0xEE; // past the first 64 bytes
    c[10] = 0xEE;
    EXPECT_EQ(ComputeBlipId(a.data(), a.size(), 0), ComputeBlipId(b.data(), b.size(), 0));
    EXPECT_NE(ComputeBlipId(a.data(), a.size(), 0), ComputeBlipId(c.data(), c.size(), 0));
    // A picture shorter than 64 bytes reads zeros for the rest, never past its end.
    EXPECT_EQ(ComputeBlipId(a.data(), 10, 0), ComputeBlipId(std::vector<BYTE>(a.begin(), a.begin() + 10).data(), 10, 0));
}

TEST(WordOfficeArt, PropertyTablesHaveTheirLengthAndCount)
{
    KVOfficeArtBuilder art;
    art.OpenSpContainer();
    art.AddProperty(0x0180, 1);
    art.AddProperty(0x0181, 0xFF);
    art.AddProperty(0x01BF, 0x00100010);
    art.AddOpt();
    const auto& opt = art.Records().back();
    EXPECT_EQ(opt.type, 0xF00Bu);
    EXPECT_EQ(opt.instance, 3u);
    EXPECT_EQ(opt.length, 18u);
    // The container grew by the record and its header.
    EXPECT_EQ(art.Records().front().length, 26u);
    const std::vector<BYTE> bytes = Written(art);
    ASSERT_EQ(bytes.size(), 8u + 26u);
    EXPECT_EQ(U32(bytes, 8), 3u + 16u * 3 + 65536u * 0xF00B);
}

// A line drawn upwards is written flipped, so its arrowheads change places: a head at the start
// of the line comes back at the same end of it.
TEST(WordOfficeArt, ArrowheadsOfALineDrawnUpwardsChangePlaces)
{
    struct Case {
        const char* name;
        POINT tip, direction;  // of the start head
        DWORD start, end;      // lineStartArrowhead, lineEndArrowhead
    };
    for (const Case& c : {Case{"downwards", {0, 0}, {500, 1000}, 1, 0}, Case{"level", {0, 500}, {900, 500}, 1, 0},
                          Case{"upwards", {0, 1000}, {500, 0}, 0, 1}}) {
        KVDrawLine line;
        line.m_pen.style = 1;
        line.m_pen.width = 20;
        line.m_startHead.m_kind = 1;
        line.m_startHead.m_tip = c.tip;
        line.m_startHead.m_direction = c.direction;
        KVOfficeArtBuilder art;
        art.OpenSpContainer();
        ASSERT_TRUE(art.AddLineProperties(&line));
        art.AddOpt();
        const std::vector<BYTE> bytes = Written(art);
        std::map<int, DWORD> properties;
        for (size_t at = 16; at + 6 <= bytes.size(); at += 6)
            properties[bytes[at] | bytes[at + 1] << 8] = U32(bytes, at + 2);
        EXPECT_EQ(properties[0x01D0], c.start) << c.name;
        EXPECT_EQ(properties[0x01D1], c.end) << c.name;
    }
}

TEST(WordOfficeArt, WrapDistancesOfTheDefaultAreLeftOut)
{
    struct Case { LONG left, right; size_t count; DWORD first; };
    for (auto [left, right, count, first] : std::initializer_list<Case>{{181, 181, 0, 0}, {180, 181, 1, 114300}}) {
        KVOfficeArtBuilder art;
        art.OpenSpContainer();
        art.AddWrapDistances(left, 0, right, 0);
        art.AddOpt();
        if (count == 0) {
            EXPECT_EQ(art.Records().size(), 1u) << left;
            continue;
        }
        const std::vector<BYTE> bytes = Written(art);
        ASSERT_EQ(bytes.size(), 8u + 8u + 6u);
        EXPECT_EQ(bytes[16] | bytes[17] << 8, 0x0384);
        EXPECT_EQ(U32(bytes, 18), first);
    }
}

TEST(WordOfficeArt, ShapeTypesOfAutoshapesAndFrameKinds)
{
    struct Case { int code, type; };
    for (auto [code, type] : std::initializer_list<Case>{
             {100, 5}, {129, 65}, {200, 1}, {203, 109}, {241, 126}, {316, 59}, {436, 106}, {541, 55}, {621, 89}, {130, -1}, {0, -1}}) {
        EXPECT_EQ(KVOfficeArtBuilder::MapAutoShapeType(code), type) << code;
    }
    for (auto [kind, type] : std::initializer_list<Case>{{3, 202}, {4, 20}, {6, 2}, {8, 0}, {9, 19}, {22, 136}, {16, 16}}) {
        EXPECT_EQ(KVOfficeArtBuilder::MapFrameKindToShapeType(kind), type) << kind;
    }
}

// A row whose properties are too long for its page keeps them in "Data", its PAPX pointing there.
TEST(WordRowProperties, ALongRowGoesToTheDataStream)
{
    KVContents body;
    std::vector<KVWordDataItem> items;
    std::vector<BYTE> overflow;
    KVWordPapxList list(&body);
    list.dataItems = &items;
    list.dataOverflow = &overflow;
    struct Case { int cells; bool huge; };
    for (auto [cells, huge] : std::initializer_list<Case>{{2, false}, {30, true}}) {
        auto tap = std::make_unique<KVWordTap>();
        tap->itap = 1;
        tap->itcMac = static_cast<WORD>(cells);
        for (int i = 0; i <= cells; ++i)
            tap->rgdxaCenterAlt[i] = static_cast<SHORT>(500 * i);
        list.rows.push_back(std::move(tap));
        KVWordChpxRun mark;
        mark.paraKind = 15;
        mark.key = 1;
        const size_t before = overflow.size();
        const KVWordPapxRun& row = list.AddParagraph(mark, 5, 1, 0);
        EXPECT_EQ(row.huge != 0, huge) << cells;
        const std::vector<BYTE>& papx = row.papx;
        const size_t counted = 2 + 2 * size_t{papx[1]};
        ASSERT_LE(counted, papx.size());
        if (!huge) {
            EXPECT_LE(counted, 2u * 237 + 4);
            EXPECT_EQ(overflow.size(), before);
            continue;
        }
        // Style index, then sprmPHugePapx with the block's offset.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].offset, 0);
        EXPECT_EQ(static_cast<size_t>(items[0].size), overflow.size());
        EXPECT_EQ(overflow[0] | overflow[1] << 8, static_cast<int>(overflow.size() - 2));
        ASSERT_GE(papx.size(), 10u);
        EXPECT_EQ(papx[4] | papx[5] << 8, 0x6646);
        EXPECT_EQ(U32(papx, 6), 0u);
        EXPECT_EQ(counted, papx.size());
    }
}

namespace {

// A body with two numbering definitions and a symbol bullet, and a writer to export lists into.
struct ListFixture {
    KVContents body;
    KVWordWriter writer;
    KVWordConverter converter;

    ListFixture()
    {
        body.m_bullets = std::make_unique<KVBulletArray>();
        for (BYTE format : {BYTE{1}, BYTE{1}, BYTE{2}}) {
            auto* bullet = new KVBullet();
            for (int j = 0; j < 3; ++j) {
                auto level = std::make_unique<KVBulletLevel>();
                level->m_format = format;
                level->m_includePrevious = j > 0;
                bullet->AddLevel(std::move(level));
            }
            body.m_bullets->Add(bullet);
        }
        auto* symbols = new KVBullet();
        auto level = std::make_unique<KVBulletLevel>();
        level->m_format = bullet_format::kSymbol;
        level->m_symbol = 0x6C;
        level->m_face1 = u"Wingdings";
        symbols->AddLevel(std::move(level));
        body.m_bullets->Add(symbols);
        writer.BeginDocument(&body);
        converter.SetWriter(&writer);
    }
    ~ListFixture()
    {
        converter.SetWriter(nullptr);
        converter.body.release(); // the fixture's body is its own
    }
};

} // namespace

TEST(WordListExport, SameDefinitionsShareAListAndOthersGetTheirOwn)
{
    ListFixture f;
    f.converter.body.reset(&f.body);
    f.converter.ExportListDefinition(0, 1, u'1', 3);
    EXPECT_EQ(f.writer.currentList, 1);
    f.converter.ExportListDefinition(0, 2, u'1', 3); // the same styles: the same list
    EXPECT_EQ(f.writer.currentList, 1);
    f.converter.ExportListDefinition(0, 3, u'1', 3); // another numbering style
    EXPECT_EQ(f.writer.currentList, 2);
    ASSERT_EQ(f.writer.lists.size(), 2u);
    // Levels that include the ones before them: level 2 shows the numbers of 0, 1 and 2.
    const KVWordLvl& third = f.writer.lists[0][2];
    EXPECT_EQ(third.numberText, (std::vector<WCHAR>{0, u'.', 1, u'.', 2, u'.'}));
    EXPECT_EQ(third.rgbxchNums[0], 1);
    EXPECT_EQ(third.rgbxchNums[1], 3);
    EXPECT_EQ(third.rgbxchNums[2], 5);
}

TEST(WordListExport, ASymbolBulletTakesTheSymbolFontRange)
{
    ListFixture f;
    f.converter.body.reset(&f.body);
    f.converter.ExportListDefinition(0, 4, 0x6C, 0);
    ASSERT_EQ(f.writer.lists.size(), 1u);
    const auto& levels = f.writer.lists[0];
    const WCHAR expected[] = {0xF06C, 0xF06E, 0xF075, 0xF06C, 0xF06E, 0xF075, 0xF06C, 0xF06E, 0xF075};
    for (size_t j = 0; j < 9; ++j) {
        EXPECT_EQ(levels[j].nfc, 23) << j;
        ASSERT_EQ(levels[j].numberText.size(), 1u) << j;
        EXPECT_EQ(levels[j].numberText[0], expected[j]) << j;
        EXPECT_EQ(levels[j].fTentative != 0, j > 0) << j;
    }
    // A list level 3 with a tab after its number has its tab at 2356 twips; level 1 at its indent.
    struct Case { int level; bool tab; int position; };
    for (auto [level, tab, position] : std::initializer_list<Case>{{3, true, 2356}, {1, true, 800}, {3, false, 800}}) {
        KVWordLvl lvl;
        BuildLevelPapx(level, 0, 800, tab, lvl);
        ASSERT_GE(lvl.grpprlPapx.size(), 16u);
        EXPECT_EQ(lvl.grpprlPapx[8] | lvl.grpprlPapx[9] << 8, 0xC615);
        EXPECT_EQ(lvl.grpprlPapx[13] | lvl.grpprlPapx[14] << 8, position) << level << " " << tab;
    }
}

namespace {

// Every kind of content the export writes, in one document LibreOffice turns into a Word file:
// Korean and Latin runs, paragraph formats, a footnote, a bookmark, a numbered list, a table with
// a merged cell, an inline picture, a drawn shape, and a landscape section.
const char* kEverythingFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="C" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
<style:style style:name="P2" style:family="paragraph" style:master-page-name="Wide"/>
<style:style style:name="red" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#ff0000"/></style:style>
<text:list-style style:name="L1"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"><style:list-level-properties text:space-before="0.6cm" text:min-label-width="0.6cm"/></text:list-level-style-number></text:list-style>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
<style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="29.7cm" fo:page-height="21cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
</office:automatic-styles>
<office:master-styles>
<style:master-page style:name="Standard" style:page-layout-name="pm1"/>
<style:master-page style:name="Wide" style:page-layout-name="pm2"/>
</office:master-styles>
<office:body><office:text>
<text:p>Latin text and 한글 글자 with <text:span text:style-name="B">strong</text:span> words.</text:p>
<text:p text:style-name="C">centred 가운데</text:p>
<text:p>A note<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Note body text.</text:p></text:note-body></text:note> and a <text:bookmark-start text:name="place"/>marked<text:bookmark-end text:name="place"/> word.</text:p>
<text:list text:style-name="L1"><text:list-item><text:p>first item</text:p></text:list-item><text:list-item><text:p>second item</text:p></text:list-item><text:list-item><text:p>third item</text:p></text:list-item></text:list>
<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:number-rows-spanned="2"><text:p>tall</text:p></table:table-cell><table:table-cell><text:p>right1</text:p></table:table-cell></table:table-row>
<table:table-row><table:covered-table-cell/><table:table-cell><text:p>right2</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>left3</text:p></table:table-cell><table:table-cell><text:p>right3</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>Inline <draw:frame draw:name="pic1" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nO3NMQEAAAgDILV/5xljDxRgMx1XesVisVgsFosLHjCnASdq4S4eAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame> picture and <draw:frame draw:name="pic2" text:anchor-type="as-char" svg:width="3cm" svg:height="1cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nO3NMQEAAAgDILV/5xljDxRgMx1XesVisVgsFosLHjCnASdq4S4eAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame> another.</text:p>
<text:p>A box <draw:rect draw:style-name="red" text:anchor-type="paragraph" svg:x="1cm" svg:y="0.5cm" svg:width="3cm" svg:height="2cm"/> here.</text:p>
<text:p text:style-name="P2">Wide page text.</text:p>
</office:text></office:body></office:document>
)";

std::string Utf8(const std::u16string& text) { return CString(text).ToUtf8(); }

std::string Joined(const std::vector<std::u16string>& words)
{
    std::string out;
    for (const std::u16string& w : words)
        out += Utf8(w) + " ";
    return out;
}

// True when every word of part begins a word of whole, in the same order.
bool InOrder(const std::vector<std::u16string>& part, const std::vector<std::u16string>& whole)
{
    size_t at = 0;
    for (const std::u16string& w : part) {
        // A note's mark may follow its word without a space.
        while (at < whole.size() && whole[at].compare(0, w.size(), w) != 0)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

class WordExportPeers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!HasProgram("soffice") || !HasProgram("antiword"))
            return;
        s_cache = ShardFolder("word_export_fixtures");
        s_ready = MakeWordFiles(s_cache, {{"everything.fodt", kEverythingFodt}});
    }
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "LibreOffice Writer or antiword is not installed";
        m_dir = std::filesystem::temp_directory_path() / ("wordexport" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        if (!std::getenv("WORD_KEEP"))
            std::filesystem::remove_all(m_dir);
    }
    std::string Host(const std::string& name) const { return (m_dir / name).string(); }

    // The Word file imported into a native file; the native file's path, empty when refused.
    std::string ImportToNative(const std::string& doc, const std::string& name, KVContents& body)
    {
        const std::string native = Host(name);
        KVWordFilter filter;
        if (!filter.Import(CString::FromUtf8(doc), CString::FromUtf8(native)))
            return {};
        ReadBody(body, CString::FromUtf8(native));
        return native;
    }
    std::string Soffice(const std::string& args)
    {
        return wordimport::Run("cd '" + m_dir.string() + "' && soffice --headless -env:UserInstallation=file://" +
                   (s_cache / "profile").string() + " " + args);
    }

    static inline std::filesystem::path s_cache;
    static inline bool s_ready = false;
    std::filesystem::path m_dir;
};

} // namespace

// Exported through the filter's Save As entry, the document is read by LibreOffice and antiword
// with its text, runs, section, list numbers, table cells, note, bookmark, picture and shape, and
// our own import of the export gives the same text.
TEST_F(WordExportPeers, EveryKindOfContentIsReadBackByThePeers)
{
    KVContents body;
    const std::string native = ImportToNative((s_cache / "everything.doc").string(), "source.mlv", body);
    ASSERT_FALSE(native.empty());
    const std::string exported = Host("exported.doc");
    {
        KVWordFilter filter;
        ASSERT_EQ(filter.Export(CString::FromUtf8(native), CString::FromUtf8(exported)), 1);
    }
    const std::vector<std::u16string> main = Words(BodyText(body));
    ASSERT_FALSE(main.empty());

    // An independent reader of compound files finds the three streams; the main stream is at
    // least 4096 bytes and begins with the file's identifier.
    const std::string streams = wordimport::Run(std::string(MELVAR_PYTHON) +
                                                " -c 'import olefile,sys\n"
                                                "o=olefile.OleFileIO(sys.argv[1])\n"
                                                "w=o.openstream(\"WordDocument\").read()\n"
                                                "print(sorted(\"/\".join(e) for e in o.listdir()), len(w) >= 4096, w[:2].hex())' '" +
                                                exported + "'");
    EXPECT_EQ(streams, "['1Table', 'Data', 'WordDocument'] True eca5\n");

    // antiword: the main text in order, the cells, the note and the list numbers.
    const std::vector<std::u16string> anti = Words(CString::FromUtf8(wordimport::Run("antiword -w 0 '" + exported + "'")).Str());
    EXPECT_TRUE(InOrder(main, anti)) << Joined(main) << "\n" << Joined(anti);
    for (const char16_t* word : {u"tall", u"right1", u"right2", u"left3", u"right3", u"Note", u"body", u"1.", u"2.", u"3."})
        EXPECT_NE(std::find(anti.begin(), anti.end(), std::u16string(word)), anti.end()) << Utf8(word);

    // LibreOffice's text and its reading as a flat document.
    std::u16string text = CString::FromUtf8(Soffice("--cat '" + exported + "'")).Str();
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    const std::vector<std::u16string> words = Words(text);
    EXPECT_TRUE(InOrder(main, words)) << Joined(main) << "\n" << Joined(words);
    for (const char16_t* word : {u"1.", u"2.", u"3.", u"tall", u"right2"})
        EXPECT_NE(std::find(words.begin(), words.end(), std::u16string(word)), words.end()) << Utf8(word);
    Soffice("--convert-to fodt --outdir '" + m_dir.string() + "' '" + exported + "'");
    const std::string fodt = ReadFile(m_dir / "exported.fodt");
    ASSERT_FALSE(fodt.empty());
    const std::string content = fodt.substr(fodt.find("<office:body>"));
    EXPECT_NE(fodt.find("fo:font-weight=\"bold\""), std::string::npos);
    EXPECT_NE(fodt.find("fo:text-align=\"center\""), std::string::npos);
    EXPECT_EQ(CountOf(content, "<text:list-item"), 3);
    EXPECT_EQ(CountOf(content, "<table:table-cell"), 5);
    EXPECT_EQ(CountOf(content, "<table:covered-table-cell"), 1);
    EXPECT_EQ(CountOf(content, "<text:note "), 1);
    EXPECT_NE(content.find("Note body text."), std::string::npos);
    EXPECT_NE(content.find("text:name=\"place\""), std::string::npos);
    EXPECT_EQ(CountOf(content, "<draw:image"), 2);
    // The two pictures (the second one wider) and the red box.
    EXPECT_GE(CountOf(content, "<draw:custom-shape") + CountOf(content, "<draw:frame"), 3);
    EXPECT_NE(content.find("svg:width=\"1.1811in\""), std::string::npos);
    EXPECT_NE(fodt.find("fill-color=\"#ff0000\""), std::string::npos);
    // The note is numbered, not a custom mark.
    EXPECT_EQ(content.find("text:label="), std::string::npos);
    // Two page setups: the second landscape.
    EXPECT_NE(fodt.find("fo:page-width=\"11.6929in\" fo:page-height=\"8.2681in\""), std::string::npos);

    // Our own import of the export.
    KVContents back;
    ASSERT_FALSE(ImportToNative(exported, "back.mlv", back).empty());
    EXPECT_EQ(Words(BodyText(back)), main);
}

// Save As with the Word format code writes a Word file through the filter, which our import and
// antiword read with the document's text.
TEST(WordSaveAs, TheWordFormatWritesAWordFile)
{
    RecordingMessageBoxPresenter boxes;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wordsaveas" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVFrame* frame = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead();
    ASSERT_NE(frame, nullptr);
    frame->GetLineList()->DeleteAll();
    auto* line = new KVLine;
    for (char16_t c : std::u16string(u"Saved 문서 text\n"))
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    frame->GetLineList()->AddTail(line);
    const std::string target = (dir / "saved.doc").string();
    ASSERT_TRUE(doc.SaveAs(CString::FromUtf8(target), kivdoc_formats::kWord));
    KVWordFilter filter;
    const std::string native = (dir / "back.mlv").string();
    ASSERT_EQ(filter.Import(CString::FromUtf8(target), CString::FromUtf8(native)), 1);
    KVContents back;
    ReadBody(back, CString::FromUtf8(native));
    EXPECT_EQ(Words(BodyText(back)), Words(u"Saved 문서 text"));
    if (HasProgram("antiword")) {
        EXPECT_EQ(Words(CString::FromUtf8(wordimport::Run("antiword -w 0 '" + target + "'")).Str()), Words(u"Saved 문서 text"));
    }
    std::filesystem::remove_all(dir);
}

// A form feed in the text is no character of the Word file: it becomes a drawn grey rule, an
// object character with a line shape as wide as the text less 200 twips.
TEST(WordLineExport, AFormFeedBecomesADrawnRule)
{
    KVWordConverter converter;
    KVWordWriter writer;
    writer.BeginDocument(converter.Body());
    converter.SetWriter(&writer);
    KVFrame holder;
    holder.m_kind = frame_kind::kBodyText;
    holder.SetRect(RECT{1000, 2000, 9000, 12000}, TRUE);
    converter.currentFrame = &holder;
    KVLine line;
    for (char16_t c : std::u16string(u"a\fb\n"))
        line.EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    converter.ExportLine(&line, 0, 0);
    std::u16string text;
    for (int i = 0; i < writer.characters->Count(); ++i)
        text += static_cast<char16_t>(writer.characters->At(i).runKind);
    EXPECT_EQ(text, u"a\bb\r");
    ASSERT_EQ(writer.floatingFrames.size(), 1u);
    EXPECT_EQ(writer.floatingFrames[0].value, 1);
    const auto* rule = static_cast<const KVFrame*>(writer.floatingFrames[0].pointer);
    EXPECT_EQ(rule->m_kind, frame_kind::kLine);
    EXPECT_EQ(rule->m_rect.left, 1000);
    EXPECT_EQ(rule->m_rect.right, 8800);
    EXPECT_EQ(rule->GetHeight(FALSE), 10);
    // In a note or text box the form feed is left out.
    KVWordWriter notes;
    notes.BeginDocument(converter.Body());
    converter.SetWriter(&notes);
    converter.ExportLine(&line, 1, 0);
    EXPECT_EQ(notes.characters->Count(), 3);
    EXPECT_TRUE(notes.floatingFrames.empty());
    converter.SetWriter(nullptr);
}

namespace {
// A text frame of one line holding the characters given.
KVFrame* OneLineFrame(const std::vector<KVCharNode>& nodes)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kBodyText;
    frame->SetRect(RECT{0, 0, 8000, 10000}, TRUE);
    auto* lines = new KVLineList;
    lines->m_pOwnerFrame = frame;
    frame->m_pContent = lines;
    auto* line = new KVLine;
    for (const KVCharNode& node : nodes)
        line->EnsureNodes().Add(node);
    lines->AddTail(line);
    return frame;
}

// A group of the anchored frames holding one member of the kind given.
KVFrame* GroupOf(BYTE memberKind, DWORD number)
{
    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    group->m_frameNumber = number;
    auto* members = new KVFrameList;
    auto* member = new KVFrame;
    member->m_kind = memberKind;
    members->AddTail(member);
    group->m_pContent = members;
    return group;
}
}  // namespace

// On a page after the first whose text anchors a group holding a table, a list whose first line
// holds one node is written after a space; anywhere else it is written as it is.
TEST(WordMainText, ALoneNodeOnALaterPageWithAGroupedTableStandsAfterASpace)
{
    struct Case { BYTE memberKind; bool laterPage; const char16_t* expected; };
    for (auto [memberKind, laterPage, expected] : std::initializer_list<Case>{
             {frame_kind::kTable, true, u" x"},
             {frame_kind::kTable, false, u"x"},
             {frame_kind::kRectangle, true, u"x"},
         }) {
        KVWordConverter converter;
        KVContents& body = *converter.Body();
        KVWordWriter writer;
        writer.BeginDocument(&body);
        converter.SetWriter(&writer);
        body.m_bodyFrames->AddTail(GroupOf(memberKind, 7));
        for (int p = 0; p < 2; ++p)
            body.m_bodyPages->InsertPage(p, new KVPage(body.m_bodyPages.get()));
        KVPage* page = body.m_bodyPages->GetAt(1);
        KVFrame* text = OneLineFrame({KVCharNode{0, 0, 0, u'x'}});
        page->m_bodyList->AddTail(text);
        page->m_bodyList->AddTail(OneLineFrame({KVCharNode{node_kind::kAnchor, 0, 0, 7}}));
        EXPECT_EQ(converter.PageHasGroupedTable(page), memberKind == frame_kind::kTable ? 1 : 0);
        EXPECT_EQ(converter.PageHasGroupedTable(body.m_bodyPages->GetAt(0)), 0);
        converter.currentPage = laterPage ? page : body.m_bodyPages->GetAt(0);
        converter.currentFrame = text;
        converter.ExportLines(text->GetLineList(), 0, 0);
        std::u16string written;
        for (int i = 0; i < writer.characters->Count(); ++i)
            written += static_cast<char16_t>(writer.characters->At(i).runKind);
        EXPECT_EQ(written, expected) << int(memberKind) << " " << laterPage;
        converter.SetWriter(nullptr);
    }
}

// The picture-store entry of a picture in the text and the BLIP after it carry the lengths of
// their parts: 61 and 17 bytes besides the picture for a bitmap, 33 more for a metafile.
TEST(WordPictureStore, EntryAndBlipLengthsOfPicturesInTheText)
{
    struct Case { int kind; size_t size; DWORD entry, blip; WORD instance, blipType; };
    for (auto [kind, size, entry, blip, instance, blipType] : std::initializer_list<Case>{
             {11, 5000, 5061, 5017, 0x46A, 0xF01D},  // JPEG
             {24, 1200, 1294, 1250, 0x216, 0xF01B},  // compressed WMF
             {18, 300, 361, 317, 0x6E0, 0xF01E},     // PNG
             {0, 400, 461, 417, 0x7A8, 0xF01F},      // DIB
         }) {
        KVWordExportPicture picture;
        picture.kind = kind;
        picture.data.assign(size, 0x5A);
        picture.uncompressedSize = 3000;
        KVOfficeArtBuilder art;
        art.AddBlipEntryWithBlip(picture);
        const std::vector<BYTE> bytes = Written(art);
        ASSERT_EQ(bytes.size(), 8u + entry) << kind;
        EXPECT_EQ(U32(bytes, 0) >> 16, 0xF007u) << kind;
        EXPECT_EQ(U32(bytes, 4), entry) << kind;
        EXPECT_EQ(U32(bytes, 8 + 20), size + 25 + (picture.IsMetafile() ? 33 : 0)) << kind;  // FBSE size
        EXPECT_EQ(U32(bytes, 8 + 28), 68u) << kind;                                          // foDelay
        const size_t at = 8 + 36;
        EXPECT_EQ((U32(bytes, at) & 0xFFFF) >> 4, instance) << kind;
        EXPECT_EQ(U32(bytes, at) >> 16, blipType) << kind;
        EXPECT_EQ(U32(bytes, at + 4), blip) << kind;
        EXPECT_EQ(bytes.size() - (at + 8), blip) << kind;
    }
}

// The digest's update compresses whole 512-bit blocks (the words read most significant byte
// first, as the picture id reads its first block), finishes once with a shorter count, and
// refuses counts above 512 and any update after it finished.
TEST(WordPictureIds, TheUpdateTakesBlocksFinishesOnceAndRefusesLongCounts)
{
    std::vector<BYTE> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(3 * i + 1);
    KVWordMd4 updated, direct;
    MD4Init(updated);
    MD4Init(direct);
    MDupdate(updated, bytes.data(), 512);
    DWORD x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = U32(bytes, 4 * static_cast<size_t>(i)) >> 24 | (U32(bytes, 4 * static_cast<size_t>(i)) >> 8 & 0xFF00) |
               (U32(bytes, 4 * static_cast<size_t>(i)) << 8 & 0xFF0000) | U32(bytes, 4 * static_cast<size_t>(i)) << 24;
    MD4Block(direct, x);
    EXPECT_EQ(updated.a, direct.a);
    EXPECT_EQ(updated.b, direct.b);
    EXPECT_EQ(updated.c, direct.c);
    EXPECT_EQ(updated.d, direct.d);
    EXPECT_FALSE(updated.done);
    EXPECT_EQ(updated.count[1], 2) << "512 bits counted";

    MDupdate(updated, bytes.data(), 20);
    EXPECT_TRUE(updated.done);
    const KVWordMd4 finished = updated;
    MDupdate(updated, bytes.data(), 512);
    MDupdate(updated, bytes.data(), 0);
    EXPECT_EQ(updated.a, finished.a);
    EXPECT_EQ(updated.d, finished.d);

    KVWordMd4 refused;
    MD4Init(refused);
    MDupdate(refused, bytes.data(), 600);
    EXPECT_EQ(refused.a, 0x67452301u);
    EXPECT_FALSE(refused.done);
}

namespace {
// The text without white space and without what antiword adds of its own: the bars of its
// table cells, the dashed line before the text-box stories and the mark of a picture.
std::u16string WithoutLayoutMarks(std::u16string text)
{
    for (size_t at; (at = text.find(u"[pic]")) != std::u16string::npos;)
        text.erase(at, 5);
    std::u16string out;
    for (char16_t c : text)
        if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r' && c != u'|' && c != u'-' && c != 0xFEFF)
            out.push_back(c);
    return out;
}

// Every character of part is in whole at least as often (text boxes, which follow the main
// text in a Word file, change the order).
bool HoldsEveryCharacter(const std::u16string& part, const std::u16string& whole)
{
    std::map<char16_t, long> count;
    for (char16_t c : whole)
        ++count[c];
    for (char16_t c : part)
        if (--count[c] < 0)
            return false;
    return true;
}
}  // namespace

// Real HWP 5.0 files of text boxes, captions, tables, several columns and notes, exported as
// Word files: antiword reads each text once. Its surplus over the reference is its own
// layout marks and the generated caption numbers, never a frame's text written a second time.
TEST(WordExportOfRealFiles, EveryTextIsWrittenOnce)
{
    if (!HasProgram("antiword"))
        GTEST_SKIP() << "antiword is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wordonce" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        size_t generated;  // caption numbers the reference leaves out
    };
    for (const auto& [name, generated] : std::initializer_list<Case>{
             {"lists", 0}, {"multicolumns", 0}, {"textbox", 1}, {"shaperect", 0}, {"table", 0}, {"sample-5017", 1}}) {
        const std::filesystem::path source = RealHwp5Folder() / (std::string(name) + ".hwp");
        ASSERT_TRUE(std::filesystem::exists(source)) << source;
        const std::string native = (dir / (std::string(name) + ".mlv")).string();
        const std::string exported = (dir / (std::string(name) + ".doc")).string();
        {
            KVHwp5Reader reader;
            ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), CString::FromUtf8(native)), 1) << name;
        }
        KVWordFilter filter;
        ASSERT_EQ(filter.Export(CString::FromUtf8(native), CString::FromUtf8(exported)), 1) << name;
        const std::u16string reference = WithoutLayoutMarks(
            CString::FromUtf8(ReadFile(RealHwp5Folder() / (std::string(name) + ".all.txt"))).Str());
        const std::u16string read = WithoutLayoutMarks(
            CString::FromUtf8(wordimport::Run("antiword -w 0 '" + exported + "'")).Str());
        EXPECT_TRUE(HoldsEveryCharacter(reference, read)) << name << "\n" << Utf8(read);
        EXPECT_EQ(read.size(), reference.size() + generated) << name << "\n" << Utf8(read);
    }
    std::filesystem::remove_all(dir);
}

namespace {
// The picture ids each shape of a written drawing group takes, in shape order: pib for a picture,
// fillBlip for a pattern fill, 0 for a shape that takes none.
std::vector<DWORD> ShapePictureIds(const std::vector<BYTE>& bytes)
{
    std::vector<DWORD> ids;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const DWORD head = U32(bytes, at), length = U32(bytes, at + 4);
        const DWORD type = head >> 16, version = head & 0xF, count = (head >> 4) & 0xFFF;
        at += 8;
        if (version == 0xF)
            continue;  // a container: its records follow
        if (type == 0xF00B) {
            DWORD id = 0;
            for (DWORD i = 0; i < count && at + 6 * i + 6 <= bytes.size(); ++i) {
                const DWORD property = bytes[at + 6 * i] | bytes[at + 6 * i + 1] << 8;
                if (property == 0x4104 || property == 0x4186)
                    id = U32(bytes, at + 6 * i + 2);
            }
            ids.push_back(id);
        }
        at += type == 0xF11E ? length + 1 : length;
    }
    return ids;
}

KVImgObj* PictureMember(KVImgStack& images, bool inText, LONG top)
{
    const LONG id = images.AddDIB(Create24BitDib(4 + top / 100, 4), TRUE);
    auto* picture = new KVImgObj(u"사진.bmp", &images, id, TRUE);
    picture->SetRect(RECT{0, top, 400, top + 400}, TRUE);
    if (inText)
        picture->m_flags[1] |= 1;
    return picture;
}
}  // namespace

// A group's member picture placed in the text is written in the text, as a picture of the "Data"
// stream after the group's object character; the other members take the store's pictures in the
// order of their shapes, a nested group's members where the group stands, so each shape shows
// its own picture or pattern and the member in the text takes none.
TEST(WordPictureExport, AGroupsPictureInTheTextIsWrittenThereAndTheOthersKeepTheirIds)
{
    KVWordConverter converter;
    KVContents& body = *converter.Body();
    if (!body.m_imageStack)
        body.m_imageStack = std::make_unique<KVImgStack>();
    KVImgStack& images = *body.m_imageStack;
    KVWordWriter writer;
    writer.BeginDocument(&body);
    converter.SetWriter(&writer);

    auto* group = new KVFrame;
    group->m_kind = frame_kind::kGroup;
    group->SetRect(RECT{0, 0, 2000, 3000}, TRUE);
    auto* members = new KVFrameList;
    group->m_pContent = members;
    members->AddTail(PictureMember(images, true, 0));
    auto* nested = new KVFrame;
    nested->m_kind = frame_kind::kGroup;
    nested->SetRect(RECT{0, 500, 2000, 1500}, TRUE);
    auto* inner = new KVFrameList;
    nested->m_pContent = inner;
    inner->AddTail(PictureMember(images, false, 500));
    members->AddTail(nested);
    auto* patterned = new KVFrame;
    patterned->m_kind = frame_kind::kRectangle;
    patterned->SetRect(RECT{0, 1600, 2000, 2000}, TRUE);
    auto* rectangle = new KVDrawRectangle;
    rectangle->m_brush.fillKind = KVDBrush::kSolidOrPattern;
    rectangle->m_brush.fillMode = 19;
    rectangle->m_brush.foreColor = 0x0000FF;
    rectangle->m_brush.backColor = 0x00FF00;
    patterned->m_pContent = rectangle;
    members->AddTail(patterned);
    members->AddTail(PictureMember(images, false, 2100));
    body.m_bodyFrames->AddTail(group);

    converter.ExportDrawingObject(group);
    std::u16string written;
    for (int i = 0; i < writer.characters->Count(); ++i)
        written += static_cast<char16_t>(writer.characters->At(i).runKind);
    EXPECT_EQ(written, u"\x08\x01");
    EXPECT_EQ(writer.inlinePictures.size(), 1u);
    ASSERT_EQ(writer.dataItems.size(), 1u);
    EXPECT_EQ(writer.dataItems[0].offset, 0);
    ASSERT_EQ(writer.blipPictures.size(), 3u);  // the nested picture, the pattern, the last picture
    EXPECT_EQ(writer.blipPictures[1].kind, 0);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        writer.WriteDrawingGroup(ar, 0);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Shapes: the inline member, the nested picture, the rectangle, the last picture, the
    // background (groups write empty property tables, which are left out).
    EXPECT_EQ(ShapePictureIds(bytes), (std::vector<DWORD>{0, 1, 2, 3, 0}));
    converter.SetWriter(nullptr);
}
