// HWP 3.0 control characters in the model: dates, numbers, overlaps, bookmarks, ruby, notes and
// the frames of boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVDrawObj.h"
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
    const KVLineList* Import(const std::vector<Para>& paras, const Bytes& trailing = Join({U32(0), U32(0)}))
    {
        // Writes the paragraphs and trailing blocks as a file under a new name, imports it and
        // returns the lines of the first frame in the first page's body list, or null without a
        // page. By default the trailing part is one block with id 0 and length 0, which ends the
        // blocks.
        File f;
        f.paras = paras;
        f.trailing = trailing;
        const Bytes bytes = f.Build();
        const std::string name = NextSourceName();
        std::ofstream(Host(name.c_str()), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The new reader replaces the one before, and the returned lines belong to its body.
        // Pointers from an earlier Import must not be used after the next one.
        m_reader = std::make_unique<KVHwp3Reader>();
        EXPECT_EQ(m_reader->Import(Path(name.c_str()), Path("out.mlv")), 1);
        const KVPage* page = m_reader->m_body->m_bodyPages->GetAt(0);
        return page ? page->m_bodyList->GetHead()->GetLineList() : nullptr;
    }
    // The characters of the text nodes of a line.
    static CString Text(const KVLine* line)
    {
        // Anchor, field and note nodes are left out. The paragraph mark is itself a text node,
        // which is why the expected strings end in a line feed.
        CString text;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == node_kind::kText)
                text += static_cast<WCHAR>(line->GetNode(i)->Code());
        return text;
    }
    // Finds the frame of the anchor with index n in the line, counting from 0, and gives null when
    // the line has fewer anchors.
    KVFrame* Anchored(const KVLine* line, int n)
    {
        // The kind is tested before n is lowered, so other nodes do not count. The value of an
        // anchor node is the number of its frame.
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->kind == node_kind::kAnchor && n-- == 0)
                return m_reader->m_body->m_bodyFrames->FindByNumber(line->GetNode(i)->value);
        return nullptr;
    }

    std::unique_ptr<KVHwp3Reader> m_reader;
};

// Builds the data of control 8: 40 words of format filled up with zeros, six words for the date
// and time, and the control code once more as the end. That makes 47 words, or 94 bytes.
Bytes DateCode(std::u16string_view format, WORD year, WORD month, WORD weekday, WORD day, WORD hour, WORD minute)
{
    ByteWriter w;
    for (size_t i = 0; i < 40; ++i)
        w.U16(i < format.size() ? UnicodeToHwpCode(format[i]) : 0);
    // The weekday stands between month and day, in the file and in the parameters.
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
    // Digits stand for parts of the date: 1 is the year, 2 the month, 3 the day, and a 0 before
    // one pads it, so 0203 for 3 May gives 0503. The exclamation mark shortens 1998 to 98, and ~1
    // counts years from 1911, so 1998 becomes 87. Hour 13 gives the afternoon forms.
    for (const Case& c : {Case{u"0203", 1998, 5, 4, 3, 9, u"0503"}, Case{u"!", 1998, 3, 4, 5, 9, u"98"},
                          Case{u"~1", 1998, 3, 4, 5, 9, u"民國87"}, Case{u"1년 2월 3일", 2026, 12, 2, 15, 9, u"2026년 12월 15일"},
                          Case{u"6^_~6", 2026, 1, 0, 1, 9, u"요일요일요일요일"}, Case{u"7&+", 2026, 1, 1, 1, 13, u"오후p.m.P.M."},
                          Case{u"*#", 2026, 6, 1, 2, 13, u"june2th"}}) {
        Para p;
        p.Text(u"[").Control(8, DateCode(c.format, c.year, c.month, c.weekday, c.day, c.hour, 30)).Text(u"]").End();
        const KVLineList* lines = Import({p});
        ASSERT_NE(lines, nullptr);
        // The brackets on both sides show that reading went on at the right byte: a wrong length
        // for the control would spoil the closing one.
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
    // These lengths count bytes, and a character takes two: 4 for the two base characters and 2
    // for the single ruby character.
    ruby.U32(4);   // base text: two characters
    ruby.U32(2);   // ruby text: one
    ruby.U32(0);
    for (char16_t c : {u'가', u'나', u'x'})
        ruby.U16(UnicodeToHwpCode(c));
    ruby.Zeros(6);  // the rest of the field
    // The field comes to 58 bytes, and the length written before it in the control is taken from
    // its size.
    const Bytes field = ruby.Take();
    ByteWriter mark;
    // The name has 16 words, of which two are used here and the rest are zero.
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
    // In order: a, the 7 of the number control, XY from the overlap, nothing from the bookmark,
    // the base text 가나 followed by its ruby x, and b. The bookmark shows up in the array checked
    // next instead.
    EXPECT_EQ(Text(lines->GetHead()), CString(u"a7XY가나xb\n"));
    const KVBkMkArray& marks = *m_reader->m_body->m_typesetInfo->m_bookmarks;
    ASSERT_EQ(marks.GetSize(), 1);
    EXPECT_EQ(marks.GetAt(0)->m_name, CString(u"표시"));
}

// A note's paragraphs are joined into one line, and its number moves from the text to the note
// itself. The number control and the parenthesis after it go, as does a closing parenthesis at the
// end of each paragraph; the opening one in the second paragraph stays.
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
    // The note area hangs on the page's object list and not on the body text, so it is found by
    // its kind.
    for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
        if (f->m_kind == frame_kind::kNoteArea)
            area = f;
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->GetLineList()->GetCount(), 1);
    const KVLine* note = area->GetFirstLine();
    EXPECT_EQ(note->m_noteNumber, 3);
    // The line starts with the note's own mark. It is not a text node, so Text leaves it out of
    // the string compared next.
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
    // One HWP unit is 0.8 twips: 1000 units end at 800 twips and 1001 begin at 801, which leaves
    // the gap of one twip.
    Bytes lower = CellRecord(0, 1001, 4000, 1000);
    // Byte 21 holds the right border of the cell and byte 20 of the next record the left one, so
    // the line between these two cells is described on one side only.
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
    // The gap is closed: the lower row begins exactly where the upper one ends.
    EXPECT_EQ(third->m_pFrame->m_rect.top, table->GetRow(0)->GetCell(0)->m_pFrame->m_rect.bottom);
    // The missing right border was filled from the neighbour's left one, which gives a width of
    // 30.
    EXPECT_EQ(third->m_borders.Line(KVCellBorders::kRight).width, 30);
    // A cell without text still holds its paragraph mark.
    EXPECT_EQ(Text(table->GetRow(1)->GetCell(1)->m_pFrame->GetFirstLine()), CString(u"\n"));
}

// Box kind 5 is passed over with its contents, and the text around it stays joined. Box kind 2
// becomes a text frame.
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
    // A count of one shows that the unknown box left no frame behind, not even one without an
    // anchor.
    EXPECT_EQ(m_reader->m_body->m_bodyFrames->GetCount(), 1);
    const KVFrame* box = Anchored(line, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(Text(box->GetFirstLine()), CString(u"상자\n"));
    const auto* outline = dynamic_cast<const KVTemplate*>(box->m_pOutlineShape);
    ASSERT_NE(outline, nullptr);
    // The text frame still gets a rectangular outline with points in it; what is missing is the
    // line, given by the pen style.
    EXPECT_EQ(outline->GetShapeType(), 200);
    EXPECT_NE(dynamic_cast<const KVBorder*>(outline), nullptr);
    EXPECT_GT(outline->m_outline.GetSize(), 0);
    EXPECT_EQ(outline->m_pen.style, KVDPen::kNoLine);
}

namespace {

// A one-pixel 24-bit bitmap file.
Bytes OnePixelBmp()
{
    ByteWriter w;
    w.U8('B');
    w.U8('M');
    // The file size is 58 bytes: 14 for the file header, 40 for the information header and 4 for
    // the pixel row. The offset of the pixels below is the two headers, 54.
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
    // The pixel is stored as blue, green, red. The zero after it fills the row to four bytes, as
    // bitmap rows require.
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
    // The low byte comes first: D0 07 is 0x07D0, a width of 2000, and E8 03 is 0x03E8, a height of
    // 1000. The kind is at byte 74 and the file name starts at byte 83, ended by the zeros already
    // there.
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

// Import and reopening are tested together. A picture control holds only a name, and the bitmap
// follows in a trailing block with the same name, so the reader must bring the two together after
// the text has been read.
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
    // Each block is an id, a length and its data. Block 1 counts 16 bytes of name, 16 more bytes
    // and the 58-byte bitmap, 90 in all. Block 2 has 8 bytes, and the block with id 0 ends the
    // list.
    f.trailing = Join({U32(1), U32(static_cast<DWORD>(32 + bmp.size())), name, Zeros(16), bmp,
                       U32(2), U32(8), U32(0xF8995568), Zeros(4), U32(0), U32(0)});
    const Bytes bytes = f.Build();
    std::ofstream(Host("pictures.hwp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    KVHwp3Reader reader;
    ASSERT_EQ(reader.Import(Path("pictures.hwp"), Path("pictures.mlv")), 1);
    const KVLine* line = reader.m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetFirstLine();
    std::vector<const KVFrame*> frames;
    // Collects the frames in the order of their anchors, so the indexes used below follow the
    // text.
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->kind == node_kind::kAnchor)
            frames.push_back(reader.m_body->m_bodyFrames->FindByNumber(line->GetNode(i)->value));
    ASSERT_EQ(frames.size(), 3u);  // the picture, its caption, the embedded object
    ASSERT_NE(frames[0], nullptr);
    EXPECT_TRUE(frames[0]->IsImageFrame());
    EXPECT_NE(dynamic_cast<const KVImgObj*>(frames[0])->m_imageId, 0);
    EXPECT_EQ(Text(frames[1]->GetFirstLine()), CString(u"사진 설명\n"));
    // The embedded object becomes an object frame of its own place; its name is listed.
    ASSERT_NE(frames[2], nullptr);
    EXPECT_EQ(frames[2]->m_kind, frame_kind::kOleObject);
    EXPECT_EQ(dynamic_cast<const KVImgObj*>(frames[2]), nullptr);
    // Both controls state a width of 2000 units, so both frames must come out equally wide.
    EXPECT_EQ(frames[2]->GetWidth(FALSE), frames[0]->GetWidth(FALSE));
    EXPECT_EQ(reader.m_oleNames, (std::vector<CString>{u"sheet.ole"}));

    // The presenter records message boxes raised while the document opens. An open that succeeds
    // but complains would fail the second check.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(Path("pictures.mlv")));
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? std::string() : boxes.boxes[0].text.ToUtf8());
    // The opened document keeps the object frame where the anchor names it.
    int objects = 0;
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        objects += f->m_kind == frame_kind::kOleObject;
    EXPECT_EQ(objects, 1);
}

namespace {

// A drawing object: its common part (88 bytes after its length) and its data.
Bytes DrawingObject(WORD type, DWORD flags, const Bytes& data)
{
    // The length leaves out its own four bytes: 2 + 10 + 16 + 48 + 8 + 4 = 88. The 48 zero bytes
    // cover the line and fill, which Build further down writes with values.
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

// Wraps a drawing in a picture control of kind 3. The first two bytes written to the information
// are the drawing's length, low byte first, so a drawing must stay below 65536 bytes; its data
// stands between the information and the caption.
Bytes DrawingPicture(const Bytes& drawing)
{
    Bytes info = Zeros(348);
    info[0] = BYTE(drawing.size());
    info[1] = BYTE(drawing.size() >> 8);
    info[74] = 3;
    return Join({U32(0), U16(11), info, drawing, ParagraphList({})});
}

}  // namespace

TEST_F(Hwp3ControlsTest, DrawingObjectsBecomeFramesInTheirGroup)
{
    // This bit of an object's flags says that paragraphs follow in its data.
    constexpr DWORD kText = 1u << 19;
    const Bytes header = Join({U32(24), U32(7), U32(3), Zeros(16)});
    // The 24 counts the header bytes after it: two dwords and 16 zeros. The 7 is the order the
    // group must report below. The first object, of type 0, is the container and becomes the group
    // itself, while the other three become its members.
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
    // The text on both sides of the control, and the next paragraph below, would be wrong if the
    // objects' data had been read too far or not far enough.
    EXPECT_EQ(Text(lines->GetHead()), CString(u"앞뒤\n"));
    EXPECT_EQ(Text(lines->GetTail()), CString(u"다음\n"));
    const KVFrame* group = Anchored(lines->GetHead(), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_kind, frame_kind::kGroup);
    EXPECT_EQ(group->m_order, 7);
    // The free form between them is a polygon frame.
    const KVFrameList* members = group->GetMemberList();
    ASSERT_EQ(members->GetCount(), 3);
    EXPECT_EQ(members->GetNext(members->GetHead())->m_kind, frame_kind::kPolygon);
    const KVFrame* box = members->GetHead();
    EXPECT_EQ(box->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(Text(box->GetFirstLine()), CString(u"네모 안\n"));
    // Bit 0 of the flags asks for rounded corners, hence outline 207 in place of the 200 of a
    // plain rectangle.
    EXPECT_EQ(dynamic_cast<const KVTemplate*>(box->m_pOutlineShape)->GetShapeType(), 207);
    // 0.8 twips to a unit: x is 100 units, which is 80 twips, and the width of 2000 is 1600.
    EXPECT_EQ(box->m_rect.left, 80);
    EXPECT_EQ(box->m_rect.right, 80 + 1600);
    EXPECT_EQ(Text(members->GetTail()->GetFirstLine()), CString(u"글상자\n"));
}

// Two false lengths: a common part that claims 0xFFFFFF bytes in place of 88, and an object of
// unknown type 99 whose data claims as much. The header also announces more objects than follow.
// The import must still return 1 and leave no frame.
TEST_F(Hwp3ControlsTest, DrawingsThatClaimMoreThanThereIsEndCleanly)
{
    const Bytes header = Join({U32(24), U32(0), U32(5), Zeros(16)});
    Bytes tooLong = DrawingObject(2, 0, Join({U32(0), U32(0)}));
    // The fourth byte of the length is already 0, so these three make it 16777215.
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

namespace {

// A button box (kind 3) whose options make it a field, with one cell of a left border and
// two paragraphs of text.
Bytes LinkBox()
{
    // The two paragraphs matter: the field has to run through both, and its result text joins
    // them.
    Bytes cell = CellRecord(0, 0, 6000, 1000);
    Bytes box = BoxControl(3, 6000, 1000, {cell}, {ParagraphList({ShapedPara(u"누리집"), TextPara(u"안내")})},
                           ParagraphList({}));
    box[6 + 14] = 0x10;  // options: bit 4
    return box;
}

// An entry of block 3: the target as 8-bit HWP text (at byte 1 when byte 0 is 0) and its kind.
Bytes HyperlinkEntryBytes(const std::u16string& target, BYTE kind, bool fromByteOne = false)
{
    // The entry is zero from the start, so a text copied to byte 1 leaves byte 0 at zero, which
    // tells the reader to begin one byte later.
    Bytes e = Zeros(hwp3::kHyperlinkEntrySize);
    const Bytes text = EncodeHwpString(target, true);
    std::copy(text.begin(), text.end(), e.begin() + (fromByteOne ? 1 : 0));
    e[hwp3::HyperlinkEntry::kLinkKindOffset] = kind;
    return e;
}

// An id, the length of the data and the data; the two zero dwords that end the blocks have the
// same form without data.
Bytes Block(DWORD id, const Bytes& data) { return Join({U32(id), U32(static_cast<DWORD>(data.size())), data}); }

}  // namespace

// The text inside the box becomes a link field, and the target arrives only later, in block 3,
// after the paragraphs were read.
TEST_F(Hwp3ControlsTest, ALinkBoxMarksItsTextAsAFieldThatTakesItsTarget)
{
    struct Case {
        std::u16string target;
        BYTE kind;
        bool fromByteOne;
        DWORD option;
        const char16_t* link;
    };
    // Target and kind together decide. With kind 2 a web address gives option 2 and a mail address
    // option 1, and a quotation mark at the end is dropped. With kind 0 a web address gives option
    // 1 and an empty link, while other text is kept as the link with option 3.
    for (const Case& c : {Case{u"http://a.kr/", 2, false, 2, u"http://a.kr/"},
                          Case{u"http://a.kr/\"", 2, true, 2, u"http://a.kr/"},
                          Case{u"mailto:x@y.kr", 2, false, 1, u"mailto:x@y.kr"},
                          Case{u"http://a.kr/", 0, false, 1, u""},
                          Case{u"차례", 0, false, 3, u"차례"}}) {
        Para p;
        p.Text(u"앞").Control(10, LinkBox()).Text(u"뒤").End();
        const KVLineList* lines =
            Import({p}, Join({Block(3, HyperlinkEntryBytes(c.target, c.kind, c.fromByteOne)), U32(0), U32(0)}));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(Text(lines->GetHead()), CString(u"앞뒤\n"));
        const KVFieldArray& fields = *m_reader->m_body->m_fields;
        // The link is the second entry. The first is there in a document without links too, as the
        // next test shows.
        ASSERT_EQ(fields.GetSize(), 2);
        auto* link = dynamic_cast<KVField_Hyper*>(fields.GetAt(1));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetNumber(), 1);
        // The paragraphs 누리집 and 안내 are joined with nothing between them.
        EXPECT_EQ(link->GetResultText(), CString(u"누리집안내"));
        EXPECT_EQ(link->m_linkOption, c.option) << CString(c.target.c_str()).ToUtf8();
        EXPECT_EQ(link->m_link[0], CString(c.link)) << CString(c.target.c_str()).ToUtf8();

        // Each paragraph of the box holds the field's begin, its text and its end, then the
        // paragraph mark.
        const KVFrame* box = Anchored(lines->GetHead(), 0);
        ASSERT_NE(box, nullptr);
        const KVLine* first = box->GetFirstLine();
        ASSERT_NE(first, nullptr);
        std::vector<std::pair<BYTE, BYTE>> marks;
        for (int i = 0; i < first->GetNodeCount(); ++i)
            marks.push_back({first->GetNode(i)->kind, first->GetNode(i)->flags});
        // The first paragraph has three characters, so one begin mark (0xC1), three text-like
        // field nodes (0xC4), one end mark (0xC2) and the paragraph mark as plain text. The begin
        // and end nodes both hold the field's number 1 as their value.
        const std::vector<std::pair<BYTE, BYTE>> expected = {
            {node_kind::kField, 0xC1}, {node_kind::kField, 0xC4}, {node_kind::kField, 0xC4},
            {node_kind::kField, 0xC4}, {node_kind::kField, 0xC2}, {node_kind::kText, 0}};
        EXPECT_EQ(marks, expected);
        EXPECT_EQ(first->GetNode(0)->value, 1u);
        EXPECT_EQ(first->GetNode(4)->value, 1u);
    }
    // Each import above writes to out.mlv, so this opens what the last case left there.
    CKivDoc doc;
    RecordingMessageBoxPresenter boxes;
    EXPECT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Hwp3ControlsTest, TargetsBeyondTheLinkFieldsAreSkippedToTheirBlocksLength)
{
    Para p;
    p.Control(10, LinkBox()).End();
    // A block of targets in a document without link fields is passed over; one with more
    // entries than fields gives its first and is passed over to its end, and the block after it
    // is read.
    const KVLineList* lines = Import({TextPara(u"글")}, Join({Block(3, HyperlinkEntryBytes(u"http://a.kr/", 2)),
                                                           U32(0), U32(0)}));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(m_reader->m_body->m_fields->GetSize(), 1);
    // Two entries for one field, and three bytes that make no whole entry. The reader must move on
    // by the block's length and not by the entries it used, or the following block headers would
    // be read from the wrong place.
    const Bytes two = Join({HyperlinkEntryBytes(u"첫째", 0), HyperlinkEntryBytes(u"둘째", 0), Zeros(3)});
    Import({p}, Join({Block(3, two), Block(4, Zeros(5)), Block(3, HyperlinkEntryBytes(u"셋째", 0)), U32(0), U32(0)}));
    auto* link = dynamic_cast<KVField_Hyper*>(m_reader->m_body->m_fields->GetAt(1));
    ASSERT_NE(link, nullptr);
    // The last block's target replaces the first one, which proves that block 4 and the spare
    // bytes were passed over correctly.
    EXPECT_EQ(link->m_link[0], CString(u"셋째"));
}

namespace {

// A drawing object of 1800 x 900 HWP units (1440 x 720 twips) at (180, 360) with its line,
// arrows and fill, its optional blocks and its data.
struct Object {
    WORD type = 1;
    DWORD flags = 0;
    Bytes data;
    // Blocks such as a gradation or a picture fill. They stand between the common part and the
    // data and count in the length, and a bit in the flags announces them.
    Bytes optional = {};
    LONG lineStyle = 0;  // solid
    LONG startArrow = 0, endArrow = 0;
    DWORD lineColour = 0x0000FF;
    LONG lineWidth = 18;  // 14 twips
    // Bit 28 in a colour means that there is none; set in the line colour, it leaves the line out
    // as well.
    DWORD fillColour = 1u << 28;  // none
    DWORD fillPattern = 0;
    DWORD patternColour = 0;
};

Bytes Build(const Object& o)
{
    ByteWriter w;
    // The length covers the optional blocks but not the object's own data that follows them.
    w.U32(static_cast<DWORD>(88 + o.optional.size()));
    w.U16(o.type);
    w.Zeros(10);
    // The order is width, height, x and y, so the position comes after the size.
    for (LONG v : {1800, 900, 180, 360})
        w.I32(v);
    w.Zeros(16);
    for (LONG v : {o.lineStyle, o.startArrow, o.endArrow})
        w.I32(v);
    w.U32(o.lineColour);
    w.I32(o.lineWidth);
    w.U32(o.fillColour);
    w.U32(o.fillPattern);
    w.U32(o.patternColour);
    w.I32(50);
    w.I32(60);
    w.U32(o.flags);
    w.Bytes(o.optional.data(), o.optional.size());
    w.Bytes(o.data.data(), o.data.size());
    return w.Take();
}

// The numbers are x and y in turn, so a polygon of three points takes six of them, or 24 bytes.
Bytes Points(std::initializer_list<LONG> coordinates)
{
    ByteWriter w;
    for (LONG v : coordinates)
        w.I32(v);
    return w.Take();
}

Bytes OneObjectDrawing(const Object& o) { return Join({U32(24), U32(0), U32(1), Zeros(16), Build(o)}); }

// A line control: 84 bytes after the dword and code word.
Bytes LineControl(WORD kind, WORD colour, bool rising)
{
    Bytes info = Zeros(84);
    // Writes a word with its low byte first at the given place in the information.
    auto put = [&info](size_t at, WORD v) {
        info[at] = BYTE(v);
        info[at + 1] = BYTE(v >> 8);
    };
    put(42, 1800);
    put(44, 900);
    // Bytes 70 to 77 hold the start and end points. A rising line goes from (0, 900) to (1800, 0),
    // the other from (0, 0) to (1800, 900); y grows downwards.
    put(70, 0);
    put(72, rising ? 900 : 0);
    put(74, 1800);
    put(76, rising ? 0 : 900);
    put(78, 36);
    put(80, kind);
    put(82, colour);
    return Join({U32(0), U16(14), info});
}

constexpr DWORD kClosedFlag = 1u << 5;

}  // namespace

// Each object type without text must give the right frame kind, and the drawing within must agree
// with it.
TEST_F(Hwp3ControlsTest, DrawingObjectsWithoutTextBecomeFramesOfTheirShapes)
{
    struct Case {
        const char* what;
        Object object;
        BYTE kind;
        LONG drawingKind;
        bool closed, curved;
    };
    const Bytes threePoints = Points({0, 0, 1800, 0, 900, 900});
    // Types 3 and 8 both give an ellipse, and 4 and 9 both an arc. Types 5, 7 and 10 are polygons,
    // of which 7 and 10 are curved, and they are closed only when the flag is set. A rectangle
    // gets round corners from bit 0 of its flags.
    const std::vector<Case> cases = {
        {"line", {1, 0, Join({U32(1), {1}, U32(0)})}, frame_kind::kLine, KVDrawObj::kLine, false, false},
        {"rounded rectangle", {2, 1, Join({U32(0), U32(0)})}, frame_kind::kRoundRect, KVDrawObj::kRoundRect, true, true},
        {"ellipse", {3, 0, Join({U32(0), U32(0)})}, frame_kind::kEllipse, KVDrawObj::kEllipse, true, true},
        {"ellipse, second form", {8, 0, Join({U32(0), U32(0)})}, frame_kind::kEllipse, KVDrawObj::kEllipse, true, true},
        {"arc", {4, 0, Join({U32(0), U32(0)})}, frame_kind::kArc, KVDrawObj::kArc, false, false},
        {"arc, second form", {9, 0, Join({U32(0), U32(0)})}, frame_kind::kArc, KVDrawObj::kArc, false, false},
        {"closed free form line", {5, kClosedFlag, Join({U32(0), U32(3), U32(0), threePoints})}, frame_kind::kPolygon,
         KVDrawObj::kPoly, true, false},
        {"curve", {7, 0, Join({U32(4), U32(3), U32(0), threePoints})}, frame_kind::kPolygon, KVDrawObj::kPoly, false, true},
        {"closed free form", {10, kClosedFlag, Join({U32(1), U32(3), U32(24), threePoints})}, frame_kind::kPolygon,
         KVDrawObj::kPoly, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Para p;
        p.Text(u"앞").Control(11, DrawingPicture(OneObjectDrawing(c.object))).Text(u"뒤").End();
        const KVLineList* lines = Import({p, TextPara(u"다음")});
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(Text(lines->GetHead()), CString(u"앞뒤\n"));
        EXPECT_EQ(Text(lines->GetTail()), CString(u"다음\n"));
        KVFrame* frame = Anchored(lines->GetHead(), 0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_kind, c.kind);
        // The object's x of 180 units is 144 twips, and its width of 1800 is 1440.
        EXPECT_EQ(frame->m_rect.left, 144);
        EXPECT_EQ(frame->m_rect.right, 144 + 1440);
        const auto* drawing = dynamic_cast<const KVDrawObj*>(frame->m_pContent);
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->m_kind, c.drawingKind);
        // Closed and curved are compared for polygons and rounded rectangles only; in the other
        // rows these two values have no effect.
        if (c.kind == frame_kind::kPolygon || c.kind == frame_kind::kRoundRect) {
            EXPECT_EQ(drawing->IsClosed() != 0, c.closed);
            EXPECT_EQ(drawing->IsCurved() != 0, c.curved);
        }
        if (c.kind == frame_kind::kPolygon) {
            EXPECT_EQ(drawing->m_pointCount, 3);
        }
        if (c.kind == frame_kind::kRoundRect) {
            EXPECT_EQ(drawing->GetCornerRoundness(), 45);
        }
        // The line: style 0 is solid, 18 units are 14 twips.
        EXPECT_EQ(drawing->m_pen.style, 1);
        EXPECT_EQ(drawing->m_pen.width, 14);
        EXPECT_EQ(drawing->m_pen.foreColor, 0x0000FFu);
        // No case sets a fill colour, so the default of none must give a brush without fill.
        EXPECT_EQ(drawing->m_brush.fillKind, KVDBrush::kNoFill);
    }
    // Every shape is stored and read again with the document.
    CKivDoc doc;
    RecordingMessageBoxPresenter boxes;
    EXPECT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
}

// The stored numbers are mapped, not copied: line style 2 becomes pen style 3 and style 0 becomes
// 1, while arrow 1 becomes 2 and arrow 2 becomes 8.
TEST_F(Hwp3ControlsTest, ADrawingObjectTakesItsLineArrowsAndFill)
{
    struct Case {
        const char* what;
        Object object;
        LONG penStyle, penWidth, startArrow, endArrow, fillKind, fillMode;
    };
    // The single byte in the data gives the line's direction. With 0 the line runs the other way,
    // and its arrows must change ends to stay where they were drawn.
    const Bytes lineData = Join({U32(1), {1}, U32(0)});
    const Bytes downLine = Join({U32(1), {0}, U32(0)});
    const Bytes boxData = Join({U32(0), U32(0)});
    Object dashed{1, 0, lineData};
    dashed.lineStyle = 2;
    dashed.startArrow = 1;
    dashed.endArrow = 2;
    // Only the direction differs from the dashed line, so the arrows expected below turn from 2
    // and 8 into 8 and 2.
    Object down = dashed;
    down.data = downLine;
    Object noLine{2, 0, boxData};
    noLine.lineColour = 1u << 28;
    noLine.fillColour = 0x00FF00;
    Object hatched{2, 0, boxData};
    hatched.fillColour = 0x00FF00;
    hatched.fillPattern = 0x1000001;
    hatched.patternColour = 0xFF0000;
    // Bit 16 announces a gradation block: the two colours checked at the end, one more dword and
    // 16 zero bytes.
    Object gradation{2, 1u << 16, boxData, Join({U32(0x112233), U32(0x445566), U32(1), Zeros(16)})};
    for (const Case& c : {Case{"arrows as stored", dashed, 3, 14, 2, 8, KVDBrush::kNoFill, -1},
                          Case{"arrows turned with a line drawn downwards", down, 3, 14, 8, 2, KVDBrush::kNoFill, -1},
                          Case{"no line and a solid fill", noLine, 0, 0, 0, 0, KVDBrush::kSolidOrPattern, 2},
                          Case{"a hatch", hatched, 1, 14, 0, 0, KVDBrush::kSolidOrPattern, 19},
                          Case{"a gradation", gradation, 1, 14, 0, 0, KVDBrush::kPlainGradient, -1}}) {
        SCOPED_TRACE(c.what);
        Para p;
        p.Control(11, DrawingPicture(OneObjectDrawing(c.object))).End();
        const KVLineList* lines = Import({p});
        ASSERT_NE(lines, nullptr);
        KVFrame* frame = Anchored(lines->GetHead(), 0);
        ASSERT_NE(frame, nullptr);
        auto* drawing = dynamic_cast<KVDrawObj*>(frame->m_pContent);
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->m_pen.style, c.penStyle);
        EXPECT_EQ(drawing->m_pen.width, c.penWidth);
        EXPECT_EQ(drawing->GetStartArrowKind(), c.startArrow);
        EXPECT_EQ(drawing->GetEndArrowKind(), c.endArrow);
        EXPECT_EQ(drawing->m_brush.fillKind, c.fillKind);
        // A fill mode of -1 in a row means that it is not compared.
        if (c.fillMode >= 0) {
            EXPECT_EQ(drawing->m_brush.fillMode, c.fillMode);
        }
        if (c.fillKind == KVDBrush::kPlainGradient) {
            EXPECT_EQ(drawing->m_brush.foreColor, 0x112233u);
            EXPECT_EQ(drawing->m_brush.backColor, 0x445566u);
            EXPECT_EQ(drawing->m_brush.gradientAngle, 0);
        }
    }
}

// An ellipse holding text is a text frame whose outline is an ellipse of the basic autoshapes,
// built, and drawn with the object's line and fill.
TEST_F(Hwp3ControlsTest, AnEllipseWithTextIsATextFrameWithAnEllipseOutline)
{
    constexpr DWORD kText = 1u << 19;
    const Bytes text = Join({U32(0), U32(0), ParagraphList({TextPara(u"타원 안")})});
    // Both ellipse types hold the same text, but type 3 has two more dwords after it and type 8
    // has none. The reader must know which tail to expect, or the 뒤 behind the control would be
    // lost or spoiled.
    for (const Object& ellipse : {Object{3, kText, Join({text, U32(0), U32(0)})}, Object{8, kText, text}}) {
        SCOPED_TRACE(ellipse.type);
        Object o = ellipse;
        o.fillColour = 0x00FF00;
        Para p;
        p.Control(11, DrawingPicture(OneObjectDrawing(o))).Text(u"뒤").End();
        const KVLineList* lines = Import({p});
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(Text(lines->GetHead()), CString(u"뒤\n"));
        KVFrame* frame = Anchored(lines->GetHead(), 0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_kind, frame_kind::kTextFrame);
        EXPECT_EQ(Text(frame->GetFirstLine()), CString(u"타원 안\n"));
        const auto* outline = dynamic_cast<const KVBorder*>(frame->m_pOutlineShape);
        ASSERT_NE(outline, nullptr);
        // The ellipse outline has number 107. The size check after it makes sure that its points
        // were really built and not just the type set.
        EXPECT_EQ(outline->GetShapeType(), 107);
        EXPECT_GT(outline->m_outline.GetSize(), 0);
        EXPECT_EQ(outline->m_pen.width, 14);
        EXPECT_EQ(outline->m_pen.foreColor, 0x0000FFu);
        EXPECT_EQ(outline->m_brush.fillKind, KVDBrush::kSolidOrPattern);
    }
}

TEST_F(Hwp3ControlsTest, AnObjectFilledWithAPictureBecomesAPictureFrameWithItsOutline)
{
    // The picture fill is an optional block of 278 bytes with the file name at byte 16, announced
    // by bit 18 of the flags.
    Bytes bitmap = Zeros(278);
    const Bytes name = EncodeHwpString(u"없는그림.bmp", true);
    std::copy(name.begin(), name.end(), bitmap.begin() + 16);
    Object filled{2, 1u << 18, Join({U32(0), U32(0)}), bitmap};
    Para p;
    p.Control(11, DrawingPicture(OneObjectDrawing(filled))).End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    KVFrame* frame = Anchored(lines->GetHead(), 0);
    ASSERT_NE(frame, nullptr);
    auto* picture = dynamic_cast<KVImgObj*>(frame);
    ASSERT_NE(picture, nullptr);
    // The document brings no picture data, so the frame is made from the name alone and keeps it.
    EXPECT_EQ(picture->m_fileName, CString(u"없는그림.bmp"));
    auto* outline = dynamic_cast<const KVTemplate*>(frame->m_pOutlineShape);
    ASSERT_NE(outline, nullptr);
    // The rectangle the object was stays on as the outline of the picture frame, with its line of
    // 14 twips.
    EXPECT_EQ(outline->GetShapeType(), 200);
    EXPECT_EQ(outline->m_pen.width, 14);
    // It has the object's number: the first after the page's column frame.
    EXPECT_EQ(frame->m_frameNumber, 2u);
    CKivDoc doc;
    RecordingMessageBoxPresenter boxes;
    EXPECT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Two line controls differ in kind, colour and direction. The first must become a line, and the
// second a rectangle that is filled and has no pen.
TEST_F(Hwp3ControlsTest, ALineControlIsALineFrameAndABarAFilledRectangle)
{
    Para p;
    p.Text(u"선").Control(14, LineControl(100, 1, true)).Control(14, LineControl(50, 2, false)).Text(u"끝").End();
    const KVLineList* lines = Import({p});
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(Text(lines->GetHead()), CString(u"선끝\n"));
    KVFrame* line = Anchored(lines->GetHead(), 0);
    KVFrame* bar = Anchored(lines->GetHead(), 1);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(line->m_kind, frame_kind::kLine);
    const auto* stroke = dynamic_cast<const KVDrawObj*>(line->m_pContent);
    ASSERT_NE(stroke, nullptr);
    // Its second end lies above its first: it rises from the bottom left.
    int n = 0;
    const POINT* points = stroke->GetPointBuffer(&n);
    ASSERT_EQ(n, 2);
    // The points are relative to the frame: the first lies at the bottom, 900 units or 720 twips
    // down, and the second at the top.
    EXPECT_EQ(points[0].y, 720);
    EXPECT_EQ(points[1].y, 0);
    // The stored width of 36 units is 28.8 twips, rounded to 29.
    EXPECT_EQ(stroke->m_pen.width, 29);
    EXPECT_EQ(line->m_rect.right - line->m_rect.left, 1440);
    EXPECT_EQ(bar->m_kind, frame_kind::kRectangle);
    const auto* fill = dynamic_cast<const KVDrawObj*>(bar->m_pContent);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->m_pen.style, 0);
    EXPECT_EQ(fill->m_brush.fillKind, KVDBrush::kSolidOrPattern);
    CKivDoc doc;
    RecordingMessageBoxPresenter boxes;
    EXPECT_TRUE(doc.OnOpenDocument(Path("out.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
}
