/*
 * Turns the stored data blocks behind control characters into structs. Each Load notes where the
 * reader stands, takes its fields in ascending offset order, jumps over the bytes it has no field
 * for and leaves the reader at the block's end. Offsets count from that noted start, so a block
 * need not begin at the start of the reader's data. Values are passed on as stored: characters
 * stay HWP codes, and ranges are left for the user of the struct to check.
 */
#include "filters/hwp/Hwp3ControlBlocks.h"

namespace hwp3 {

namespace {

// The reader sits at the block's first byte; each Load reads exactly the block's size.
struct BlockReader {
    ByteReader& r;
    size_t start;
    // The start is taken here, so a Load must build this before its first read.
    explicit BlockReader(ByteReader& reader) : r(reader), start(reader.Position()) {}
    void At(size_t offset) { r.Seek(start + offset); }
    void End(size_t size) { r.Seek(start + size); }
};

}  // namespace

Bookmark Bookmark::Load(ByteReader& r)
{
    BlockReader b(r);
    Bookmark m;
    for (WORD& c : m.name)
        c = r.U16();
    m.kind = r.U16();
    b.End(kSize);
    return m;
}

DateCode DateCode::Load(ByteReader& r)
{
    BlockReader b(r);
    DateCode d;
    for (WORD& c : d.format)
        c = r.U16();
    d.year = r.U16();
    d.month = r.U16();
    d.weekday = r.U16();
    d.day = r.U16();
    d.hour = r.U16();
    d.minute = r.U16();
    // The last field ends at 92 (80 bytes of format and six words); this steps over two more.
    b.End(kSize);
    return d;
}

RubyField RubyField::Load(ByteReader& r)
{
    BlockReader b(r);
    RubyField f;
    f.kind = r.U8();
    b.At(6);
    f.position = r.U16();
    b.At(34);
    f.baseLength = r.U32();
    f.rubyLength = r.U32();
    b.End(kSize);
    return f;
}

BoxInfo BoxInfo::Load(ByteReader& r)
{
    BlockReader b(r);
    BoxInfo i;
    b.At(8);
    i.anchor = r.U8();
    i.flow = r.U8();
    i.x = r.I16();
    i.y = r.I16();
    i.options = r.U16();
    // The options end at 16, so two bytes are jumped here; without the jump the margins would be
    // read from the wrong place.
    b.At(18);
    for (WORD& m : i.outer)
        m = r.U16();
    b.At(34);
    for (WORD& m : i.inner)
        m = r.U16();
    i.width = r.U16();
    i.height = r.U16();
    b.At(62);
    i.originX = r.U16();
    i.originY = r.U16();
    b.At(78);
    i.kind = r.U16();
    i.cellCount = r.U16();
    b.End(kSize);
    return i;
}

CellRecord CellRecord::Load(ByteReader& r)
{
    BlockReader b(r);
    CellRecord c;
    b.At(2);
    c.shadeColour = r.U8();
    b.At(4);
    c.x = r.U16();
    c.y = r.U16();
    c.width = r.U16();
    c.height = r.U16();
    c.textHeight = r.U16();
    c.wantedHeight = r.U16();
    b.At(19);
    c.verticalAlign = r.U8();
    for (BYTE& k : c.borders)
        k = r.U8();
    c.shadeRatio = r.U8();
    c.diagonal = r.U8();
    b.End(kSize);
    return c;
}

PictureInfo PictureInfo::Load(ByteReader& r)
{
    BlockReader b(r);
    PictureInfo p;
    p.dataLength = r.U32();
    b.At(8);
    p.anchor = r.U8();
    p.flow = r.U8();
    p.x = r.I16();
    p.y = r.I16();
    b.At(18);
    for (WORD& m : p.outer)
        m = r.U16();
    b.At(42);
    p.width = r.U16();
    p.height = r.U16();
    b.At(74);
    p.kind = r.U8();
    b.At(83);
    // Raw bytes 83 to 338, with no zero guaranteed at the end.
    r.Bytes(p.name, kNameSize);
    b.End(kSize);
    return p;
}

LineInfo LineInfo::Load(ByteReader& r)
{
    BlockReader b(r);
    LineInfo l;
    b.At(8);
    l.anchor = r.U8();
    l.flow = r.U8();
    l.x = r.U16();
    l.y = r.U16();
    b.At(42);
    l.width = r.U16();
    l.height = r.U16();
    b.At(70);
    for (WORD& p : l.points)
        p = r.U16();
    l.thickness = r.U16();
    l.kind = r.U16();
    l.colour = r.U16();
    b.End(kSize);
    return l;
}

HeaderFooterInfo HeaderFooterInfo::Load(ByteReader& r)
{
    BlockReader b(r);
    HeaderFooterInfo h;
    b.At(8);
    h.kind = r.U8();
    h.pages = r.U8();
    b.End(kSize);
    return h;
}

NoteInfo NoteInfo::Load(ByteReader& r)
{
    BlockReader b(r);
    NoteInfo n;
    b.At(8);
    n.number = r.U16();
    n.kind = r.U16();
    b.End(kSize);
    return n;
}

OutlineNumber OutlineNumber::Load(ByteReader& r)
{
    BlockReader b(r);
    OutlineNumber o;
    o.kind = r.U16();
    o.shape = r.U8();
    o.level = r.U8();
    for (WORD& n : o.numbers)
        n = r.U16();
    for (WORD& f : o.formats)
        f = r.U16();
    for (auto& affix : o.affixes) {
        affix[0] = r.U16();
        affix[1] = r.U16();
    }
    // The affixes end at 60; the last two bytes are the repeated code word.
    b.End(kSize);
    return o;
}


DrawingObject DrawingObject::Load(ByteReader& r)
{
    // Offsets of the object less the 4 bytes of its length.
    BlockReader b(r);
    DrawingObject o;
    o.type = r.U16();
    // Offset 12 here is 16 in the header's list, and 44 below is 48.
    b.At(12);
    o.width = r.I32();
    o.height = r.I32();
    o.x = r.I32();
    o.y = r.I32();
    b.At(44);
    o.lineStyle = r.I32();
    o.startArrow = r.I32();
    o.endArrow = r.I32();
    o.lineColour = r.U32();
    o.lineWidth = r.I32();
    o.fillColour = r.U32();
    o.fillPattern = r.U32();
    o.patternColour = r.U32();
    o.insetX = r.I32();
    o.insetY = r.I32();
    o.flags = r.U32();
    // The flags end exactly at 88. The fields of the optional blocks keep their defaults, since
    // those blocks lie after this part.
    b.End(kFixedSize);
    return o;
}

}  // namespace hwp3
