/*
 * Reads and writes the fixed blocks of an HWP 3.0 file one field at a time, so the alignment of
 * the structs plays no part. Load and Store must name the fields in the same order, or what
 * follows a change is read from the wrong offset. The signature is built from a version table and
 * checked by building the V3.00 bytes again and comparing.
 */
#include "filters/hwp/Hwp3Layout.h"

#include <cstring>

namespace hwp3 {

namespace {

constexpr const char* kVersions[kSignatureVersionCount] = {"V3.00", "V2.10", "V2.00", "V1.20",
                                                           "V1.10"};
constexpr BYTE kSignatureTail[6] = {0x1A, 0x01, 0x02, 0x03, 0x04, 0x05};

// The length comes from the array's type, so it cannot differ from the field's size.
template <size_t N>
void Fixed(ByteReader& r, BYTE (&out)[N])
{
    r.Bytes(out, N);
}

}  // namespace

void GetSignature(int version, BYTE out[kSignatureSize])
{
    // An unknown version falls back to V3.00 and does not index past the table.
    if (version < 0 || version >= kSignatureVersionCount)
        version = 0;
    // "HWP Document File " + version + " ", 24 characters, then the six tail bytes.
    std::memcpy(out, "HWP Document File ", 18);
    // Five characters without their terminating zero: 18 + 5 + 1 + 6 fills the 30 bytes.
    std::memcpy(out + 18, kVersions[version], 5);
    out[23] = ' ';
    std::memcpy(out + 24, kSignatureTail, sizeof kSignatureTail);
}

bool IsV300Signature(const BYTE* bytes, size_t size)
{
    if (!bytes || size < kSignatureSize)
        return false;
    BYTE expected[kSignatureSize];
    GetSignature(0, expected);
    return std::memcmp(bytes, expected, kSignatureSize) == 0;
}

void DocInfo::Store(ByteWriter& w) const
{
    w.U16(cursorLine);
    w.U16(cursorColumn);
    w.U8(paperKind);
    w.U8(orientation);
    w.U16(paperLength);
    w.U16(paperWidth);
    w.U16(topMargin);
    w.U16(bottomMargin);
    w.U16(leftMargin);
    w.U16(rightMargin);
    w.U16(headerLength);
    w.U16(footerLength);
    w.U16(bindingMargin);
    w.U32(protection);
    w.U16(reserved28);
    w.U8(pageNumberLink);
    w.U8(footnoteNumberLink);
    w.Bytes(printImageName, sizeof printImageName);
    w.Bytes(comment, sizeof comment);
    w.U16(password);
    w.Bytes(startNumbers, sizeof startNumbers);
    for (WORD v : words104)
        w.U16(v);
    w.Bytes(bytes110, sizeof bytes110);
    for (WORD v : words112)
        w.U16(v);
    w.U16(word120);
    w.U8(byte122);
    w.U8(byte123);
    w.U8(compressed);
    w.U8(subRevision);
    w.U16(extraLength);
}

DocInfo DocInfo::Load(ByteReader& r)
{
    DocInfo d;
    d.cursorLine = r.U16();
    d.cursorColumn = r.U16();
    d.paperKind = r.U8();
    d.orientation = r.U8();
    d.paperLength = r.U16();
    d.paperWidth = r.U16();
    d.topMargin = r.U16();
    d.bottomMargin = r.U16();
    d.leftMargin = r.U16();
    d.rightMargin = r.U16();
    d.headerLength = r.U16();
    d.footerLength = r.U16();
    d.bindingMargin = r.U16();
    d.protection = r.U32();
    d.reserved28 = r.U16();
    d.pageNumberLink = r.U8();
    d.footnoteNumberLink = r.U8();
    Fixed(r, d.printImageName);
    Fixed(r, d.comment);
    d.password = r.U16();
    Fixed(r, d.startNumbers);
    for (WORD& v : d.words104)
        v = r.U16();
    Fixed(r, d.bytes110);
    for (WORD& v : d.words112)
        v = r.U16();
    d.word120 = r.U16();
    d.byte122 = r.U8();
    d.byte123 = r.U8();
    d.compressed = r.U8();
    d.subRevision = r.U8();
    d.extraLength = r.U16();
    return d;
}

HyperlinkEntry HyperlinkEntry::Load(ByteReader& r)
{
    HyperlinkEntry e;
    const size_t start = r.Position();
    Fixed(r, e.target);
    // Both seeks count from the entry's start, so the next entry is found at start + 617 however
    // little of this one was used.
    r.Seek(start + kLinkKindOffset);
    e.linkKind = r.U8();
    r.Seek(start + kHyperlinkEntrySize);
    return e;
}

void HyperlinkEntry::Store(ByteWriter& w) const
{
    w.Bytes(target, sizeof target);
    // 256 target bytes, 357 zeros, the kind at 613 and 3 zeros make 617.
    w.Zeros(kLinkKindOffset - kTargetSize);
    w.U8(linkKind);
    w.Zeros(kHyperlinkEntrySize - kLinkKindOffset - 1);
}

}  // namespace hwp3
