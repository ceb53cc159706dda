#pragma once
// Builds HWP 3.0 test files: paragraphs with their units, shapes and control characters, the
// paragraph lists of the texts inside controls, and whole files (compressed or not).
#include <zlib.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/HwpCodes.h"
#include "platform/base/ByteIO.h"

namespace hwp3test {

using Bytes = std::vector<BYTE>;

// Paper 11904 x 16832 twips, margins 1440 (top, bottom) and 1800 (sides), header and footer
// 720: column frames run from 2160 to 14672, a capacity of 12512 twips.
inline hwp3::DocInfo StandardDocInfo()
{
    hwp3::DocInfo d;
    d.paperKind = 3;
    d.paperLength = 21040;
    d.paperWidth = 14880;
    d.topMargin = d.bottomMargin = 1800;
    d.leftMargin = d.rightMargin = 2250;
    d.headerLength = d.footerLength = 900;
    d.bindingMargin = 125;
    return d;
}

// One paragraph of a paragraph list: units are counted as they are added.
struct Para {
    std::optional<hwp3::ParaShape> shape;
    std::vector<WORD> segments;  // line heights, HWP units
    BYTE breakFlags = 0;
    bool charShapes = false;
    bool controls = false;
    hwp3::CharShape representative;
    // With charShapes, one entry per unit (none: the shape of the unit before); when empty, the
    // second unit alone has a shape of its own, a default one.
    std::vector<std::optional<hwp3::CharShape>> unitShapes;
    ByteWriter stream;
    WORD units = 0;

    Para& Text(std::u16string_view text)
    {
        for (char16_t c : text)
            Code(UnicodeToHwpCode(c));
        return *this;
    }
    Para& Code(WORD code)
    {
        stream.U16(code);
        ++units;
        return *this;
    }
    // A control character: its code, the bytes that follow it and the units it occupies.
    Para& Control(WORD code, const Bytes& after)
    {
        controls = true;
        stream.U16(code);
        stream.Bytes(after.data(), after.size());
        units = static_cast<WORD>(units + hwp3::ControlUnits(code));
        return *this;
    }
    Para& End() { return Code(13); }
};

inline void Emit(ByteWriter& w, const Para& p)
{
    hwp3::ParaHeader h;
    h.inheritShape = p.shape ? 0 : 1;
    h.charCount = p.units;
    h.lineSegmentCount = static_cast<WORD>(p.segments.size());
    h.hasCharShapes = p.charShapes ? 1 : 0;
    h.breakFlags = p.breakFlags;
    h.controlFlags = p.controls ? 0x2000 : 0;
    h.charShape = p.representative;
    h.Store(w);
    if (p.shape)
        p.shape->Store(w);
    for (WORD height : p.segments) {
        hwp3::LineSegment s;
        s.height = height;
        s.Store(w);
    }
    if (p.charShapes && !p.unitShapes.empty()) {
        for (WORD i = 0; i < p.units; ++i) {
            const bool own = i < p.unitShapes.size() && p.unitShapes[i];
            w.U8(own ? 0 : hwp3::kSameCharShape);
            if (own)
                p.unitShapes[i]->Store(w);
        }
    } else if (p.charShapes) {
        for (WORD i = 0; i < p.units; ++i) {
            if (i == 1) {
                w.U8(0);
                hwp3::CharShape().Store(w);
            } else {
                w.U8(hwp3::kSameCharShape);
            }
        }
    }
    w.Bytes(p.stream.Data().data(), p.stream.Size());
}

inline void EndList(ByteWriter& w) { hwp3::ParaHeader().Store(w); }

inline Bytes ParagraphList(const std::vector<Para>& paras)
{
    ByteWriter w;
    for (const Para& p : paras)
        Emit(w, p);
    EndList(w);
    return w.Take();
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

inline Bytes Zeros(size_t n) { return Bytes(n, 0); }
inline Bytes U16(WORD v) { return {BYTE(v), BYTE(v >> 8)}; }
inline Bytes U32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

struct File {
    hwp3::DocInfo docInfo = StandardDocInfo();
    Bytes extra1;
    std::vector<std::vector<std::u16string>> faces{{u"바탕"}, {u"Times"}, {}, {}, {}, {}, {}};
    std::vector<std::u16string> styles{u"Normal"};
    std::vector<Para> paras;
    Bytes trailing = Join({U32(0), U32(0)});
    std::optional<Bytes> rawBody;  // in place of the body built from the fields above

    Bytes Body() const
    {
        if (rawBody)
            return *rawBody;
        ByteWriter w;
        for (const auto& group : faces) {
            w.U16(static_cast<WORD>(group.size()));
            for (const auto& face : group) {
                Bytes name = EncodeHwpString(face, true);
                name.resize(hwp3::kFaceNameSize, 0);
                w.Bytes(name.data(), name.size());
            }
        }
        w.U16(static_cast<WORD>(styles.size()));
        for (const auto& style : styles) {
            Bytes name = EncodeHwpString(style, true);
            name.resize(hwp3::kStyleNameSize, 0);
            w.Bytes(name.data(), name.size());
            w.Zeros(hwp3::kStyleRecordSize - hwp3::kStyleNameSize);
        }
        for (const Para& p : paras)
            Emit(w, p);
        EndList(w);
        w.Bytes(trailing.data(), trailing.size());
        return w.Take();
    }

    Bytes Build() const
    {
        ByteWriter w;
        BYTE signature[hwp3::kSignatureSize];
        hwp3::GetSignature(0, signature);
        w.Bytes(signature, sizeof signature);
        hwp3::DocInfo info = docInfo;
        info.extraLength = static_cast<WORD>(extra1.size());
        info.Store(w);
        w.Zeros(hwp3::kSummarySize);
        w.Bytes(extra1.data(), extra1.size());
        Bytes body = Body();
        if (docInfo.compressed)
            body = RawDeflate(body);
        w.Bytes(body.data(), body.size());
        return w.Take();
    }

    static Bytes RawDeflate(const Bytes& data)
    {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }
};

inline Para TextPara(std::u16string_view text)
{
    Para p;
    p.Text(text).End();
    return p;
}

// A paragraph with a shape of its own and one line segment, as another reader of the format
// wants the first paragraph of every list.
inline Para ShapedPara(std::u16string_view text)
{
    Para p = TextPara(text);
    p.segments = {300};
    p.representative.size = 1000;
    hwp3::ParaShape shape;
    shape.lineSpacing = 160;
    p.shape = shape;
    return p;
}

// A cell record at x, y of width and height (HWP units) with thin borders.
inline Bytes CellRecord(WORD x, WORD y, WORD width, WORD height)
{
    Bytes c = Zeros(27);
    for (auto [at, v] : {std::pair{4, x}, std::pair{6, y}, std::pair{8, width}, std::pair{10, height}}) {
        c[static_cast<size_t>(at)] = BYTE(v);
        c[static_cast<size_t>(at) + 1] = BYTE(v >> 8);
    }
    c[20] = c[21] = c[22] = c[23] = 1;
    return c;
}

// The bytes after the code word of a box: its information (kind, size, cells), the cell
// records, one list per cell (one in all for kinds 2 and 3) and the caption list.
inline Bytes BoxControl(WORD kind, WORD width, WORD height, const std::vector<Bytes>& cells,
                        const std::vector<Bytes>& lists, const Bytes& caption)
{
    Bytes info = Zeros(84);
    auto put = [&info](size_t at, WORD v) {
        info[at] = BYTE(v);
        info[at + 1] = BYTE(v >> 8);
    };
    put(42, width);
    put(44, height);
    put(78, kind);
    put(80, static_cast<WORD>(cells.size()));
    // A caption with text has a size, as the format's own writer gives it (another reader of the
    // format shows no caption without one).
    if (caption.size() > hwp3::kParaHeaderSize)
        put(50, width);
    Bytes out = Join({U32(0), U16(10), info});
    for (const Bytes& c : cells)
        out.insert(out.end(), c.begin(), c.end());
    for (const Bytes& l : lists)
        out.insert(out.end(), l.begin(), l.end());
    out.insert(out.end(), caption.begin(), caption.end());
    return out;
}

// A header (kind 0) or footer (1) with its text.
inline Bytes HeaderFooterControl(BYTE kind, const Bytes& list)
{
    Bytes info = Zeros(10);
    info[8] = kind;
    return Join({U32(0), U16(16), info, list});
}

// A footnote (kind 0) or endnote (1) of a number with its text.
inline Bytes NoteControl(WORD number, WORD kind, const Bytes& list)
{
    Bytes info = Zeros(14);
    info[8] = BYTE(number);
    info[9] = BYTE(number >> 8);
    info[10] = BYTE(kind);
    return Join({U32(0), U16(17), info, list});
}

}  // namespace hwp3test
