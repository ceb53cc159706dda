// Writes the HWP 5.0 files end-to-end cases open: make_hwp5 PATH KIND. Kind "captions": a
// paragraph, then a table of two cells with thin black borders whose caption stands at its left,
// then a paragraph below.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

// The object header of a table placed by its paragraph, text above and below it; its size is
// that of the box holding the table and its caption.
Bytes TableObject(DWORD width, DWORD height)
{
    ByteWriter w;
    w.U32(0x00200310);  // paragraph references, top-and-bottom wrap, not a character
    w.U32(0);
    w.U32(0);
    w.U32(width);
    w.U32(height);
    w.U32(0);
    w.Zeros(12);
    return CtrlBody("tbl ", w.Take());
}

Bytes Caption(DWORD paragraphs, DWORD direction, DWORD width, WORD gap)
{
    ByteWriter w;
    w.U32(paragraphs);
    w.U32(0);
    w.U32(direction);
    w.U32(width);
    w.U16(gap);
    w.U32(width);
    return w.Take();
}

Bytes TableRecord(WORD rows, WORD columns)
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

Bytes Cell(WORD column, WORD row, DWORD width, DWORD height)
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
    for (int i = 0; i < 4; ++i)
        w.U16(141);
    w.U16(1);  // border fill 1: thin black lines
    w.Zeros(4);
    return w.Take();
}

File CaptionsFile()
{
    Bytes info = StandardDocInfo();
    const BYTE lines[4] = {1, 1, 1, 1};
    Record(info, 20, 1, BorderFillBody(lines, 1, 0x000000));
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn(), false, u"표 위의 문단");
    s.Paragraph(Control(11, CtrlId("tbl ")));
    s.ControlRecord(TableObject(20000 + 8000 + 850, 8000));  // the table and its caption
    s.ControlData(72, Caption(2, 0, 8000, 850));
    SectionBuilder caption = s.Nested();
    caption.Paragraph(u"왼쪽 설명");
    caption.Paragraph(u"둘째 줄");
    s.bytes.insert(s.bytes.end(), caption.bytes.begin(), caption.bytes.end());
    s.ControlData(77, TableRecord(2, 2));
    for (WORD r = 0; r < 2; ++r) {
        for (WORD c = 0; c < 2; ++c) {
            s.ControlData(72, Cell(c, r, 10000, 4000));
            SectionBuilder text = s.Nested();
            text.Paragraph(std::u16string(1, static_cast<char16_t>(u'가' + 2 * r + c)));
            s.bytes.insert(s.bytes.end(), text.bytes.begin(), text.bytes.end());
        }
    }
    s.Paragraph(u"표 아래의 문단");
    File f;
    f.docInfo = info;
    f.sections[0] = s.bytes;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[2], "captions") != 0) {
        std::fprintf(stderr, "usage: make_hwp5 PATH captions\n");
        return 2;
    }
    return WriteFile(CString::FromUtf8(argv[1]), CaptionsFile()) ? 0 : 1;
}
