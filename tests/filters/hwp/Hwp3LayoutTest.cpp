/*
 * Pins the byte layout of HWP 3.0 records, so that a field that moves or a size that changes is
 * noticed. The layout tests give a few fields recognisable values, Store() the record through a
 * ByteWriter and look for the values at fixed offsets. Three of the records are also loaded back
 * through a ByteReader, whose final position must equal the record size. Two further tests cover
 * tables instead of records: the file signatures and the lengths of control characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"

using namespace hwp3;

TEST(Hwp3Layout, OnlyTheV300SignatureIsTakenThoughTheTableHoldsFive)
{
    BYTE bytes[kSignatureSize];
    GetSignature(0, bytes);
    const std::string text(reinterpret_cast<const char*>(bytes), 24);
    EXPECT_EQ(text, "HWP Document File V3.00 ");
    const BYTE tail[6] = {0x1A, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::memcmp(bytes + 24, tail, 6), 0);
    EXPECT_TRUE(IsV300Signature(bytes, sizeof bytes));
    // One byte short of a full signature is refused, although the bytes that are there match.
    EXPECT_FALSE(IsV300Signature(bytes, sizeof bytes - 1));

    // The version text starts at byte 18, after "HWP Document File ", and takes five characters.
    // Versions 1 to 4 end in the same six tail bytes as V3.00, so only the text ahead of the tail
    // can tell them apart.
    for (auto [version, name] : std::initializer_list<std::pair<int, const char*>>{
             {1, "V2.10"}, {2, "V2.00"}, {3, "V1.20"}, {4, "V1.10"}}) {
        GetSignature(version, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes) + 18, 5), name);
        EXPECT_EQ(std::memcmp(bytes + 24, tail, 6), 0) << name;
        EXPECT_FALSE(IsV300Signature(bytes, sizeof bytes)) << name;
    }
}

TEST(Hwp3Layout, DocumentInformationFieldsSitAtTheirOffsets)
{
    DocInfo d;
    d.paperKind = 3;
    d.orientation = 1;
    d.paperLength = 0x1234;
    d.paperWidth = 0x2345;
    d.topMargin = 0x0A0B;
    d.headerLength = 0x1819;
    d.bindingMargin = 0x2223;
    d.protection = 0x11223344;
    d.password = 0xBEEF;
    d.compressed = 1;
    d.subRevision = 1;
    d.extraLength = 0x0102;
    ByteWriter w;
    d.Store(w);
    const auto& b = w.Data();
    ASSERT_EQ(b.size(), kDocInfoSize);
    struct Field { size_t offset; size_t size; DWORD value; };
    // The two-byte values have unlike halves, so a swapped byte order shows: 0x1234 must be stored
    // as 0x34 at offset 6 and 0x12 at offset 7.
    for (auto [offset, size, value] : std::initializer_list<Field>{
             {4, 1, 3}, {5, 1, 1}, {6, 2, 0x1234}, {8, 2, 0x2345}, {10, 2, 0x0A0B},
             {18, 2, 0x1819}, {22, 2, 0x2223}, {24, 4, 0x11223344}, {96, 2, 0xBEEF},
             {124, 1, 1}, {125, 1, 1}, {126, 2, 0x0102}}) {
        // Puts the field together low byte first, so one loop serves the one-, two- and four-byte
        // fields.
        DWORD got = 0;
        for (size_t i = 0; i < size; ++i)
            got |= DWORD(b[offset + i]) << (8 * i);
        EXPECT_EQ(got, value) << offset;
    }
    ByteReader r(b);
    const DocInfo back = DocInfo::Load(r);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Position(), kDocInfoSize);
    EXPECT_EQ(back.paperWidth, 0x2345);
    EXPECT_EQ(back.extraLength, 0x0102);
    EXPECT_TRUE(back.IsCompressed());
    EXPECT_FALSE(back.IsReadable());  // the password
}

TEST(Hwp3Layout, ParagraphRecordsHaveTheirSizesAndOffsets)
{
    ParaHeader h;
    h.inheritShape = 7;
    h.charCount = 0x0304;
    h.lineSegmentCount = 0x0506;
    h.controlFlags = 0xA1B2C3D4;
    h.charShape.size = 0x0C0D;
    h.charShape.attributes = 0x42;
    ByteWriter hw;
    h.Store(hw);
    ASSERT_EQ(hw.Size(), kParaHeaderSize);
    const auto& hb = hw.Data();
    EXPECT_EQ(hb[0], 7);
    EXPECT_EQ(LoadU16(&hb[1]), 0x0304);
    EXPECT_EQ(LoadU16(&hb[3]), 0x0506);
    EXPECT_EQ(LoadU32(&hb[7]), 0xA1B2C3D4u);
    EXPECT_EQ(LoadU16(&hb[12]), 0x0C0D);      // the representative shape starts at 12
    EXPECT_EQ(hb[12 + 26], 0x42);              // its attribute bits at 26

    ParaShape s;
    s.indent = -5;
    s.tabs[39].position = 0x7788;
    s.columnCount = 3;
    s.columnSeparator = 4;
    s.columnGap = 0x0908;
    s.shadeRatio = 50;
    s.borderKind = 2;
    s.spacingAbove = 0x0A0B;
    ByteWriter sw;
    s.Store(sw);
    ASSERT_EQ(sw.Size(), kParaShapeSize);
    const auto& sb = sw.Data();
    // LoadU16 is unsigned and gives 65531 for the stored bytes; the cast brings back -5.
    EXPECT_EQ(static_cast<SHORT>(LoadU16(&sb[4])), -5);
    // Stops start at 12 and take four bytes, with the position in the second pair, so the last of
    // the forty has its position at 12 + 39 * 4 + 2 = 170. The stops end at 172, where the column
    // count follows.
    EXPECT_EQ(LoadU16(&sb[12 + 39 * 4 + 2]), 0x7788);
    EXPECT_EQ(sb[172], 3);
    EXPECT_EQ(sb[173], 4);
    EXPECT_EQ(LoadU16(&sb[174]), 0x0908);
    EXPECT_EQ(sb[180], 50);
    EXPECT_EQ(sb[181], 2);
    EXPECT_EQ(LoadU16(&sb[183]), 0x0A0B);
    ByteReader sr(sb);
    const ParaShape back = ParaShape::Load(sr);
    EXPECT_EQ(sr.Position(), kParaShapeSize);
    EXPECT_EQ(back.columnGap, 0x0908);
    EXPECT_EQ(back.indent, -5);

    LineSegment l;
    l.height = 0x4455;
    ByteWriter lw;
    l.Store(lw);
    ASSERT_EQ(lw.Size(), kLineSegmentSize);
    EXPECT_EQ(LoadU16(&lw.Data()[4]), 0x4455);

    CharShape c;
    c.fonts[1] = 9;
    c.textColour = 4;
    ByteWriter cw;
    c.Store(cw);
    ASSERT_EQ(cw.Size(), kCharShapeSize);
    // The two-byte size comes first and the font bytes start at 2, so the second font is at 3.
    EXPECT_EQ(cw.Data()[3], 9);
    EXPECT_EQ(cw.Data()[24], 4);
}

TEST(Hwp3Layout, ControlCharactersOccupyTheirUnits)
{
    // Codes 1 to 31 each have a length, from 1 for code 13 to 123 for code 26. Code 0 and ordinary
    // characters such as 32 and 0xAC00 give 0.
    for (auto [code, units] : std::initializer_list<std::pair<WORD, int>>{
             {0, 0}, {1, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 42}, {8, 48}, {9, 4}, {10, 4}, {11, 4},
             {12, 4}, {13, 1}, {14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4}, {19, 4}, {20, 4},
             {21, 4}, {22, 12}, {23, 5}, {24, 3}, {25, 3}, {26, 123}, {27, 4}, {28, 32},
             {29, 4}, {30, 2}, {31, 2}, {32, 0}, {0xAC00, 0}}) {
        EXPECT_EQ(ControlUnits(code), units) << code;
    }
}

TEST(Hwp3Layout, AHyperlinkTargetStartsAtByteOneWhenByteZeroIsZero)
{
    HyperlinkEntry e;
    // Byte 0 is left alone and stays zero. TargetStart() then gives 1 and TargetLength() 255,
    // which together span 256 bytes.
    std::memcpy(e.target + 1, "http://a", 8);
    e.linkKind = HyperlinkEntry::kWebOrMailLink;
    ByteWriter w;
    e.Store(w);
    ASSERT_EQ(w.Size(), kHyperlinkEntrySize);
    EXPECT_EQ(w.Data()[613], 2);
    ByteReader r(w.Data());
    const HyperlinkEntry back = HyperlinkEntry::Load(r);
    EXPECT_EQ(r.Position(), kHyperlinkEntrySize);
    EXPECT_EQ(back.TargetStart(), 1u);
    EXPECT_EQ(back.TargetLength(), 255u);
    EXPECT_EQ(back.linkKind, 2);
    EXPECT_EQ(std::memcmp(back.target + back.TargetStart(), "http://a", 8), 0);
}
