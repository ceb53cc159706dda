// HWP 3.0 control characters in the model: dates, numbers, overlaps, bookmarks, ruby, notes and
// the frames of boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "imaging/KVImgObj.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tests/filters/hwp/Hwp3FixtureSupport.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp3test;

namespace {

class Hwp3ControlsTest : public NativeImportTest {
protected:
    Hwp3ControlsTest() : NativeImportTest("hwp3controls") {}

    // The paragraphs imported by a fresh reader; the reader stays for the checks.
    const KVLineList* Import(const std::vector<Para>& paras)
    {
        File f;
        f.paras = paras;
        const Bytes bytes = f.Build();
        const std::string name = NextSourceName();
        std::ofstream(Host(name.c_str()), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_reader = std::make_unique<KVHwp3Reader>();
        EXPECT_EQ(m_reader->Import(Path(name.c_str()), Path("out.mlv")), 1);
        const KVPage* page = m_reader->m_body->m_bodyPages->GetAt(0);
        return page ? page->m_bodyList->GetHead()->GetLineList() : nullptr;
    }
    // The characters of the text nodes of a line.
    static CString Text(const KVLine* line)
    {
        CString text;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == node_kind::kText)
                text += static_cast<WCHAR>(line->GetNode(i)->Code());
        return text;
    }
    KVFrame* Anchored(const KVLine* line, int n)
    {
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == node_kind::kAnchor && n-- == 0)
                return m_reader->m_body->m_bodyFrames->FindByNumber(line->GetNode(i)->value);
        return nullptr;
    }

    std::unique_ptr<KVHwp3Reader> m_reader;
};

Bytes DateCode(std::u16string_view format, WORD year, WORD month, WORD weekday, WORD day, WORD hour, WORD minute)
{
    ByteWriter w;
    for (size_t i = 0; i < 40; ++i)
        w.U16(i < format.size() ? UnicodeToHwpCode(format[i]) : 0);
    for (WORD v : {year, month, weekday, day, hour, minute})
        w.U16(v);
    w.U16(8);
    return w.Take();
}

}  // namespace

TEST_F(Hwp3ControlsTest, DateCodesWriteTheirFormatWithTheStoredDate)
{
    struct Case {
        const char16_t* format;
        WORD year, month, weekday, day, hour;
        const char16_t* text;
    };
    for (const Case& c : {Case{u"0203", 1998, 5, 4, 3, 9, u"0503"}, Case{u"!", 1998, 3, 4, 5, 9, u"98"},
                          Case{u"~1", 1998, 3, 4, 5, 9, u"民國87"}, Case{u"1년 2월 3일", 2026, 12, 2, 15, 9, u"2026년 12월 15일"},
                          Case{u"6^_~6", 2026, 1, 0, 1, 9, u"요일요일요일요일"}, Case{u"7&+", 2026, 1, 1, 1, 13, u"오후p.m.P.M."},
                          Case{u"*#", 2026, 6, 1, 2, 13, u"june2th"}}) {
        Para p;
        p.Text(u"[").Control(8, DateCode(c.format, c.year, c.month, c.weekday, c.day, c.hour, 30)).Text(u"]").End();
        const KVLineList* lines = Import({p});
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(Text(lines->GetHead()), CString(u"[") + CString(c.text) + CString(u"]\n"))
            << CString(c.format).ToUtf8();
    }
}

TEST_F(Hwp3ControlsTest, NumbersOverlapsBookmarksAndRubyBecomeTheirText)
{
    Para p;
    ByteWriter ruby;
    ruby.U8(1);
    ruby.Zeros(5);
    ruby.U16(0);   // position
    ruby.Zeros(26);
    ruby.U32(4);   // base text: two characters
    ruby.U32(2);   // ruby text: one
    ruby.U32(0);
    for (char16_t c : {u'가', u'나', u'x'})
        ruby.U16(UnicodeToHwpCode(c));
    ruby.Zeros(6);  // the rest of the field
    const Bytes field = ruby.Take();
    ByteWriter mark;
    for (size_t i = 0; i < 16; ++i)
        mark.U16(i < 2 ? UnicodeToHwpCode(u"표시"[i]) : 0);
    mark.U16(0);
    p.Text(u"a")
        .Control(18, Join({U16(0), U16(u'7'), U16(18)}))
        .Control(23, Join({U16(UnicodeToHwpCode(u'X')), U16(UnicodeToHwpCode(u'Y')), U16(0), U16(23)}))
        .Control(6, Join({U32(0), U16(6), mark.Take()}))
        .Control(5, Join({U32(static_cast<DWORD>(field.size())), U16(5), field}))
        .Text(u"b")
        .End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(Text(lines->GetHead()), CString(u"a7XY가나xb\n"));
    const KVBkMkArray& marks = *m_reader->m_body->m_typesetInfo->m_bookmarks;
    ASSERT_EQ(marks.GetSize(), 1);
    EXPECT_EQ(marks.GetAt(0)->m_name, CString(u"표시"));
}

TEST_F(Hwp3ControlsTest, NoteTextContinuesOneLineWithoutItsParenthesesAndNumbers)
{
    Para inNote;
    inNote.Control(18, Join({U16(0), U16(u'3'), U16(18)})).Text(u") 주석)").End();
    Para p;
    p.Text(u"본문").Control(17, NoteControl(3, 0, ParagraphList({inNote, TextPara(u"둘째(끝)")}))).End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(Text(lines->GetHead()), CString(u"본문\n"));
    const KVPage* page = m_reader->m_body->m_bodyPages->GetAt(0);
    const KVFrame* area = nullptr;
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
        if (f->m_kind == frame_kind::kNoteArea)
            area = f;
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->GetLineList()->GetCount(), 1);
    const KVLine* note = area->GetFirstLine();
    EXPECT_EQ(note->m_noteNumber, 3);
    EXPECT_EQ(note->GetNode(0)->kind, node_kind::kNote);
    EXPECT_EQ(Text(note), CString(u" 주석\n둘째(끝\n"));
    EXPECT_EQ(m_reader->m_body->m_typesetInfo->m_footnote->m_noteCount, 1);
}

TEST_F(Hwp3ControlsTest, TablesCloseOneTwipGapsAndTakeTheirNeighboursBorders)
{
    // Two rows; the second starts one HWP unit lower than the first ends (1 twip after
    // rounding), and its first cell has no right border while its neighbour has a left one.
    Bytes left = CellRecord(0, 0, 4000, 1000);
    Bytes right = CellRecord(4000, 0, 4000, 1000);
    Bytes lower = CellRecord(0, 1001, 4000, 1000);
    lower[21] = 0;
    Bytes lowerRight = CellRecord(4000, 1001, 4000, 1000);
    lowerRight[20] = 2;
    Para p;
    p.Control(10, BoxControl(0, 8000, 2001, {left, right, lower, lowerRight},
                             {ParagraphList({TextPara(u"1")}), ParagraphList({TextPara(u"2")}),
                              ParagraphList({TextPara(u"3")}), ParagraphList({})},
                             ParagraphList({})))
        .End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    const KVFrame* frame = Anchored(lines->GetHead(), 0);
    ASSERT_NE(frame, nullptr);
    const auto* table = dynamic_cast<const CTable*>(frame->m_pContent);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 2);
    const CTableCell* third = table->GetRow(1)->GetCell(0);
    EXPECT_EQ(third->m_pFrame->m_rect.top, table->GetRow(0)->GetCell(0)->m_pFrame->m_rect.bottom);
    EXPECT_EQ(third->m_borders.Line(KVCellBorders::kRight).width, 30);
    // A cell without text still holds its paragraph mark.
    EXPECT_EQ(Text(table->GetRow(1)->GetCell(1)->m_pFrame->GetFirstLine()), CString(u"\n"));
}

TEST_F(Hwp3ControlsTest, BoxesOfUnknownKindsLeaveNothingAndTextBoxesHaveNoLineWithoutTheirOption)
{
    Para p;
    p.Text(u"a")
        .Control(10, BoxControl(5, 1000, 1000, {CellRecord(0, 0, 1000, 1000)}, {ParagraphList({TextPara(u"x")})},
                                ParagraphList({})))
        .Text(u"b")
        .Control(10, BoxControl(2, 3000, 1000, {CellRecord(0, 0, 3000, 1000)}, {ParagraphList({TextPara(u"상자")})},
                                ParagraphList({})))
        .End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    const KVLine* line = lines->GetHead();
    EXPECT_EQ(Text(line), CString(u"ab\n"));
    EXPECT_EQ(m_reader->m_body->m_bodyFrames->GetCount(), 1);
    const KVFrame* box = Anchored(line, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(Text(box->GetFirstLine()), CString(u"상자\n"));
    const auto* outline = dynamic_cast<const KVTemplate*>(box->m_pOutlineShape);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetShapeType(), 200);
    EXPECT_EQ(outline->m_pen.style, KVDPen::kNoLine);
}

namespace {

// A one-pixel 24-bit bitmap file.
Bytes OnePixelBmp()
{
    ByteWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(14 + 40 + 4);
    w.U32(0);
    w.U32(14 + 40);
    w.U32(40);
    w.I32(1);
    w.I32(1);
    w.U16(1);
    w.U16(24);
    w.U32(0);
    w.U32(4);
    w.Zeros(16);
    w.U8(0x20);
    w.U8(0x40);
    w.U8(0x80);
    w.U8(0);
    return w.Take();
}

// Picture information of a kind and file name, 2000 x 1000 HWP units.
Bytes PictureControl(BYTE kind, const char* name, const Bytes& caption)
{
    Bytes info = Zeros(348);
    info[42] = 0xD0;
    info[43] = 0x07;
    info[44] = 0xE8;
    info[45] = 0x03;
    info[74] = kind;
    for (size_t i = 0; name[i]; ++i)
        info[83 + i] = static_cast<BYTE>(name[i]);
    return Join({U32(0), U16(11), info, caption});
}

}  // namespace

TEST_F(Hwp3ControlsTest, EmbeddedPicturesGetTheirDataFromTheTrailingBlocksAndOpenAsADocument)
{
    File f;
    Para p;
    p.Text(u"그림")
        .Control(11, PictureControl(2, "photo.bmp", ParagraphList({TextPara(u"사진 설명")})))
        .Control(11, PictureControl(1, "sheet.ole", ParagraphList({})))
        .End();
    f.paras = {p};
    const Bytes bmp = OnePixelBmp();
    Bytes name = Zeros(16);
    const char* text = "photo.bmp";
    for (size_t i = 0; text[i]; ++i)
        name[i] = static_cast<BYTE>(text[i]);
    f.trailing = Join({U32(1), U32(static_cast<DWORD>(32 + bmp.size())), name, Zeros(16), bmp,
                       U32(2), U32(8), U32(0xF8995568), Zeros(4), U32(0), U32(0)});
    const Bytes bytes = f.Build();
    std::ofstream(Host("pictures.hwp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    KVHwp3Reader reader;
    ASSERT_EQ(reader.Import(Path("pictures.hwp"), Path("pictures.mlv")), 1);
    const KVLine* line = reader.m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetFirstLine();
    std::vector<const KVFrame*> frames;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->kind == node_kind::kAnchor)
            frames.push_back(reader.m_body->m_bodyFrames->FindByNumber(line->GetNode(i)->value));
    ASSERT_EQ(frames.size(), 3u);  // the picture, its caption, the embedded object
    ASSERT_NE(frames[0], nullptr);
    EXPECT_TRUE(frames[0]->IsImageFrame());
    EXPECT_NE(dynamic_cast<const KVImgObj*>(frames[0])->m_imageId, 0);
    EXPECT_EQ(Text(frames[1]->GetFirstLine()), CString(u"사진 설명\n"));
    // The embedded object keeps its place and name in a picture frame without a picture.
    ASSERT_NE(dynamic_cast<const KVImgObj*>(frames[2]), nullptr);
    EXPECT_EQ(dynamic_cast<const KVImgObj*>(frames[2])->m_fileName, CString(u"sheet.ole"));
    EXPECT_EQ(dynamic_cast<const KVImgObj*>(frames[2])->m_imageId, 0);
    EXPECT_EQ(reader.m_oleNames, (std::vector<CString>{u"sheet.ole"}));

    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(Path("pictures.mlv")));
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? std::string() : boxes.boxes[0].text.ToUtf8());
}

namespace {

// A drawing object: its common part (88 bytes after its length) and its data.
Bytes DrawingObject(WORD type, DWORD flags, const Bytes& data)
{
    ByteWriter w;
    w.U32(88);
    w.U16(type);
    w.Zeros(10);
    w.I32(2000);  // width
    w.I32(1000);  // height
    w.I32(100);   // x
    w.I32(200);   // y
    w.Zeros(48);
    w.I32(50);
    w.I32(60);    // insets
    w.U32(flags);
    w.Bytes(data.data(), data.size());
    return w.Take();
}

Bytes DrawingPicture(const Bytes& drawing)
{
    Bytes info = Zeros(348);
    info[0] = BYTE(drawing.size());
    info[1] = BYTE(drawing.size() >> 8);
    info[74] = 3;
    return Join({U32(0), U16(11), info, drawing, ParagraphList({})});
}

}  // namespace

TEST_F(Hwp3ControlsTest, DrawingObjectsWithTextBecomeTextFramesInTheirGroup)
{
    constexpr DWORD kText = 1u << 19;
    const Bytes header = Join({U32(24), U32(7), U32(3), Zeros(16)});
    const Bytes drawing = Join({header,
                                DrawingObject(0, 0, Join({U32(0), U32(0)})),
                                DrawingObject(2, kText | 1, Join({U32(0), U32(0), ParagraphList({TextPara(u"네모 안")}), U32(0), U32(0)})),
                                DrawingObject(5, 0, Join({U32(0), U32(2), U32(0), Zeros(16)})),
                                DrawingObject(6, 0, Join({U32(0), U32(1), ParagraphList({TextPara(u"글상자")})}))});
    Para p;
    p.Text(u"앞").Control(11, DrawingPicture(drawing)).Text(u"뒤").End();
    const KVLineList* lines = Import({p, TextPara(u"다음")});
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetCount(), 2);
    EXPECT_EQ(Text(lines->GetHead()), CString(u"앞뒤\n"));
    EXPECT_EQ(Text(lines->GetTail()), CString(u"다음\n"));
    const KVFrame* group = Anchored(lines->GetHead(), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_kind, frame_kind::kGroup);
    EXPECT_EQ(group->m_order, 7);
    const KVFrameList* members = group->GetMemberList();
    ASSERT_EQ(members->GetCount(), 2);
    const KVFrame* box = members->GetHead();
    EXPECT_EQ(box->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(Text(box->GetFirstLine()), CString(u"네모 안\n"));
    EXPECT_EQ(dynamic_cast<const KVTemplate*>(box->m_pOutlineShape)->GetShapeType(), 207);
    EXPECT_EQ(box->m_rect.left, 80);
    EXPECT_EQ(box->m_rect.right, 80 + 1600);
    EXPECT_EQ(Text(members->GetTail()->GetFirstLine()), CString(u"글상자\n"));
}

TEST_F(Hwp3ControlsTest, DrawingsThatClaimMoreThanThereIsEndCleanly)
{
    const Bytes header = Join({U32(24), U32(0), U32(5), Zeros(16)});
    Bytes tooLong = DrawingObject(2, 0, Join({U32(0), U32(0)}));
    tooLong[0] = 0xFF;
    tooLong[1] = 0xFF;
    tooLong[2] = 0xFF;
    for (const Bytes& drawing : {Join({header, tooLong}), Join({header, DrawingObject(99, 0, Join({U32(0xFFFFFF), U32(0)}))})}) {
        Para p;
        p.Text(u"앞").Control(11, DrawingPicture(drawing)).Text(u"뒤").End();
        File f;
        f.paras = {p};
        const Bytes bytes = f.Build();
        const std::string name = NextSourceName();
        std::ofstream(Host(name.c_str()), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        KVHwp3Reader reader;
        EXPECT_EQ(reader.Import(Path(name.c_str()), Path("out.mlv")), 1);
        EXPECT_TRUE(reader.m_body->m_bodyFrames->IsEmpty());
    }
}
