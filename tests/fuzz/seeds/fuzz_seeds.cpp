// Writes the seed corpora of the fuzz targets that the project's own code can make, at build
// time (tests/fuzz/seeds.cmake):
//   fuzz_seeds documents DIR   native documents: frames, headers, master pages, a table, a
//                              picture, an attachment, a password
//   fuzz_seeds legacy DIR      documents of the older versions 5.00 and 6.00
//   fuzz_seeds word DIR        small Word 97 files
//   fuzz_seeds hwp3 DIR        HWP 3.0 files, plain and compressed, with controls
//   fuzz_seeds flat DIR        flat files of the oldest version, plain and compressed, a small
//                              one, one with an object of every type and a protected one
//   fuzz_seeds drawing DIR     every drawing class fuzz_drawing picks (its first byte) with the
//                              records it stores; for the autoshape families several shape types
//   fuzz_seeds split KIND DIR FILE...
//                              the streams of compound files in their plain form, the input of the
//                              "streams" targets (FuzzStreams.h); KIND is mlv (LZW streams), hwp5
//                              (deflated streams) or word (plain streams); a FILE that is a folder
//                              stands for the files in it
//   fuzz_seeds export hwp3|word DIR FILE...
//                              the files exported as HWP 3.0 or Word 97 by the project's writers;
//                              a FILE ending in .hwp is an HWP 5.0 file, imported first
//   fuzz_seeds pages DIR FILE...
//                              the plain page streams of documents behind their version byte, the
//                              input of fuzz_mlv2txt_stream
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVAttach.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "filters/word/KVWordFilter.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/filters/word/WordFileBuilder.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzStreams.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/legacy/FlatFileBuilder.h"
#include "tests/legacy/LegacyFixture.h"
#include "tests/tables/TableTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;
namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of its statement, so the file is complete on
// disk when Save returns. AddAttachment counts on that, as it attaches the file right after
// writing it. A file already there is replaced.
void Save(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error: the iterator over a stream
// without an open file is at its end from the start.
Bytes Load(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- native documents ----

void AddTextPages(CKivDoc& doc)
{
    // The default attributes are copied, changed and put into the document's pool. FindOrAdd gives
    // back the index that the lines below name, so both attributes have to be in the pools before
    // any line is filled.
    KVTextAtt text = doc.m_textAtts->GetDefault();
    text.shape = 0x8000;
    const WORD bold = static_cast<WORD>(doc.m_textAtts->FindOrAdd(text));
    KVParaAtt para = doc.m_paraAtts->GetDefault();
    // Only the low four bits are replaced and the high four keep the default's options: 0x51 would
    // become 0x53.
    para.options = static_cast<BYTE>((para.options & 0xF0) | 3);
    para.leftIndent = 720;
    const WORD centred = static_cast<WORD>(doc.m_paraAtts->FindOrAdd(para));
    KVPageArray& body = *doc.m_bodyPages;
    // The floating frame below is set on GetAt(1), so the body needs this second page.
    docbuild::AppendPage(body);
    for (int i = 0; i < body.GetSize(); ++i) {
        KVPage* page = body.GetAt(i);
        docbuild::FillLines(page->GetFirstFrame(), {{u"첫 문단의 한글 문장\n", bold, centred},
                                                    {u"보통 글자 ", 0, 0},
                                                    {u"Latin text\n", bold, 0}});
        // Page numbers in frames count from 1 while GetAt counts from 0, so the header on GetAt(0)
        // carries number 1. The floating frame further down pairs number 2 with GetAt(1) in the
        // same way.
        page->m_objectList->AddTail(docbuild::MakeTextFrame(frame_kind::kHeader, i + 1,
                                                            RECT{1000, 500, 9000, 900}, {{u"머리말\n"}}));
    }
    docbuild::FillLines(doc.m_masterPages->GetAt(0)->GetFirstFrame(), {{u"바탕쪽\n", bold, centred}});
    KVFrame* floating = docbuild::MakeTextFrame(frame_kind::kTextFrame, 2, RECT{2000, 3000, 6000, 5000},
                                                {{u"떠 있는 글상자\n", bold, 0}});
    floating->m_frameNumber = doc.NextFrameNumber();
    floating->SetPage(body.GetAt(1), 0);
    doc.m_bodyFrames->AddTail(floating);
    KVFrame* onMaster = docbuild::MakeTextFrame(frame_kind::kTextFrame, 1, RECT{100, 200, 3000, 1200},
                                                {{u"바탕 글상자\n"}});
    onMaster->m_frameNumber = doc.NextFrameNumber();
    onMaster->SetPage(doc.m_masterPages->GetAt(0), 0);
    doc.m_masterFrames->AddTail(onMaster);
}

// Puts a table of three cells on the first body page. The upper row has two cells, 2000-5000 and
// 5000-8000 across, and the lower row has one cell over the whole width. Together they fill the
// table's rectangle without a gap, so the seed covers rows with different cell counts.
void AddTable(CKivDoc& doc)
{
    KVPage* page = doc.m_bodyPages->GetAt(0);
    const DWORD number = doc.NextFrameNumber();
    std::unique_ptr<KVFrame> table = tables_test::MakeTable(
        {2000, 6000, 8000, 8000}, {{{2000, 6000, 5000, 7000}, {5000, 6000, 8000, 7000}}, {{2000, 7000, 8000, 8000}}},
        number, number + 100);
    table->m_pageNumber = 1;
    table->SetPage(page, 0);
    CTable* content = tables_test::TableOf(table);
    for (int r = 0; r < content->GetRowCount(); ++r)
        for (int i = 0; i < content->GetRow(r)->GetCellCount(); ++i) {
            // Each cell is a frame of its own, so the page number and the page are set on every
            // cell as well as on the table around them.
            CTableRow* row = content->GetRow(r);
            KVFrame* cell = row->GetCell(i)->m_pFrame;
            cell->m_pageNumber = 1;
            cell->SetPage(page, 0);
            docbuild::FillLines(cell, {{u"칸의 글\n"}});
        }
    // MakeTable was given number and number + 100 directly, without NextFrameNumber knowing of the
    // second. Moving the counter by 200 puts frames added later, such as the picture in
    // everything.mlv, beyond both: with number 7, the next ones lie above 200 and clear of 107.
    doc.m_frameCounter += 200;
    // The object list takes over the table here. Without release() the unique_ptr would delete it
    // at the end of the function and leave the page with a dangling pointer.
    page->m_objectList->AddTail(table.release());
}

void AddPicture(CKivDoc& doc)
{
    // Five pixels of 24 bits are 15 bytes, which a DIB row pads to 16, so the picture has rows
    // with padding and 64 bytes in all.
    PackedDib dib = CreateDirectDib(5, 4, 24);
    BYTE* rows = DibRows(dib);
    // Fills every byte, padding included, with a fixed pattern, so that each build writes the same
    // picture. The values wrap at 256: byte 7 is 259, stored as 3.
    for (size_t i = 0; i < DibStride(5, 24) * 4; ++i)
        rows[i] = static_cast<BYTE>(i * 37);
    // The pixels go into the image stack first, because the picture frame refers to them by the id
    // that AddDIB returns.
    const LONG id = doc.m_imageStack->AddDIB(dib, TRUE);
    auto* frame = new KVImgObj(u"\\My Documents\\그림.bmp", doc.m_imageStack.get(), id, TRUE);
    frame->m_frameNumber = doc.NextFrameNumber();
    frame->m_pageNumber = 1;
    frame->SetRect(RECT{1000, 9000, 3000, 11000}, TRUE);
    frame->SetPage(doc.m_bodyPages->GetAt(0), 0);
    doc.m_bodyFrames->AddTail(frame);
}

// AttachFile takes a path, so the attachment has to exist as a file first. It is written into the
// seed folder itself, and WriteDocuments removes it once all documents are saved.
void AddAttachment(CKivDoc& doc, const fs::path& dir)
{
    const fs::path file = dir / "attached.txt";
    Save(file, Bytes{'a', 't', 't', 'a', 'c', 'h', 'e', 'd', '\n'});
    doc.m_attachments->AttachFile(CString::FromUtf8(file.string()));
}

void AddPassword(CKivDoc& doc)
{
    // The digest is computed over bytes, while the password is held in 16-bit characters. Each one
    // is cut to its low byte, so the password must stay within characters that fit one byte.
    std::string password;
    for (const char16_t* c = fuzz::kSeedPassword; *c; ++c)
        password.push_back(static_cast<char>(*c));
    // ComputeDigest fills the digest and the check byte that ApplyToDocument then reads, so the
    // two calls cannot change places. Both come before the document is saved.
    KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>(password.data()),
                                 static_cast<int>(password.size()), doc.m_digest, &doc.m_checkByte);
    KVDocPassword::ApplyToDocument(doc.m_digest, doc.m_flags, doc.m_checkByte);
}

bool WriteDocuments(const fs::path& dir)
{
    // The parts are single bits, so one number holds any mixture of them. everything.mlv is 1 + 2
    // + 4 + 8 = 15, which leaves out bit 16: the password has a document of its own, and the
    // others open without one.
    enum Part { kText = 1, kTable = 2, kPicture = 4, kAttachment = 8, kPassword = 16 };
    const struct {
        const char* name;
        int parts;
    } documents[] = {{"empty.mlv", 0},
                     {"text.mlv", kText},
                     {"table.mlv", kText | kTable},
                     {"picture.mlv", kText | kPicture},
                     {"attachment.mlv", kText | kAttachment},
                     {"everything.mlv", kText | kTable | kPicture | kAttachment},
                     {"password.mlv", kText | kPassword}};
    bool ok = true;
    for (const auto& d : documents) {
        // Every seed starts from a fresh document, so no pool, counter or frame passes from one to
        // the next. A document that cannot even be created ends the whole run, while one that
        // fails to save is reported and the loop goes on.
        CKivDoc doc;
        if (!doc.OnNewDocument())
            return false;
        if (d.parts & kText)
            AddTextPages(doc);
        if (d.parts & kTable)
            AddTable(doc);
        if (d.parts & kPicture)
            AddPicture(doc);
        if (d.parts & kAttachment)
            AddAttachment(doc, dir);
        if (d.parts & kPassword)
            AddPassword(doc);
        const fs::path path = dir / d.name;
        // The result is kept and the document closed in either case before the file is opened
        // again. The check below does not try to open a file whose save failed.
        const bool saved = doc.DoSave(CString::FromUtf8(path.string()));
        doc.OnCloseDocument();
        // A seed the reader refuses would only teach the fuzzer the way out.
        if (!saved || !fuzz::OpenNativeDocument(CString::FromUtf8(path.string()))) {
            std::cerr << "fuzz_seeds: " << d.name << " does not save and open again\n";
            ok = false;
        }
    }
    // The attachment's source text lies in the corpus folder and would otherwise be taken for a
    // seed. When it is not there, remove does nothing.
    fs::remove(dir / "attached.txt");
    return ok;
}

// ---- older versions ----

bool WriteLegacy(const fs::path& dir)
{
    using namespace legacy_fixture;
    std::vector<std::pair<std::string, Document>> documents;
    documents.emplace_back("v500-empty.mlv", Document{});
    Document text;
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({0xB0A1, 'A', 10}), OldTextNodes({'B', 'C', 10})})});
    // bodyPages has to be kept equal to the number of records by hand: the same page stream is
    // stored twice, so it is 2.
    text.bodyPageRecords = {body.Stream(), body.Stream()};
    text.bodyPages = 2;
    OldPage master;
    master.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'M', 10})}, 2, 3)});
    text.masterPageRecords = {master.Stream()};
    documents.emplace_back("v500-text.mlv", text);
    // The later seeds are copies of the text document with one thing changed, the version here and
    // the attachment below. Comparing them shows what that one change does to the file.
    Document v600 = text;
    v600.version = "6.00";
    documents.emplace_back("v600-text.mlv", v600);
    Document attached = text;
    attached.attachments = {Attachment{1, 0, "C:\\file.txt", "file.txt"}};
    attached.attachFileData = "attached data";
    documents.emplace_back("v500-attachment.mlv", attached);
    bool ok = true;
    // The call stands before "&& ok" so that it still runs after an earlier failure. With the
    // operands swapped, the first failure would skip all remaining files. The other writers here
    // use the same order.
    for (const auto& [name, doc] : documents)
        ok = Build((dir / name).string(), doc) && ok;
    return ok;
}

// ---- Word 97 ----

bool WriteWord(const fs::path& dir)
{
    bool ok = true;
    {
        wordfile::Document doc;
        ok = doc.Build().Save((dir / "hello.doc").string()) && ok;
    }
    {
        wordfile::Document doc;
        doc.text = "First paragraph\rSecond paragraph with more words\rThird\r";
        // 85 << 1 is 170, or 0xAA, and with 0x0100 the value is 0x01AA: the lowest bit is 0, the
        // next seven bits hold 85 and the high byte holds 1.
        doc.pieceModifier = static_cast<WORD>((85 << 1) | 0x0100);  // bold through a prm
        ok = doc.Build().Save((dir / "paragraphs.doc").string()) && ok;
    }
    return ok;
}

// ---- HWP 3.0 ----

struct Hwp3Para {
    // Holds only the characters and controls of the paragraph. EmitHwp3 writes the header in front
    // of them later, because the header needs the final count and flags.
    ByteWriter stream;
    // Counts 16-bit units, not bytes, and becomes charCount in the header. Everything that writes
    // to stream has to raise it by the right amount, or a reader would lose its place in the
    // characters and in the character shape markers.
    WORD units = 0;
    bool controls = false;
    // This flag and the next decide whether EmitHwp3 stores a paragraph shape and character shape
    // markers. They do not touch stream, so they can be set after End().
    bool ownShape = false;
    bool charShapes = false;
    BYTE breakFlags = 0;

    Hwp3Para& Text(std::u16string_view text)
    {
        for (char16_t c : text) {
            stream.U16(UnicodeToHwpCode(c));
            ++units;
        }
        return *this;
    }
    // Appends a control code and the data behind it. The data can hold whole paragraph lists, such
    // as the text of a box, which carry their own headers and counts. So units grows by what
    // ControlUnits gives for the code and not by the length of the data.
    Hwp3Para& Control(WORD code, const Bytes& after)
    {
        controls = true;
        stream.U16(code);
        stream.Bytes(after.data(), after.size());
        units = static_cast<WORD>(units + hwp3::ControlUnits(code));
        return *this;
    }
    Hwp3Para& End()
    {
        // The end mark counts as a unit like any character, so TextPara(u"AB") has 3 units. It has
        // to come last, after all text and controls.
        stream.U16(hwp3::control::kParagraphEnd);
        ++units;
        return *this;
    }
};

// Writes one paragraph in the order header, own shape, line segment, character shapes, characters.
// The header announces which of the optional parts follow, so each flag in it must agree with the
// matching test below.
void EmitHwp3(ByteWriter& w, const Hwp3Para& p)
{
    hwp3::ParaHeader h;
    // The header says whether the shape is inherited, the opposite of ownShape: 1 means that no
    // shape record follows.
    h.inheritShape = p.ownShape ? 0 : 1;
    h.charCount = p.units;
    h.lineSegmentCount = 1;
    h.hasCharShapes = p.charShapes ? 1 : 0;
    h.breakFlags = p.breakFlags;
    h.controlFlags = p.controls ? 0x2000 : 0;
    h.charShape.size = 1000;
    h.Store(w);
    if (p.ownShape) {
        hwp3::ParaShape shape;
        shape.leftMargin = 200;
        shape.indent = -100;
        shape.lineSpacing = 160;
        shape.alignment = 3;
        shape.tabs[0].position = 800;
        shape.columnCount = 2;
        shape.columnGap = 400;
        shape.Store(w);
    }
    // Exactly one segment is stored, to match the lineSegmentCount of 1 in the header.
    hwp3::LineSegment segment;
    segment.height = 1000;
    segment.Store(w);
    // One marker byte is stored for each unit, the end mark included. The paragraph with its own
    // shapes in WriteHwp3 has 8 characters and the end, so it gets 9 markers. The first keeps the
    // header's size of 1000. The second is 0 and is followed by a full shape of size 1200, and the
    // rest say that nothing changes.
    if (p.charShapes)
        for (WORD i = 0; i < p.units; ++i) {
            w.U8(i == 1 ? 0 : hwp3::kSameCharShape);
            if (i == 1) {
                hwp3::CharShape shape;
                shape.size = 1200;
                shape.attributes = 3;
                shape.Store(w);
            }
        }
    w.Bytes(p.stream.Data().data(), p.stream.Size());
}

// No count stands in front of a list. A default header ends it instead, so an empty list, such as
// the picture's caption in WriteHwp3, is that one header.
Bytes Hwp3List(const std::vector<Hwp3Para>& paras)
{
    ByteWriter w;
    for (const Hwp3Para& p : paras)
        EmitHwp3(w, p);
    hwp3::ParaHeader().Store(w);
    return w.Take();
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}
// Low byte first, as the file stores its numbers: U16(0x0102) gives 02 01, and U32(617), which is
// 0x0269, gives 69 02 00 00.
Bytes U16(WORD v) { return {BYTE(v), BYTE(v >> 8)}; }
Bytes U32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
Bytes Zeros(size_t n) { return Bytes(n, 0); }

// The paragraph comes back already closed by its end mark. Callers may still set its flags, as
// WriteHwp3 does, but must not add text or controls behind the end.
Hwp3Para TextPara(std::u16string_view text)
{
    Hwp3Para p;
    p.Text(text).End();
    return p;
}

// Builds a whole file in two parts. Signature, document info and summary are always plain. The
// font names, the style, the paragraphs and the trailing blocks form the second part, which is
// deflated as one piece when compressed is set.
Bytes Hwp3File(const std::vector<Hwp3Para>& paras, bool compressed, const Bytes& trailing)
{
    ByteWriter body;
    // Seven groups of font names are written, each as a count and then its names, so a group
    // without names still takes its two bytes. Here the counts are 2, 1 and five times 0.
    const std::vector<std::vector<std::u16string>> faces{{u"바탕", u"돋움"}, {u"Times"}, {}, {}, {}, {}, {}};
    for (const auto& group : faces) {
        body.U16(static_cast<WORD>(group.size()));
        for (const auto& face : group) {
            Bytes name = EncodeHwpString(face, true);
            // Every name takes up a record of fixed size. resize pads a short name with zeros and
            // would cut a longer one.
            name.resize(hwp3::kFaceNameSize, 0);
            body.Bytes(name.data(), name.size());
        }
    }
    // One style follows. Its record starts with the name, and everything behind the name is zero.
    body.U16(1);
    Bytes style = EncodeHwpString(u"Normal", true);
    style.resize(hwp3::kStyleRecordSize, 0);
    body.Bytes(style.data(), style.size());
    const Bytes list = Hwp3List(paras);
    body.Bytes(list.data(), list.size());
    body.Bytes(trailing.data(), trailing.size());

    ByteWriter w;
    BYTE signature[hwp3::kSignatureSize];
    hwp3::GetSignature(0, signature);
    w.Bytes(signature, sizeof signature);
    hwp3::DocInfo info;
    info.paperKind = 3;
    info.paperLength = 21040;
    info.paperWidth = 14880;
    info.topMargin = info.bottomMargin = 1800;
    info.leftMargin = info.rightMargin = 2250;
    info.headerLength = info.footerLength = 900;
    // This flag is stored in the plain part and tells a reader whether to inflate the rest. It has
    // to agree with the Deflated call below.
    info.compressed = compressed ? 1 : 0;
    info.Store(w);
    w.Zeros(hwp3::kSummarySize);
    Bytes rest = body.Take();
    if (compressed)
        rest = fuzz::Deflated(rest);
    w.Bytes(rest.data(), rest.size());
    return w.Take();
}

bool WriteHwp3(const fs::path& dir)
{
    // The fixed records are zero but for the bytes set here. The 4 in the picture record matches
    // the four extra bytes placed behind it below, just as the field control gives a length of 3
    // and has three bytes at its end. A changed length needs the data changed with it.
    Bytes boxInfo = Zeros(hwp3::control::kBoxInfoSize);
    boxInfo[80] = 1;  // one cell
    Bytes pictureInfo = Zeros(hwp3::control::kPictureInfoSize);
    pictureInfo[0] = 4;
    // One paragraph that holds every kind of control this writer makes, between an ordinary A and
    // B, so that a reader which skips a wrong length loses the B or the end mark. The lists inside
    // the box are first the text of its single cell and then its caption.
    Hwp3Para controls;
    controls.Text(u"A")
        .Control(hwp3::control::kTab, Cat({U16(100), U16(0), U16(9)}))
        .Control(hwp3::control::kBox, Cat({U32(0), U16(10), boxInfo, Zeros(2 * 27),
                                           Hwp3List({TextPara(u"셀")}), Hwp3List({TextPara(u"캡션")})}))
        .Control(hwp3::control::kPicture, Cat({U32(0), U16(11), pictureInfo, Zeros(4), Hwp3List({})}))
        .Control(hwp3::control::kField, Cat({U32(3), U16(5), Zeros(3)}))
        .Control(hwp3::control::kHeaderFooter, Cat({U32(0), U16(16), Zeros(10), Hwp3List({TextPara(u"머리")})}))
        .Control(hwp3::control::kNote, Cat({U32(0), U16(17), Zeros(14), Hwp3List({TextPara(u"주")})}))
        .Control(hwp3::control::kHiddenComment, Cat({U32(0), U16(15), Zeros(8), Hwp3List({TextPara(u"숨김")})}))
        .Control(hwp3::control::kDateCode, Zeros(94))
        .Control(hwp3::control::kTiedBlank, U16(30))
        .Text(u"B")
        .End();
    Hwp3Para shaped = TextPara(u"모양 있는 문단");
    shaped.ownShape = true;
    shaped.charShapes = true;
    shaped.controls = true;
    Hwp3Para broken = TextPara(u"쪽 나눔");
    broken.breakFlags = hwp3::ParaHeader::kPageBreakAfter;
    // A block is an id, a length and that many bytes, and a block with id 0 and length 0 ends the
    // series. The blocks below take 8 + 36, 8 + 617 and 8 bytes, 677 in all.
    const Bytes end = Cat({U32(0), U32(0)});
    const Bytes blocks = Cat({U32(1), U32(36), Zeros(36), U32(3), U32(617), Zeros(617), end});
    const std::vector<Hwp3Para> paras{shaped, broken, controls, TextPara(u"끝")};
    Save(dir / "text.hwp", Hwp3File({TextPara(u"안녕하세요"), TextPara(u"AB")}, false, end));
    // This file and the next have the same paragraphs and blocks and differ only in compression.
    Save(dir / "controls.hwp", Hwp3File(paras, false, blocks));
    Save(dir / "compressed.hwp", Hwp3File(paras, true, blocks));
    return true;
}

// ---- flat files of the oldest version ----

// The password the flat-file target answers (tests/fuzz/flat_fuzz.cpp).
constexpr char kFlatPassword[] = "fuzz-key";

bool WriteFlat(const fs::path& dir)
{
    using flat_fixture::File;
    bool ok = true;
    // Each round writes the small and the full file in one coding, so the loop gives four files.
    for (bool compressed : {false, true}) {
        const std::string suffix = compressed ? "-lzw.mlv" : ".mlv";
        File small;
        small.compressed = compressed;
        ok = small.Write((dir / ("small" + suffix)).string()) && ok;
        File rich = flat_fixture::RichFile();
        rich.compressed = compressed;
        ok = rich.Write((dir / ("every-object" + suffix)).string()) && ok;
    }
    File keyed;
    keyed.compressed = true;
    const std::string password = kFlatPassword;
    BYTE transform[16] = {};
    // Fills both transform and the key in keyed, so it has to run before the copy below and before
    // Write.
    ok = TransformPassword(reinterpret_cast<const BYTE*>(password.data()), password.size(), transform, keyed.key) && ok;
    // Only as many bytes as the password has are copied: "fuzz-key" has 8, which fill header bytes
    // 492 to 499. A password longer than the 16 bytes of transform would make the copy read past
    // its end.
    std::copy_n(transform, password.size(), keyed.header.begin() + 492);
    ok = keyed.Write((dir / "protected-lzw.mlv").string()) && ok;
    return ok;
}

// ---- drawing objects ----

// The byte that makes fuzz_drawing pick the class (drawing_fuzz.cpp).
constexpr BYTE kPickLinker = 0;
constexpr BYTE kPickTexture = 1;
// The six template picks follow one another in the order of their tags, so family 3 has pick 14
// and tag 0x11010b03. If the target changes its order, these constants have to change with it, or
// the seeds reach a different class than the one that stored them.
constexpr BYTE kFirstTemplatePick = 11;
constexpr DWORD kTemplateBaseTag = 0x11010b00;

// Writes the input of the drawing target: the pick byte, then what the object stores of itself
// through an archive in memory.
bool SaveDrawing(const fs::path& path, BYTE pick, CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive buffers its writes, so it has to be closed before the length of the file is
        // read.
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    // Detach hands the buffer to the caller, so the length is read before it and the buffer is
    // freed here with free, not delete.
    BYTE* stored = file.Detach();
    // The braces make a vector with pick as its one element. With parentheses it would be pick
    // zero bytes.
    Bytes bytes{pick};
    bytes.insert(bytes.end(), stored, stored + length);
    std::free(stored);
    Save(path, bytes);
    return true;
}

bool WriteDrawing(const fs::path& dir)
{
    // The autoshape families are registered before the second loop looks up shape types and
    // creates shapes by tag.
    InstallAutoShapeFamilies();
    bool ok = true;
    // Frame kinds 4-10 are picked by kind - 2; the connector and the text art by 0 and 1.
    for (BYTE frameKind : {4, 5, 6, 7, 8, 9, 10, 21, 22}) {
        std::unique_ptr<KVDrawObj> shape(CreateDrawObjectForFrameKind(frameKind));
        if (!shape)
            return false;
        // Kind 4 gives pick 2 and kind 10 gives pick 8, which leaves 0 and 1 free for kinds 21 and
        // 22.
        const BYTE pick = frameKind == 21 ? kPickLinker : frameKind == 22 ? kPickTexture : BYTE(frameKind - 2);
        const std::string stem = "kind" + std::to_string(frameKind);
        shape->MakeEllipse({0, 0, 800, 600});
        ok = SaveDrawing(dir / (stem + ".bin"), pick, *shape) && ok;
        // The same object is stored a second time with arrows set, so the two seeds of a kind
        // differ only in what the arrows change.
        shape->SetArrowKinds(2, 3);
        ok = SaveDrawing(dir / (stem + "-arrows.bin"), pick, *shape) && ok;
    }
    // The autoshape base and each family: its default and up to four of the types it owns.
    for (DWORD family = 0; family <= 5; ++family) {
        const DWORD tag = kTemplateBaseTag + family;
        const BYTE pick = static_cast<BYTE>(kFirstTemplatePick + family);
        std::unique_ptr<KVTemplate> shape(CreateOutlineShapeByTag(tag));
        if (!shape)
            return false;
        const std::string stem = "template" + std::to_string(family);
        ok = SaveDrawing(dir / (stem + ".bin"), pick, *shape) && ok;
        int written = 0;
        // Asks for each code from 1 to 255 which family owns it and stops after four hits. Family
        // 0 is the base, so the test on family ends its loop before the first code.
        for (LONG code = 1; code < 256 && written < 4 && family > 0; ++code) {
            if (FamilyTagForShapeType(code) != tag)
                continue;
            // A new object is made for each type, so nothing from the type before it gets into the
            // stored records.
            std::unique_ptr<KVTemplate> typed(CreateOutlineShapeByTag(tag));
            typed->CreateShape({0, 0, 1200, 900}, code);
            ok = SaveDrawing(dir / (stem + "-type" + std::to_string(code) + ".bin"), pick, *typed) && ok;
            ++written;
        }
    }
    return ok;
}

// ---- streams of compound files ----

bool IsLzwStream(const std::u16string& path)
{
    // These names have to match the whole path, so a stream of the same name inside a storage is
    // not taken.
    static const std::u16string names[] = {u"Attribute", u"Anchored Frame", u"Master Anchored Frame",
                                           u"Image Stack"};
    for (const auto& name : names)
        if (path == name)
            return true;
    // Page streams lie at the top level and have nothing, Master or Web before PAGE. So PAGE0 and
    // MasterPAGE1 are accepted, while Sub/PAGE0 fails on the slash and OldPAGE0 on its prefix.
    const size_t page = path.find(u"PAGE");
    return page != std::u16string::npos && path.find(u'/') == std::u16string::npos &&
           (page == 0 || path.substr(0, page) == u"Master" || path.substr(0, page) == u"Web");
}

// Walks the storage tree and adds one entry for each stream, named by its path from the root with
// slashes. The coding in an entry tells the target how to pack the plain bytes again, so it must
// only be set when the bytes really were unpacked.
void CollectStreams(const StgNode& node, const std::u16string& prefix, bool hwp5, bool hwp5Compressed,
                    bool lzw, std::vector<fuzz::StreamEntry>& out)
{
    for (const auto& [key, child] : node.children) {
        const std::u16string path = prefix + child->name;
        if (!child->IsStream()) {
            CollectStreams(*child, path + u"/", hwp5, hwp5Compressed, lzw, out);
            continue;
        }
        fuzz::StreamEntry e;
        e.name = CString(path).ToUtf8();
        e.bytes.assign(child->data.data(), child->data.data() + child->data.size());
        // Even in a compressed HWP 5.0 file some streams stay as they are: the file header,
        // property streams whose names start with a control character, and those under names that
        // begin with Prv or ViewText. The tests use the full path, so all streams inside such a
        // storage are left out too.
        const bool deflated = hwp5Compressed && path != u"FileHeader" && path[0] >= u' ' &&
                              path.rfind(u"Prv", 0) != 0 && path.rfind(u"ViewText", 0) != 0;
        std::vector<uint8_t> plain;
        // The unpacked bytes go to a separate vector, so a stream that does not inflate keeps its
        // stored bytes and the default coding.
        if (hwp5 && deflated && fuzz::Inflated(e.bytes, plain)) {
            e.coding = fuzz::Coding::kDeflate;
            e.bytes = std::move(plain);
        } else if (lzw && IsLzwStream(path)) {
            e.coding = fuzz::Coding::kLzw;
            e.bytes = fuzz::LzwUnpacked(e.bytes);
        }
        out.push_back(std::move(e));
    }
}

// The files named, a folder standing for the files in it (in name order).
std::vector<std::string> FilesOf(const std::vector<std::string>& names)
{
    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (!fs::is_directory(name)) {
            files.push_back(name);
            continue;
        }
        std::vector<std::string> inside;
        for (const auto& entry : fs::directory_iterator(name))
            if (entry.is_regular_file())
                inside.push_back(entry.path().string());
        // A directory is listed in no fixed order. Sorting makes the result the same on every
        // machine.
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

// Turns each compound file into one seed. A file that does not parse is reported and makes the
// result false, but the files after it are still split.
bool Split(const std::string& kind, const fs::path& dir, const std::vector<std::string>& names)
{
    bool ok = true;
    for (const std::string& file : FilesOf(names)) {
        const Bytes bytes = Load(file);
        StgNodePtr root;
        if (FAILED(ParseCompoundFile(bytes.data(), bytes.size(), root))) {
            std::cerr << "fuzz_seeds: " << file << " is no compound file\n";
            ok = false;
            continue;
        }
        bool compressed = false;
        // Bit 0 of byte 36 in the FileHeader stream of an HWP 5.0 file says whether its streams
        // are compressed. The size test keeps the index inside the stream. For the other kinds the
        // value has no effect, as CollectStreams looks at it only together with hwp5.
        if (const StgNode* header = root->Find(u"FileHeader"); header && header->IsStream() && header->Size() > 36)
            compressed = (header->data.data()[36] & 1) != 0;
        std::vector<fuzz::StreamEntry> entries;
        CollectStreams(*root, u"", kind == "hwp5", compressed, kind == "mlv", entries);
        Bytes out;
        for (const auto& e : entries)
            fuzz::AppendStreamEntry(out, e);
        // The full file name is kept with its extension, so a.doc and a.hwp give a.doc.streams and
        // a.hwp.streams and do not overwrite each other.
        Save(dir / (fs::path(file).filename().string() + ".streams"), out);
    }
    return ok;
}

// The version byte of fuzz_mlv2txt_stream: 0 for 9.01, 1 for 9.00, 2 for 5.00.
BYTE PageVersionByte(const StgNode& root)
{
    const StgNode* contents = root.Find(u"Contents");
    // AcceptHeader gets a pointer without a length, so the stream has to be known to hold a whole
    // header first. A document without a usable header counts as 9.01.
    if (!contents || !contents->IsStream() || contents->Size() < docfile::kHeaderSize)
        return 0;
    WORD version = 0;
    bool is900 = false;
    if (!docfile::AcceptHeader(contents->data.data(), version, is900))
        return 0;
    // The older format is tested first, so is900 only decides between the two versions of the
    // current format.
    return version < docfile::kCurrentFormatVersion ? 2 : is900 ? 1 : 0;
}

// Writes one seed for each page, named after the document and the stream, such as doc.mlv.PAGE0.
// Unlike Split it takes the names as files and does not look into folders.
bool SplitPages(const fs::path& dir, const std::vector<std::string>& files)
{
    bool ok = true;
    for (const std::string& file : files) {
        const Bytes bytes = Load(file);
        StgNodePtr root;
        if (FAILED(ParseCompoundFile(bytes.data(), bytes.size(), root))) {
            ok = false;
            continue;
        }
        for (const auto& [key, child] : root->children) {
            // IsLzwStream also accepts streams such as Attribute and Image Stack, which are no
            // pages, so the name is tested for PAGE as well.
            if (!child->IsStream() || !IsLzwStream(child->name) || child->name.find(u"PAGE") == std::u16string::npos)
                continue;
            // The version byte stands first because the target takes it off before it uses the
            // rest as the page.
            Bytes out{PageVersionByte(*root)};
            const Bytes plain = fuzz::LzwUnpacked(Bytes(child->data.data(), child->data.data() + child->data.size()));
            out.insert(out.end(), plain.begin(), plain.end());
            Save(dir / (fs::path(file).filename().string() + "." + CString(child->name).ToUtf8()), out);
        }
    }
    return ok;
}

// ---- exports ----

// An exported file larger than this is left out: libFuzzer makes its largest seed the length of
// every mutant, and a half-megabyte input runs a few times a second.
constexpr std::uintmax_t kMaxExportedSeed = 128 * 1024;

// Every file exported by the writer of kind (hwp3 or word); a file the writer refuses is left
// out, so a writer's gap costs seeds, not the build.
bool Export(const std::string& kind, const fs::path& dir, const std::vector<std::string>& files)
{
    const std::string native = fuzz::ScratchFile("export-source.mlv");
    int written = 0;
    for (const auto& file : files) {
        std::string source = file;
        const bool hwp5 = fs::path(file).extension() == ".hwp";
        if (hwp5) {
            // All imports write to the same scratch file, so the one before is removed first and
            // cannot be exported under the name of the next.
            std::remove(native.c_str());
            try {
                if (KVHwp5Reader().Import(fuzz::WidePath(file), fuzz::WidePath(native)) != 1)
                    continue;
            } catch (const CException&) {
                continue;
            }
            source = native;
        }
        // The prefix keeps report.hwp and report.mlv apart, since both would otherwise give the
        // same stem and so the same target.
        const std::string stem = (hwp5 ? "hwp5-" : "") + fs::path(file).stem().string();
        const fs::path target = dir / (stem + (kind == "word" ? ".doc" : ".hwp"));
        try {
            const int done = kind == "word"
                                 ? KVWordFilter().Export(fuzz::WidePath(source), fuzz::WidePath(target.string()))
                                 : KVHwp3Writer().Export(fuzz::WidePath(source), fuzz::WidePath(target.string()));
            // The size is asked only after a successful export, because file_size throws when
            // there is no file. A file of exactly 131072 bytes is still kept.
            if (done == 1 && fs::file_size(target) <= kMaxExportedSeed)
                ++written;
            else
                fs::remove(target);
        } catch (const CException&) {
            // An export that throws may have written part of its file, which must not stay among
            // the seeds. remove accepts that there is none.
            fs::remove(target);
        }
    }
    std::cerr << "fuzz_seeds: " << written << " of " << files.size() << " files exported as " << kind << "\n";
    // One exported file is enough for success. An empty list of files counts as a failure.
    return written > 0;
}

}  // namespace

// Returns 0 when the seeds were written, 1 when a writer failed or the command is unknown, and 2
// when there are too few arguments.
int main(int argc, char** argv)
{
    fuzz::InitFileTarget();
    if (argc < 3) {
        std::cerr << "usage: fuzz_seeds documents|legacy|word|hwp3|flat|drawing DIR | split mlv|hwp5|word DIR FILE... | "
                     "export hwp3|word DIR FILE... | pages DIR FILE...\n";
        return 2;
    }
    const std::string what = argv[1];
    bool ok = false;
    if (what == "pages") {
        fs::create_directories(argv[2]);
        ok = SplitPages(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    } else if (what == "export" && argc >= 4) {
        fs::create_directories(argv[3]);
        ok = Export(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    } else if (what == "split" && argc >= 4) {
        fs::create_directories(argv[3]);
        ok = Split(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    } else {
        const fs::path dir = argv[2];
        fs::create_directories(dir);
        ok = what == "documents" ? WriteDocuments(dir)
             : what == "legacy"  ? WriteLegacy(dir)
             : what == "word"    ? WriteWord(dir)
             : what == "hwp3"    ? WriteHwp3(dir)
             : what == "flat"    ? WriteFlat(dir)
             : what == "drawing" ? WriteDrawing(dir)
                                 : false;
    }
    return ok ? 0 : 1;
}
