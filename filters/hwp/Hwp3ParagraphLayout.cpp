/*
 * Converts the fixed records of an HWP 3.0 paragraph between structs and file bytes and tells how
 * many units a control character takes. Every Store has a Load that goes through the same fields
 * in the same order, and that order alone sets the file offsets. The records are not copied as
 * memory because words such as spacingAbove at offset 183 lie at odd offsets, where a compiler
 * would normally pad. A change to one of a pair needs the same change in the other.
 */
#include "filters/hwp/Hwp3ParagraphLayout.h"

namespace hwp3 {

// Adds up to 31 bytes: 2 for the size, three arrays of 7, four single bytes and 4 reserved.
void CharShape::Store(ByteWriter& w) const
{
    w.U16(size);
    w.Bytes(fonts, sizeof fonts);
    w.Bytes(widthRatios, sizeof widthRatios);
    w.Bytes(letterSpacings, sizeof letterSpacings);
    w.U8(shadeColour);
    w.U8(textColour);
    w.U8(shadeRatio);
    w.U8(attributes);
    w.Bytes(reserved, sizeof reserved);
}

CharShape CharShape::Load(ByteReader& r)
{
    CharShape s;
    s.size = r.U16();
    r.Bytes(s.fonts, sizeof s.fonts);
    r.Bytes(s.widthRatios, sizeof s.widthRatios);
    r.Bytes(s.letterSpacings, sizeof s.letterSpacings);
    s.shadeColour = r.U8();
    s.textColour = r.U8();
    s.shadeRatio = r.U8();
    s.attributes = r.U8();
    // Reserved bytes are read and kept, so a loaded shape is stored again with the same values.
    r.Bytes(s.reserved, sizeof s.reserved);
    return s;
}

void ParaShape::Store(ByteWriter& w) const
{
    w.U16(leftMargin);
    w.U16(rightMargin);
    w.I16(indent);
    w.U16(lineSpacing);
    w.U16(spacingBelow);
    w.U8(byte10);
    w.U8(alignment);
    // All 40 tab stops are written, used or not, 160 bytes from offset 12, which puts the column
    // data at 172.
    for (const TabStop& t : tabs) {
        w.U8(t.kind);
        w.U8(t.leader);
        w.U16(t.position);
    }
    w.U8(columnCount);
    w.U8(columnSeparator);
    w.U16(columnGap);
    w.Bytes(reserved176, sizeof reserved176);
    w.U8(shadeRatio);
    w.U8(borderKind);
    w.U8(borderConnection);
    w.U16(spacingAbove);
    w.Bytes(reserved185, sizeof reserved185);
}

ParaShape ParaShape::Load(ByteReader& r)
{
    ParaShape s;
    s.leftMargin = r.U16();
    s.rightMargin = r.U16();
    s.indent = r.I16();
    s.lineSpacing = r.U16();
    s.spacingBelow = r.U16();
    s.byte10 = r.U8();
    s.alignment = r.U8();
    for (TabStop& t : s.tabs) {
        t.kind = r.U8();
        t.leader = r.U8();
        t.position = r.U16();
    }
    s.columnCount = r.U8();
    s.columnSeparator = r.U8();
    s.columnGap = r.U16();
    r.Bytes(s.reserved176, sizeof s.reserved176);
    s.shadeRatio = r.U8();
    s.borderKind = r.U8();
    s.borderConnection = r.U8();
    s.spacingAbove = r.U16();
    r.Bytes(s.reserved185, sizeof s.reserved185);
    return s;
}

void ParaHeader::Store(ByteWriter& w) const
{
    w.U8(inheritShape);
    w.U16(charCount);
    w.U16(lineSegmentCount);
    w.U8(hasCharShapes);
    w.U8(breakFlags);
    w.U32(controlFlags);
    w.U8(styleNumber);
    // The shape comes last, after 12 bytes of fixed fields, and brings the header to 43 bytes.
    charShape.Store(w);
}

ParaHeader ParaHeader::Load(ByteReader& r)
{
    ParaHeader h;
    h.inheritShape = r.U8();
    h.charCount = r.U16();
    h.lineSegmentCount = r.U16();
    h.hasCharShapes = r.U8();
    h.breakFlags = r.U8();
    h.controlFlags = r.U32();
    h.styleNumber = r.U8();
    h.charShape = CharShape::Load(r);
    return h;
}

void LineSegment::Store(ByteWriter& w) const
{
    w.U16(start);
    w.U16(word2);
    w.U16(height);
    w.Bytes(skipped, sizeof skipped);
    w.U16(word12);
}

LineSegment LineSegment::Load(ByteReader& r)
{
    LineSegment s;
    s.start = r.U16();
    s.word2 = r.U16();
    s.height = r.U16();
    r.Bytes(s.skipped, sizeof s.skipped);
    s.word12 = r.U16();
    return s;
}

int ControlUnits(WORD code)
{
    switch (code) {
    // The counts include the code word itself, so a reader that has taken the code has one unit
    // fewer left to pass.
    case control::kDateFormat: return 42;
    case control::kDateCode: return 48;
    case control::kParagraphEnd: return 1;
    case control::kMailMerge: return 12;
    case control::kCharOverlap: return 5;
    case control::kHyphen:
    case control::kTitleMark: return 3;
    case control::kIndexMark: return 123;
    case control::kOutlineNumber: return 32;
    case control::kTiedBlank:
    case control::kFixedWidthBlank: return 2;
    // Tab, note and the other controls not listed take 4. Code 0 and codes from 32 up give 0,
    // which means no control character, not a length.
    default: return IsControlChar(code) ? 4 : 0;
    }
}

}  // namespace hwp3
