/*
 * Turns one frame into a picture control in the stream of a KVHwp3Writer. Write() settles the
 * kind, emits a fixed information block and, for a drawing, adds a header and a depth-first run of
 * objects, each a header followed by its data. Lengths unknown in advance go out as zero and are
 * patched by seeking back, so the stream must be seekable. Shared state sits in the writer: the
 * position, the picture and name numbers and the embedded blocks, which the builders hand over
 * while they prepare their own bytes.
 */
#include "filters/hwp/Hwp3PictureWriter.h"

#include <algorithm>
#include <cstring>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "drawing/KVDrawObj.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/CodePage.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/MulDiv.h"

namespace {

constexpr size_t kInfoSize = 348;
constexpr size_t kFileNameOffset = 83;
constexpr size_t kFileNameSize = 256;
constexpr size_t kBitmapNameSize = 261;
constexpr DWORD kBitmapFillFlags = 0x160008;

// Model lengths are twips, 1440 to the inch, and the format takes 1800 to the inch, so 1440
// becomes 1800 and 720 becomes 900.
LONG ToHwp(LONG twips) { return MulDiv(twips, 1800, 1440); }

void PutDWord(std::vector<BYTE>& out, size_t at, DWORD v)
{
    // Growing on demand with zeros lets a caller write past the current end: a field at 92 in a
    // 92-byte header extends it to 96 bytes.
    if (out.size() < at + 4)
        out.resize(at + 4, 0);
    WriteLEDWord(out.data(), at, v);
}

// The reader's arrowheads by HWP kind are 1 -> 2, 2 -> 8, 3 -> 4, 4 -> 17, 5 -> 6: the kind
// written for a model arrowhead is the one that reads back as it.
LONG ArrowToHwp(LONG kind)
{
    switch (kind) {
    case 2: return 1;
    case 8: return 2;
    case 4: return 3;
    case 17: return 4;
    case 6: return 5;
    default: return 0;
    }
}

bool IsRectangleKind(BYTE kind) { return kind == frame_kind::kRectangle || kind == frame_kind::kRoundRect; }

// Members of a group that are not groups, counted through nested groups.
DWORD CountObjects(const KVFrame* frame, int depth)
{
    // A frame that is not a group counts as one, so a lone line gives 1. A group adds nothing for
    // itself: one holding a line and a nested group of two ellipses gives 3, and an empty one
    // gives 0.
    if (!frame || frame->m_kind != frame_kind::kGroup)
        return 1;
    if (depth > KVHwp3Writer::kMaxNesting)
        return 0;
    DWORD n = 0;
    const KVFrameList* members = frame->GetMemberList();
    for (const KVFrame* f = members ? members->GetHead() : nullptr; f; f = members->GetNext(f))
        n += f->m_kind == frame_kind::kGroup ? CountObjects(f, depth + 1) : 1;
    return n;
}

}  // namespace

// The writer is held by reference and the frame by plain pointer, and neither is freed here, so
// both must outlive this object. The frame must not be null, because the methods dereference
// m_frame without a test.
KVHwp3PictureWriter::KVHwp3PictureWriter(KVHwp3Writer& writer, KVFrame* frame, BYTE anchor)
    : m_writer(writer), m_frame(frame), m_anchor(anchor)
{
}

// Returns the frame as a picture only if its image id is positive and the body's image stack
// really has that item. A non-null result therefore also proves that Body() and its m_imageStack
// exist, which GetPictureFileName and EmbedPicture rely on when they fetch the DIB.
const KVImgObj* KVHwp3PictureWriter::StoredPicture(const KVFrame* frame) const
{
    const auto* picture = dynamic_cast<const KVImgObj*>(frame);
    const KVContents* body = m_writer.Body();
    if (!picture || picture->m_imageId <= 0 || !body || !body->m_imageStack)
        return nullptr;
    return body->m_imageStack->FindItem(picture->m_imageId) ? picture : nullptr;
}

bool KVHwp3PictureWriter::HasStoredPicture(const KVFrame* frame) const { return StoredPicture(frame) != nullptr; }

// Groups and text frames keep their pen and brush in the outline shape, other frames in their
// content. The result is null when that object is absent or is not a KVDrawObj, and
// BuildObjectHeader then leaves the colours at -1.
const KVGrapAtt* KVHwp3PictureWriter::Attribute(const KVFrame* frame) const
{
    if (frame->m_kind == frame_kind::kGroup || frame->m_kind == frame_kind::kTextFrame)
        return dynamic_cast<const KVDrawObj*>(frame->m_pOutlineShape);
    return dynamic_cast<const KVDrawObj*>(frame->m_pContent);
}

// A stored picture goes out as a plain embedded picture only while it has no pen. With a pen it
// becomes a drawing instead, so that BuildObjectHeader can write the border and carry the picture
// as a bitmap fill.
BYTE KVHwp3PictureWriter::GetPictureKind() const
{
    if (IsRectangleKind(m_frame->m_kind) && m_frame->IsImageFrame() && HasStoredPicture(m_frame)) {
        const auto* drawing = dynamic_cast<const KVDrawObj*>(m_frame->m_pContent);
        if (!drawing || drawing->m_pen.style == 0)
            return kEmbeddedPicture;
    }
    if (m_frame->m_kind == frame_kind::kOleObject)
        return kOleObject;
    return kDrawing;
}

int KVHwp3PictureWriter::SniffPictureKind(const BYTE* bytes, size_t length)
{
    // Rejecting three bytes or fewer also keeps the four-byte ReadLEDWord below inside the buffer.
    if (!bytes || length <= 3)
        return -1;
    auto starts = [&](const char* text, size_t n) { return length >= n && std::memcmp(bytes, text, n) == 0; };
    if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return 11;
    if (starts("GIF8", 4))
        return 7;
    if (starts("\xD7\xCD\xC6\x9A", 4))
        return 24;
    // A packed DIB has no "BM" signature, so it is recognised by its first DWORD, the 40-byte size
    // of its info header. It shares code 0 with a bitmap file.
    if (starts("BM", 2) || ReadLEDWord(bytes, 0) == 40)
        return 0;
    if (starts("\x89PNG", 4))
        return 18;
    if (starts("AutoCAD Binary DXF\r\n\x1A\0", 22))
        return 5;
    // A text DXF opens with group code 0 and the word SECTION. The control bytes between them are
    // skipped, so both "\n" and "\r\n" line ends match.
    if (starts("  0", 3)) {
        size_t i = 3;
        while (i < length && bytes[i] < 32)
            ++i;
        if (i + 7 <= length && std::memcmp(bytes + i, "SECTION", 7) == 0)
            return 5;
    }
    if (starts("GX2", 3))
        return 8;
    return -1;
}

// Builds an eight-character stem and adds an extension, taken from the picture's own file name if
// that has a dot, otherwise from the stored bytes. Each call asks the writer for a number, so a
// caller must reuse one result for both the name field and EmbedPicture; a second call could give
// a name that matches no block.
std::string KVHwp3PictureWriter::GetPictureFileName(const KVFrame* frame, BYTE kind)
{
    if (kind != kEmbeddedPicture)
        return {};
    std::string name = "E$$00000";
    const std::string digits = std::to_string(m_writer.NextEmbeddedNameNumber());
    // Only the last five digits fit, right-aligned over the zeros: 12 gives E$$00012 and 123456
    // gives E$$23456.
    const size_t d = std::min(digits.size(), size_t{5});
    name.replace(name.size() - d, d, digits.substr(digits.size() - d));
    const auto* picture = dynamic_cast<const KVImgObj*>(frame);
    const CString path = picture ? picture->m_fileName : CString();
    const int dot = path.ReverseFind(u'.');
    if (dot >= 0) {
        name += Utf16ToCp949(path.Str().substr(static_cast<size_t>(dot)));
        return name;
    }
    if (const KVImgObj* stored = StoredPicture(frame)) {
        const BYTE* dib = m_writer.Body()->m_imageStack->GetDIB(stored->m_imageId);
        // The image stack hands out a bare pointer, so the length is read from the heap block; the
        // DIB has to be a local-heap allocation for this to work.
        const size_t size = dib ? LocalSize(reinterpret_cast<HLOCAL>(const_cast<BYTE*>(dib))) : 0;
        switch (SniffPictureKind(dib, size)) {
        case 0: return name + ".bmp";
        case 7: return name + ".gif";
        case 11: return name + ".jpg";
        case 18: return name + ".png";
        case 24: return name + ".wmf";
        default: return name;
        }
    }
    return {};
}

// Builds a block of two DWORDs, 16 bytes of name, 16 zero bytes and, from offset 40, the picture
// bytes, then moves it to the writer rather than writing it at the current position. Without a
// stored picture or with fewer than four bytes nothing is added.
void KVHwp3PictureWriter::EmbedPicture(const KVFrame* frame, const std::string& name)
{
    const KVImgObj* picture = StoredPicture(frame);
    if (!picture)
        return;
    const BYTE* dib = m_writer.Body()->m_imageStack->GetDIB(picture->m_imageId);
    const size_t size = dib ? LocalSize(reinterpret_cast<HLOCAL>(const_cast<BYTE*>(dib))) : 0;
    if (!dib || size < 4)
        return;
    std::vector<BYTE> block;
    // A packed DIB lacks the 14-byte bitmap file header, so one is put in front of it; other data
    // is already a complete file and is copied as it stands.
    if (ReadLEDWord(dib, 0) == 40 && size >= DibInfoHeader::kSize) {
        const DibInfoHeader h = DibInfoHeader::Load(dib);
        DWORD colours = h.biClrUsed;
        // Zero in biClrUsed means a full palette for 1, 4 and 8 bits per pixel, and no palette at
        // higher depths.
        if (colours == 0)
            colours = (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8) ? (1u << h.biBitCount) : 0;
        // The three DWORD colour masks follow the info header and push the pixels back just as
        // three palette entries would.
        if (h.biCompression == kBiBitfields)
            colours += 3;
        block.assign(8 + 16 + 16 + 14 + size, 0);
        BYTE* file = block.data() + 40;
        file[0] = 'B';
        file[1] = 'M';
        WriteLEDWord(file, 2, static_cast<DWORD>(size + 14));
        // Offset of the pixels from the start of the bitmap file: 14 + 40 header bytes plus the
        // colour table. An 8-bit DIB with a full palette gives 54 + 4 * 256 = 1078.
        WriteLEDWord(file, 10, 54 + 4 * colours);
        std::memcpy(block.data() + 54, dib, size);
    } else {
        block.assign(40 + size, 0);
        std::memcpy(block.data() + 40, dib, size);
    }
    WriteLEDWord(block.data(), 0, 1);
    // The length leaves out the two leading DWORDs, so it covers the name, the zero bytes and the
    // picture.
    WriteLEDWord(block.data(), 4, static_cast<DWORD>(block.size() - 8));
    std::memcpy(block.data() + 8, name.data(), std::min(name.size(), size_t{16}));
    m_writer.AddEmbeddedBlock(std::move(block));
}

void KVHwp3PictureWriter::BuildPictureInfo(BYTE info[348], BYTE kind)
{
    // The caller's array arrives uninitialised, so it is cleared before FillPlacement and the
    // fields below touch it. The zeros also end the file name when it is shorter than its field.
    std::fill(info, info + kInfoSize, BYTE(0));
    const SIZE size = m_writer.FillPlacement(info, m_frame, m_anchor);
    WriteLEWord(info, 14, 2);
    WriteLEWord(info, 16, 11);
    WriteLEWord(info, 52, static_cast<UINT>(size.cx));
    WriteLEWord(info, 54, static_cast<UINT>(size.cy));
    WriteLEWord(info, 72, static_cast<UINT>(m_writer.NextPictureNumber()));
    info[74] = kind;
    if (kind == kEmbeddedPicture) {
        const std::string name = GetPictureFileName(m_frame, kind);
        std::memcpy(info + kFileNameOffset, name.data(), std::min(name.size(), kFileNameSize));
        // Uses the very name just put into the information block, which ties the block to this
        // control.
        EmbedPicture(m_frame, name);
    }
}

void KVHwp3PictureWriter::BuildDrawingHeader(BYTE header[28]) const
{
    std::fill(header, header + 28, BYTE(0));
    // The length excludes its own DWORD: 28 - 4 = 24.
    WriteLEDWord(header, 0, 24);
    // The key is the number of frames ahead of this one in its owner's list, so the third frame
    // gets 2 and a frame without an owner gets 0. The top bit is kept apart for the flag below.
    DWORD key = 0;
    if (const KVFrameList* owner = m_frame->m_pOwner)
        for (const KVFrame* f = owner->GetHead(); f && f != m_frame; f = owner->GetNext(f))
            ++key;
    if (m_frame->m_flags[0] & 0x02)
        key |= 0x80000000u;
    WriteLEDWord(header, 4, key);
    WriteLEDWord(header, 8, CountObjects(m_frame, 0));
    WriteLEDWord(header, 20, static_cast<DWORD>(ToHwp(m_frame->m_rect.right - m_frame->m_rect.left)));
    WriteLEDWord(header, 24, static_cast<DWORD>(ToHwp(m_frame->m_rect.bottom - m_frame->m_rect.top)));
}

// A table has type 6, the type of a text frame, only as a member of a group, which matches the
// paragraph list WriteObjectData gives it there. Kinds without a case of their own, rectangles
// among them, end up as 2.
WORD KVHwp3PictureWriter::MapObjectType(const KVFrame* frame, bool member)
{
    if (member) {
        if (frame->m_kind == frame_kind::kTable)
            return 6;
        if (IsRectangleKind(frame->m_kind) && frame->IsImageFrame()) {
            const auto* drawing = dynamic_cast<const KVDrawObj*>(frame->m_pContent);
            if (!drawing || drawing->m_pen.style == 0)
                return 2;
        }
    }
    switch (frame->m_kind) {
    case frame_kind::kGroup: return 0;
    case frame_kind::kTextFrame: return 6;
    case frame_kind::kLine: return 1;
    case frame_kind::kEllipse: return 3;
    case frame_kind::kPolygon: {
        const auto* drawing = dynamic_cast<const KVDrawObj*>(frame->m_pContent);
        return drawing && drawing->IsCurved() ? 7 : 5;
    }
    case frame_kind::kArc: return 4;
    default: return 2;
    }
}

// Style 0 and unknown styles both give 0. The absence of a pen is told by the zero width and the
// -1 colour in BuildObjectHeader, not by this value.
LONG KVHwp3PictureWriter::MapLineStyle(LONG penStyle)
{
    switch (penStyle) {
    case 2: return 2;
    case 3: return 1;
    case 4: return 3;
    case 5: return 4;
    default: return 0;
    }
}

// Several model patterns share one hatch, and codes not listed fall to the last one. Each result
// has bit 24 set, which keeps it distinct from 0, no pattern, and from the 0x2000000 used for a
// bitmap fill.
DWORD KVHwp3PictureWriter::MapHatch(int code)
{
    switch (code) {
    case 12: case 14: case 16: case 24: return 0x1000002;
    case 13: case 15: case 17: case 25: return 0x1000003;
    case 18: case 20: case 22: case 27: return 0x1000001;
    case 19: case 21: case 23: case 26: case 30: case 31: return 0x1000000;
    case 33: case 35: case 37: case 40: case 41: case 42: case 43: case 44: case 45: return 0x1000004;
    default: return 0x1000005;
    }
}

// Compares only the first and last points: bit 0 is set when the line ends higher than it starts,
// bit 1 when it ends further left. From (0,100) to (50,0) gives 1. A line with fewer than two
// points gives 0, like one drawn down to the right.
DWORD KVHwp3PictureWriter::LineDirection(const KVDrawObj& line)
{
    int count = 0;
    const POINT* points = line.GetPointBuffer(&count);
    if (!points || count < 2)
        return 0;
    const POINT start = points[0], end = points[count - 1];
    const bool leftward = end.x < start.x, upward = end.y < start.y;
    if (leftward && upward)
        return 3;
    if (upward)
        return 1;
    if (leftward)
        return 2;
    return 0;
}

KVHwp3PictureWriter::FillColours KVHwp3PictureWriter::BrushColours(const KVDBrush& brush)
{
    FillColours out;
    if (brush.fillKind == KVDBrush::kNoFill || brush.fillKind == KVDBrush::kExplicitNoFill)
        return out;
    // From mode 3 up the brush is a hatch: the back colour fills the area and the fore colour
    // draws the pattern. The mask drops the high byte, so a real colour can never turn into the -1
    // that stands for none.
    if (brush.fillKind == KVDBrush::kSolidOrPattern && brush.fillMode >= 3) {
        out.fill = static_cast<LONG>(brush.backColor & 0xFFFFFF);
        out.pattern = MapHatch(brush.fillMode);
        out.patternColour = static_cast<LONG>(brush.foreColor & 0xFFFFFF);
    } else if (!(brush.fillKind == KVDBrush::kSolidOrPattern && brush.fillMode == 0)) {
        // Mode 1 fills with the back colour, the remaining cases with the fore colour. Mode 0 of a
        // solid-or-pattern brush skips this branch and stays unfilled.
        const bool back = brush.fillKind == KVDBrush::kSolidOrPattern && brush.fillMode == 1;
        out.fill = static_cast<LONG>((back ? brush.backColor : brush.foreColor) & 0xFFFFFF);
        out.patternColour = static_cast<LONG>(brush.backColor & 0xFFFFFF);
    }
    return out;
}

// Returns the header of one object with its leading length, 92 bytes in all or 405 with a bitmap
// fill. It also embeds a stored picture through the writer, so it must run once per object
// written.
std::vector<BYTE> KVHwp3PictureWriter::BuildObjectHeader(KVFrame* frame, bool top, const KVFrame* group, bool followed)
{
    std::vector<BYTE> h(4 + 88, 0);
    const KVGrapAtt* att = Attribute(frame);
    const auto* drawing = dynamic_cast<const KVDrawObj*>(att);
    const LONG l = att && att->m_pen.style != 0 ? ToHwp(att->m_pen.width) : 0;
    const bool container = frame->m_kind == frame_kind::kGroup;
    WriteLEWord(h.data(), 4, MapObjectType(frame, !top));
    WORD link = 0;
    if (top)
        link = container ? 2 : 0;
    else
        link = static_cast<WORD>((container ? 2 : 0) | (followed ? 1 : 0));
    WriteLEWord(h.data(), 6, link);
    const RECT& r = frame->m_rect;
    const LONG w = ToHwp(r.right - r.left), height = ToHwp(r.bottom - r.top);
    // Members carry two positions: one from the corner of the enclosing group's bounds, one from
    // the corner of the outermost frame. For direct members of the top group the two can still
    // differ, as the first uses the members' bounding box.
    if (!top && group) {
        const CRect bounds = group->GetMemberList() ? group->GetMemberList()->GetBoundingRect() : CRect(group->m_rect);
        PutDWord(h, 8, static_cast<DWORD>(ToHwp(std::labs(r.left - bounds.left))));
        PutDWord(h, 12, static_cast<DWORD>(ToHwp(std::labs(r.top - bounds.top))));
        PutDWord(h, 24, static_cast<DWORD>(ToHwp(std::labs(r.left - m_frame->m_rect.left))));
        PutDWord(h, 28, static_cast<DWORD>(ToHwp(std::labs(r.top - m_frame->m_rect.top))));
    }
    PutDWord(h, 16, static_cast<DWORD>(w));
    PutDWord(h, 20, static_cast<DWORD>(height));
    // The line straddles the edge, so the outer box starts half a line width before the object and
    // is a full width larger. A 20-twip pen is 25 units: the offset is -12 and the width w + 25.
    if (l > 0) {
        PutDWord(h, 32, static_cast<DWORD>(-l / 2));
        PutDWord(h, 36, static_cast<DWORD>(-l / 2));
    }
    PutDWord(h, 40, static_cast<DWORD>(w + l));
    PutDWord(h, 44, static_cast<DWORD>(height + l));
    LONG penColour = -1, fillColour = -1, patternColour = -1;
    DWORD pattern = 0;
    if (att) {
        PutDWord(h, 48, static_cast<DWORD>(MapLineStyle(att->m_pen.style)));
        LONG first = ArrowToHwp(drawing ? drawing->GetStartArrowKind() : att->m_startArrow);
        LONG second = ArrowToHwp(drawing ? drawing->GetEndArrowKind() : att->m_endArrow);
        // The reader takes the arrowheads of a line drawn down to the right (or up to the left)
        // the other way round.
        if (frame->m_kind == frame_kind::kLine && drawing) {
            const DWORD direction = LineDirection(*drawing);
            if (direction == 0 || direction == 3)
                std::swap(first, second);
        }
        PutDWord(h, 52, static_cast<DWORD>(first));
        PutDWord(h, 56, static_cast<DWORD>(second));
        if (att->m_pen.style != 0)
            penColour = static_cast<LONG>(att->m_pen.foreColor & 0xFFFFFF);
        const FillColours fills = BrushColours(att->m_brush);
        fillColour = fills.fill;
        pattern = fills.pattern;
        patternColour = fills.patternColour;
    }
    WriteLEDWordOrMinus(h.data(), 60, penColour);
    PutDWord(h, 64, static_cast<DWORD>(l));
    WriteLEDWordOrMinus(h.data(), 68, fillColour);
    PutDWord(h, 72, pattern);
    WriteLEDWordOrMinus(h.data(), 76, patternColour);
    // The text insets of the object, as the reader takes them.
    PutDWord(h, 80, static_cast<DWORD>(ToHwp(frame->m_textMargins.left)));
    PutDWord(h, 84, static_cast<DWORD>(ToHwp(frame->m_textMargins.top)));
    DWORD flags = 0;
    // Roundness 80 and above sets one flag, 1 to 79 the other, and 0 neither. Frames that hold an
    // image are left out.
    if (IsRectangleKind(frame->m_kind) && !frame->IsImageFrame() && att) {
        if (att->m_roundness > 79)
            flags |= 0x04;
        else if (att->m_roundness > 0)
            flags |= 0x01;
    }
    if (frame->HoldsLines() && ((frame->m_flags[0] >> 2) & 3) == 1)
        flags |= 0x10;
    if (HasStoredPicture(frame)) {
        // The picture goes in as the bitmap fill of the object.
        const LONG pw = w, ph = height;
        // Four points as x, y pairs: the centre, then the top left, top right and bottom right
        // corners.
        const LONG rotation[8] = {pw / 2, ph / 2, 0, 0, pw, 0, pw, ph};
        for (int i = 0; i < 8; ++i)
            PutDWord(h, 92 + 4 * static_cast<size_t>(i), static_cast<DWORD>(rotation[i]));
        // Replaces the hatch stored at this offset above, so it has to come after the brush is
        // handled.
        PutDWord(h, 72, 0x2000000);
        h.resize(4 + 401, 0);
        const std::string name = GetPictureFileName(frame, kEmbeddedPicture);
        // The name field runs from 140 for 261 bytes and so ends right before the byte set at 401.
        std::memcpy(h.data() + 140, name.data(), std::min(name.size(), kBitmapNameSize));
        h[401] = 2;
        flags |= kBitmapFillFlags;
        EmbedPicture(frame, name);
    }
    // Flags and length come last because the picture branch changes both: the length is 88 for a
    // plain header and 401 with a bitmap.
    PutDWord(h, 88, flags);
    WriteLEDWord(h.data(), 0, static_cast<DWORD>(h.size() - 4));
    return h;
}

// Writes two parts, each led by its byte count. Lines, polygons and arcs put one DWORD in the
// first, text goes into the second, and objects with neither write two zero counts.
void KVHwp3PictureWriter::WriteObjectData(KVFrame* frame, bool top)
{
    const auto* drawing = dynamic_cast<const KVDrawObj*>(frame->m_pContent);
    // Leaves the first part empty and wraps the second, whose length is known only after write()
    // has run. The count excludes its own four bytes, and the final Seek returns to the end so
    // that the next object does not overwrite this one.
    auto patchedList = [&](auto write) {
        m_writer.WriteDWord(0);
        const ULONGLONG at = m_writer.Tell();
        m_writer.WriteDWord(0);
        write();
        const ULONGLONG end = m_writer.Tell();
        m_writer.Seek(at);
        m_writer.WriteDWord(static_cast<DWORD>(end - at - 4));
        m_writer.Seek(end);
    };
    if (!top && frame->m_kind == frame_kind::kTable) {
        patchedList([&] { m_writer.WriteObjectParagraphList(frame); });
        return;
    }
    switch (frame->m_kind) {
    case frame_kind::kTextFrame:
        patchedList([&] {
            if (KVLine* first = frame->GetFirstLine())
                m_writer.WriteParagraphList(first);
            else
                m_writer.WriteEmptyParagraphList();
        });
        return;
    case frame_kind::kLine:
        m_writer.WriteDWord(4);
        m_writer.WriteDWord(drawing ? LineDirection(*drawing) : 0);
        m_writer.WriteDWord(0);
        return;
    case frame_kind::kPolygon: {
        int count = 0;
        const POINT* points = drawing ? drawing->GetPointBuffer(&count) : nullptr;
        if (!points || count <= 0) {
            m_writer.WriteDWord(4);
            m_writer.WriteDWord(0);
            m_writer.WriteDWord(0);
            return;
        }
        const bool closed = drawing->IsClosed();
        // A closed polygon repeats its first point at the end through the modulo below: four
        // points become k = 5, and the point data takes 40 bytes.
        const DWORD k = static_cast<DWORD>(count) + (closed ? 1 : 0);
        m_writer.WriteDWord(4);
        m_writer.WriteDWord(k);
        m_writer.WriteDWord(8 * k);
        for (DWORD i = 0; i < k; ++i) {
            const POINT& p = points[i % static_cast<DWORD>(count)];
            m_writer.WriteDWord(static_cast<DWORD>(ToHwp(p.x)));
            m_writer.WriteDWord(static_cast<DWORD>(ToHwp(p.y)));
        }
        return;
    }
    case frame_kind::kArc:
        m_writer.WriteDWord(4);
        m_writer.WriteDWord(0);
        m_writer.WriteDWord(0);
        return;
    default:
        m_writer.WriteDWord(0);
        m_writer.WriteDWord(0);
        return;
    }
}

// Emits the object, then its members in list order, so a group always precedes what it holds. The
// depth limit bounds the recursion.
void KVHwp3PictureWriter::WriteDrawingObject(KVFrame* frame, bool top, const KVFrame* group, bool followed, int depth)
{
    const std::vector<BYTE> header = BuildObjectHeader(frame, top, group, followed);
    m_writer.WriteBytes(header.data(), header.size());
    WriteObjectData(frame, top);
    if (frame->m_kind != frame_kind::kGroup || depth >= KVHwp3Writer::kMaxNesting)
        return;
    const KVFrameList* members = frame->GetMemberList();
    for (KVFrame* f = members ? members->GetHead() : nullptr; f; f = members->GetNext(f))
        WriteDrawingObject(f, false, frame, members->GetNext(f) != nullptr, depth + 1);
}

int KVHwp3PictureWriter::Write()
{
    const BYTE kind = GetPictureKind();
    m_writer.WriteWord(11);
    m_writer.WriteDWord(0);
    m_writer.WriteWord(11);
    // Start of the information block, whose first DWORD is patched below once the drawing's length
    // is known.
    const ULONGLONG p = m_writer.Tell();
    BYTE info[kInfoSize];
    BuildPictureInfo(info, kind);
    m_writer.WriteBytes(info, sizeof info);
    ULONGLONG e = p;
    if (kind == kDrawing) {
        BYTE header[28];
        BuildDrawingHeader(header);
        m_writer.WriteBytes(header, sizeof header);
        WriteDrawingObject(m_frame, true, nullptr, false, 0);
        e = m_writer.Tell();
    }
    // The count covers what follows the information block. A lone line without a stored picture
    // gives 28 + 92 + 12 = 132. For other kinds e still equals p and the field stays as
    // BuildPictureInfo left it.
    if (e > p + kInfoSize) {
        m_writer.Seek(p);
        m_writer.WriteDWord(static_cast<DWORD>(e - p - kInfoSize));
        m_writer.Seek(e);
    }
    m_writer.WriteEmptyParagraphList();
    return 1;
}
