// Documents exported as HWP 3.0 files read back: by our own reader to the same text, story by
// story, and by LibreOffice (an independent reader of the format) to the same text and the same
// paragraphs. The documents are made by the tests (an HWP 3.0 file built here and imported, and
// the real HWP 5.0 files of the data folder); Save As with the HWP format code writes them.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/SymbolFaceText.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp3FixtureSupport.h"
#include "tests/filters/hwp/Hwp5StoryText.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp3test;

namespace {

// The number of pages LibreOffice lays each file out on, from its PDF export; 0 for a file it
// could not read. The files are converted in one call, as each start of LibreOffice costs seconds.
std::vector<int> LibreOfficePageCounts(const std::vector<std::string>& files, const std::string& folder)
{
    std::vector<int> counts(files.size(), 0);
    if (!LibreOfficeConverts(files, folder, "pdf"))
        return counts;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string pdf = folder + "/lo/" + std::filesystem::path(files[i]).stem().string() + ".pdf";
        const std::string info = folder + "/lo/pdfinfo.txt";
        if (std::system(("pdfinfo '" + pdf + "' > '" + info + "' 2>/dev/null").c_str()) != 0)
            continue;
        std::ifstream in(info);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("Pages:", 0) == 0)
                counts[i] = std::atoi(line.c_str() + 6);
    }
    return counts;
}

// A 2 x 2 bitmap of 24 bits, with its file header.
Bytes TinyBitmap()
{
    ByteWriter w;
    w.Bytes("BM", 2);
    w.U32(70);
    w.U32(0);
    w.U32(54);
    w.U32(40);
    w.U32(2);
    w.U32(2);
    w.U16(1);
    w.U16(24);
    w.Zeros(24);
    for (int row = 0; row < 2; ++row) {
        const BYTE pixels[8] = {0, 0, 255, 255, 255, 255, 0, 0};
        w.Bytes(pixels, sizeof pixels);
    }
    return w.Take();
}

// The bytes after the code word of a picture of a kind: its information, its data and an empty
// caption.
Bytes PictureControl(BYTE kind, WORD width, WORD height, const std::string& name, const Bytes& data)
{
    Bytes info = Zeros(348);
    WriteLEDWord(info.data(), 0, static_cast<DWORD>(data.size()));
    WriteLEWord(info.data(), 42, width);
    WriteLEWord(info.data(), 44, height);
    info[74] = kind;
    std::copy(name.begin(), name.end(), info.begin() + 83);
    return Join({U32(0), U16(11), info, data, ParagraphList({})});
}

// A drawing of one rectangle with a black line and no fill.
Bytes RectangleDrawing(WORD width, WORD height)
{
    Bytes object = Zeros(92);
    WriteLEDWord(object.data(), 0, 88);
    WriteLEWord(object.data(), 4, 2);
    WriteLEDWord(object.data(), 16, width);
    WriteLEDWord(object.data(), 20, height);
    WriteLEDWord(object.data(), 40, width);
    WriteLEDWord(object.data(), 44, height);
    WriteLEDWord(object.data(), 60, 0);
    WriteLEDWord(object.data(), 64, 10);
    WriteLEDWord(object.data(), 68, 0x10000000);
    WriteLEDWord(object.data(), 76, 0x10000000);
    return Join({U32(24), U32(0), U32(1), U32(0), U32(0), U32(width), U32(height), object, U32(0), U32(0)});
}

// The bytes after the code word of a ruby field: the field data's length, the code word again,
// the fixed part and the two texts, each ended by a zero.
Bytes RubyControl(WORD position, std::u16string_view base, std::u16string_view ruby)
{
    ByteWriter texts;
    for (std::u16string_view text : {base, ruby}) {
        for (char16_t c : text)
            texts.U16(UnicodeToHwpCode(c));
        texts.U16(0);
    }
    Bytes field = Zeros(46);
    field[0] = 1;
    WriteLEWord(field.data(), 6, position);
    WriteLEDWord(field.data(), 34, static_cast<DWORD>(2 * base.size() + 2));
    WriteLEDWord(field.data(), 38, static_cast<DWORD>(2 * ruby.size() + 2));
    field.insert(field.end(), texts.Data().begin(), texts.Data().end());
    return Join({U32(static_cast<DWORD>(field.size())), U16(5), field});
}

// A ruby character of a document as the layout sees it.
struct RubyChar {
    WCHAR code = 0;
    BYTE flags = 0;  // ruby byte
    int mode = 0;
    WORD sizeWide = 0, sizeLatin = 0;
    bool operator==(const RubyChar&) const = default;
};

Para Shaped(Para p)
{
    p.segments = {300};
    p.representative.size = 1000;
    if (!p.shape) {
        hwp3::ParaShape shape;
        shape.lineSpacing = 160;
        p.shape = shape;
    }
    return p;
}

// Korean, Hanja and Latin text in runs and paragraph formats, a table, a picture, a drawn
// shape, a header, a footer and a footnote.
File Document()
{
    File f;
    f.faces = {{u"바탕"}, {u"Times"}, {u"a"}, {u"b"}, {u"c"}, {u"d"}, {u"e"}};
    Para runs;
    runs.Text(u"한글과 漢字와 Latin 글").End();
    runs.charShapes = true;
    hwp3::CharShape plain;
    plain.size = 1000;
    hwp3::CharShape bold = plain;
    bold.attributes = 0x02;
    runs.unitShapes.assign(runs.units, std::nullopt);
    runs.unitShapes[0] = plain;
    runs.unitShapes[4] = bold;
    runs.unitShapes[9] = plain;
    Para centred = TextPara(u"가운데 문단");
    hwp3::ParaShape centre;
    centre.lineSpacing = 160;
    centre.alignment = 3;
    centre.leftMargin = 1000;
    centred.shape = centre;
    Para table;
    table.Text(u"표 앞")
        .Control(10, BoxControl(0, 8000, 2000,
                                {CellRecord(0, 0, 4000, 1000), CellRecord(4000, 0, 4000, 1000),
                                 CellRecord(0, 1000, 4000, 1000), CellRecord(4000, 1000, 4000, 1000)},
                                {ParagraphList({ShapedPara(u"첫칸")}), ParagraphList({ShapedPara(u"둘째칸")}),
                                 ParagraphList({ShapedPara(u"셋째칸")}), ParagraphList({ShapedPara(u"넷째칸")})},
                                ParagraphList({})))
        .Text(u"표 뒤")
        .End();
    Para heads;
    heads.Control(16, HeaderFooterControl(0, ParagraphList({ShapedPara(u"머리말 글")})))
        .Control(16, HeaderFooterControl(1, ParagraphList({ShapedPara(u"꼬리말 글")})))
        .Text(u"본문 글")
        .End();
    Para notes;
    notes.Text(u"각주 앞").Control(17, NoteControl(1, 0, ParagraphList({ShapedPara(u"각주 글")}))).Text(u"뒤").End();
    Para pictures;
    pictures.Text(u"그림 앞")
        .Control(11, PictureControl(2, 1800, 1800, "pic.bmp", {}))
        .Text(u"사이")
        .Control(11, PictureControl(3, 3600, 1800, "", RectangleDrawing(3600, 1800)))
        .Text(u"그림 뒤")
        .End();
    f.paras = {Shaped(runs), Shaped(centred), Shaped(table), Shaped(heads), Shaped(notes), Shaped(pictures),
               ShapedPara(u"끝 문단")};
    const Bytes bitmap = TinyBitmap();
    Bytes name = Zeros(16);
    std::copy_n("pic.bmp", 7, name.begin());
    f.trailing = Join({U32(1), U32(static_cast<DWORD>(32 + bitmap.size())), name, Zeros(16), bitmap, U32(0), U32(0)});
    return f;
}

// The same document with an endnote in a paragraph of its own before the last.
File DocumentWithEndnote()
{
    File f = Document();
    Para endnote;
    endnote.Text(u"미주 앞").Control(17, NoteControl(1, 1, ParagraphList({ShapedPara(u"미주 글")}))).Text(u"끝").End();
    f.paras.insert(f.paras.end() - 1, Shaped(endnote));
    return f;
}

const char16_t kAllText[] =
    u"한글과漢字와Latin글가운데문단표앞첫칸둘째칸셋째칸넷째칸표뒤머리말글꼬리말글본문글각주앞각주글뒤그림앞사이그림뒤끝문단";

class Hwp3ExportRoundTripTest : public NativeImportTest {
protected:
    Hwp3ExportRoundTripTest() : NativeImportTest("hwp3export") {}

    std::string WriteFile(const Bytes& bytes, const char* name)
    {
        std::ofstream(Host(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Host(name);
    }

    // The document this test makes, imported into "made.mlv".
    bool ImportMadeDocument(const File& document = Document())
    {
        const std::string source = WriteFile(document.Build(), "made.hwp");
        KVHwp3Reader reader;
        return reader.Import(CString::FromUtf8(source), Path("made.mlv")) == 1;
    }

    // The stories of a native file as the document opens it, symbol-face text read as the
    // characters it shows (which the export writes).
    static storytext::Stories NativeStories(const CString& path)
    {
        CKivDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path));
        return storytext::Collect(*doc.m_bodyPages, *doc.m_bodyFrames, [&doc](const KVCharNode& node) {
            return DWORD{ShownTextCode(doc.m_textAtts.get(), doc.m_fonts.get(), node)};
        });
    }

    // Our reader's import of an HWP 3.0 file, as stories; nothing when it refuses the file.
    storytext::Stories ReadBack(const std::string& hwp, const char* native)
    {
        KVHwp3Reader reader;
        EXPECT_EQ(reader.Import(CString::FromUtf8(hwp), Path(native)), 1) << hwp;
        return NativeStories(Path(native));
    }

    // The characters of the ruby groups in the first paragraph of a native file's body, and its
    // whole text.
    static std::vector<RubyChar> RubyChars(const CString& path, std::u16string* text)
    {
        CKivDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(path));
        std::vector<RubyChar> out;
        const KVPage* page = doc.m_bodyPages->GetAt(0);
        const KVLine* line = page && page->m_bodyList ? page->m_bodyList->GetHead()->GetFirstLine() : nullptr;
        for (int i = 0; line && i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            const KVTextAtt& att = doc.m_textAtts->GetAttOrDefault(node.attIndex);
            text->push_back(static_cast<char16_t>(node.Code()));
            if (att.IsRubyPart())
                out.push_back({static_cast<WCHAR>(node.Code()), att.rubyFlags, att.RubyMode(), att.sizeWide,
                               att.sizeLatin});
        }
        return out;
    }

    // Every character of part is found in whole, in the same order.
    static bool IsInOrder(const std::u16string& part, const std::u16string& whole)
    {
        size_t at = 0;
        for (char16_t c : part) {
            at = whole.find(c, at);
            if (at == std::u16string::npos)
                return false;
            ++at;
        }
        return true;
    }

    static std::u16string WithoutHanja(const std::u16string& text)
    {
        std::u16string out;
        for (char16_t c : text)
            if (c != u'?' && !(c >= 0x4E00 && c <= 0x9FFF))
                out.push_back(c);
        return out;
    }

    static std::string Utf8(const std::u16string& s) { return CString(s.c_str()).ToUtf8(); }

    // A text as it comes back through the HWP character code: characters the code does not
    // hold come back as blanks or as the code's replacement character.
    static std::u16string ThroughHwpCodes(const std::u16string& text)
    {
        std::u16string out;
        for (char16_t c : text) {
            const WORD code = NodeCodeToHwp(c);
            out.push_back(HwpCharToUnicode(code < 32 ? WORD(32) : code));
        }
        return storytext::Squeeze(out);
    }

    static void PassThroughHwpCodes(storytext::Stories& stories)
    {
        stories.body = ThroughHwpCodes(stories.body);
        for (std::u16string& story : stories.others)
            story = ThroughHwpCodes(story);
    }

    // Every text of the reference stories is found in the read-back stories, and back; both as
    // the HWP character code holds them (our reader knows characters of the file the code's
    // table does not).
    static void ExpectSameStories(storytext::Stories original, storytext::Stories back)
    {
        PassThroughHwpCodes(original);
        PassThroughHwpCodes(back);
        EXPECT_EQ(back.body, original.body);
        for (const std::u16string& story : original.others)
            EXPECT_NE(std::find(back.others.begin(), back.others.end(), story), back.others.end()) << Utf8(story);
        for (const std::u16string& story : back.others)
            EXPECT_NE(std::find(original.others.begin(), original.others.end(), story), original.others.end())
                << Utf8(story);
    }
};

}  // namespace

TEST_F(Hwp3ExportRoundTripTest, OurReaderReadsTheSameDocumentBack)
{
    ASSERT_TRUE(ImportMadeDocument());
    RecordingMessageBoxPresenter boxes;
    const storytext::Stories original = NativeStories(Path("made.mlv"));
    ASSERT_EQ(storytext::FirstMissing(kAllText, original), std::u16string::npos) << Utf8(original.body);

    KVHwp3Writer writer;
    ASSERT_EQ(writer.Export(Path("made.mlv"), Path("out.hwp")), 1);
    // The picture is embedded under the first embedded name with its path's extension, in a
    // trailing block after the text, and the file ends with the end block and 8 zero bytes.
    std::ifstream in(Host("out.hwp"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t named = bytes.find("E$$00000.bmp");
    ASSERT_NE(named, std::string::npos);
    const size_t block = bytes.find("E$$00000.bmp", named + 1);
    ASSERT_NE(block, std::string::npos);
    EXPECT_EQ(bytes.compare(block - 8, 4, std::string("\x01\0\0\0", 4)), 0);
    EXPECT_EQ(bytes.compare(block + 32, 2, "BM"), 0);
    EXPECT_EQ(bytes.find("E$$00001"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 16), std::string(16, '\0'));
    const storytext::Stories back = ReadBack(Host("out.hwp"), "back.mlv");
    ExpectSameStories(original, back);
    EXPECT_TRUE(boxes.boxes.empty());

    // The picture came back with its bitmap, the table with its four cells.
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("back.mlv")));
    int pictures = 0, cells = 0;
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f)) {
        if (f->IsImageFrame())
            ++pictures;
        if (f->m_kind == frame_kind::kTable)
            if (auto* table = dynamic_cast<CTable*>(f->m_pContent))
                for (CTableRow* row = table->m_pFirstRow; row; row = row->GetNextRow(FALSE))
                    cells += row->GetCellCount();
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(cells, 4);
}

// A footnote's text is found in the note areas and an endnote's after the body text, and each
// is written with its note.
TEST_F(Hwp3ExportRoundTripTest, NotesKeepTheirTexts)
{
    ASSERT_TRUE(ImportMadeDocument(DocumentWithEndnote()));
    RecordingMessageBoxPresenter boxes;
    const storytext::Stories original = NativeStories(Path("made.mlv"));
    for (const char16_t* note : {u"각주글", u"미주글"})
        ASSERT_NE(std::find(original.others.begin(), original.others.end(), note), original.others.end()) << Utf8(note);
    KVHwp3Writer writer;
    ASSERT_EQ(writer.Export(Path("made.mlv"), Path("notes.hwp")), 1);
    ExpectSameStories(original, ReadBack(Host("notes.hwp"), "notes.mlv"));
}

TEST_F(Hwp3ExportRoundTripTest, LibreOfficeReadsTheSameTextAndParagraphs)
{
    ASSERT_TRUE(ImportMadeDocument());
    RecordingMessageBoxPresenter boxes;
    const storytext::Stories original = NativeStories(Path("made.mlv"));
    KVHwp3Writer writer;
    ASSERT_EQ(writer.Export(Path("made.mlv"), Path("exported.hwp")), 1);

    // What LibreOffice does not show of any HWP 3.0 file, whatever its bytes (tried field by
    // field on small files): Hanja (it reads the code 0x4000 + i as the i-th KS X 1001 cell
    // from row 1, so the Hanja zone gives the symbol rows 1 to 12, then "?"; no code gives an
    // ideograph), table cells (a table becomes an empty text frame of the table's size) and the
    // text of drawn shapes (a rectangle's or ellipse's data is passed over as two blocks of a
    // stated length; a drawing that holds a text-box object is left out whole). Those are
    // compared with our own reader only.
    // The note number is written with the ")" that follows it in the note's text.
    std::u16string other = WithoutHanja(LibreOfficeOdtText(Host("exported.hwp"), Host("")));
    std::erase(other, u')');
    ASSERT_FALSE(other.empty()) << "LibreOffice (soffice) did not read the file";
    for (const char16_t* text : {u"한글과와Latin글", u"가운데문단", u"표앞표뒤", u"머리말글", u"꼬리말글", u"각주글",
                                 u"그림앞사이그림뒤", u"끝문단"})
        EXPECT_NE(other.find(text), std::u16string::npos) << Utf8(text) << "\n" << Utf8(other);
    storytext::Stories withoutHanja = original;
    withoutHanja.body = WithoutHanja(original.body);
    EXPECT_EQ(storytext::FirstMissing(other, withoutHanja), std::u16string::npos) << Utf8(other);

    // The body's paragraphs, one a line, as our document has them.
    const std::vector<std::u16string> lines = LibreOfficeTextLines(Host("exported.hwp"), Host(""));
    const std::vector<std::u16string> expected{u"한글과와Latin글", u"가운데문단", u"표앞표뒤", u"본문글",
                                               u"각주앞1뒤", u"그림앞사이그림뒤", u"끝문단"};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(WithoutHanja(lines[i]), expected[i]) << i << ": " << Utf8(lines[i]);
}

TEST_F(Hwp3ExportRoundTripTest, SaveAsWithTheHwpFormatCodeWritesAnHwp3File)
{
    ASSERT_TRUE(ImportMadeDocument());
    RecordingMessageBoxPresenter boxes;
    const storytext::Stories original = NativeStories(Path("made.mlv"));
    {
        CKivDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Path("made.mlv")));
        EXPECT_TRUE(doc.SaveAs(Path("saved.hwp"), kivdoc_formats::kHwp));
    }
    ExpectSameStories(original, ReadBack(Host("saved.hwp"), "saved.mlv"));
}

// The reader makes a ruby field a stacked ruby group, the writer writes the group back as its
// field, and the reader reads that to the same group; the field's position chooses the mode.
TEST_F(Hwp3ExportRoundTripTest, RubyGroupReadsBackAsTheSameGroup)
{
    RecordingMessageBoxPresenter boxes;
    for (const WORD position : {0, 1}) {
        SCOPED_TRACE(position);
        Para p;
        p.Text(u"앞").Control(5, RubyControl(position, u"漢字", u"한자")).Text(u"뒤").End();
        File f;
        f.paras = {Shaped(p)};
        ASSERT_TRUE(ImportMadeDocument(f));
        std::u16string text;
        const std::vector<RubyChar> original = RubyChars(Path("made.mlv"), &text);
        EXPECT_EQ(text, u"앞漢字한자뒤\n");
        // Base text, then the ruby text at half its size, with the group's start and end.
        ASSERT_EQ(original.size(), 4u);
        const int mode = position == 0 ? 1 : 0;
        const WORD base = original[0].sizeWide, half = static_cast<WORD>(base / 2);
        EXPECT_GT(base, 0);
        const std::vector<RubyChar> expected{{u'漢', 0x05, 0, base, base},
                                             {u'字', 0x01, 0, base, base},
                                             {u'한', 0x02, mode, half, half},
                                             {u'자', 0x0A, mode, half, half}};
        EXPECT_EQ(original, expected);

        KVHwp3Writer writer;
        ASSERT_EQ(writer.Export(Path("made.mlv"), Path("ruby.hwp")), 1);
        KVHwp3Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(Host("ruby.hwp")), Path("ruby.mlv")), 1);
        std::u16string back;
        EXPECT_EQ(RubyChars(Path("ruby.mlv"), &back), original);
        EXPECT_EQ(back, text);

        // LibreOffice reads the file on past the field. It shows neither text of the group, and
        // it takes the position word for a field's start (1) or end (0) mark: after an end mark
        // it leaves out the text before the field (measured).
        std::filesystem::remove(Host("lo/ruby.txt"));
        const std::vector<std::u16string> lines = LibreOfficeTextLines(Host("ruby.hwp"), Host(""));
        ASSERT_TRUE(std::filesystem::exists(Host("lo/ruby.txt"))) << "LibreOffice did not read the file";
        EXPECT_EQ(lines, std::vector<std::u16string>{position == 0 ? u"뒤" : u"앞뒤"});
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Hwp3ExportRoundTripTest, NativeFileThatIsNoCompoundFileWritesNothing)
{
    WriteFile({'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'}, "broken.mlv");
    KVHwp3Writer writer;
    EXPECT_EQ(writer.Export(Path("broken.mlv"), Path("target.hwp")), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("target.hwp")));
    KVHwp3Writer missing;
    EXPECT_EQ(missing.Export(Path("missing.mlv"), Path("target.hwp")), 0);
    EXPECT_FALSE(std::filesystem::exists(Host("target.hwp")));
}

// A write that fails half way (the file size limit stands in for a full disk) is a failed
// export: the writer answers so (its caller tells the user), the file that stood at the target is unchanged and nothing is left
// beside it.
TEST_F(Hwp3ExportRoundTripTest, AWriteErrorFailsTheExportAndKeepsTheEarlierFile)
{
    ASSERT_TRUE(ImportMadeDocument());
    RecordingMessageBoxPresenter boxes;
    const std::string earlier = "the earlier file";
    WriteFile(std::vector<BYTE>(earlier.begin(), earlier.end()), "kept.hwp");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2000;  // past the signature, short of the face names
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = -1;
    {
        KVHwp3Writer writer;
        result = writer.Export(Path("made.mlv"), Path("kept.hwp"));
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    std::ifstream in(Host("kept.hwp"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), earlier);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(Host("kept.hwp")).parent_path()))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
    // With room again the same export replaces the file.
    KVHwp3Writer writer;
    EXPECT_EQ(writer.Export(Path("made.mlv"), Path("kept.hwp")), 1);
    EXPECT_GT(std::filesystem::file_size(Host("kept.hwp")), 2000u);
}

// The real documents of the data folder, imported and exported: our reader reads each export
// back to the imported text, and LibreOffice reads every one of them.
TEST_F(Hwp3ExportRoundTripTest, RealDocumentsExportAndReadBack)
{
    const std::filesystem::path folder = RealHwp5Folder();
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no data folder";
    RecordingMessageBoxPresenter boxes;
    struct Export {
        std::string stem;
        std::u16string ours;  // the text read back, through the HWP codes
    };
    std::vector<Export> exports;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".hwp")
            continue;
        const std::string stem = entry.path().stem().string();
        const std::string native = stem + ".mlv";
        {
            KVHwp5Reader reader;
            if (reader.Import(CString::FromUtf8(entry.path().string()), Path(native.c_str())) != 1)
                continue;
        }
        const storytext::Stories original = NativeStories(Path(native.c_str()));
        const std::string hwp = stem + ".hwp";
        KVHwp3Writer writer;
        ASSERT_EQ(writer.Export(Path(native.c_str()), Path(hwp.c_str())), 1) << stem;
        const storytext::Stories back = ReadBack(Host(hwp.c_str()), (stem + ".back.mlv").c_str());
        SCOPED_TRACE(stem);
        ExpectSameStories(original, back);
        std::u16string ours = back.body;
        for (const std::u16string& story : back.others)
            ours += story;
        exports.push_back({stem, ThroughHwpCodes(ours)});
        files.push_back(Host(hwp.c_str()));
        std::filesystem::remove(Host(("lo/" + stem + ".txt").c_str()));
    }
    EXPECT_GE(exports.size(), 10u);
    // LibreOffice reads every file, and what it reads of the text is ours, in our order.
    const std::vector<std::vector<std::u16string>> theirs = LibreOfficeTextLinesOfFiles(files, Host(""));
    for (size_t i = 0; i < exports.size(); ++i) {
        SCOPED_TRACE(exports[i].stem);
        EXPECT_TRUE(std::filesystem::exists(Host(("lo/" + exports[i].stem + ".txt").c_str())))
            << "LibreOffice did not read " << exports[i].stem;
        std::u16string joined;
        for (const std::u16string& line : theirs[i])
            joined += line;
        EXPECT_TRUE(IsInOrder(joined, exports[i].ours)) << Utf8(joined) << "\n" << Utf8(exports[i].ours);
    }
}

// A paragraph's break, and its line spacing, mean to LibreOffice what they mean to us: the
// export of a real document that has both lists in paragraphs of one shape and fixed line
// spacing lays out on as many pages there as here (within one, the two lay text out apart).
TEST_F(Hwp3ExportRoundTripTest, LibreOfficeLaysRealDocumentsOutOnOurPages)
{
    const std::filesystem::path folder = RealHwp5Folder();
    if (!std::filesystem::exists(folder))
        GTEST_SKIP() << "no data folder";
    std::vector<std::string> stems, files;
    std::vector<int> ours;
    for (const char* stem : {"lists", "linespacing"}) {
        SCOPED_TRACE(stem);
        const std::filesystem::path source = folder / (std::string(stem) + ".hwp");
        if (!std::filesystem::exists(source))
            continue;
        const std::string native = std::string(stem) + ".mlv";
        {
            KVHwp5Reader reader;
            ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), Path(native.c_str())), 1);
        }
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(Path(native.c_str())));
            ours.push_back(doc.m_bodyPages->GetSize());
        }
        const std::string hwp = std::string(stem) + ".hwp";
        KVHwp3Writer writer;
        ASSERT_EQ(writer.Export(Path(native.c_str()), Path(hwp.c_str())), 1);
        stems.push_back(stem);
        files.push_back(Host(hwp.c_str()));
    }
    const std::vector<int> theirs = LibreOfficePageCounts(files, Host(""));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(stems[i]);
        ASSERT_GT(theirs[i], 0) << "LibreOffice did not read the file";
        EXPECT_LE(std::abs(theirs[i] - ours[i]), 1) << "LibreOffice " << theirs[i] << " pages, ours " << ours[i];
    }
}
