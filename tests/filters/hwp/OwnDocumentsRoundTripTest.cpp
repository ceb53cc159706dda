// Documents made here that show what real files of other programs showed: one of column
// blocks over two sections and one of floating tables, read from HWP 5.0 files. Exported as
// HWP 3.0, our reader reads every text back once, and LibreOffice (an independent reader, by way
// of its own document format) every text of the body once; it shows no table cells of any
// HWP 3.0 file. Exported as Word files, antiword reads each text exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "filters/hwp/KVHwp3Reader.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "filters/word/KVWordFilter.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp5test;

namespace {

// The object header of a control (offsets 0, order 0); attribute bit 0 places it as a
// character, without it the object floats.
Bytes ObjectBody(const char (&id)[5], DWORD width, DWORD height, DWORD attribute)
{
    ByteWriter w;
    w.U32(attribute);
    w.U32(0);
    w.U32(0);
    w.U32(width);
    w.U32(height);
    w.U32(0);
    w.Zeros(12);
    return CtrlBody(id, w.Take());
}

Bytes TableBody(WORD rows, WORD columns)
{
    ByteWriter w;
    w.U32(0);
    w.U16(rows);
    w.U16(columns);
    w.Zeros(10);
    for (WORD r = 0; r < rows; ++r)
        w.U16(columns);
    w.U16(1);
    return w.Take();
}

Bytes CellHeader(WORD column, WORD row, DWORD width, DWORD height)
{
    ByteWriter w;
    w.U32(1);
    w.U32(0);
    w.U16(column);
    w.U16(row);
    w.U16(1);
    w.U16(1);
    w.U32(width);
    w.U32(height);
    w.Zeros(4);
    w.U16(0);
    w.U16(0);
    w.U16(1);
    w.Zeros(4);
    return w.Take();
}

// A floating table of 2 x 2 cells after the paragraph text, each cell holding its text.
void FloatingTable(SectionBuilder& s, const std::u16string& text, const std::vector<std::u16string>& cells)
{
    s.Paragraph(text + Control(11, CtrlId("tbl ")));
    s.ControlRecord(ObjectBody("tbl ", 16000, 4000, 0));
    s.ControlData(77, TableBody(2, 2));
    for (WORD i = 0; i < 4; ++i) {
        s.ControlData(72, CellHeader(i % 2, i / 2, 8000, 2000));
        SectionBuilder inner = s.Nested();
        inner.Paragraph(cells[i]);
        s.bytes.insert(s.bytes.end(), inner.bytes.begin(), inner.bytes.end());
    }
}

struct OwnDocument {
    const char* name;
    std::vector<Bytes> sections;
    std::vector<std::u16string> bodyTexts;   // LibreOffice shows these of an HWP 3.0 file
    std::vector<std::u16string> frameTexts;  // cells: our reader and antiword only
    std::vector<int> columnBlocks;           // the column count of each block, page by page
    int floatingTables = 0;
};

OwnDocument ColumnSections()
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"한단앞글");
    s.ColumnParagraph(ColumnDefinitionBody(2, 0, true, {100}), u"둘단첫문단", {1000, 1000});
    s.Paragraph(u"둘단둘째문단", {1000, 1000});
    s.ColumnParagraph(OneColumn(), u"다시한단", {1000});
    s.ColumnParagraph(ColumnDefinitionBody(3, 0, true, {100}), u"세단문단", {1000, 1000, 1000});
    s.Paragraph(u"끝문단");
    // A second section, on a page of its own, in two columns from its start.
    SectionBuilder second;
    second.SectionStart(PageDef{}, ColumnDefinitionBody(2, 0, true, {100}), false, u"둘째구역첫글");
    second.Paragraph(u"둘째구역끝글", {1000, 1000});
    return {"columns",
            {s.bytes, second.bytes},
            {u"한단앞글", u"둘단첫문단", u"둘단둘째문단", u"다시한단", u"세단문단", u"끝문단", u"둘째구역첫글",
             u"둘째구역끝글"},
            {},
            {1, 2, 1, 3, 2}};
}

OwnDocument FloatingTables()
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"표들앞");
    FloatingTable(s, u"첫표문단", {u"가칸", u"나칸", u"다칸", u"라칸"});
    s.Paragraph(u"표사이글");
    FloatingTable(s, u"둘째표문단", {u"마칸", u"바칸", u"사칸", u"아칸"});
    s.Paragraph(u"표들뒤");
    return {"tables",
            {s.bytes},
            {u"표들앞", u"첫표문단", u"표사이글", u"둘째표문단", u"표들뒤"},
            {u"가칸", u"나칸", u"다칸", u"라칸", u"마칸", u"바칸", u"사칸", u"아칸"},
            {1},
            2};
}

int Occurrences(const std::u16string& text, const std::u16string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

bool HasProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string Utf8(const std::u16string& s) { return CString(s.c_str()).ToUtf8(); }

class OwnDocumentsRoundTrip : public NativeImportTest {
protected:
    OwnDocumentsRoundTrip() : NativeImportTest("owndocs") {}

    // The document written as an HWP 5.0 file and imported into "<name>.mlv"; the import holds
    // what the document means to show (column blocks, pages, floating tables).
    bool Import(const OwnDocument& doc)
    {
        File f;
        Bytes info = StandardDocInfo(static_cast<WORD>(doc.sections.size()));
        const BYTE lines[4] = {1, 1, 1, 1};
        Record(info, 20, 1, BorderFillBody(lines, 1, 0x000000));  // border fill 1, of the cells
        f.docInfo = info;
        for (size_t i = 0; i < doc.sections.size(); ++i)
            f.sections[static_cast<int>(i)] = doc.sections[i];
        const std::string source = std::string(doc.name) + ".hwp5";
        if (!WriteFile(Path(source.c_str()), f))
            return false;
        const std::string native = std::string(doc.name) + ".mlv";
        KVHwp5Reader reader;
        if (reader.Import(Path(source.c_str()), Path(native.c_str())) != 1)
            return false;
        KVContents body;
        ReadBody(body, Path(native.c_str()));
        std::vector<int> blocks;
        for (int p = 0; p < body.m_bodyPages->GetSize(); ++p)
            for (int b = 0; b < kMaxColumnBlocks && body.m_bodyPages->GetAt(p)->m_pageDef->columnCount[b]; ++b)
                blocks.push_back(body.m_bodyPages->GetAt(p)->m_pageDef->columnCount[b]);
        int floating = 0;
        for (KVFrame* frame = body.m_bodyFrames->GetHead(); frame; frame = body.m_bodyFrames->GetNext(frame))
            floating += frame->m_kind == frame_kind::kTable && !frame->IsPlacedInText();
        EXPECT_EQ(blocks, doc.columnBlocks);
        EXPECT_EQ(floating, doc.floatingTables);
        return true;
    }
    // The text of a native file as our reader's import of an HWP 3.0 file has it, squeezed.
    std::u16string ReadBackText(const std::string& hwp, const std::string& native)
    {
        KVHwp3Reader reader;
        EXPECT_EQ(reader.Import(CString::FromUtf8(Host(hwp.c_str())), Path(native.c_str())), 1) << hwp;
        KVContents body;
        ReadBody(body, Path(native.c_str()));
        const storytext::Stories stories = storytext::Collect(*body.m_bodyPages, *body.m_bodyFrames);
        std::u16string all = stories.body;
        for (const std::u16string& story : stories.others)
            all += story;
        return storytext::Squeeze(all);
    }
};

TEST_F(OwnDocumentsRoundTrip, ExportedAsHwp3EveryTextComesBack)
{
    RecordingMessageBoxPresenter boxes;
    const std::vector<OwnDocument> docs = {ColumnSections(), FloatingTables()};
    std::vector<std::string> exported;
    for (const OwnDocument& doc : docs) {
        SCOPED_TRACE(doc.name);
        ASSERT_TRUE(Import(doc));
        const std::string name = doc.name;
        KVHwp3Writer writer;
        ASSERT_EQ(writer.Export(Path((name + ".mlv").c_str()), Path((name + ".hwp").c_str())), 1);
        const std::u16string ours = ReadBackText(name + ".hwp", name + ".back.mlv");
        for (const auto* texts : {&doc.bodyTexts, &doc.frameTexts})
            for (const std::u16string& text : *texts)
                EXPECT_EQ(Occurrences(ours, text), 1) << Utf8(text) << "\n" << Utf8(ours);
        exported.push_back(Host((name + ".hwp").c_str()));
    }
    const std::vector<std::u16string> theirs = LibreOfficeOdtTexts(exported, Host(""));
    for (size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(docs[i].name);
        ASSERT_FALSE(theirs[i].empty()) << "LibreOffice (soffice) did not read the file";
        for (const std::u16string& text : docs[i].bodyTexts)
            EXPECT_EQ(Occurrences(theirs[i], text), 1) << Utf8(text) << "\n" << Utf8(theirs[i]);
    }
}

TEST_F(OwnDocumentsRoundTrip, ExportedAsWordEveryTextIsReadOnce)
{
    if (!HasProgram("antiword"))
        GTEST_SKIP() << "antiword is not installed";
    RecordingMessageBoxPresenter boxes;
    for (const OwnDocument& doc : {ColumnSections(), FloatingTables()}) {
        SCOPED_TRACE(doc.name);
        ASSERT_TRUE(Import(doc));
        const std::string name = doc.name;
        KVWordFilter filter;
        ASSERT_EQ(filter.Export(Path((name + ".mlv").c_str()), Path((name + ".doc").c_str())), 1);
        const std::u16string read = storytext::Squeeze(
            CString::FromUtf8(RunCommand("antiword -w 0 '" + Host((name + ".doc").c_str()) + "' 2>/dev/null")).Str());
        for (const auto* texts : {&doc.bodyTexts, &doc.frameTexts})
            for (const std::u16string& text : *texts)
                EXPECT_EQ(Occurrences(read, text), 1) << Utf8(text) << "\n" << Utf8(read);
    }
}

}  // namespace
