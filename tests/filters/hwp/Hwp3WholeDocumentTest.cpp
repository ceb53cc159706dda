// A whole HWP 3.0 document with a table, a text box, a header, a footer, a footnote and an
// endnote: it imports with all its text, opens as a document, and holds the text LibreOffice
// (an independent reader of the format) reads from the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "docmodel/CKivDoc.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp3FixtureSupport.h"
#include "tests/filters/hwp/Hwp5StoryText.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp3test;

namespace {

class Hwp3WholeDocumentTest : public NativeImportTest {
protected:
    Hwp3WholeDocumentTest() : NativeImportTest("hwp3whole") {}

    // Every face group holds a name, as the other reader asks.
    static File Document()
    {
        File f;
        f.faces = {{u"바탕"}, {u"Times"}, {u"a"}, {u"b"}, {u"c"}, {u"d"}, {u"e"}};
        Para table;
        table.segments = {300};
        table.representative.size = 1000;
        table.Text(u"표 앞")
            .Control(10, BoxControl(0, 8000, 1000, {CellRecord(0, 0, 4000, 1000), CellRecord(4000, 0, 4000, 1000)},
                                    {ParagraphList({ShapedPara(u"왼칸")}), ParagraphList({ShapedPara(u"오른칸")})},
                                    ParagraphList({ShapedPara(u"표 제목")})))
            .Text(u"표 뒤")
            .End();
        Para box;
        box.segments = {300};
        box.representative.size = 1000;
        box.Text(u"상자 앞")
            .Control(10, BoxControl(1, 6000, 2000, {CellRecord(0, 0, 6000, 2000)},
                                    {ParagraphList({ShapedPara(u"글상자 안")})}, ParagraphList({})))
            .End();
        Para heads;
        heads.segments = {300};
        heads.representative.size = 1000;
        heads.Control(16, HeaderFooterControl(0, ParagraphList({ShapedPara(u"머리말 글")})))
            .Control(16, HeaderFooterControl(1, ParagraphList({ShapedPara(u"꼬리말 글")})))
            .Text(u"본문")
            .End();
        Para notes;
        notes.segments = {300};
        notes.representative.size = 1000;
        notes.Text(u"각주 앞")
            .Control(17, NoteControl(1, 0, ParagraphList({ShapedPara(u"각주 글")})))
            .Text(u"사이")
            .Control(17, NoteControl(1, 1, ParagraphList({ShapedPara(u"미주 글")})))
            .Text(u"뒤")
            .End();
        f.paras = {ShapedPara(u"첫 문단"), table, box, heads, notes, ShapedPara(u"끝")};
        return f;
    }

    std::string Write(const File& f, const char* name)
    {
        const Bytes bytes = f.Build();
        std::ofstream(Host(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Host(name);
    }
};

}  // namespace

TEST_F(Hwp3WholeDocumentTest, ImportsWithAllItsTextAndLibreOfficeReadsTheSame)
{
    const std::string source = Write(Document(), "whole.hwp");
    {
        KVHwp3Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source), Path("whole.mlv")), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("whole.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    const storytext::Stories stories = storytext::Collect(*doc.m_bodyPages, *doc.m_bodyFrames);

    // Our own reading: every text in order, the objects at their anchors, the notes and the
    // header and footer as stories of their own.
    const std::u16string all = u"첫문단표앞왼칸오른칸표제목표뒤상자앞글상자안머리말글꼬리말글본문각주앞각주글사이미주글뒤끝";
    EXPECT_EQ(storytext::FirstMissing(all, stories), std::u16string::npos)
        << CString(stories.body.c_str()).ToUtf8();

    const std::u16string other = LibreOfficeOdtText(source, Host(""));
    ASSERT_FALSE(other.empty()) << "LibreOffice (soffice) did not read the file";
    // It shows the text box, the caption, the header, the footer and both notes (a table it
    // makes an empty frame of the table's size, whatever the box holds: the cells' text is ours
    // alone).
    for (const char16_t* text : {u"글상자안", u"표제목", u"머리말글", u"꼬리말글", u"각주글", u"미주글"})
        EXPECT_NE(other.find(text), std::u16string::npos) << CString(text).ToUtf8();
    const size_t missing = storytext::FirstMissing(other, stories);
    EXPECT_EQ(missing, std::u16string::npos)
        << "LibreOffice: " << CString(other.c_str()).ToUtf8() << "\nbody: " << CString(stories.body.c_str()).ToUtf8();
}
