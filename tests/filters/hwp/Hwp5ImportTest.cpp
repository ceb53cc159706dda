/*
 * Drives the HWP 5.0 import from a source document to a native file and checks what arrives. A
 * File holds the parts of a source document (DocInfo, numbered sections, flags), and a
 * SectionBuilder gathers a section's records in its bytes, which the test then puts into the File.
 * The fixture's Import writes the File to disk and has a KVHwp5Reader convert it to out.mlv, so a
 * test has to look at that result before it imports again. Results are examined in the reader's
 * m_body, by reading the native file back, by opening it as a CKivDoc, or by listing its streams
 * with Python's olefile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/StreamCompressorPool.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVVectorArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "tests/filters/hwp/HwpImportSupport.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

// Two sections: the first on A4 with a master page and Korean text, the second in landscape.
File StandardFile(bool compressed)
{
    File f;
    f.compressed = compressed;
    // The count given to DocInfo matches the two sections filled in below; the tests that need a
    // mismatch build their own File.
    f.docInfo = StandardDocInfo(2);
    SectionBuilder first;
    first.SectionStart(PageDef{}, OneColumn(), true, u"안녕하세요");
    first.Paragraph(u"둘째 줄");
    SectionBuilder second;
    PageDef turned;
    // Nothing but the attribute differs from the first section's PageDef, so a landscape width
    // found after the import comes from the import turning the paper, not from a size given here.
    turned.attribute = 1;
    second.SectionStart(turned, OneColumn(), false, u"가로", 0x01);  // a section break
    f.sections[0] = first.bytes;
    f.sections[1] = second.bytes;
    return f;
}

// Both Import overloads return the reader's own result, 1 for an imported document and 0 for a
// refused one. Use the overload that takes a reader when the test must inspect m_body afterwards
// or prepare the reader beforehand; the other one drops its reader on return and leaves just
// out.mlv.
class Hwp5ImportTest : public NativeImportTest {
protected:
    Hwp5ImportTest() : NativeImportTest("hwp5import-") {}

    int Import(const File& f, KVHwp5Reader& reader)
    {
        const std::string name = NextSourceName();
        // A failed write is recorded without stopping, because a function that returns a value
        // cannot use ASSERT; the import still runs and its result is returned.
        EXPECT_TRUE(WriteFile(Path(name.c_str()), f));
        return reader.Import(Path(name.c_str()), Path("out.mlv"));
    }
    int Import(const File& f)
    {
        KVHwp5Reader reader;
        return Import(f, reader);
    }

};

}  // namespace

// The pages an import compresses while it reads the rest are stored as a save that compresses
// each page itself stores them, a page changed after it was left (the page break a later
// paragraph marks at its end) too.
TEST_F(Hwp5ImportTest, PagesCompressedWhileTheTextIsReadAreStoredAsTheSaveStoresThem)
{
    // Eight rounds of 70 paragraphs, each closed by a paragraph with a page break before it, put
    // text on at least nine pages. The round's digit and a syllable that moves on by 7 code points
    // per paragraph keep the pages from having equal content, so a mix-up of pages would show in
    // the digests.
    File f;
    f.docInfo = StandardDocInfo(1);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    for (int page = 0; page < 8; ++page) {
        for (int p = 0; p < 70; ++p)
            s.Paragraph(u"쪽 " + std::u16string(1, static_cast<char16_t>(u'0' + page)) + u"의 글 " +
                        std::u16string(1, static_cast<char16_t>(0xAC00 + p * 7)));
        s.Paragraph(u"다음 쪽으로", {1000}, 0x04);  // a page break before it
    }
    f.sections[0] = s.bytes;
    // The source is written once and imported twice, to two native names, so the sole difference
    // between the runs is where the compression takes place.
    ASSERT_TRUE(WriteFile(Path("pages.hwp"), f));
    std::string digests[2];
    for (const bool compressedAhead : {true, false}) {
        // The setting outlives the reader and is shared by later tests. It is therefore put back
        // to false right after the import and before the ASSERT, which would leave the test early
        // on a failure.
        StreamCompressorPool::CompressOnCallingThread(!compressedAhead);
        const char* native = compressedAhead ? "ahead.mlv" : "at-save.mlv";
        int imported = 0;
        {
            // The inner scope destroys the reader before the setting is put back and before Python
            // reads the native file.
            KVHwp5Reader reader;
            imported = reader.Import(Path("pages.hwp"), Path(native));
        }
        StreamCompressorPool::CompressOnCallingThread(false);
        ASSERT_EQ(imported, 1);
        // Prints the path, size and MD5 of the streams as they are stored, without inflating them,
        // so a difference in the compressed bytes counts as well. Sorting makes the text
        // independent of directory order. The bool is the index: 1 is the run compressed ahead, 0
        // the run compressed at the save.
        digests[compressedAhead] = RunPython(
            "import olefile, hashlib, sys\n"
            "o = olefile.OleFileIO(sys.argv[1])\n"
            "for e in sorted(o.listdir()):\n"
            "    print(\"/\".join(e), o.get_size(e), hashlib.md5(o.openstream(e).read()).hexdigest())\n",
            Host(native));
    }
    // Guards against an empty or failed listing, since two equal error texts would pass the
    // comparison below. Stream numbers start at 0, so PAGE8 is the ninth page, and the space after
    // it keeps PAGE80 from matching.
    EXPECT_NE(digests[1].find("PAGE8 "), std::string::npos) << digests[1];
    EXPECT_EQ(digests[1], digests[0]);
}

// Takes the same two-section document through the import once compressed and once not, expecting
// the same native content from both. The second round replaces the out.mlv of the first, so the
// checks stay inside the loop.
TEST_F(Hwp5ImportTest, ADocumentBecomesANativeFileWithItsPagesAndText)
{
    for (bool compressed : {true, false}) {
        ASSERT_EQ(Import(StandardFile(compressed)), 1) << compressed;
        EXPECT_EQ(RunPython("import sys, olefile\n"
                            "f = olefile.OleFileIO(sys.argv[1])\n"
                            "print(f.exists(\"Contents\"), f.exists(\"PAGE0\"), f.exists(\"PAGE1\"), "
                            "f.exists(\"MasterPAGE0\"), f.exists(\"PAGE2\"))\n",
                            Host("out.mlv")),
                  "True True True True False\n");

        KVContents body;
        ReadBody(body, Path("out.mlv"));
        ASSERT_EQ(body.m_masterPages->GetSize(), 1);
        ASSERT_EQ(body.m_bodyPages->GetSize(), 2);
        const KVPage* portrait = body.m_bodyPages->GetAt(0);
        const KVPage* landscape = body.m_bodyPages->GetAt(1);
        // The two widths are the short and long side of A4 in twips: 210 mm is 11906 and 297 mm is
        // 16838.
        EXPECT_EQ(portrait->m_paper->m_width, 11906);
        EXPECT_EQ(landscape->m_paper->m_width, 16838);
        EXPECT_EQ(landscape->m_paper->m_landscape, 1);
        // Page numbers start at 1 and run on across the section, so the page at index 1 has number
        // 2.
        EXPECT_EQ(landscape->m_pageNumber, 2);
        const KVLineList* lines = portrait->m_bodyList->GetHead()->GetLineList();
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(lines->GetCount(), 2);
        EXPECT_EQ(LineText(lines->GetHead()), CString(u"안녕하세요\n"));
        EXPECT_EQ(LineText(lines->GetTail()), CString(u"둘째 줄\n"));
        // The new section starts a new page: the line before it ends with a page break.
        EXPECT_TRUE(lines->GetTail()->GetNode(lines->GetTail()->GetNodeCount() - 1)->IsPageBreak());
        EXPECT_EQ(LineText(landscape->m_bodyList->GetHead()->GetFirstLine()), CString(u"가로\n"));
        // The character shape became attribute 1, in the face of the file.
        const KVLine* first = lines->GetHead();
        EXPECT_EQ(first->GetNode(0)->attIndex, 1);
        const KVTextAtt& att = body.m_textAtts->GetAt(1);
        EXPECT_EQ(CString(body.m_fonts->GetAt(att.faceWide).logFont.lfFaceName), CString(u"바탕"));

        // The program opens it as its own document, without a message.
        RecordingMessageBoxPresenter boxes;
        // The presenter is set up before the document opens, so that a message shown during
        // opening or closing is recorded and found by the check at the end.
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
        EXPECT_EQ(doc.m_bodyPages->GetSize(), 2);
        doc.OnCloseDocument();
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(Hwp5ImportTest, PageOriginsStackTheBodyPagesOneBelowTheOther)
{
    File f;
    f.docInfo = StandardDocInfo(1);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    // One line far taller than a page: 13154 * 5 / 2 is 32885, less 200 is 32685, times 5 is
    // 163425. The checks below expect it to bring the document to three pages.
    s.Paragraph(u"가", {5 * (13154 * 5 / 2 - 200)});
    f.sections[0] = s.bytes;
    KVHwp5Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    const KVKivOp& op = *reader.m_body->m_kivOp;
    ASSERT_EQ(op.m_pageOrigins->GetSize(), 3);
    EXPECT_EQ(op.GetPageOriginX(1), 57);
    EXPECT_EQ(op.GetPageOriginY(1), 57);
    EXPECT_EQ(op.GetPageOriginX(2), 57);
    // Pages are counted from 1 here. Each origin lies a page height and a gap of 114, twice the 57
    // at the edge, below the one before: 57, then 57 + 16838 + 114 = 17009, then 33961. The x
    // origin stays at 57.
    EXPECT_EQ(op.GetPageOriginY(2), 57 + 16838 + 114);
    EXPECT_EQ(op.GetPageOriginY(3), 57 + 2 * 16838 + 2 * 114);
    EXPECT_EQ(op.m_extentWidth, 11906 + 114);
    EXPECT_EQ(op.m_extentHeight, 3 * 16838 + 4 * 57);
}

// The paragraph header's count and the text record's length can disagree, and the line ends at
// whichever is reached first. A carriage return in the text becomes the line's \n; where the text
// stops before one, the line has none.
TEST_F(Hwp5ImportTest, AParagraphTakesTheUnitsItsTextRecordHolds)
{
    struct Case {
        const char* what;
        Bytes text;         // the text record's body
        DWORD count;        // the units the paragraph header counts
        std::u16string shown;  // the line made of it
    };
    const std::u16string tab = Control(9, CtrlId("tab "));
    // The cut text is 2 bytes for the syllable and the first 6 of the control's 16. The control's
    // code is still there, so a tab is expected although the rest of it is gone.
    Bytes tabCut = Units(u"가");
    const Bytes tabUnits = Units(tab);
    tabCut.insert(tabCut.end(), tabUnits.begin(), tabUnits.begin() + 6);
    Bytes oddEnd = Units(u"가나");
    // Five bytes are two whole units and one byte over. The lone 0x41 is not shown as the letter
    // A; the unit it begins is expected as U+FFFF.
    oddEnd.push_back(0x41);
    // In the eight-unit case the header counts 1 + 8 + 1 + 1 = 11 units, yet the line shows four
    // characters, because the control's units collapse into one tab.
    const Case cases[] = {
        {"plain text", Units(u"가나\r"), 3, u"가나\n"},
        {"fewer units than counted", Units(u"가나"), 40, u"가나"},
        {"a control of eight units between", Units(u"가" + tab + u"나\r"), 11, u"가\t나\n"},
        {"a control cut by the record's end", tabCut, 20, u"가\t"},
        {"half a unit at the record's end", oddEnd, 3, u"가나\uFFFF"},
        {"more units than counted", Units(u"가나다\r"), 2, u"가나"},
    };
    for (const Case& c : cases) {
        File f;
        f.docInfo = StandardDocInfo(1);
        SectionBuilder s;
        s.SectionStart(PageDef{}, OneColumn());
        // The paragraph's records are written one by one rather than with Paragraph, so that the
        // count in the header can be set apart from the text that follows it.
        Record(s.bytes, 66, 0, ParaHeader(c.count, 0, 1, 1));
        Record(s.bytes, 67, 1, c.text);
        Record(s.bytes, 68, 1, Bytes(8, 0));
        Record(s.bytes, 69, 1, LineSegs({1000}));
        f.sections[0] = s.bytes;
        KVHwp5Reader reader;
        ASSERT_EQ(Import(f, reader), 1) << c.what;
        const KVPage* page = reader.m_body->m_bodyPages->GetAt(0);
        const KVLineList* lines = page->m_bodyList->GetHead()->GetLineList();
        ASSERT_NE(lines, nullptr) << c.what;
        ASSERT_NE(lines->GetTail(), nullptr) << c.what;
        // The opening paragraph of the section comes first in the list, so the line under test is
        // the tail.
        EXPECT_EQ(LineText(lines->GetTail()), CString(c.shown.c_str())) << c.what;
    }
}

// DocInfo announces three sections and just index 2 exists, which is enough for a document of one
// page. What decides the result is the last section present: damage in an earlier one is
// tolerated, damage in the last one fails the import.
TEST_F(Hwp5ImportTest, AMissingSectionIsSkippedAndTheLastPresentOneDecides)
{
    File f;
    f.docInfo = StandardDocInfo(3);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"셋째");
    f.sections[2] = s.bytes;
    KVHwp5Reader reader;
    ASSERT_EQ(Import(f, reader), 1);
    EXPECT_EQ(reader.m_body->m_bodyPages->GetSize(), 1);
    // A section that does not inflate is passed over, unless it is the last one present.
    File first = f;
    first.storedSections[0] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Import(first), 1);
    File last = f;
    last.storedSections[3] = {0xFF, 0xFF, 0xFF};
    // The count has to rise to 4 together with the new section at index 3, so that the damaged
    // section lies within the announced range.
    last.docInfo = StandardDocInfo(4);
    EXPECT_EQ(Import(last), 0);
}

TEST_F(Hwp5ImportTest, FilesThatAreNotReadableHwp5DocumentsAreRefused)
{
    struct Case {
        const char* what;
        File file;
    };
    std::vector<Case> cases;
    // Starts from a fresh copy of a document that imports well and applies one change to it, so a
    // refusal can be traced to that change. The label is printed when the case fails.
    auto with = [&](const char* what, auto change) {
        File f = StandardFile(true);
        change(f);
        cases.push_back({what, f});
    };
    with("no FileHeader and no DocInfo", [](File& f) {
        f.withFileHeader = false;
        f.docInfo.reset();
    });
    with("no DocInfo", [](File& f) { f.docInfo.reset(); });
    // The signature must match exactly: one character too many is refused here, and one too few in
    // the next case.
    with("signature followed by a space", [](File& f) { f.signature = "HWP Document File "; });
    with("other signature", [](File& f) { f.signature = "HWP Document Fil"; });
    with("password", [](File& f) { f.extraFlags = 2; });
    with("password, uncompressed", [](File& f) {
        f.compressed = false;
        f.extraFlags = 2;
    });
    with("no BodyText", [](File& f) { f.withBodyText = false; });
    with("no sections", [](File& f) { f.sections.clear(); });
    // A distribution document's placeholder text is never taken for the document.
    with("distribution document without its text", [](File& f) { f.extraFlags = 4; });
    // The flag alone is already refused in the case above; here a view text is present as well, so
    // the refusal has to come from reading its start.
    with("distribution document whose text has no key record", [](File& f) {
        f.extraFlags = 4;
        f.viewText[0] = Bytes(600, 0x5A);
    });
    with("distribution document with a short key record", [](File& f) {
        f.extraFlags = 4;
        Bytes cut;
        Record(cut, 28, 0, Bytes(100, 0));
        f.viewText[0] = cut;
    });
    with("unknown DocInfo record", [](File& f) { Record(*f.docInfo, 99, 0, Bytes(4, 0)); });
    for (const Case& c : cases)
        EXPECT_EQ(Import(c.file), 0) << c.what;

    // Not a compound file at all, and no file.
    FILE* plain = std::fopen(Host("plain.hwp").c_str(), "wb");
    ASSERT_NE(plain, nullptr);
    std::fputs("HWP Document File V3.00", plain);
    std::fclose(plain);
    KVHwp5Reader reader;
    EXPECT_EQ(reader.Import(Path("plain.hwp"), Path("out.mlv")), 0);
    KVHwp5Reader other;
    EXPECT_EQ(other.Import(Path("missing.hwp"), Path("out.mlv")), 0);
}

// A missing FileHeader is no ground for refusal by itself; the refusal test takes DocInfo away as
// well. Without the header there is no flag to announce compression, so the streams have to be
// stored plain.
TEST_F(Hwp5ImportTest, AFileWithoutFileHeaderIsReadAsUncompressed)
{
    File f = StandardFile(false);
    f.withFileHeader = false;
    EXPECT_EQ(Import(f), 1);
}

// Damaged input may be imported or refused, and a CInvalidArgException counts as a refusal.
// Another exception would leave the lambda and fail the test.
TEST_F(Hwp5ImportTest, DamagedStreamsFailCleanly)
{
    const File good = StandardFile(false);
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    int imported = 0, refused = 0;
    auto attempt = [&](const File& f) {
        try {
            (Import(f) == 1 ? imported : refused)++;
        } catch (const CInvalidArgException&) {
            ++refused;
        }
    };
    // Cuts of DocInfo and of the first section, and bytes changed at random; the parsers meet
    // many more damaged records in the section tests, without files.
    for (size_t cut = 0; cut < good.docInfo->size(); cut += good.docInfo->size() / 12 + 1) {
        File f = good;
        f.docInfo->resize(cut);
        attempt(f);
    }
    for (size_t cut = 0; cut < good.sections.at(0).size(); cut += good.sections.at(0).size() / 12 + 1) {
        File f = good;
        f.sections[0].resize(cut);
        attempt(f);
    }
    for (int round = 0; round < 24; ++round) {
        File f = good;
        // Odd rounds damage the section and even rounds DocInfo, 12 rounds each, with four bytes
        // overwritten in a round.
        Bytes& target = round % 2 ? f.sections[0] : *f.docInfo;
        for (int i = 0; i < 4; ++i)
            target[random() % target.size()] = static_cast<BYTE>(random());
        attempt(f);
    }
    // No exact counts are expected, but both outcomes must occur; otherwise the damage would be
    // too weak or too strong to test much.
    EXPECT_GT(imported, 0);
    EXPECT_GT(refused, 0);
}

// Plants a note area and an endnote frame in the reader before the import, as the note readers
// would, and checks that the end of the import hands them over: the area goes to the last page's
// objects and the endnote's lines to the end of the body text.
TEST_F(Hwp5ImportTest, NotesCollectedDuringTheImportAreLinkedToTheLastPageAndItsText)
{
    File f;
    f.docInfo = StandardDocInfo(1);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"본문");
    f.sections[0] = s.bytes;
    KVHwp5Reader reader;
    // The note readers leave the note area and the endnote frame for the end of the import.
    reader.m_footnoteArea = new KVFrame;
    reader.m_footnoteArea->m_kind = frame_kind::kNoteArea;
    reader.m_footnoteArea->m_frameNumber = 900;
    reader.m_endnoteFrame = new KVFrame;
    reader.m_endnoteFrame->m_kind = 18;
    auto* notes = new KVLineList;
    reader.m_endnoteFrame->m_pContent = notes;
    auto* note = new KVLine;
    note->EnsureNodes().Add(KVCharNode{0, 0, 0, u'주'});
    note->m_noteNumber = 3;
    notes->AddTail(note);
    ASSERT_EQ(Import(f, reader), 1);
    // Both pointers must be null afterwards, because the area now belongs to the page and the
    // endnote frame has been used up.
    EXPECT_EQ(reader.m_footnoteArea, nullptr);
    EXPECT_EQ(reader.m_endnoteFrame, nullptr);
    const KVPage* page = reader.m_body->m_bodyPages->GetAt(0);
    const KVFrame* text = page->m_bodyList->GetHead();
    const KVFrame* area = page->m_objectList->GetHead();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->m_frameNumber, 900u);
    // The link runs both ways: the area names the text frame by its number, and the text frame
    // names the area's 900.
    EXPECT_EQ(area->m_linkId, text->m_frameNumber);
    EXPECT_EQ(text->m_linkId, 900u);
    EXPECT_EQ(area->m_pageNumber, 1);
    const KVLine* moved = text->GetLastLine();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(LineText(moved), CString(u"주"));
    EXPECT_EQ(moved->m_noteNumber, 3);
}

TEST_F(Hwp5ImportTest, HeadersNotesAndFieldsComeThroughTheNativeFile)
{
    File f;
    f.docInfo = StandardDocInfo(1);
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, Control(16, CtrlId("head")) + u"본문");
    SectionBuilder header = s.Nested();
    header.Paragraph(u"머리말");
    s.ControlWithList(HeaderFooterBody("head"), header, 1);
    // Each control character in the text needs its control record after the paragraph, in the same
    // order: the footnote's list first, then the endnote's, as the loop below writes them.
    s.Paragraph(u"각주" + Control(17, CtrlId("fn  ")) + u" 미주" + Control(17, CtrlId("en  ")));
    for (const char* kind : {"fn  ", "en  "}) {
        const bool foot = kind[0] == 'f';
        SectionBuilder note = s.Nested();
        // The note's text opens with an automatic number, whose record follows with 1 for a
        // footnote or 2 for an endnote. It takes one character in the imported line, which is why
        // the note checks further down compare from Mid(1).
        note.Paragraph(Control(18, CtrlId("atno")) + (foot ? u"아래 주" : u"끝 주"));
        note.ControlRecord(AutoNumberBody(foot ? 1 : 2, 1));
        s.ControlWithList(NoteBody(foot ? "fn  " : "en  "), note, 1);
    }
    s.Paragraph(Control(3, CtrlId("%hlk")) + u"링크" + Control(4, CtrlId("%hlk")));
    s.ControlRecord(FieldBody("%hlk", u"http\\://a.kr;1;0;0;"));
    f.sections[0] = s.bytes;
    ASSERT_EQ(Import(f), 1);

    KVContents body;
    ReadBody(body, Path("out.mlv"));
    ASSERT_EQ(body.m_bodyPages->GetSize(), 1);
    const KVPage* page = body.m_bodyPages->GetAt(0);
    ASSERT_NE(page->GetHeaderArea(), nullptr);
    EXPECT_EQ(LineText(page->GetHeaderArea()->GetFirstLine()), CString(u"머리말\n"));
    const KVFrame* text = page->m_bodyList->GetHead();
    const KVFrame* notes = page->GetNoteArea();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->m_linkId, text->m_frameNumber);
    EXPECT_EQ(text->m_linkId, notes->m_frameNumber);
    EXPECT_EQ(body.m_typesetInfo->m_footnote->m_noteCount, 1);
    EXPECT_EQ(body.m_typesetInfo->m_endnote->m_noteCount, 1);

    // Body text: the section's line, the note anchors, the field, then the endnote's text.
    const KVLineList& lines = *text->GetLineList();
    ASSERT_EQ(lines.GetCount(), 4);
    const KVLine* anchors = lines.GetNext(lines.GetHead());
    // A control fills eight units in the source but one node in the line. Two syllables put the
    // footnote anchor at node 2; a space and two more syllables fill nodes 3 to 5, so the endnote
    // anchor is node 6.
    EXPECT_EQ(anchors->GetNode(2)->flags, node_flag::kFootnoteAnchor);
    EXPECT_EQ(anchors->GetNode(6)->flags, node_flag::kEndnoteAnchor);
    const KVLine* link = lines.GetNext(anchors);
    ASSERT_EQ(link->GetNodeCount(), 4);
    EXPECT_EQ(link->GetNode(2)->flags, 0xC2);
    // The node's value is the field's number, not an index. The cast gives null both when no field
    // has that number and when the field is of another kind.
    const auto* field = dynamic_cast<const KVField_Hyper*>(body.m_fields->FindByNumber(link->GetNode(2)->value));
    ASSERT_NE(field, nullptr);
    // The command's closing semicolon is dropped, while the backslash before the colon is kept as
    // it was.
    EXPECT_EQ(field->m_link[0], CString(u"http\\://a.kr;1;0;0"));
    const KVLine* endnote = lines.GetTail();
    EXPECT_EQ(endnote->m_noteNumber, 1);
    // The endnote's text ends up as the last line of the body, whereas the footnote's text stays
    // in the page's note area.
    EXPECT_EQ(LineText(endnote).Mid(1), CString(u"끝 주\n"));
    EXPECT_EQ(LineText(notes->GetFirstLine()).Mid(1), CString(u"아래 주\n"));

    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    doc.OnCloseDocument();
    EXPECT_TRUE(boxes.boxes.empty());
}
