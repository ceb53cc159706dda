// The Word import end to end: the filter's refusals, files built here, damaged files, and Word
// files LibreOffice writes, whose text antiword and catdoc confirm and whose properties the
// document LibreOffice converts them back to confirms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "WordFileBuilder.h"
#include "WordImportSupport.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/StreamCompressorPool.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/HwpNativeFile.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFilter.h"
#include "filters/word/KVWordPropertySets.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/KVImgItem.h"
#include "platform/base/LocalHeap.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

using namespace wordfile;
using namespace wordimport;

namespace {

class WordImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("wordimport" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { if (!std::getenv("WORD_KEEP")) std::filesystem::remove_all(m_dir); }
    std::string Host(const std::string& name) const { return (m_dir / name).string(); }
    CString Path(const std::string& name) const { return CString::FromUtf8(Host(name)); }

    // Imports the Word file into a native file and reads that back; false when refused.
    bool Import(const std::string& source, KVContents& body)
    {
        const std::string native = Host("native" + std::to_string(++m_count) + ".mlv");
        int result = 0;
        {
            KVWordFilter filter;
            result = filter.Import(CString::FromUtf8(source), CString::FromUtf8(native));
        }
        if (!result) {
            EXPECT_FALSE(std::filesystem::exists(native));
            return false;
        }
        ReadBody(body, CString::FromUtf8(native));
        m_lastNative = native;
        return true;
    }

    std::filesystem::path m_dir;
    std::string m_lastNative;
    int m_count = 0;
};

std::string Utf8(const std::u16string& text) { return CString(text).ToUtf8(); }

} // namespace

TEST_F(WordImport, RefusesWhatIsNoWordFile)
{
    WriteFile(Host("plain.doc"), "not a compound file at all");
    KVContents body;
    EXPECT_FALSE(Import(Host("plain.doc"), body));
    EXPECT_FALSE(Import(Host("missing.doc"), body));
}

TEST_F(WordImport, ImportsABuiltDocumentTwiceInARow)
{
    Document doc;
    ASSERT_TRUE(doc.Build().Save(Host("built.doc")));
    for (int round = 0; round < 2; ++round) {
        KVContents body;
        ASSERT_TRUE(Import(Host("built.doc"), body)) << round;
        EXPECT_EQ(Utf8(BodyText(body)), "Hello world\n");
        ASSERT_EQ(body.m_bodyPages->GetSize(), 1);
        EXPECT_EQ(body.m_bodyPages->GetAt(0)->m_paper->m_width, 11906);
        EXPECT_EQ(body.m_bodyPages->GetAt(0)->m_paper->m_height, 16838);
        EXPECT_EQ(g_pWordPap, nullptr); // the filter's destructor deleted the property sets
    }
}

TEST_F(WordImport, RefusesANegativeLinePitchInTheFirstSection)
{
    Document doc;
    AppendU16(doc.sepx, 0x9031); // sprmSDyaLinePitch
    AppendU16(doc.sepx, static_cast<WORD>(-100));
    ASSERT_TRUE(doc.Build().Save(Host("pitch.doc")));
    KVContents body;
    EXPECT_FALSE(Import(Host("pitch.doc"), body));
}

// A long paragraph fills pages: as many as its height needs, never without end.
TEST_F(WordImport, ALongParagraphAddsThePagesItFills)
{
    Document doc;
    doc.text = std::string(20000, 'x') + "\r";
    ASSERT_TRUE(doc.Build().Save(Host("long.doc")));
    KVContents body;
    ASSERT_TRUE(Import(Host("long.doc"), body));
    EXPECT_GT(body.m_bodyPages->GetSize(), 1);
    EXPECT_LT(body.m_bodyPages->GetSize(), 200);
    EXPECT_EQ(BodyText(body).size(), 20001u);
}

// The streams of a compound file as python3-olefile reads them: a name, size and digest a line.
std::string StreamDigests(const std::string& path)
{
    return Run(std::string(MELVAR_PYTHON) + " -c \"import olefile, hashlib, sys; o = olefile.OleFileIO(sys.argv[1]); "
               "[print('/'.join(e), o.get_size(e), hashlib.md5(o.openstream(e).read()).hexdigest()) "
               "for e in sorted(o.listdir())]\" '" + path + "'");
}

// The pages an import compresses while it converts the rest are stored as a save that
// compresses each page itself stores them.
TEST_F(WordImport, PagesCompressedWhileTheTextIsConvertedAreStoredAsTheSaveStoresThem)
{
    Document doc;
    doc.text.clear();
    for (int i = 0; i < 400; ++i)
        doc.text += "Paragraph " + std::to_string(i) + " of words that wrap on the page once or twice.\r";
    ASSERT_TRUE(doc.Build().Save(Host("pages.doc")));
    std::string digests[2];
    for (const bool compressedAhead : {true, false}) {
        StreamCompressorPool::CompressOnCallingThread(!compressedAhead);
        const std::string native = Host(compressedAhead ? "ahead.mlv" : "at-save.mlv");
        KVWordFilter filter;
        const int imported = filter.Import(Path("pages.doc"), CString::FromUtf8(native));
        StreamCompressorPool::CompressOnCallingThread(false);
        ASSERT_EQ(imported, 1);
        EXPECT_GT(filter.GetConverter()->GetBodyPageCount(), 4);
        digests[compressedAhead] = StreamDigests(native);
    }
    EXPECT_NE(digests[1].find("PAGE4 "), std::string::npos) << digests[1];
    EXPECT_EQ(digests[1], digests[0]);
}

// Margins larger than the paper leave no room for text: the pages it would need pass the limit
// and the file is refused rather than imported in part.
TEST_F(WordImport, RefusesADocumentThatWouldNeedTooManyPages)
{
    Document doc;
    doc.text = std::string(3000, 'x') + "\r";
    AppendU16(doc.sepx, 0x9023); // sprmSDyaTop
    AppendU16(doc.sepx, 9000);
    AppendU16(doc.sepx, 0x9024); // sprmSDyaBottom
    AppendU16(doc.sepx, 9000);
    ASSERT_TRUE(doc.Build().Save(Host("tiny.doc")));
    KVContents body;
    EXPECT_FALSE(Import(Host("tiny.doc"), body));
    KVWordFilter filter;
    EXPECT_EQ(filter.Import(Path("tiny.doc"), Path("tiny.mlv")), 0);
    ASSERT_NE(filter.GetConverter(), nullptr);
    EXPECT_EQ(filter.GetConverter()->pageLimitReached, 1);
    EXPECT_EQ(filter.GetConverter()->GetBodyPageCount(), KVWordConverter::kMaxPages);
}

// A caller's lower page limit (a fuzz run's) refuses the long paragraph at that many pages, as
// the limit of its own refuses a document that needs more.
TEST_F(WordImport, ALowerPageLimitRefusesAtThatManyPages)
{
    Document doc;
    doc.text = std::string(20000, 'x') + "\r";
    ASSERT_TRUE(doc.Build().Save(Host("limited.doc")));
    for (int limit : {1, 2}) {
        KVWordFilter filter;
        filter.SetMaxPages(limit);
        EXPECT_EQ(filter.Import(Path("limited.doc"), Path("limited.mlv")), 0) << limit;
        ASSERT_NE(filter.GetConverter(), nullptr);
        EXPECT_EQ(filter.GetConverter()->pageLimitReached, 1) << limit;
        EXPECT_EQ(filter.GetConverter()->GetBodyPageCount(), limit);
    }
}

// The damaged piece tables of the reader's refusals reach the whole import the same way: the one
// whose last piece ends two billion characters on imports the characters there are.
TEST_F(WordImport, DamagedPiecesAreNeverWalkedPastTheText)
{
    Document doc;
    Builder& b = doc.Build();
    Bytes clx{2};
    AppendU32(clx, 16);
    AppendU32(clx, 0);
    AppendU32(clx, 2131000376);
    AppendU16(clx, 0);
    AppendU32(clx, 0x40000000 | (Builder::kTextStart * 2));
    AppendU16(clx, 0);
    b.Place(kClx, clx);
    ASSERT_TRUE(b.Save(Host("cut.doc")));
    KVContents body;
    ASSERT_TRUE(Import(Host("cut.doc"), body));
    EXPECT_LE(BodyText(body).size(), 4096u);
}

// Changed bytes anywhere in the streams of a small document: every import ends, refused or not.
TEST_F(WordImport, DamagedCopiesImportOrAreRefused)
{
    Document doc;
    const Builder sound = doc.Build();
    std::mt19937 random(1512);
    for (int round = 0; round < 80; ++round) {
        Builder b = sound;
        Bytes& target = round % 2 ? b.Table() : b.Document();
        for (int k = 0; k < 4; ++k)
            target[random() % target.size()] = static_cast<BYTE>(random());
        ComRef<IStorage> storage(b.Storage());
        KVWordFilter filter;
        const int result = filter.ImportStorage(storage.Get(), Path("fuzz.mlv"));
        EXPECT_TRUE(result == 0 || result == 1);
    }
}

// A table cell on dark shading whose black text gets light attributes, so many that the text
// attribute array grows while the cell is measured (a file the fuzz target found).
TEST_F(WordImport, DarkCellsAddingManyLightAttributesImport)
{
    KVContents body;
    ASSERT_TRUE(Import(MELVAR_FIXTURES "/word/dark-cell-many-attributes.doc", body));
    EXPECT_GT(body.m_textAtts->GetSize(), 0);
}

// The same file's first row has a cell the file gives no text: the cell gets an empty
// paragraph, its text ending with a paragraph end as every cell's does.
TEST_F(WordImport, ACellTheFileGivesNoTextHoldsAnEmptyParagraph)
{
    KVContents body;
    ASSERT_TRUE(Import(MELVAR_FIXTURES "/word/dark-cell-many-attributes.doc", body));
    int cells = 0;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f)) {
        if (f->m_kind != 15)
            continue;
        static_cast<CTable*>(f->m_pContent)->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
            ++cells;
            ASSERT_NE(cellFrame, nullptr);
            const KVLine* last = cellFrame->GetLastLine();
            ASSERT_NE(last, nullptr) << "cell frame " << cellFrame->m_frameNumber << " holds no line";
            ASSERT_GT(last->GetNodeCount(), 0) << "cell frame " << cellFrame->m_frameNumber;
            EXPECT_TRUE(last->GetLastNode()->IsLineFeed()) << "cell frame " << cellFrame->m_frameNumber;
        });
    }
    EXPECT_GE(cells, 6);
}

// A piece table whose only piece begins a billion characters on, so that the text before it
// seemed to lie in that piece (a file the fuzz target found): refused, never walked.
TEST_F(WordImport, PiecesBeginningPastTheFirstCharacterAreRefused)
{
    KVContents body;
    EXPECT_FALSE(Import(MELVAR_FIXTURES "/word/piece-table-not-at-first-character.doc", body));
}

// A text box whose story begins more than a billion characters past the end of the text (a file
// the fuzz target found): the story's file position overflowed; the box is imported without text.
// Damaged text box stories: one placed far past the text, one starting at the lowest position
// a field holds (its length worked out from it overflowed); both import without their text.
TEST_F(WordImport, TextBoxStoriesOutsideTheTextImportWithoutText)
{
    for (const char* name : {"past-the-text", "from-the-lowest-position"}) {
        SCOPED_TRACE(name);
        KVContents body;
        EXPECT_TRUE(Import(std::string(MELVAR_FIXTURES "/word/text-box-story-") + name + ".doc", body));
    }
}

// Header stories whose positions in their table lie further apart than a LONG holds (a file
// the fuzz target found): the stories' lengths overflowed; the file imports.
TEST_F(WordImport, HeaderStoriesFurtherApartThanALongImport)
{
    KVContents body;
    EXPECT_TRUE(Import(MELVAR_FIXTURES "/word/header-stories-further-apart-than-a-long.doc", body));
}

// A text box whose width is the most negative the model keeps, less its margins (a file the
// fuzz target found): the room for its text overflowed; the file imports.
TEST_F(WordImport, TextBoxNarrowerThanItsMarginsImports)
{
    KVContents body;
    EXPECT_TRUE(Import(MELVAR_FIXTURES "/word/text-box-width-at-the-end-of-its-range.doc", body));
}

// A text box whose story holds an anchor of the box itself (a file the fuzz target found): its
// story was imported inside itself until the stack ran out. The box takes its story once; a
// shape anchored in a text box's story takes none.
TEST_F(WordImport, TextBoxAnchoredInItsOwnStoryImportsItOnce)
{
    KVContents body;
    ASSERT_TRUE(Import(MELVAR_FIXTURES "/word/text-box-story-anchoring-its-own-box.doc", body));
    int boxes = 0, withText = 0;
    for (KVFrame* frame = body.m_bodyFrames->GetHead(); frame; frame = body.m_bodyFrames->GetNext(frame)) {
        KVLineList* lines = frame->GetLineList();
        if (!lines)
            continue;
        ++boxes;
        std::u16string text;
        AppendText(lines, text);
        if (text.find_first_not_of(u"\n ") != std::u16string::npos)
            ++withText;
    }
    // The box with its text, and the box anchored in that text, empty.
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(withText, 1);
}

// A field whose result anchors a text box, whose story opens fields of its own (a file the fuzz
// target found): importing the box's story there and then moved the list of open fields, and
// the result character went on into the freed entry of its field. The file imports.
TEST_F(WordImport, TextBoxAnchoredInAFieldResultImports)
{
    KVContents body;
    EXPECT_TRUE(Import(MELVAR_FIXTURES "/word/text-box-anchored-in-a-field-result.doc", body));
}

namespace {

const char* kRunsHtml = R"(<html><head><meta charset="utf-8"></head><body>
<p>First paragraph in Latin.</p>
<p>한글 문단입니다. 두 번째 문장.</p>
<p><b>bold</b> and <i>italic</i> and <span style="font-size:20pt">big</span> <span style="color:#ff0000">red</span></p>
<p align="center">centred</p>
<p style="margin-left:2cm">indented</p>
</body></html>
)";

const char* kListsHtml = R"(<html><head><meta charset="utf-8"></head><body>
<ol><li>one</li><li>two<ol><li>two-a</li><li>two-b</li></ol></li><li>three</li></ol>
<ul><li>dot</li></ul>
</body></html>
)";

const char* kTableHtml = R"(<html><head><meta charset="utf-8"></head><body>
<p>before</p>
<table border="1"><tr><td rowspan="2">A</td><td>B</td></tr><tr><td>C</td></tr><tr><td>D</td><td>E</td></tr></table>
<p>after table</p>
</body></html>
)";

const char* kStoriesFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="14.8cm" fo:page-height="21cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"><style:columns fo:column-count="2" fo:column-gap="1cm"/></style:page-layout-properties><style:header-style/><style:footer-style/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header><text:p>Header text</text:p></style:header><style:footer><text:p>Footer <text:page-number text:select-page="current">1</text:page-number></text:p></style:footer></style:master-page></office:master-styles>
<office:body><office:text>
<text:p>Body with a note<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>The note text.</text:p></text:note-body></text:note> and more.</text:p>
<text:p>A <text:a xlink:type="simple" xlink:href="http://example.com/">link</text:a> here.</text:p>
</office:text></office:body></office:document>
)";

const char* kPicturesFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>Inline <draw:frame draw:name="pic1" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nO3NMQEAAAgDILV/5xljDxRgMx1XesVisVgsFosLHjCnASdq4S4eAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame> picture.</text:p>
<text:p>Floating <draw:frame draw:name="pic2" text:anchor-type="paragraph" svg:x="3cm" svg:y="1cm" svg:width="4cm" svg:height="2cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nO3NMQEAAAgDILV/5xljDxRgMx1XesVisVgsFosLHjCnASdq4S4eAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame> picture.</text:p>
<text:p>Box <draw:frame draw:name="box" text:anchor-type="paragraph" svg:x="1cm" svg:y="3cm" svg:width="5cm" svg:height="2cm"><draw:text-box><text:p>inside the box</text:p></draw:text-box></draw:frame> after.</text:p>
</office:text></office:body></office:document>
)";

const char* kShapesFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="red" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#ff0000" svg:stroke-color="#0000ff" svg:stroke-width="0.1cm" draw:stroke="solid"/></style:style>
<style:style style:name="dash" style:family="graphic"><style:graphic-properties draw:stroke="dash" svg:stroke-color="#00ff00" draw:marker-end="Arrow" draw:marker-end-width="0.3cm"/></style:style>
<style:style style:name="nofill" style:family="graphic"><style:graphic-properties draw:fill="none"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<text:p>A line <draw:line draw:style-name="dash" text:anchor-type="paragraph" svg:x1="1cm" svg:y1="1cm" svg:x2="5cm" svg:y2="2cm"/> here.</text:p>
<text:p>A box <draw:rect draw:style-name="red" text:anchor-type="paragraph" svg:x="1cm" svg:y="0.5cm" svg:width="3cm" svg:height="2cm"/> here.</text:p>
<text:p>An oval <draw:ellipse draw:style-name="nofill" text:anchor-type="paragraph" svg:x="6cm" svg:y="0.5cm" svg:width="4cm" svg:height="2cm"/> here.</text:p>
<text:p>A star <draw:custom-shape draw:style-name="red" text:anchor-type="paragraph" svg:x="1cm" svg:y="0.5cm" svg:width="3cm" svg:height="3cm"><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="star5"/></draw:custom-shape> here.</text:p>
<text:p>An arrow <draw:custom-shape text:anchor-type="paragraph" svg:x="5cm" svg:y="0.5cm" svg:width="4cm" svg:height="2cm"><draw:enhanced-geometry svg:viewBox="0 0 21600 21600" draw:type="right-arrow"/></draw:custom-shape> here.</text:p>
<text:p>A group <draw:g text:anchor-type="paragraph"><draw:rect draw:style-name="red" svg:x="1cm" svg:y="1cm" svg:width="2cm" svg:height="1cm"/><draw:ellipse svg:x="4cm" svg:y="1cm" svg:width="2cm" svg:height="1cm"/></draw:g> here.</text:p>
</office:text></office:body></office:document>
)";

// Two boxes whose stacking order is the reverse of their anchors' order in the text.
const char* kStackingFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>Front box <draw:rect draw:z-index="1" text:anchor-type="paragraph" svg:x="1cm" svg:y="0.5cm" svg:width="5cm" svg:height="2cm"/> here.</text:p>
<text:p>Back box <draw:rect draw:z-index="0" text:anchor-type="paragraph" svg:x="1cm" svg:y="-1cm" svg:width="2cm" svg:height="3cm"/> here.</text:p>
</office:text></office:body></office:document>
)";

const char* kSectionsFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>
<style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="21cm" fo:page-height="14.8cm" fo:margin-top="1cm" fo:margin-bottom="1cm" fo:margin-left="3cm" fo:margin-right="3cm"><style:columns fo:column-count="3" fo:column-gap="0.5cm"/></style:page-layout-properties></style:page-layout>
<style:style style:name="P2" style:family="paragraph" style:master-page-name="Wide"/>
</office:automatic-styles>
<office:master-styles>
<style:master-page style:name="Standard" style:page-layout-name="pm1"/>
<style:master-page style:name="Wide" style:page-layout-name="pm2"/>
</office:master-styles>
<office:body><office:text>
<text:p>First section on A4.</text:p>
<text:p text:style-name="P2">Second section landscape in three columns.</text:p>
</office:text></office:body></office:document>
)";

// A table whose cells have solid black borders of 1.5 points (LibreOffice keeps them in the cell
// descriptors and in cell border sprms, none for the table as a whole), and a red one.
const char* kBordersFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="T1" style:family="table"><style:table-properties style:width="12cm" table:align="left"/></style:style>
<style:style style:name="T1.A" style:family="table-column"><style:table-column-properties style:column-width="6cm"/></style:style>
<style:style style:name="C1" style:family="table-cell"><style:table-cell-properties fo:padding="0.1cm" fo:border="1.5pt solid #000000"/></style:style>
<style:style style:name="C2" style:family="table-cell"><style:table-cell-properties fo:padding="0.1cm" fo:border="1.5pt solid #ff0000"/></style:style>
</office:automatic-styles>
<office:body><office:text>
<table:table table:name="T1" table:style-name="T1"><table:table-column table:style-name="T1.A" table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="C1"><text:p>A</text:p></table:table-cell><table:table-cell table:style-name="C2"><text:p>B</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>After the table.</text:p>
</office:text></office:body></office:document>
)";

// Two footnotes, the second on a page of its own.
const char* kTwoNotesFodt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles><style:style style:name="P2" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style></office:automatic-styles>
<office:body><office:text>
<text:p>First page<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>The first note.</text:p></text:note-body></text:note> text.</text:p>
<text:p text:style-name="P2">Second page<text:note text:id="n2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>The second note.</text:p></text:note-body></text:note> text.</text:p>
</office:text></office:body></office:document>
)";

// A document whose text may hold a section "Two" of style Sect1, two columns 1 cm apart.
std::string TwoColumnSectionFodt(const std::string& text)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
<style:style style:name="Sect1" style:family="section"><style:section-properties><style:columns fo:column-count="2" fo:column-gap="1cm"/></style:section-properties></style:style>
</office:automatic-styles>
<office:body><office:text>
)" + text + R"(</office:text></office:body></office:document>
)";
}

const std::string kColumnsFodt = TwoColumnSectionFodt(R"(<text:p>One column before.</text:p>
<text:section text:style-name="Sect1" text:name="Two"><text:p>Left and right columns here.</text:p></text:section>
<text:p>One column after.</text:p>
)");

// A continuous section of four paragraphs in two columns between one-column text.
const std::string kBalancedFodt = TwoColumnSectionFodt(R"(<text:p>Before the columns.</text:p>
<text:section text:style-name="Sect1" text:name="Two"><text:p>First paragraph of the columns, long enough to take two lines in a column of eight centimetres.</text:p><text:p>Second paragraph of the columns.</text:p><text:p>Third paragraph of the columns, long enough to take two lines in a column of eight centimetres.</text:p><text:p>Fourth paragraph of the columns.</text:p></text:section>
<text:p>After the columns.</text:p>
)");

// The main-story words catdoc prints, without field instructions.
std::vector<std::u16string> ReferenceWords(const std::string& doc)
{
    std::vector<std::u16string> words;
    bool skipQuoted = false;
    for (const std::u16string& w : Words(CString::FromUtf8(Run("catdoc -w -d utf-8 '" + doc + "'")).Str())) {
        if (w == u"HYPERLINK" || w == u"PAGE") {
            skipQuoted = w == u"HYPERLINK";
            continue;
        }
        if (skipQuoted && w.size() > 1 && w.front() == u'"') {
            skipQuoted = false;
            continue;
        }
        words.push_back(w);
    }
    return words;
}

// The first n words of the reference: the main story comes first in catdoc's text.
void ExpectMainTextMatches(const KVContents& body, const std::string& doc)
{
    const std::vector<std::u16string> ours = Words(BodyText(body));
    const std::vector<std::u16string> reference = ReferenceWords(doc);
    ASSERT_LE(ours.size(), reference.size()) << doc;
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(Utf8(ours[i]), Utf8(reference[i])) << doc << " word " << i;
    EXPECT_FALSE(ours.empty());
}

// The attribute of the first node that starts the word.
const KVTextAtt* AttOfWord(const KVContents& body, const std::u16string& word, const KVParaAtt** para = nullptr)
{
    for (int p = 0; p < body.m_bodyPages->GetSize(); ++p) {
        KVPage* page = body.m_bodyPages->GetAt(p);
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            KVLineList* lines = f->GetLineList();
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
                std::u16string text;
                for (int i = 0; i < line->GetNodeCount(); ++i)
                    text += static_cast<char16_t>(line->GetNode(i)->Code());
                const size_t at = text.find(word);
                if (at == std::u16string::npos)
                    continue;
                if (para)
                    *para = &body.m_paraAtts->GetAttOrDefault(line->m_paraAtt);
                return &body.m_textAtts->GetAttOrDefault(line->GetNode(static_cast<int>(at))->attIndex);
            }
        }
    }
    return nullptr;
}

// The text of the page frames of a kind on the first page (notes, headers, footers).
std::u16string ObjectText(const KVContents& body, BYTE kind)
{
    std::u16string text;
    KVPage* page = body.m_bodyPages->GetAt(0);
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
        if (f->m_kind == kind)
            AppendText(f->GetLineList(), text);
    }
    return text;
}

// How often a text stands in LibreOffice's reading of a file.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The sizes LibreOffice gives a document converted back, as twips.
LONG FodtLength(const std::string& fodt, const std::string& attribute)
{
    const size_t at = fodt.find(attribute + "=\"");
    if (at == std::string::npos)
        return -1;
    const double value = std::atof(fodt.c_str() + at + attribute.size() + 2);
    const std::string unit = fodt.substr(fodt.find_first_not_of("0123456789.", at + attribute.size() + 2), 2);
    return static_cast<LONG>(value * (unit == "in" ? 1440 : unit == "cm" ? 1440 / 2.54 : 56.7) + 0.5);
}

} // namespace

class WordPeerImport : public WordImport {
protected:
    static void SetUpTestSuite()
    {
        if (!HasProgram("soffice") || !HasProgram("catdoc"))
            return;
        s_cache = ShardFolder("word_peer_fixtures");
        s_ready = MakeWordFiles(s_cache, {{"runs.html", kRunsHtml},
                                          {"lists.html", kListsHtml},
                                          {"table.html", kTableHtml},
                                          {"stories.fodt", kStoriesFodt},
                                          {"pictures.fodt", kPicturesFodt},
                                          {"shapes.fodt", kShapesFodt},
                                          {"stacking.fodt", kStackingFodt},
                                          {"sections.fodt", kSectionsFodt},
                                          {"columns.fodt", kColumnsFodt},
                                          {"balanced.fodt", kBalancedFodt},
                                          {"borders.fodt", kBordersFodt},
                                          {"twonotes.fodt", kTwoNotesFodt}});
        if (s_ready)
            MakeReferences();
    }
    void SetUp() override
    {
        WordImport::SetUp();
        if (!s_ready)
            GTEST_SKIP() << "LibreOffice Writer or catdoc is not installed";
    }
    static std::string Doc(const char* name) { return (s_cache / name).string(); }
    // LibreOffice's own reading of the Word file, converted back to a flat document.
    static std::string Reference(const char* name)
    {
        return ReadFile(s_cache / "back" / (std::filesystem::path(name).stem().string() + ".fodt"));
    }
    // LibreOffice converts every Word file whose reading is missing or older, in one call.
    static void MakeReferences()
    {
        const auto out = s_cache / "back";
        std::string stale;
        for (const auto& entry : std::filesystem::directory_iterator(s_cache)) {
            if (entry.path().extension() != ".doc")
                continue;
            const auto fodt = out / (entry.path().stem().string() + ".fodt");
            if (!std::filesystem::exists(fodt) ||
                std::filesystem::last_write_time(fodt) < std::filesystem::last_write_time(entry.path()))
                stale += " '" + entry.path().string() + "'";
        }
        if (!stale.empty())
            wordimport::Run("soffice --headless -env:UserInstallation=file://" + (s_cache / "profile").string() +
                            " --convert-to fodt --outdir '" + out.string() + "'" + stale);
    }

    // The last imported document opened as the program opens an import: tables repaired, then
    // laid out whole.
    std::unique_ptr<CKivDoc> OpenLaidOut()
    {
        auto doc = std::make_unique<CKivDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(CString::FromUtf8(m_lastNative)));
        doc->m_kivOp->m_document = doc.get();
        doc->m_kivOp->m_caret = doc->GetCaret();
        doc->GetCaret()->m_context = doc->m_kivOp.get();
        doc->m_tableEditor.RepairTablesAfterLoad();
        doc->ReflowFrom(doc->GetFirstTextLine(), nullptr, TRUE);
        return doc;
    }

    static inline std::filesystem::path s_cache;
    static inline bool s_ready = false;
};

TEST_F(WordPeerImport, TextAndRunsMatchThePeers)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("runs.doc"), body));
    ExpectMainTextMatches(body, Doc("runs.doc"));
    const std::string reference = Reference("runs.doc");
    ASSERT_NE(reference.find("fo:font-weight=\"bold\""), std::string::npos);
    const KVTextAtt* bold = AttOfWord(body, u"bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->shape & 0x8000);
    const KVTextAtt* italic = AttOfWord(body, u"italic");
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->shape & 0x4000);
    EXPECT_FALSE(italic->shape & 0x8000);
    const KVTextAtt* big = AttOfWord(body, u"big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->sizeLatin, 400);
    const KVTextAtt* red = AttOfWord(body, u"red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->textColor & 0xFFFFFF, 0x0000FF); // red as 0x00BBGGRR
    const KVParaAtt* centred = nullptr;
    ASSERT_NE(AttOfWord(body, u"centred", &centred), nullptr);
    ASSERT_NE(reference.find("fo:text-align=\"center\""), std::string::npos);
    EXPECT_EQ(centred->GetAlignment(), 2);
    const KVParaAtt* indented = nullptr;
    ASSERT_NE(AttOfWord(body, u"indented", &indented), nullptr);
    EXPECT_NEAR(indented->leftIndent, 1134, 2) << indented->firstIndent; // 2 cm
    const LONG width = FodtLength(reference, "fo:page-width");
    EXPECT_NEAR(body.m_bodyPages->GetAt(0)->m_paper->m_width, width, 3);
}

TEST_F(WordPeerImport, ListNumbersCountByLevel)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("lists.doc"), body));
    ExpectMainTextMatches(body, Doc("lists.doc"));
    std::vector<std::u16string> numbers;
    KVPage* page = body.m_bodyPages->GetAt(0);
    KVLineList* lines = page->m_bodyList->GetHead()->GetLineList();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        std::u16string number;
        for (int i = 0; i < line->GetNodeCount() && (line->GetNode(i)->flags & 0x08); ++i)
            number += static_cast<char16_t>(line->GetNode(i)->Code());
        if (!number.empty())
            numbers.push_back(number);
    }
    ASSERT_EQ(numbers.size(), Occurrences(Reference("lists.doc"), "<text:list-item"));
    ASSERT_EQ(numbers.size(), 6u);
    EXPECT_EQ(Utf8(numbers[0]).substr(0, 1), "1");
    EXPECT_EQ(Utf8(numbers[1]).substr(0, 1), "2");
    EXPECT_EQ(Utf8(numbers[4]).substr(0, 1), "3");
    EXPECT_NE(numbers[2], numbers[3]); // the second level counts on
    EXPECT_GE(body.m_bullets->GetSize(), 2);
}

TEST_F(WordPeerImport, TablesKeepTheirCellsAndMerges)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("table.doc"), body));
    KVFrame* tableFrame = nullptr;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f)) {
        if (f->m_kind == 15)
            tableFrame = f;
    }
    ASSERT_NE(tableFrame, nullptr);
    auto* table = static_cast<CTable*>(tableFrame->m_pContent);
    ASSERT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetRow(0)->GetCellCount(), 2);
    EXPECT_EQ(table->GetRow(1)->GetCellCount(), 1); // the merged cell's lower part is gone
    EXPECT_EQ(table->GetRow(2)->GetCellCount(), 2);
    CTableCell* merged = table->GetRow(0)->GetCell(0);
    EXPECT_EQ(merged->GetBottom(), table->GetRow(1)->GetCell(0)->GetBottom());
    std::u16string cells;
    for (int r = 0; r < table->GetRowCount(); ++r) {
        for (int c = 0; c < table->GetRow(r)->GetCellCount(); ++c)
            AppendText(table->GetRow(r)->GetCell(c)->m_pFrame->GetLineList(), cells);
    }
    EXPECT_EQ(Words(cells), Words(u"A B C D E"));
    // LibreOffice reads the same cells, the merged one spanning two rows.
    const std::string reference = Reference("table.doc");
    size_t ours = 0;
    for (int r = 0; r < table->GetRowCount(); ++r)
        ours += static_cast<size_t>(table->GetRow(r)->GetCellCount());
    EXPECT_EQ(ours, Occurrences(reference, "<table:table-cell"));
    EXPECT_EQ(Occurrences(reference, "table:number-rows-spanned=\"2\""), 1u);
    EXPECT_EQ(Occurrences(reference, "<table:table-row"), static_cast<size_t>(table->GetRowCount()));
    // The cells are as wide as the file makes them, which LibreOffice reads too: the source
    // table has no widths and shrinks to its one-letter cells.
    const size_t second = reference.find("style:column-width=", reference.find("style:column-width=") + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NEAR(tableFrame->GetWidth(FALSE), FodtLength(reference.substr(reference.find("<style:table-properties")), "style:width"), 3);
    EXPECT_NEAR(table->GetRow(2)->GetCell(0)->m_pFrame->GetWidth(FALSE), FodtLength(reference, "style:column-width"), 3);
    EXPECT_NEAR(table->GetRow(2)->GetCell(1)->m_pFrame->GetWidth(FALSE),
                FodtLength(reference.substr(second), "style:column-width"), 3);
    const std::u16string text = BodyText(body);
    EXPECT_LT(text.find(u"before"), text.find(u"after table"));
}

// The cells' borders are those of the file, as LibreOffice reads it back: every side a solid
// line of 1.5 points (30 twips), black, and red for the second cell.
TEST_F(WordPeerImport, TableCellsKeepTheBordersOfTheFile)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("borders.doc"), body));
    const std::string reference = Reference("borders.doc");
    ASSERT_NE(reference.find("solid #000000"), std::string::npos);
    ASSERT_NE(reference.find("solid #ff0000"), std::string::npos);
    KVFrame* tableFrame = nullptr;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f)) {
        if (f->m_kind == 15)
            tableFrame = f;
    }
    ASSERT_NE(tableFrame, nullptr);
    auto* table = static_cast<CTable*>(tableFrame->m_pContent);
    ASSERT_GE(table->GetRow(0)->GetCellCount(), 2);
    struct Expect { int cell; COLORREF colour; };
    for (const Expect& e : {Expect{0, 0x000000}, Expect{1, 0x0000FF}}) {
        CTableCell* cell = table->GetRow(0)->GetCell(e.cell);
        for (KVCellBorders::Side side : {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight,
                                         KVCellBorders::kBottom}) {
            // The left side of the second cell is the first cell's right side.
            if (e.cell == 1 && side == KVCellBorders::kLeft)
                continue;
            const KVBorderLineInfo& line = cell->m_borders.Line(side);
            EXPECT_NE(line.style, 0) << e.cell << " side " << side;
            EXPECT_NE(line.pattern, 0) << e.cell << " side " << side;
            EXPECT_EQ(line.width, 30) << e.cell << " side " << side;
            EXPECT_EQ(line.lineColor, e.colour) << e.cell << " side " << side;
        }
    }
}

// Each of two footnotes on two pages is imported with its number, and once laid out each page's
// note area shows its own note.
TEST_F(WordPeerImport, EveryFootnoteIsImportedNumberedAndShownOnItsPage)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("twonotes.doc"), body));
    std::u16string notes;
    std::vector<int> numbers;
    for (int p = 0; p < body.m_bodyPages->GetSize(); ++p) {
        KVPage* page = body.m_bodyPages->GetAt(p);
        for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
            if (f->m_kind != 18)
                continue;
            AppendText(f->GetLineList(), notes);
            for (KVLine* line = f->GetLineList()->GetHead(); line; line = f->GetLineList()->GetNext(line))
                numbers.push_back(line->m_noteNumber);
        }
    }
    EXPECT_EQ(Words(notes), Words(u"The first note. The second note."));
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 1), numbers.end());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 2), numbers.end());

    std::unique_ptr<CKivDoc> doc = OpenLaidOut();
    ASSERT_GE(doc->m_bodyPages->GetSize(), 2);
    for (int p = 0; p < 2; ++p) {
        std::u16string shown;
        KVPage* page = doc->m_bodyPages->GetAt(p);
        for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
            if (f->m_kind == 18)
                AppendText(f->GetLineList(), shown);
        }
        EXPECT_EQ(Words(shown), Words(p == 0 ? u"The first note." : u"The second note.")) << "page " << p + 1;
    }
}

TEST_F(WordPeerImport, NotesHeadersFootersAndColumns)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("stories.doc"), body));
    ExpectMainTextMatches(body, Doc("stories.doc"));
    EXPECT_EQ(Words(ObjectText(body, 18)), Words(u"The note text."));
    EXPECT_EQ(Words(ObjectText(body, 19)), Words(u"Header text"));
    EXPECT_EQ(Words(ObjectText(body, 20)).at(0), u"Footer");
    // The footer's page number became the page-numbering record, shown from the first page.
    ASSERT_GE(body.m_pagination->GetCount(), 1);
    EXPECT_TRUE(body.m_pagination->GetAt(0).options & 1);
    EXPECT_EQ(body.m_pagination->GetAt(0).firstPage, 1);
    KVFrame* header = body.m_bodyPages->GetAt(0)->GetHeaderArea();
    ASSERT_NE(header, nullptr);
    // One paragraph each, as LibreOffice reads them: the mark that closes a story is none.
    EXPECT_EQ(header->GetLineList()->GetCount(), 1);
    EXPECT_EQ(body.m_bodyPages->GetAt(0)->GetFooterArea()->GetLineList()->GetCount(), 1);
    EXPECT_EQ(body.m_bodyPages->GetAt(0)->m_header->m_distance, header->m_rect.top);
    const std::string reference = Reference("stories.doc");
    KVPage* page = body.m_bodyPages->GetAt(0);
    EXPECT_NEAR(page->m_paper->m_width, FodtLength(reference, "fo:page-width"), 3);
    EXPECT_NEAR(page->m_paper->m_height, FodtLength(reference, "fo:page-height"), 3);
    ASSERT_NE(reference.find("fo:column-count=\"2\""), std::string::npos);
    EXPECT_EQ(page->m_pageDef->columnCount[0], 2);
    EXPECT_EQ(page->m_bodyList->GetCount(), 2);
    // The note reference and the link's marks.
    bool reference1 = false, linkStart = false, linkEnd = false;
    KVLineList* lines = page->m_bodyList->GetHead()->GetLineList();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& n = *line->GetNode(i);
            reference1 |= n.kind == 2 && n.flags == 1 && n.value == 1;
            linkStart |= n.kind == 4 && n.flags == 0xC1;
            linkEnd |= n.kind == 4 && n.flags == 0xC2;
        }
    }
    EXPECT_TRUE(reference1);
    EXPECT_TRUE(linkStart && linkEnd);
    // The note's text belongs to note 1, the number its reference carries.
    KVFrame* area = nullptr;
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
        area = f->m_kind == 18 ? f : area;
    ASSERT_NE(area, nullptr);
    for (KVLine* line = area->GetLineList()->GetHead(); line; line = area->GetLineList()->GetNext(line))
        EXPECT_EQ(line->m_noteNumber, 1);
    // It stands above the footer, which was made after it.
    EXPECT_LE(area->m_rect.bottom, page->GetFooterArea()->m_rect.top);
}

// Opened and laid out, the body text of the first column is ready to be painted, and the note
// stays at the foot of the column of its reference, above the footer.
TEST_F(WordPeerImport, NotesStayWithTheirColumnWhenLaidOut)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("stories.doc"), body));
    std::unique_ptr<CKivDoc> doc = OpenLaidOut();
    KVPage* page = doc->m_bodyPages->GetAt(0);
    KVFrame* column = page->m_bodyList->GetHead();
    ASSERT_NE(column, nullptr);
    std::u16string text;
    AppendText(column->GetLineList(), text);
    EXPECT_EQ(Words(text), Words(BodyText(body)));
    EXPECT_FALSE(text.empty());
    for (KVLine* line = column->GetLineList()->GetHead(); line; line = column->GetLineList()->GetNext(line)) {
        EXPECT_NE(line->m_position, KVLine::kUnplaced);
        EXPECT_FALSE(line->m_flags[2] & line_flag::kNeedsLayout);
        EXPECT_TRUE(line->m_flags[2] & line_flag::kXPositionsValid);
    }
    KVFrame* area = nullptr;
    int areas = 0;
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
        if (f->m_kind == 18) {
            area = f;
            ++areas;
        }
    }
    ASSERT_EQ(areas, 1);
    EXPECT_EQ(area->m_linkId, column->m_frameNumber);
    EXPECT_EQ(column->m_linkId, area->m_frameNumber);
    std::u16string note;
    AppendText(area->GetLineList(), note);
    EXPECT_EQ(Words(note), Words(u"The note text."));
    EXPECT_LE(area->m_rect.bottom, page->GetFooterArea()->m_rect.top);
}

// A section that starts on a new page with another paper and columns gets a page of its own
// with that paper, margins and column frames.
TEST_F(WordPeerImport, SectionsMakeTheirOwnPages)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("sections.doc"), body));
    ExpectMainTextMatches(body, Doc("sections.doc"));
    const std::string reference = Reference("sections.doc");
    ASSERT_NE(reference.find("fo:column-count=\"3\""), std::string::npos);
    ASSERT_EQ(body.m_bodyPages->GetSize(), 2);
    KVPage* first = body.m_bodyPages->GetAt(0);
    KVPage* second = body.m_bodyPages->GetAt(1);
    EXPECT_NEAR(first->m_paper->m_height, 16838, 3);
    EXPECT_NEAR(second->m_paper->m_height, 8391, 3);
    EXPECT_NEAR(second->m_pageDef->leftMargin, 1701, 3);
    EXPECT_EQ(second->m_pageDef->columnCount[0], 3);
    EXPECT_EQ(second->m_bodyList->GetCount(), 3);
    std::u16string firstText, secondText;
    for (KVFrame* f = first->m_bodyList->GetHead(); f; f = first->m_bodyList->GetNext(f))
        AppendText(f->GetLineList(), firstText);
    for (KVFrame* f = second->m_bodyList->GetHead(); f; f = second->m_bodyList->GetNext(f))
        AppendText(f->GetLineList(), secondText);
    EXPECT_EQ(Words(firstText), Words(u"First section on A4."));
    EXPECT_EQ(Words(secondText), Words(u"Second section landscape in three columns."));
}

// Continuous sections with other columns share the page in column blocks, one under another.
TEST_F(WordPeerImport, ContinuousSectionsShareThePageInColumnBlocks)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("columns.doc"), body));
    ExpectMainTextMatches(body, Doc("columns.doc"));
    ASSERT_NE(Reference("columns.doc").find("fo:column-count=\"2\""), std::string::npos);
    ASSERT_EQ(body.m_bodyPages->GetSize(), 1);
    KVPage* page = body.m_bodyPages->GetAt(0);
    const KVPageDef& def = *page->m_pageDef;
    EXPECT_EQ(def.columnCount[0], 1);
    EXPECT_EQ(def.columnCount[1], 2);
    EXPECT_EQ(def.columnCount[2], 1);
    ASSERT_EQ(page->m_bodyList->GetCount(), 4);
    std::vector<std::u16string> texts;
    LONG lastTop = -1;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
        std::u16string text;
        AppendText(f->GetLineList(), text);
        texts.push_back(text);
        EXPECT_GE(f->m_rect.top, lastTop);
        lastTop = f->m_rect.top;
    }
    EXPECT_EQ(Words(texts[0]), Words(u"One column before."));
    EXPECT_EQ(Words(texts[1]), Words(u"Left and right columns here."));
    EXPECT_EQ(Words(texts[3]), Words(u"One column after."));
    // Laid out, each block keeps its text: the line of the two-column section fits its left
    // column, and what follows stays below the block rather than rising into its right column.
    std::unique_ptr<CKivDoc> doc = OpenLaidOut();
    KVPage* laid = doc->m_bodyPages->GetAt(0);
    ASSERT_EQ(laid->m_bodyList->GetCount(), 4);
    texts.clear();
    for (KVFrame* f = laid->m_bodyList->GetHead(); f; f = laid->m_bodyList->GetNext(f)) {
        std::u16string text;
        AppendText(f->GetLineList(), text);
        texts.push_back(text);
    }
    EXPECT_EQ(Words(texts[0]), Words(u"One column before."));
    EXPECT_EQ(Words(texts[1]), Words(u"Left and right columns here."));
    EXPECT_TRUE(Words(texts[2]).empty());
    EXPECT_EQ(Words(texts[3]), Words(u"One column after."));
}

// The paragraphs of a continuous section are shared out over its columns at paragraph ends,
// and laid out they stay there, the text after the section in the block below.
TEST_F(WordPeerImport, ContinuousSectionsShareTheirParagraphsOverTheColumns)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("balanced.doc"), body));
    ExpectMainTextMatches(body, Doc("balanced.doc"));
    ASSERT_NE(Reference("balanced.doc").find("fo:column-count=\"2\""), std::string::npos);
    std::unique_ptr<CKivDoc> doc = OpenLaidOut();
    ASSERT_EQ(doc->m_bodyPages->GetSize(), 1);
    KVPage* page = doc->m_bodyPages->GetAt(0);
    const KVPageDef& def = *page->m_pageDef;
    EXPECT_EQ(def.columnCount[1], 2);
    ASSERT_EQ(page->m_bodyList->GetCount(), 4);
    std::vector<std::u16string> texts;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
        std::u16string text;
        AppendText(f->GetLineList(), text);
        texts.push_back(text);
        KVLineList* lines = f->GetLineList();
        for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
            EXPECT_NE(line->m_position, KVLine::kUnplaced);
    }
    EXPECT_EQ(Words(texts[0]), Words(u"Before the columns."));
    const std::u16string left = texts[1], right = texts[2];
    EXPECT_NE(left.find(u"First paragraph"), std::u16string::npos) << CString(left).ToUtf8();
    EXPECT_NE(right.find(u"Fourth paragraph"), std::u16string::npos) << CString(right).ToUtf8();
    std::vector<std::u16string> both = Words(left + u" " + right);
    std::vector<std::u16string> section = Words(
        u"First paragraph of the columns, long enough to take two lines in a column of eight centimetres. "
        u"Second paragraph of the columns. "
        u"Third paragraph of the columns, long enough to take two lines in a column of eight centimetres. "
        u"Fourth paragraph of the columns.");
    EXPECT_EQ(both, section);
    EXPECT_EQ(Words(texts[3]), Words(u"After the columns."));
}

// Pictures become picture frames with their image in the picture store, anchored where the
// text holds them; a text box becomes a text frame holding its story.
TEST_F(WordPeerImport, PicturesAndTextBoxes)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("pictures.doc"), body));
    const std::string reference = Reference("pictures.doc");
    ASSERT_NE(reference.find("draw:image"), std::string::npos);
    std::vector<KVFrame*> pictures, boxes;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f)) {
        if (f->IsImageFrame())
            pictures.push_back(f);
        else if (f->m_kind == 3)
            boxes.push_back(f);
    }
    ASSERT_EQ(pictures.size(), Occurrences(reference, "<draw:image"));
    ASSERT_EQ(pictures.size(), 2u);
    for (KVFrame* picture : pictures)
        EXPECT_NE(static_cast<KVImgObj*>(picture)->m_imageId, 0);
    {
        // The stored pictures are the PNG file LibreOffice embedded (93 bytes), once per frame.
        KVWordFilter filter;
        ASSERT_TRUE(filter.Import(CString::FromUtf8(Doc("pictures.doc")), Path("pictures.mlv")));
        const KVImgStack& store = *filter.GetConverter()->Body()->m_imageStack;
        ASSERT_EQ(store.GetSize(), 2);
        for (int i = 0; i < store.GetSize(); ++i) {
            const KVImgItem* item = store.GetAt(i);
            ASSERT_NE(item->EncodedBlock(), nullptr);
            EXPECT_EQ(LocalSize(item->EncodedBlock()), 93u);
            EXPECT_EQ(std::memcmp(item->EncodedBlock(), "\x89PNG", 4), 0);
        }
    }
    // The inline picture is 2 cm wide, the floating one 4 cm, both as LibreOffice reads them.
    EXPECT_NEAR(pictures[0]->GetWidth(FALSE), 1134, 3);
    EXPECT_NEAR(pictures[1]->GetWidth(FALSE), 2268, 3);
    EXPECT_TRUE(pictures[0]->IsPlacedInText());
    EXPECT_FALSE(pictures[1]->IsPlacedInText());
    ASSERT_EQ(boxes.size(), 1u);
    std::u16string inside;
    AppendText(boxes[0]->GetLineList(), inside);
    EXPECT_EQ(Words(inside), Words(u"inside the box"));
    // Every anchored frame has its anchor node in the text.
    size_t anchors = 0;
    KVLineList* lines = body.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        for (int i = 0; i < line->GetNodeCount(); ++i)
            anchors += line->GetNode(i)->kind == 3 && body.FindAnchoredFrame(line->GetNode(i)->value);
    }
    EXPECT_EQ(anchors, 3u);
    EXPECT_EQ(Words(BodyText(body)), Words(u"Inline picture. Floating picture. Box after."));
}

namespace {

// The start tag of the element LibreOffice names so, and the properties of its graphic style.
std::string NamedElement(const std::string& fodt, const std::string& name)
{
    const size_t at = fodt.find("draw:name=\"" + name + "\"");
    if (at == std::string::npos)
        return {};
    const size_t start = fodt.rfind('<', at);
    return fodt.substr(start, fodt.find('>', at) - start);
}

std::string GraphicStyle(const std::string& fodt, const std::string& element)
{
    const size_t at = element.find("draw:style-name=\"");
    if (at == std::string::npos)
        return {};
    const std::string name = element.substr(at + 17, element.find('"', at + 17) - at - 17);
    const size_t style = fodt.find("<style:style style:name=\"" + name + "\"");
    return style == std::string::npos ? std::string() : fodt.substr(style, fodt.find("</style:style>", style) - style);
}

// A colour of the reference (#rrggbb) as the model keeps it.
COLORREF FodtColour(const std::string& style, const std::string& attribute)
{
    const size_t at = style.find(attribute + "=\"#");
    if (at == std::string::npos)
        return 0xFFFFFFFF;
    const unsigned long rgb = std::strtoul(style.c_str() + at + attribute.size() + 3, nullptr, 16);
    return static_cast<COLORREF>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

} // namespace

// Drawn shapes become frames of the drawing model: a line a line object with its pen and
// arrowhead, boxes, ovals, stars and arrows text frames outlined by the autoshape of their
// family, filled or not, and a group a group frame holding its members; LibreOffice's own
// reading of the file gives the sizes, colours and lines.
TEST_F(WordPeerImport, DrawnShapesBecomeDrawingObjects)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("shapes.doc"), body));
    const std::string reference = Reference("shapes.doc");
    std::vector<KVFrame*> frames;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f))
        frames.push_back(f);
    ASSERT_EQ(frames.size(), Occurrences(reference, "<draw:line ") + Occurrences(reference, "<draw:g ") +
                                 Occurrences(reference, "<draw:custom-shape text:anchor-type"));
    ASSERT_EQ(frames.size(), 6u);

    const std::string line = NamedElement(reference, "Shape1");
    ASSERT_NE(line.find("<draw:line"), std::string::npos);
    const std::string lineStyle = GraphicStyle(reference, line);
    ASSERT_EQ(frames[0]->m_kind, frame_kind::kLine);
    auto* drawn = dynamic_cast<KVDrawLine*>(frames[0]->m_pContent);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(lineStyle.find("draw:stroke=\"dash\""), std::string::npos);
    EXPECT_NE(drawn->m_pen.style, KVDPen::kSolid);
    EXPECT_EQ(drawn->m_pen.foreColor, FodtColour(lineStyle, "svg:stroke-color"));
    ASSERT_NE(lineStyle.find("draw:marker-end="), std::string::npos);
    EXPECT_EQ(drawn->GetStartArrowKind(), 0);
    EXPECT_NE(drawn->GetEndArrowKind(), 0);
    EXPECT_NEAR(frames[0]->GetWidth(FALSE), FodtLength(line, "svg:x2") - FodtLength(line, "svg:x1"), 3);
    EXPECT_NEAR(frames[0]->GetHeight(FALSE), FodtLength(line, "svg:y2") - FodtLength(line, "svg:y1"), 3);
    int points = 0;
    const POINT* ends = drawn->GetPointBuffer(&points);
    ASSERT_EQ(points, 2);
    EXPECT_EQ(ends[1].x - ends[0].x, frames[0]->GetWidth(FALSE));

    // Shapes 2 to 5: the box, the oval, the star and the arrow.
    struct Outlined {
        const char* name;
        DWORD family;
        LONG code;
        bool ownLineWidth;
    };
    const Outlined outlined[] = {{"Shape2", 0x11010b01, 200, true}, {"Shape3", 0x11010b01, 107, false},
                                 {"Shape4", 0x11010b04, 308, true}, {"Shape5", 0x11010b05, 500, false}};
    for (size_t i = 0; i < std::size(outlined); ++i) {
        SCOPED_TRACE(outlined[i].name);
        KVFrame* frame = frames[i + 1];
        const std::string element = NamedElement(reference, outlined[i].name);
        const std::string style = GraphicStyle(reference, element);
        ASSERT_FALSE(style.empty());
        EXPECT_EQ(frame->m_kind, frame_kind::kTextFrame);
        auto* outline = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->m_classTag, outlined[i].family);
        EXPECT_EQ(frame->m_outlineShapeTag, outlined[i].family);
        EXPECT_EQ(outline->GetShapeType(), outlined[i].code);
        EXPECT_NEAR(frame->GetWidth(FALSE), FodtLength(element, "svg:width"), 3);
        EXPECT_NEAR(frame->GetHeight(FALSE), FodtLength(element, "svg:height"), 3);
        EXPECT_EQ(outline->m_pen.foreColor, FodtColour(style, "svg:stroke-color"));
        // A shape without a line width of its own keeps the converter's hairline.
        if (outlined[i].ownLineWidth)
            EXPECT_NEAR(outline->m_pen.width, FodtLength(style, "svg:stroke-width"), 2);
        else
            EXPECT_EQ(outline->m_pen.width, 1);
        if (style.find("draw:fill=\"none\"") != std::string::npos) {
            EXPECT_EQ(outline->m_brush.fillKind, KVDBrush::kNoFill);
        } else {
            EXPECT_EQ(outline->m_brush.fillKind, KVDBrush::kSolidOrPattern);
            EXPECT_EQ(outline->m_brush.foreColor, FodtColour(style, "draw:fill-color"));
        }
        EXPECT_FALSE(frame->IsPlacedInText());
    }

    // The group holds its two members side by side, as wide as LibreOffice reads them.
    KVFrame* group = frames[5];
    ASSERT_EQ(group->m_kind, frame_kind::kGroup);
    ASSERT_NE(group->GetMemberList(), nullptr);
    ASSERT_EQ(group->GetMemberList()->GetCount(), 2);
    const size_t groupAt = reference.find("<draw:g ");
    KVFrame* first = group->GetMemberList()->GetHead();
    KVFrame* second = group->GetMemberList()->GetNext(first);
    const std::string firstShape = reference.substr(reference.find("<draw:custom-shape", groupAt));
    const std::string secondShape = firstShape.substr(firstShape.find("<draw:custom-shape", 1));
    EXPECT_NEAR(first->GetWidth(FALSE), FodtLength(firstShape, "svg:width"), 3);
    EXPECT_NEAR(second->GetWidth(FALSE), FodtLength(secondShape, "svg:width"), 3);
    EXPECT_NEAR(second->m_rect.left - first->m_rect.left, FodtLength(secondShape, "svg:x") - FodtLength(firstShape, "svg:x"), 3);
    EXPECT_EQ(first->m_rect.left, group->m_rect.left);
    EXPECT_NEAR(second->m_rect.right, group->m_rect.right, 1);
    EXPECT_EQ(dynamic_cast<KVTemplate*>(first->m_pOutlineShape)->GetShapeType(), 200);
    EXPECT_EQ(dynamic_cast<KVTemplate*>(second->m_pOutlineShape)->GetShapeType(), 107);

    // Every shape is anchored in the text, which stays as antiword and catdoc read it.
    size_t anchors = 0;
    KVLineList* lines = body.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
    for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l)) {
        for (int i = 0; i < l->GetNodeCount(); ++i)
            anchors += l->GetNode(i)->kind == 3 && body.FindAnchoredFrame(l->GetNode(i)->value);
    }
    EXPECT_EQ(anchors, 6u);
    ExpectMainTextMatches(body, Doc("shapes.doc"));
}

// The frames stack as the shapes of the drawing do, not in the order of their anchors: the box
// of the second paragraph lies behind the one of the first.
TEST_F(WordPeerImport, FramesStackInTheDrawingOrder)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("stacking.doc"), body));
    std::vector<LONG> widths;
    for (KVFrame* f = body.m_bodyFrames->GetHead(); f; f = body.m_bodyFrames->GetNext(f))
        widths.push_back(f->GetWidth(FALSE));
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_NEAR(widths[0], 1134, 10) << "the 2 cm box, at the back";
    EXPECT_NEAR(widths[1], 2835, 10) << "the 5 cm box, in front";
}

// Imported documents exported again as Word files: antiword and catdoc read the same text, and
// so do LibreOffice and our own import of the export.
TEST_F(WordPeerImport, ExportedDocumentsAreReadBackWithTheirText)
{
    for (const char* name : {"runs.doc", "lists.doc", "sections.doc"}) {
        SCOPED_TRACE(name);
        KVContents body;
        ASSERT_TRUE(Import(Doc(name), body));
        const std::string exported = Host(std::string("exported-") + name);
        {
            KVWordFilter filter;
            ASSERT_EQ(filter.ExportFile(CString::FromUtf8(m_lastNative), CString::FromUtf8(exported)), 1);
        }
        ExpectMainTextMatches(body, exported);
        const std::string converted =
            wordimport::Run("cd '" + m_dir.string() + "' && soffice --headless -env:UserInstallation=file://" +
                            (s_cache / "profile").string() + " --cat '" + exported + "'");
        std::u16string text = CString::FromUtf8(converted).Str();
        if (!text.empty() && text[0] == 0xFEFF)
            text.erase(0, 1); // the byte-order mark of LibreOffice's text
        // LibreOffice shows the numbers of the exported lists: nested items count on their own.
        std::vector<std::u16string> numbers, words;
        for (const std::u16string& w : Words(text)) {
            const bool number = w.size() >= 2 && w.back() == u'.' &&
                                std::all_of(w.begin(), w.end() - 1, [](char16_t c) { return c >= u'0' && c <= u'9'; });
            (number || w == u"\x2022" ? numbers : words).push_back(w);
        }
        EXPECT_EQ(words, Words(BodyText(body)));
        if (std::string(name) == "lists.doc")
            EXPECT_EQ(numbers, (std::vector<std::u16string>{u"1.", u"2.", u"1.", u"2.", u"3.", u"\x2022"}));
        else
            EXPECT_TRUE(numbers.empty());
        KVContents back;
        ASSERT_TRUE(Import(exported, back));
        EXPECT_EQ(Words(BodyText(back)), Words(BodyText(body)));
        if (std::string(name) == "runs.doc") {
            // The character runs keep their formats.
            const KVTextAtt* bold = AttOfWord(back, u"bold");
            ASSERT_NE(bold, nullptr);
            EXPECT_TRUE(bold->shape & 0x8000);
            const KVTextAtt* italic = AttOfWord(back, u"italic");
            ASSERT_NE(italic, nullptr);
            EXPECT_TRUE(italic->shape & 0x4000);
        }
    }
}

// A document with a header, a footer and a footnote exported again: our import and LibreOffice
// find the same header, footer and note.
TEST_F(WordPeerImport, ExportedStoriesKeepTheirHeaderFooterAndNote)
{
    KVContents body;
    ASSERT_TRUE(Import(Doc("stories.doc"), body));
    ASSERT_FALSE(Words(ObjectText(body, 19)).empty());
    const std::string exported = Host("exported-stories.doc");
    {
        KVWordFilter filter;
        ASSERT_EQ(filter.ExportFile(CString::FromUtf8(m_lastNative), CString::FromUtf8(exported)), 1);
    }
    KVContents back;
    ASSERT_TRUE(Import(exported, back));
    EXPECT_EQ(Words(BodyText(back)), Words(BodyText(body)));
    for (BYTE kind : {18, 19, 20})
        EXPECT_EQ(Words(ObjectText(back, kind)), Words(ObjectText(body, kind))) << int{kind};
    wordimport::Run("cd '" + m_dir.string() + "' && soffice --headless -env:UserInstallation=file://" +
                    (s_cache / "profile").string() + " --convert-to fodt --outdir '" + m_dir.string() + "' '" +
                    exported + "'");
    const std::string fodt = ReadFile(m_dir / "exported-stories.fodt");
    const size_t masters = fodt.find("<office:master-styles>");
    ASSERT_NE(masters, std::string::npos);
    const std::string styles = fodt.substr(masters, fodt.find("</office:master-styles>") - masters);
    EXPECT_NE(styles.find("Header text"), std::string::npos) << styles;
    EXPECT_NE(styles.find("Footer"), std::string::npos) << styles;
    EXPECT_NE(fodt.find("The note text."), std::string::npos);
}

// Changed bytes in the streams of the Word files LibreOffice wrote (text, properties, tables,
// notes, headers, pictures): every import ends, refused or not, and reads nothing outside what
// is there (the sanitizers of the test build watch it).
TEST_F(WordPeerImport, DamagedCopiesOfRealFilesImportOrAreRefused)
{
    std::mt19937 random(20261215);
    for (const char* name : {"runs.doc", "lists.doc", "table.doc", "stories.doc", "pictures.doc", "columns.doc",
                             "balanced.doc", "shapes.doc"}) {
        ComRef<IStorage> source(OpenCompoundFile(CString::FromUtf8(Doc(name))));
        ASSERT_NE(source.Get(), nullptr) << name;
        Builder sound;
        sound.Document() = StreamBytes(source.Get(), u"WordDocument");
        sound.Table() = StreamBytes(source.Get(), u"1Table");
        const Bytes data = StreamBytes(source.Get(), u"Data");
        if (!data.empty())
            sound.SetData(data);
        for (int round = 0; round < 30; ++round) {
            Builder b = sound;
            Bytes& target = round % 3 == 0 ? b.Document() : b.Table();
            for (int k = 0; k < 1 + round % 5; ++k)
                target[random() % target.size()] = static_cast<BYTE>(random());
            ComRef<IStorage> storage(b.Storage());
            KVWordFilter filter;
            const int result = filter.ImportStorage(storage.Get(), Path("damaged.mlv"));
            EXPECT_TRUE(result == 0 || result == 1) << name << " " << round;
        }
    }
}

// An imported document opened and saved, then reopened and saved again, gives the same streams
// byte for byte, the picture store of a document with two pictures included.
TEST_F(WordPeerImport, ImportedDocumentsSaveAndReopenByteIdentically)
{
    RecordingMessageBoxPresenter boxes;
    const std::string dump = std::string(MELVAR_PYTHON) +
                             " -c 'import olefile,sys,hashlib\n"
                             "o=olefile.OleFileIO(sys.argv[1])\n"
                             "for s in sorted(o.listdir()):\n"
                             " if not s[0].startswith(chr(5)) and s[0] != sys.argv[2]: print(\"/\".join(s), hashlib.md5(o.openstream(s).read()).hexdigest())' ";
    struct Case {
        const char* name;
        const char* leftOut;
    };
    for (auto [name, leftOut] : {Case{"runs.doc", ""}, Case{"lists.doc", ""}, Case{"table.doc", ""},
                                 Case{"stories.doc", ""}, Case{"sections.doc", ""}, Case{"columns.doc", ""},
                                 Case{"pictures.doc", ""}, Case{"shapes.doc", ""}}) {
        KVContents body;
        ASSERT_TRUE(Import(Doc(name), body)) << name;
        const std::string saved = Host(std::string("saved-") + name);
        const std::string again = Host(std::string("again-") + name);
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(m_lastNative))) << name;
            ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(saved))) << name;
        }
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(CString::FromUtf8(saved))) << name;
            ASSERT_TRUE(doc.OnSaveDocument(CString::FromUtf8(again))) << name;
        }
        const std::string a = wordimport::Run(dump + "'" + saved + "' '" + leftOut + "'");
        const std::string b = wordimport::Run(dump + "'" + again + "' '" + leftOut + "'");
        EXPECT_NE(a.find("Contents"), std::string::npos) << name;
        EXPECT_EQ(a, b) << name;
    }
}
