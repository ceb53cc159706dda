/*
 * Builds HWP 3.0 files in memory, imports them and checks the native document that results. Many
 * tests fill in a File, pass it to the fixture's Import and look at the body the reader still
 * holds afterwards; others open the written out.mlv again to see what was really stored. An import
 * answers 1 when it made a document and 0 when it refused the input, while text without Korean
 * faces ends in an exception. Expected sizes are HWP units turned into twips at 4/5, so a paper
 * width of 14880 becomes 11904.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVVectorArray.h"
#include "tables/CTable.h"
#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "tests/filters/hwp/Hwp3FixtureSupport.h"
#include "tests/filters/hwp/HwpImportSupport.h"
#include "tests/editing/StreamsSupport.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/StorageInterfaces.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace hwp3test;

// Gives the lines of the first body frame of a page, counted from zero, or null when the page is
// missing or has no frame. The list is part of the body, so it must not be used after the reader
// that holds the body is gone.
const KVLineList* FirstFrameLines(const KVContents& body, int page)
{
    const KVPage* p = body.m_bodyPages->GetAt(page);
    return p && p->m_bodyList->GetHead() ? p->m_bodyList->GetHead()->GetLineList() : nullptr;
}

// Each import goes through a real source file and writes out.mlv. A test that needs an earlier
// output has to read it before the next import, since the name of the output stays the same.
class Hwp3ImportTest : public NativeImportTest {
protected:
    Hwp3ImportTest() : NativeImportTest("hwp3import-") {}

    int ImportBytes(const Bytes& bytes, KVHwp3Reader& reader)
    {
        // A fresh source name for each call, so a loop over many inputs does not depend on what an
        // earlier round left on disk.
        const std::string name = NextSourceName();
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // reader opens the file next and would otherwise miss bytes still in the buffer.
        std::ofstream(Host(name.c_str()), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return reader.Import(Path(name.c_str()), Path("out.mlv"));
    }
    // The caller owns the reader, which lets a test examine the body, the faces, the running
    // height or the bytes consumed after the import has ended.
    int Import(const File& f, KVHwp3Reader& reader) { return ImportBytes(f.Build(), reader); }
    int Import(const File& f)
    {
        // This reader is gone when the call returns, so tests that use this form can check only
        // the answer and the written file.
        KVHwp3Reader reader;
        return Import(f, reader);
    }

};

}  // namespace

TEST_F(Hwp3ImportTest, ADocumentBecomesANativeFileWithItsPageAndText)
{
    // Both storage forms must give the same document: with 1, Build deflates all that follows the
    // summary and the extra block, with 0 it is stored as it is.
    for (BYTE compressed : {0, 1}) {
        File f;
        f.docInfo.compressed = compressed;
        f.paras = {TextPara(u"안녕"), TextPara(u"AB")};
        ASSERT_EQ(Import(f), 1) << int(compressed);
        // A separate compound file reader looks at the stream names first, so a fault shared by
        // the program's own writer and reader would still show. One page of text gives PAGE0 and
        // no PAGE1.
        EXPECT_EQ(RunPython("import sys, olefile\n"
                            "f = olefile.OleFileIO(sys.argv[1])\n"
                            "print(f.exists(\"Contents\"), f.exists(\"PAGE0\"), f.exists(\"MasterPAGE0\"), "
                            "f.exists(\"PAGE1\"))\n",
                            Host("out.mlv")),
                  "True True True False\n");

        KVContents body;
        ReadBody(body, Path("out.mlv"));
        ASSERT_EQ(body.m_masterPages->GetSize(), 1);
        ASSERT_EQ(body.m_bodyPages->GetSize(), 1);
        const KVPage& page = *body.m_bodyPages->GetAt(0);
        // From the fixture's document information at 4/5: 14880 gives 11904, 21040 gives 16832,
        // and the binding margin of 125 gives the 100 checked below.
        EXPECT_EQ(page.m_paper->m_width, 11904);
        EXPECT_EQ(page.m_paper->m_height, 16832);
        EXPECT_EQ(page.m_paper->m_kind, 0);
        EXPECT_EQ(page.m_paper->m_margins.left, 100);
        // The header or footer length is added to the margin: (1800 + 900) * 4/5 = 2160 at both
        // top and bottom. The side margins are 2250 * 4/5 = 1800 each, which leaves 8304 for the
        // column.
        EXPECT_EQ(page.m_pageDef->topMargin, 2160);
        EXPECT_EQ(page.m_pageDef->bottomMargin, 2160);
        EXPECT_EQ(page.m_pageDef->leftMargin, 1800);
        EXPECT_EQ(page.m_pageDef->columnExtent[0], 11904 - 3600);
        ASSERT_EQ(page.m_bodyList->GetCount(), 1);
        const KVFrame& column = *page.m_bodyList->GetHead();
        EXPECT_EQ(column.m_kind, frame_kind::kBodyText);
        EXPECT_EQ(column.m_rect.left, 1800);
        EXPECT_EQ(column.m_rect.top, 2160);
        EXPECT_EQ(column.m_rect.right, 11904 - 1800);
        EXPECT_EQ(column.m_rect.bottom, 16832 - 2160);
        const KVLineList* lines = column.GetLineList();
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->GetCount(), 2);
        // The end code 13 of each paragraph comes back as a newline, so every expected line text
        // ends in one.
        EXPECT_EQ(LineText(lines->GetHead()), CString(u"안녕\n"));
        EXPECT_EQ(LineText(lines->GetTail()), CString(u"AB\n"));
        EXPECT_EQ(body.m_masterPages->GetAt(0)->m_pageDef->columnCount[0], 1);

        // The program opens it as its own document, without a message.
        RecordingMessageBoxPresenter boxes;
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
        EXPECT_EQ(doc.m_bodyPages->GetSize(), 1);
        doc.OnCloseDocument();
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// A file's bytes handed over in memory import as the file itself does: the same answer, the
// same streams.
TEST_F(Hwp3ImportTest, BytesInMemoryImportAsTheirFileDoes)
{
    struct Case {
        const char* what;
        std::function<Bytes()> make;
    };
    // The last three cases are refused inputs: a refusal must also be the same from memory as from
    // a file. The cut one keeps 500 of the 1008 summary bytes.
    const std::vector<Case> cases{
        {"plain text", [] {
             File f;
             f.paras = {TextPara(u"안녕"), TextPara(u"AB")};
             return f.Build();
         }},
        {"a compressed body", [] {
             File f;
             f.docInfo.compressed = 1;
             f.paras = {TextPara(u"A")};
             return f.Build();
         }},
        {"a password", [] {
             File f;
             f.docInfo.password = 1;
             f.paras = {TextPara(u"A")};
             return f.Build();
         }},
        {"cut in the summary", [] { Bytes b = File().Build(); b.resize(30 + 128 + 500); return b; }},
        {"an empty file", [] { return Bytes{}; }},
    };
    for (const Case& c : cases) {
        const Bytes bytes = c.make();
        KVHwp3Reader fromFile;
        const int fileResult = ImportBytes(bytes, fromFile);
        const stream_test::Streams fileStreams = stream_test::StreamsOf(Host("out.mlv"));
        // Without this, the output of the first import could be taken for that of the second, and
        // the comparison below would hold even if the second wrote nothing.
        std::filesystem::remove(Host("out.mlv"));
        KVHwp3Reader fromMemory;
        // This path is only handed over as a name and no file is made there. The check after the
        // import shows that the reader neither needs the source on disk nor creates it.
        const std::string name = NextSourceName();
        EXPECT_EQ(fromMemory.ImportBytes(bytes, Path(name.c_str()), Path("out.mlv")), fileResult) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Host(name.c_str()))) << c.what;
        // Streams are compared only after a success, because a refused input has no document to
        // compare.
        if (fileResult == 1) {
            EXPECT_EQ(stream_test::DifferingStreams(fileStreams, stream_test::StreamsOf(Host("out.mlv"))),
                      std::vector<std::u16string>{})
                << c.what;
        }
        std::filesystem::remove(Host("out.mlv"));
    }
}

TEST_F(Hwp3ImportTest, FilesThatAreNoReadableHwp3FilesAreRefused)
{
    struct Case {
        const char* what;
        std::function<Bytes()> make;
    };
    // Makes a builder that starts from a file with one paragraph and applies one change. The
    // change is captured by copy because the returned function runs later, after this call has
    // ended.
    auto with = [](auto change) {
        return [change] {
            File f;
            f.paras = {TextPara(u"A")};
            change(f);
            return f.Build();
        };
    };
    // Each case fails at a later point of the reading order than a whole file would: signature,
    // document information, summary, extra block, body, face names, styles. Lengths used here are
    // 30 bytes of signature, 128 of document information and 1008 of summary, so 100 bytes end 70
    // bytes into the second.
    const std::vector<Case> cases{
        {"an older signature", [] {
             File f;
             Bytes b = f.Build();
             // The signature is overwritten in place at the start of the finished file, so nothing
             // else differs from a readable one.
             hwp3::GetSignature(1, b.data());
             return b;
         }},
        {"a password", with([](File& f) { f.docInfo.password = 1; })},
        {"sub-revision 0", with([](File& f) { f.docInfo.subRevision = 0; })},
        {"sub-revision 2", with([](File& f) { f.docInfo.subRevision = 2; })},
        {"cut in the document information", [] { Bytes b = File().Build(); b.resize(100); return b; }},
        {"cut in the summary", [] { Bytes b = File().Build(); b.resize(30 + 128 + 500); return b; }},
        {"an extra block longer than the file", [] {
             File f;
             // An empty rawBody is not the same as none: it replaces the body with no bytes, while
             // an unset one would have the body built from the fields. Here the file thus ends
             // right after the summary.
             f.rawBody = Bytes{};
             Bytes b = f.Build();
             // Build sets the extra length from extra1 itself, so the value has to be changed in
             // the finished bytes. It is a little-endian word at offset 126 of the document
             // information.
             b[30 + 126] = 0x10;  // 16 bytes of block 1, none there
             return b;
         }},
        {"a compressed body that inflates to nothing", with([](File& f) {
             f.docInfo.compressed = 1;
             // Deflating no bytes still gives a valid stream, so the inflating succeeds here and
             // it is the empty result that must be refused.
             f.rawBody = Bytes{};
         })},
        {"a compressed body of garbage", [] {
             File f;
             f.docInfo.compressed = 1;
             Bytes b = f.Build();
             // Cuts the file back to the end of the summary, 1166 bytes, which removes the real
             // compressed body. The first 0xFF put in its place asks for the reserved deflate
             // block type 3, so inflating fails at once.
             b.resize(30 + 128 + 1008);
             b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
             return b;
         }},
        {"face names cut", with([](File& f) { f.rawBody = Join({U16(3), Zeros(50)}); })},
        {"styles cut", with([](File& f) {
             // Seven empty face groups are followed by a count of two styles but only one record
             // of 238 bytes. In the case before, three names of 40 bytes are announced and 50
             // bytes are there.
             f.rawBody = Join({U16(0), U16(0), U16(0), U16(0), U16(0), U16(0), U16(0), U16(2), Zeros(238)});
         })},
        {"an empty file", [] { return Bytes{}; }},
    };
    for (const Case& c : cases) {
        KVHwp3Reader reader;
        EXPECT_EQ(ImportBytes(c.make(), reader), 0) << c.what;
    }
}

TEST_F(Hwp3ImportTest, ExtraBlockOneIsSkippedWhateverItsLength)
{
    // The filler is 0xEE because a wrong skip would then be noticed: the body would start with a
    // face count of 0xEEEE instead of the real one.
    for (size_t length : {size_t{0}, size_t{5}, size_t{300}}) {
        File f;
        f.extra1 = Bytes(length, 0xEE);
        f.paras = {TextPara(u"가")};
        KVHwp3Reader reader;
        ASSERT_EQ(Import(f, reader), 1) << length;
        EXPECT_EQ(LineText(FirstFrameLines(*reader.m_body, 0)->GetHead()), CString(u"가\n"));
    }
}

TEST_F(Hwp3ImportTest, FaceNamesAndStyleNamesAreKept)
{
    File f;
    // Groups after the first two have names too, though only the Korean and Latin ones are
    // checked. The reader has to pass over those names exactly, or the style count would be read
    // from the wrong place.
    f.faces = {{u"명조", u"X", u"HY신명조"}, {u"A", u"Arial"}, {u"s"}, {}, {u"t", u"u"}, {}, {}};
    f.styles = {u"바탕글", u"개요 1"};
    f.paras = {TextPara(u"가")};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    // A Korean name shorter than two characters is dropped; Latin names are all kept.
    ASSERT_EQ(reader.m_koreanFaces.size(), 2u);
    EXPECT_EQ(reader.m_koreanFaces[0], CString(u"명조"));
    // Two things happen to this entry: the name is converted from HY신명조, and its index moves from
    // 2 to 1 because the one-letter name before it is dropped.
    EXPECT_EQ(reader.m_koreanFaces[1], CString(u"신명조체"));
    ASSERT_EQ(reader.m_latinFaces.size(), 2u);
    EXPECT_EQ(reader.m_latinFaces[0], CString(u"A"));
    ASSERT_EQ(reader.m_styleNames.size(), 2u);
    EXPECT_EQ(reader.m_styleNames[1], CString(u"개요 1"));
}

TEST_F(Hwp3ImportTest, BreaksAndLineHeightsStartNewPages)
{
    File f;
    // Seven paragraphs give four pages: "1", then "2", then "3" to "6", then "7". The first two
    // pages end by break flags, the third by its height.
    Para first = TextPara(u"1");
    first.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
    Para before = TextPara(u"3");
    before.breakFlags = hwp3::ParaHeader::kPageBreakBefore;
    Para column = TextPara(u"4");
    column.breakFlags = hwp3::ParaHeader::kColumnBreakAfter;
    // 12512 twips fill a page: 10000 HWP units are 8000 twips, so two such lines fill it and
    // 3488 twips are carried over to the next page.
    Para tall = TextPara(u"5");
    tall.segments = {10000};
    Para taller = TextPara(u"6");
    taller.segments = {10000};
    f.paras = {first, TextPara(u"2"), before, column, tall, taller, TextPara(u"7")};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    const KVContents& body = *reader.m_body;
    // The paragraphs without line segments add no height, so only "5" and "6" count. After "5" the
    // height is 8000, below 12512, and "6" stays on the page; it brings the height to 16000 and
    // the next paragraph starts page four.
    ASSERT_EQ(body.m_bodyPages->GetSize(), 4);
    const KVLineList* p1 = FirstFrameLines(body, 0);
    ASSERT_EQ(p1->GetCount(), 1);
    EXPECT_TRUE(p1->GetHead()->GetLastNode()->IsPageBreak());
    const KVLineList* p2 = FirstFrameLines(body, 1);
    ASSERT_EQ(p2->GetCount(), 1);
    EXPECT_EQ(LineText(p2->GetHead()), CString(u"2\n"));
    EXPECT_TRUE(p2->GetHead()->GetLastNode()->IsPageBreak());  // the break before "3"
    const KVLineList* p3 = FirstFrameLines(body, 2);
    ASSERT_EQ(p3->GetCount(), 4);
    // Lines are counted from one in GetAt, unlike pages, so this is "4". Its column break is kept
    // as a node but does not end the page here, as "5" and "6" follow in the same frame.
    EXPECT_TRUE(p3->GetAt(2, nullptr)->GetLastNode()->IsColumnBreak());
    EXPECT_EQ(LineText(p3->GetTail()), CString(u"6\n"));
    EXPECT_EQ(LineText(FirstFrameLines(body, 3)->GetHead()), CString(u"7\n"));
    // "7" has no line segments, so what was carried over, 3488, is still unchanged at the end.
    EXPECT_EQ(reader.m_runningHeight, 16000 - 12512);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(body.m_bodyPages->GetAt(i)->m_pageNumber, i + 1);
}

// A caller's lower page limit (a fuzz run's) keeps the pages before it and drops the text after.
TEST_F(Hwp3ImportTest, ALowerPageLimitKeepsThatManyPages)
{
    File f;
    // Four paragraphs with a break after each would need more pages than either limit allows, so
    // both rounds reach it.
    for (const char16_t* text : {u"1", u"2", u"3", u"4"}) {
        Para para = TextPara(text);
        para.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
        f.paras.push_back(para);
    }
    for (int limit : {1, 3}) {
        KVHwp3Reader reader;
        reader.SetMaxPages(limit);
        // Reaching the limit is not a failure: the import still answers 1 and the pages made so
        // far are complete.
        ASSERT_EQ(Import(f, reader), 1) << limit;
        const KVContents& body = *reader.m_body;
        ASSERT_EQ(body.m_bodyPages->GetSize(), limit);
        // Only the first character is compared, since the break that ends the line is not of
        // interest here. With limit 3 the last page must start with "3".
        EXPECT_EQ(LineText(FirstFrameLines(body, limit - 1)->GetHead()).Left(1),
                  CString(std::u16string(1, static_cast<char16_t>(u'0' + limit))));
    }
}

TEST_F(Hwp3ImportTest, ColumnDataOfThePageStartMakesColumnFrames)
{
    struct Case {
        BYTE count;
        BYTE separator;
        int frames;
        BYTE lineStyle;
        LONG lineWidth;
    };
    // Counts 0 and 1 both mean one column, and the separator 4 then has no effect. The count 12 is
    // held at 8 frames. With more than one column the separator picks the line style, and 4 also
    // gives the line a width of 60.
    for (auto [count, separator, frames, lineStyle, lineWidth] : std::initializer_list<Case>{
             {0, 0, 1, 1, 0}, {1, 4, 1, 1, 0}, {2, 0, 2, 0, 0}, {3, 3, 3, 3, 0}, {2, 4, 2, 6, 60},
             {12, 1, 8, 1, 0}}) {
        File f;
        Para first = TextPara(u"a");
        first.shape = hwp3::ParaShape{};
        first.shape->columnCount = count;
        first.shape->columnSeparator = separator;
        first.shape->columnGap = 500;  // 400 twips
        first.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
        // "b" carries no shape, so its page must take over the columns of the one before; both
        // pages are checked against the same numbers below.
        f.paras = {first, TextPara(u"b")};  // the second page has no shape of its own
        KVHwp3Reader reader;
        ASSERT_EQ(Import(f, reader), 1);
        const KVContents& body = *reader.m_body;
        ASSERT_EQ(body.m_bodyPages->GetSize(), 2);
        for (int i = 0; i < 2; ++i) {
            const KVPage& page = *body.m_bodyPages->GetAt(i);
            ASSERT_EQ(page.m_bodyList->GetCount(), frames) << int(count) << " page " << i;
            EXPECT_EQ(page.m_pageDef->columnLineStyle, lineStyle) << int(count);
            EXPECT_EQ(page.m_pageDef->columnLineWidth, lineWidth) << int(count);
            if (frames > 1) {
                // The gaps come off first and the integer division drops the rest: two columns are
                // (8304 - 400) / 2 = 3952 wide and the second starts at 6152, three are (8304 -
                // 800) / 3 = 2501 wide.
                const LONG width = (8304 - (frames - 1) * 400) / frames;
                const KVFrame* second = page.m_bodyList->GetNext(page.m_bodyList->GetHead());
                EXPECT_EQ(page.m_bodyList->GetHead()->m_rect.left, 1800);
                EXPECT_EQ(page.m_bodyList->GetHead()->GetWidth(), width);
                EXPECT_EQ(second->m_rect.left, 1800 + width + 400);
                EXPECT_EQ(reader.m_columnWidth, width);
            }
        }
        // The text fills all columns before a new page is needed, so the capacity grows with their
        // number: two columns hold 2 * 12512 = 25024 twips.
        EXPECT_EQ(reader.m_pageCapacity, LONGLONG{frames} * 12512) << int(count);
    }
}

TEST_F(Hwp3ImportTest, LandscapeSwapsThePaperAndUnknownKindsAreUserDefined)
{
    File f;
    // The paper is stored upright with a separate flag, so 14880 by 21040 units must come out as
    // 16832 by 11904 twips.
    f.docInfo.orientation = 1;
    f.docInfo.paperKind = 9;
    f.paras = {TextPara(u"a")};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    const KVPaperSize& paper = *reader.m_body->m_bodyPages->GetAt(0)->m_paper;
    EXPECT_EQ(paper.m_landscape, 1);
    EXPECT_EQ(paper.m_width, 16832);
    EXPECT_EQ(paper.m_height, 11904);
    EXPECT_EQ(paper.m_kind, kPaperKindUser);
}

TEST_F(Hwp3ImportTest, ControlCharactersBringTheTextsInsideThemIntoTheModel)
{
    File f;
    Para cell = TextPara(u"셀");
    // A hidden comment inside a cell: texts inside controls inside texts.
    Para nested;
    nested.Text(u"x").Control(hwp3::control::kHiddenComment,
                              Join({U32(0), U16(15), Zeros(8), ParagraphList({TextPara(u"숨김")})}))
        .End();
    Bytes boxInfo = Zeros(hwp3::control::kBoxInfoSize);
    // Low byte of the cell count. The kind at offset 78 stays zero, which makes the box a table,
    // and after the information come two records of 27 bytes, one list for each cell and the
    // caption, in this order.
    boxInfo[80] = 2;  // two cells of a table
    Bytes pictureInfo = Zeros(hwp3::control::kPictureInfoSize);
    pictureInfo[0] = 5;  // five bytes of picture data
    Para p;
    // One of each control in a single paragraph. The reader must take exactly the bytes and units
    // of each, or everything after it is out of step; the "B" at the end and the two paragraphs
    // that follow show whether it did.
    p.Text(u"A")
        .Control(9, Join({U16(100), U16(0), U16(9)}))
        .Control(hwp3::control::kBox, Join({U32(0), U16(10), boxInfo, Zeros(2 * 27),
                                            ParagraphList({cell}), ParagraphList({nested}),
                                            ParagraphList({TextPara(u"캡션")})}))
        .Control(hwp3::control::kPicture, Join({U32(0), U16(11), pictureInfo, Zeros(5), ParagraphList({})}))
        .Control(hwp3::control::kField, Join({U32(3), U16(5), Zeros(3)}))
        .Control(hwp3::control::kCrossReference, Join({Zeros(37), U16(1), Zeros(6)}))
        .Control(hwp3::control::kHeaderFooter, Join({U32(0), U16(16), Zeros(10), ParagraphList({TextPara(u"머리")})}))
        .Control(hwp3::control::kNote, Join({U32(0), U16(17), Zeros(14), ParagraphList({TextPara(u"주")})}))
        .Control(hwp3::control::kDateCode, Zeros(94))
        .Control(3, Join({U32(4), Zeros(6)}))
        .Control(hwp3::control::kTiedBlank, U16(30))
        .Text(u"B")
        .End();
    Para shaped = TextPara(u"CD");
    // With unitShapes left empty, only the second unit writes a shape of its own. The control flag
    // is set as well, although the paragraph has no control, and the text must still come out as
    // "CD".
    shaped.charShapes = true;
    shaped.controls = true;
    f.paras = {p, shaped, TextPara(u"끝")};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    const KVLineList* lines = FirstFrameLines(*reader.m_body, 0);
    ASSERT_EQ(lines->GetCount(), 3);
    // The text around the controls, and a node for each object and note.
    CString text;
    // Nodes that are not text are gathered in the order of the paragraph: the table comes first,
    // its caption next and the note last. Whatever lies between is not looked at.
    std::vector<const KVCharNode*> marks;
    for (int i = 0; i < lines->GetHead()->GetNodeCount(); ++i) {
        const KVCharNode* node = lines->GetHead()->GetNode(i);
        if (node->kind == node_kind::kText)
            text += static_cast<WCHAR>(node->Code());
        else
            marks.push_back(node);
    }
    // The tab and the tied blank become characters. The field, the cross reference and the date
    // code leave nothing in the text.
    EXPECT_EQ(text, CString(u"A\t B\n"));
    EXPECT_EQ(LineText(lines->GetAt(2, nullptr)), CString(u"CD\n"));
    EXPECT_EQ(LineText(lines->GetTail()), CString(u"끝\n"));
    // The text alone could look right after a read past the end of the data, so the flag is
    // checked too.
    EXPECT_FALSE(reader.ReadFailed());

    // The table with the texts of its cells (the hidden comment passed over), and its caption.
    ASSERT_GE(marks.size(), 3u);
    ASSERT_EQ(marks[0]->kind, node_kind::kAnchor);
    // An anchor holds only the number of a frame. The frame itself, with the table or caption in
    // it, is found in the body's frame list.
    const KVFrame* table = reader.m_body->m_bodyFrames->FindByNumber(marks[0]->value);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_kind, frame_kind::kTable);
    std::vector<CString> cells;
    const auto* content = dynamic_cast<const CTable*>(table->m_pContent);
    ASSERT_NE(content, nullptr);
    for (CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            cells.push_back(LineText(cell->m_pFrame->GetFirstLine()));
    EXPECT_EQ(cells, (std::vector<CString>{u"셀\n", u"x\n"}));
    ASSERT_EQ(marks[1]->kind, node_kind::kAnchor);
    const KVFrame* caption = reader.m_body->m_bodyFrames->FindByNumber(marks[1]->value);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(LineText(caption->GetFirstLine()), CString(u"캡션\n"));
    // The footnote's anchor, its text in the note area; the header on the page.
    const KVCharNode* note = marks.back();
    EXPECT_EQ(note->kind, node_kind::kNote);
    EXPECT_EQ(note->flags, node_flag::kFootnoteAnchor);
    const KVPage* page = reader.m_body->m_bodyPages->GetAt(0);
    ASSERT_NE(page->GetHeaderArea(), nullptr);
    EXPECT_EQ(LineText(page->GetHeaderArea()->GetFirstLine()), CString(u"머리\n"));
    // The note area has no accessor used here as the header has, so it is searched for among the
    // page's objects by its kind.
    const KVFrame* area = nullptr;
    for (KVFrame* frame = page->m_objectList->GetHead(); frame; frame = page->m_objectList->GetNext(frame))
        if (frame->m_kind == frame_kind::kNoteArea)
            area = frame;
    ASSERT_NE(area, nullptr);
    const KVLine* noteLine = area->GetFirstLine();
    ASSERT_NE(noteLine, nullptr);
    // The first node is the mark of the note and the text starts after it, so at least two nodes
    // are needed before node 1 may be read.
    ASSERT_GT(noteLine->GetNodeCount(), 1);
    EXPECT_EQ(noteLine->GetNode(0)->flags, node_flag::kFootnoteMark);
    EXPECT_EQ(noteLine->GetNode(1)->Code(), u'주');
}

TEST_F(Hwp3ImportTest, AMarkInAPlainParagraphMakesTheRestSymbols)
{
    File f;
    Para p;
    // The paragraph has neither shapes per unit nor controls. From the code 0x37FA on, units
    // become symbols, but the paragraph end does not: it stays text and turns from 13 into 10.
    p.Text(u"a").Code(0x37FA).Text(u"b").End();
    f.paras = {p};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    const KVLine* line = FirstFrameLines(*reader.m_body, 0)->GetHead();
    ASSERT_EQ(line->GetNodeCount(), 4);
    EXPECT_EQ(line->GetNode(0)->kind, node_kind::kText);
    EXPECT_EQ(line->GetNode(1)->kind, node_kind::kSymbol);
    EXPECT_EQ(line->GetNode(2)->kind, node_kind::kSymbol);
    EXPECT_EQ(line->GetNode(2)->flags, 8);
    EXPECT_EQ(line->GetNode(3)->kind, node_kind::kText);
    EXPECT_EQ(line->GetNode(3)->Code(), 10);
}

TEST_F(Hwp3ImportTest, TrailingBlocksAreReadUntilTheirEnd)
{
    const std::vector<Para> paras{TextPara(u"a")};
    struct Case {
        const char* what;
        Bytes trailing;
        size_t read;  // bytes of the trailing sequence the reader takes
    };
    const Bytes end = Join({U32(0), U32(0)});
    // A block is an identifier, a length and that many bytes, so it takes 8 bytes more than its
    // data. Identifier 0 ends the sequence only with length 0; with length 2 it is skipped like
    // the others. Identifier 11 stops the reading after its head, leaving the 50 bytes unread, and
    // a length of 1000 with 10 bytes left takes just those 10.
    const std::vector<Case> cases{
        {"the end block", end, 8},
        {"skipped blocks", Join({U32(4), U32(3), Zeros(3), U32(0), U32(2), Zeros(2), U32(10), U32(0), end}),
         8 + 3 + 8 + 2 + 8 + 8},
        {"a hyperlink block without hyperlink fields", Join({U32(3), U32(617), Zeros(617), end}), 8 + 617 + 8},
        {"identifier 11", Join({U32(1), U32(40), Zeros(40), U32(11), U32(0), Zeros(50)}), 8 + 40 + 8},
        {"the data ending", Join({U32(2), U32(4), U32(hwp3::extra_block::kOleSignature)}), 12},
        {"a block longer than the data", Join({U32(5), U32(1000), Zeros(10)}), 8 + 10},
    };
    File base;
    base.paras = paras;
    base.trailing = {};
    // The size of the same file with no trailing bytes at all. The difference from it is what the
    // reader took of the blocks, whatever the parts before them measure.
    const size_t before = base.Build().size();
    for (const Case& c : cases) {
        File f;
        f.paras = paras;
        f.trailing = c.trailing;
        KVHwp3Reader reader;
        ASSERT_EQ(Import(f, reader), 1) << c.what;
        EXPECT_EQ(reader.BytesConsumed(), before + c.read) << c.what;
    }
}

TEST_F(Hwp3ImportTest, EndnoteLinesFollowTheTextOfTheLastPage)
{
    File f;
    Para first = TextPara(u"1");
    first.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
    f.paras = {first, TextPara(u"2")};
    KVHwp3Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    // The import is over by now, so the list is filled by hand and the move is called directly,
    // without depending on how notes are read from a file.
    reader.m_endnoteLines = std::make_unique<KVLineList>();
    WORD number = 0;
    for (const char16_t* text : {u"n1\n", u"n2\n"}) {
        KVLine* line = KVHwp3Reader::NewTextLine(reader.m_endnoteLines.get());
        line->m_pNodes->InsertText(CString(text), 0, 0);
        line->m_noteNumber = ++number;
    }
    // The lines go to the end of the last page's text and the list is given up: the pointer is
    // null afterwards, so nothing is left to be moved twice.
    reader.MoveEndnotes();
    EXPECT_EQ(reader.m_endnoteLines, nullptr);
    const KVLineList* lines = FirstFrameLines(*reader.m_body, 1);
    ASSERT_EQ(lines->GetCount(), 3);
    EXPECT_EQ(LineText(lines->GetAt(2, nullptr)), CString(u"n1\n"));
    EXPECT_EQ(LineText(lines->GetTail()), CString(u"n2\n"));
    // Each keeps the number of its note.
    EXPECT_EQ(lines->GetAt(1, nullptr)->m_noteNumber, 0);
    EXPECT_EQ(lines->GetAt(2, nullptr)->m_noteNumber, 1);
    EXPECT_EQ(lines->GetTail()->m_noteNumber, 2);
    EXPECT_EQ(FirstFrameLines(*reader.m_body, 0)->GetCount(), 1);
}

TEST_F(Hwp3ImportTest, PageOriginsStackTheBodyPagesForTheView)
{
    for (int pages : {1, 3}) {
        File f;
        for (int i = 0; i < pages; ++i) {
            Para p = TextPara(u"p");
            // The last paragraph gets no break, as one there could ask for a page beyond the
            // number expected.
            p.breakFlags = i + 1 < pages ? hwp3::ParaHeader::kPageBreakAfter : 0;
            f.paras.push_back(p);
        }
        KVHwp3Reader reader;
        ASSERT_EQ(Import(f, reader), 1);
        const KVKivOp& op = *reader.m_body->m_kivOp;
        // The first page's origin is there from the start; one is added for each later page.
        ASSERT_EQ(op.m_pageOrigins->GetSize(), pages);
        for (int i = 1; i < pages; ++i) {
            // Page numbers count from one here. Pages stand 57 from the left edge, and each top is
            // one paper height plus 114 below the one before: 57, then 17003, then 33949.
            EXPECT_EQ(op.GetPageOriginX(i + 1), 57);
            EXPECT_EQ(op.GetPageOriginY(i + 1), 57 + i * (16832 + 114));
        }
        EXPECT_EQ(op.m_extentWidth, 11904 + 114);
        EXPECT_EQ(op.m_extentHeight, pages * 16832 + (pages + 1) * 57);
        EXPECT_EQ(op.m_options.Get(14), 4);
    }
}

TEST_F(Hwp3ImportTest, DamagedFilesEndCleanly)
{
    File f;
    Para p;
    p.Text(u"가").Control(hwp3::control::kHiddenComment,
                          Join({U32(0), U16(15), Zeros(8), ParagraphList({TextPara(u"숨")})}))
        .Control(9, Zeros(6))
        .End();
    Para shaped = TextPara(u"CD");
    shaped.charShapes = true;
    shaped.shape = hwp3::ParaShape{};
    // Shape, line segments and shapes per unit are all present, so that the cuts below also fall
    // inside each of these optional parts.
    shaped.segments = {100, 200};
    f.paras = {p, shaped, TextPara(u"끝")};
    f.trailing = Join({U32(4), U32(2), Zeros(2), U32(0), U32(0)});
    for (BYTE compressed : {0, 1}) {
        f.docInfo.compressed = compressed;
        const Bytes good = f.Build();
        // Every cut (in the text every third one: each success writes a native file), and bytes
        // flipped at random.
        const size_t textStart = 30 + 128 + 1008 + 94 + 240;
        // One byte at a time up to the text, where every field boundary matters and refusals are
        // cheap, then in steps of three.
        for (size_t size = 0; size < good.size(); size += size < textStart ? 1 : 3) {
            KVHwp3Reader reader;
            const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
            const int result = ImportBytes(cut, reader);
            // Header, face names and styles must all be there; the text may be cut.
            if (!compressed) {
                EXPECT_EQ(result, size >= textStart ? 1 : 0) << size;
            }
        }
        // A fixed seed for each storage form, so a failing round comes back with the same bytes on
        // the next run.
        std::mt19937 random(7 + compressed);
        for (int round = 0; round < 40; ++round) {
            Bytes bad = good;
            // Changes start behind the signature, document information and summary. The file is
            // thus still recognised and the damage reaches the body, or the deflated stream when
            // it is compressed.
            for (int i = 0; i < 4; ++i)
                bad[30 + 128 + 1008 + random() % (bad.size() - 30 - 128 - 1008)] = static_cast<BYTE>(random());
            KVHwp3Reader reader;
            // Face names flipped away leave text without faces: refused by its exception.
            try {
                // The result is left open, since a flipped byte may do no harm. Any exception
                // other than the one for missing faces still fails the test.
                ImportBytes(bad, reader);
            } catch (const CInvalidArgException&) {
            }
        }
    }
    // Lengths and counts far beyond the data, and texts nested without end.
    Bytes nested = ParagraphList({TextPara(u"z")});
    // Each round wraps the list so far in another hidden comment, 40 times, and the third
    // paragraph below adds one more level around it.
    for (int depth = 0; depth < 40; ++depth) {
        Para q;
        q.Control(hwp3::control::kHiddenComment, Join({U32(0), U16(15), Zeros(8), nested})).End();
        nested = ParagraphList({q});
    }
    // Two lengths close to the 32-bit maximum, where adding even a small head would overflow, and
    // the deep nesting. None of them may lead to a large allocation or an endless descent.
    const std::vector<Para> hostile{
        Para().Control(hwp3::control::kField, Join({U32(0xFFFFFFFF), U16(5)})).End(),
        Para().Control(1, Join({U32(0xFFFFFFFE)})).End(),
        Para().Control(hwp3::control::kHiddenComment, Join({U32(0), U16(15), Zeros(8), nested})).End(),
    };
    for (const Para& h : hostile) {
        for (BYTE compressed : {0, 1}) {
            File g;
            g.docInfo.compressed = compressed;
            g.paras = {TextPara(u"앞"), h, TextPara(u"뒤")};
            KVHwp3Reader reader;
            // Damage in the text does not refuse the file: the import still answers 1, the flag
            // tells that reading broke off, and the paragraph before the damage is kept.
            ASSERT_EQ(Import(g, reader), 1);
            EXPECT_TRUE(reader.ReadFailed());
            const KVLineList* lines = FirstFrameLines(*reader.m_body, 0);
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ(LineText(lines->GetHead()), CString(u"앞\n"));
        }
    }
}

TEST_F(Hwp3ImportTest, ADocumentWithoutTextStillOpens)
{
    File f;  // the text is only the end of the list
    // The body is then one empty paragraph header. The file must still get enough of a page for
    // the program to open it without a message.
    ASSERT_EQ(Import(f), 1);
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    doc.OnCloseDocument();
}

TEST_F(Hwp3ImportTest, ShapesReachTheOpenedDocumentAsTheAttributesOfNodesAndLines)
{
    File f;
    f.faces = {{u"바탕", u"돋움"}, {u"Times", u"Arial"}, {}, {}, {}, {}, {}};
    hwp3::CharShape bold;
    bold.size = 250;
    // Fonts are chosen per language group: entry 0 points into the Korean faces and entry 1 into
    // the Latin ones, so index 1 means 돋움 and Arial.
    bold.fonts[0] = bold.fonts[1] = 1;
    bold.attributes = 0x02;
    bold.textColour = 1;
    hwp3::CharShape italic = bold;
    italic.size = 300;
    italic.attributes = 0x01;

    // Own paragraph shape, the header's shape for the first unit, one shape taken by the rest.
    Para first = TextPara(u"가나다");
    first.shape = hwp3::ParaShape{};
    first.shape->alignment = 3;
    first.shape->leftMargin = 1800;
    first.shape->lineSpacing = 0x8000 | 500;
    first.segments = {1000};
    first.representative = bold;
    first.charShapes = true;
    // The first unit has no shape and falls back on the header's bold one. The second brings
    // italic, and the third and the end of the paragraph take over the unit before, so nodes 1 to
    // 3 are italic.
    first.unitShapes = {std::nullopt, italic};
    // No shapes of its own: the paragraph attribute before and the header's shape throughout.
    Para second = TextPara(u"AB");
    second.representative = italic;
    // Controls: the tab takes the shape of its first unit.
    Para third;
    third.Text(u"x").Control(9, Join({U16(100), U16(0), U16(9)})).End();
    third.shape = hwp3::ParaShape{};
    third.representative = italic;
    third.charShapes = true;
    // The tab fills several units but becomes one node. Its shape is that of unit 1, bold, and the
    // end after it keeps bold too.
    third.unitShapes = {std::nullopt, bold};
    f.paras = {first, second, third};
    ASSERT_EQ(Import(f), 1);

    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    const KVLineList* lines = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
    ASSERT_EQ(lines->GetCount(), 3);
    auto textAtt = [&doc](const KVLine* line, int node) {
        // Nodes hold just an index into the document's text attributes, so what they look like has
        // to be resolved through this table.
        return doc.m_textAtts->GetAttOrDefault(line->GetNode(node)->attIndex);
    };
    auto face = [&doc](WORD index) { return CString(doc.m_fonts->GetAt(index).logFont.lfFaceName); };

    const KVLine* one = lines->GetHead();
    const KVTextAtt b = textAtt(one, 0);
    EXPECT_EQ(b.shape, text_shape::kBold);
    // 250 * 4/5 = 200; the italic shape's 300 becomes 240 in the same way.
    EXPECT_EQ(b.sizeWide, 200);
    EXPECT_EQ(face(b.faceWide), CString(u"돋움"));
    EXPECT_EQ(face(b.faceLatin), CString(u"Arial"));
    EXPECT_EQ(b.textColor, static_cast<LONG>(RGB(0, 0, 255)));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(textAtt(one, i).shape, text_shape::kItalic) << i;
        EXPECT_EQ(textAtt(one, i).sizeLatin, 240) << i;
    }
    const KVParaAtt& p1 = doc.m_paraAtts->GetAttOrDefault(one->m_paraAtt);
    EXPECT_NE(one->m_paraAtt, 0);
    EXPECT_EQ(p1.GetAlignment(), 2);
    // 1800 * 4/5 = 1440.
    EXPECT_EQ(p1.leftIndent, 1440);
    EXPECT_EQ(p1.lineSpacing, 50);

    const KVLine* two = lines->GetAt(2, nullptr);
    // The paragraph brought no shape, so it must share the very entry of the one before and not
    // just an equal one.
    EXPECT_EQ(two->m_paraAtt, one->m_paraAtt);
    for (int i = 0; i < two->GetNodeCount(); ++i)
        EXPECT_EQ(two->GetNode(i)->attIndex, one->GetNode(1)->attIndex) << i;

    const KVLine* three = lines->GetTail();
    // This one has a shape, though a default one, so it must not take over the attribute before
    // it.
    EXPECT_NE(three->m_paraAtt, one->m_paraAtt);
    EXPECT_EQ(doc.m_paraAtts->GetAttOrDefault(three->m_paraAtt).GetAlignment(), 0);
    ASSERT_EQ(LineText(three), CString(u"x\t\n"));
    EXPECT_EQ(three->GetNode(0)->attIndex, one->GetNode(1)->attIndex);
    EXPECT_EQ(three->GetNode(1)->attIndex, one->GetNode(0)->attIndex);
    EXPECT_EQ(three->GetNode(2)->attIndex, one->GetNode(0)->attIndex);
    // The default entry and one entry for each of the two shapes.
    EXPECT_EQ(doc.m_textAtts->GetSize(), 3);
    doc.OnCloseDocument();
}

TEST_F(Hwp3ImportTest, ShapesThatComeBackGiveTheirOwnAttributesWhereverTheyAre)
{
    File f;
    f.faces = {{u"바탕", u"돋움"}, {u"Times", u"Arial"}, {}, {}, {}, {}, {}};
    hwp3::CharShape plain;
    plain.size = 250;
    hwp3::CharShape bold = plain;  // differs in its last converted byte
    bold.attributes = 0x02;
    hwp3::CharShape large = plain;  // differs in its first byte
    large.size = 500;
    hwp3::CharShape dotum = plain;
    dotum.fonts[0] = 1;
    hwp3::CharShape reserved = plain;  // differs only where nothing is converted
    reserved.reserved[3] = 7;

    struct Unit {
        std::optional<hwp3::CharShape> shape;
        WORD expectedSize;
        WORD expectedBits;
        const char16_t* expectedFace;
    };
    // The order makes shapes return after others came between, at once or several units later, so
    // remembering only the last shape is not enough. Sizes are again 4/5: 250 gives 200 and 500
    // gives 400.
    const std::vector<Unit> units = {
        {plain, 200, 0, u"바탕"},          {bold, 200, text_shape::kBold, u"바탕"},
        {plain, 200, 0, u"바탕"},          {std::nullopt, 200, 0, u"바탕"},
        {large, 400, 0, u"바탕"},          {bold, 200, text_shape::kBold, u"바탕"},
        {dotum, 200, 0, u"돋움"},          {reserved, 200, 0, u"바탕"},
        {large, 400, 0, u"바탕"},          {plain, 200, 0, u"바탕"},
    };
    Para para;
    // Every unit sequence starts with a shape of its own, so this one must not show on any node.
    // It differs from the first unit's shape to make a mix-up visible.
    para.representative = large;
    para.charShapes = true;
    for (const Unit& u : units) {
        para.Code(UnicodeToHwpCode(u'a'));
        para.unitShapes.push_back(u.shape);
    }
    // The same shapes again in a second paragraph, the first of them the one the first ended with.
    Para again = para;
    again.representative = bold;
    f.paras = {para, again};
    ASSERT_EQ(Import(f), 1);

    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    const KVLineList* lines = doc.m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
    ASSERT_EQ(lines->GetCount(), 2);
    for (const KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        // No end code is written in these paragraphs, so the count is only required to cover the
        // ten units compared below.
        ASSERT_GE(line->GetNodeCount(), static_cast<int>(units.size()));
        for (size_t i = 0; i < units.size(); ++i) {
            const KVTextAtt& att = doc.m_textAtts->GetAttOrDefault(line->GetNode(static_cast<int>(i))->attIndex);
            EXPECT_EQ(att.sizeWide, units[i].expectedSize) << i;
            EXPECT_EQ(att.shape, units[i].expectedBits) << i;
            EXPECT_EQ(CString(doc.m_fonts->GetAt(att.faceWide).logFont.lfFaceName), CString(units[i].expectedFace)) << i;
        }
        // A shape that differs only in bytes no attribute keeps is its equal's entry.
        EXPECT_EQ(line->GetNode(7)->attIndex, line->GetNode(0)->attIndex);
    }
    // One entry for each of plain, bold, large and dotum, the same in both paragraphs.
    std::set<WORD> entries;
    for (size_t i = 0; i < units.size(); ++i) {
        const int node = static_cast<int>(i);
        EXPECT_EQ(lines->GetTail()->GetNode(node)->attIndex, lines->GetHead()->GetNode(node)->attIndex) << i;
        entries.insert(lines->GetHead()->GetNode(node)->attIndex);
    }
    EXPECT_EQ(entries.size(), 4u);
    doc.OnCloseDocument();
}

TEST_F(Hwp3ImportTest, TextWithoutKoreanFacesEndsTheImportWithItsException)
{
    File f;
    // The Latin face does not stand in for the missing Korean one, even though the text is a Latin
    // letter.
    f.faces = {{u"X"}, {u"Times"}, {}, {}, {}, {}, {}};  // a one-letter Korean name is dropped
    f.paras = {TextPara(u"a")};
    KVHwp3Reader reader;
    // This case leaves the reader as an exception and not as the answer 0, so a caller that only
    // looks at the result would miss it.
    EXPECT_THROW(Import(f, reader), CInvalidArgException);
}
