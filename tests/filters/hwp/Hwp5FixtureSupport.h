#pragma once
// Builds HWP 5.0 test files from records: record headers, the bodies of the records the reader
// takes, and a compound file with "FileHeader", "DocInfo" and "BodyText/Section%d" streams,
// raw-deflated when the file says it is compressed.
#include <zlib.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageInterfaces.h"

namespace hwp5test {

using Bytes = std::vector<BYTE>;

// One record: tag, level and size in the first u32, the size in a second u32 from 0xFFF on.
inline void Record(Bytes& out, WORD tag, WORD level, const Bytes& body)
{
    ByteWriter w;
    const DWORD size = static_cast<DWORD>(body.size());
    const DWORD field = size >= 0xFFF ? 0xFFF : size;
    w.U32(DWORD(tag) | (DWORD(level) << 10) | (field << 20));
    if (field == 0xFFF)
        w.U32(size);
    w.Bytes(body.data(), body.size());
    out.insert(out.end(), w.Data().begin(), w.Data().end());
}

inline void String(ByteWriter& w, std::u16string_view s)
{
    w.U16(static_cast<WORD>(s.size()));
    for (char16_t c : s)
        w.U16(c);
}

inline Bytes DocumentProperties(WORD sections)
{
    ByteWriter w;
    w.U16(sections);
    for (int i = 0; i < 6; ++i)
        w.U16(1);
    w.Zeros(12 + 4);
    return w.Take();
}

// Counts in the order bin data, seven face groups, border fills, character shapes, ...
inline Bytes IdMappings(std::vector<DWORD> counts)
{
    counts.resize(std::max<size_t>(counts.size(), 15), 0);
    ByteWriter w;
    for (DWORD c : counts)
        w.U32(c);
    return w.Take();
}

inline Bytes FaceName(std::u16string_view name, BYTE properties = 0)
{
    ByteWriter w;
    w.U8(properties);
    String(w, name);
    return w.Take();
}

struct CharShape {
    WORD faces[7] = {};
    BYTE ratios[7] = {100, 100, 100, 100, 100, 100, 100};
    int8_t spacings[7] = {};
    BYTE relativeSizes[7] = {};  // 0 counts as 100
    DWORD baseSize = 1000;  // 10 points
    DWORD attributes = 0;
    DWORD textColour = 0;
    DWORD shadingColour = 0xFFFFFFFF;
};

// The full 68 bytes, cut to size when asked, or padded with zeros.
inline Bytes CharShapeBody(const CharShape& c, size_t size = 68)
{
    ByteWriter w;
    for (WORD f : c.faces)
        w.U16(f);
    for (BYTE r : c.ratios)
        w.U8(r);
    for (int8_t s : c.spacings)
        w.I8(s);
    for (BYTE r : c.relativeSizes)
        w.U8(r);
    w.Zeros(7);  // offsets
    w.U32(c.baseSize);
    w.U32(c.attributes);
    w.Zeros(2);
    w.U32(c.textColour);
    w.U32(0);
    w.U32(c.shadingColour);
    w.U32(0);
    Bytes b = w.Take();
    b.resize(size, 0);
    return b;
}

struct ParaShape {
    DWORD attribute = 0;
    LONG left = 0, right = 0, indent = 0, before = 0, after = 0;  // stored (x10) values
    LONG lineSpacing = 160;
    WORD tabDef = 0, numbering = 0, borderFill = 0;
};

inline Bytes ParaShapeBody(const ParaShape& p)
{
    ByteWriter w;
    w.U32(p.attribute);
    for (LONG v : {p.left, p.right, p.indent, p.before, p.after, p.lineSpacing})
        w.I32(v);
    w.U16(p.tabDef);
    w.U16(p.numbering);
    w.U16(p.borderFill);
    w.Zeros(8);
    return w.Take();
}

// Four sides (type, thickness code, colour), no diagonal; a solid fill when hatch is given.
inline Bytes BorderFillBody(const BYTE types[4], BYTE thickness, DWORD colour,
                            std::optional<LONG> hatch = std::nullopt, DWORD back = 0xFF000000,
                            DWORD pattern = 0)
{
    ByteWriter w;
    w.U16(0);
    for (int i = 0; i < 4; ++i) {
        w.U8(types[i]);
        w.U8(thickness);
        w.U32(colour);
    }
    w.U8(0);
    w.U8(0);
    w.U32(0);
    w.U32(hatch ? 1 : 0);
    if (hatch) {
        w.U32(back);
        w.U32(pattern);
        w.I32(*hatch);
    }
    return w.Take();
}

inline Bytes StyleBody(std::u16string_view local, BYTE next = 0, WORD faceSelector = 0)
{
    ByteWriter w;
    String(w, local);
    String(w, u"");
    w.U8(0);
    w.U8(next);
    w.U32(0);
    w.U16(0);
    w.U16(faceSelector);
    return w.Take();
}

inline Bytes ParaHeader(DWORD chars, WORD paraShape, WORD charShapes, WORD lineSegs, BYTE breakKind = 0,
                        BYTE style = 0)
{
    ByteWriter w;
    w.U32(chars);
    w.U32(0);
    w.U16(paraShape);
    w.U8(style);
    w.U8(breakKind);
    w.U16(charShapes);
    w.U16(0);
    w.U16(lineSegs);
    w.U32(0);
    return w.Take();
}

inline Bytes Units(std::u16string_view text)
{
    ByteWriter w;
    for (char16_t c : text)
        w.U16(c);
    return w.Take();
}

// An 8-unit control: the code, the identifier in units 1-2 (low word first), zeros, the code.
inline std::u16string Control(char16_t code, DWORD id)
{
    std::u16string s(8, u'\0');
    s[0] = code;
    s[1] = static_cast<char16_t>(id & 0xFFFF);
    s[2] = static_cast<char16_t>(id >> 16);
    s[7] = code;
    return s;
}

inline Bytes LineSegs(std::initializer_list<DWORD> textHeights)
{
    ByteWriter w;
    for (DWORD h : textHeights) {
        w.U32(0);
        w.U32(0);
        w.U32(h);
        w.U32(h);
        w.Zeros(20);
    }
    return w.Take();
}

// Line segments at their vertical places: (y, line height) pairs, HWP units.
inline Bytes LineSegsAt(std::initializer_list<std::pair<DWORD, DWORD>> segments)
{
    ByteWriter w;
    for (const auto& [y, height] : segments) {
        w.U32(0);
        w.U32(y);
        w.U32(height);
        w.U32(height);
        w.Zeros(20);
    }
    return w.Take();
}

struct PageDef {
    DWORD width = 59528, height = 84188;                      // A4 in HWP units
    DWORD left = 8504, right = 8504, top = 5668, bottom = 4252;  // 30, 30, 20, 15 mm
    DWORD header = 4252, footer = 4252, gutter = 0;
    DWORD attribute = 0;
};

inline Bytes PageDefBody(const PageDef& p)
{
    ByteWriter w;
    for (DWORD v : {p.width, p.height, p.left, p.right, p.top, p.bottom, p.header, p.footer, p.gutter})
        w.U32(v);
    w.U32(p.attribute);
    return w.Take();
}

inline DWORD CtrlId(const char (&id)[5])
{
    return (DWORD(BYTE(id[0])) << 24) | (DWORD(BYTE(id[1])) << 16) | (DWORD(BYTE(id[2])) << 8) |
           DWORD(BYTE(id[3]));
}

inline Bytes SectionDefinitionBody()
{
    ByteWriter w;
    w.U32(CtrlId("secd"));
    w.Zeros(24);
    return w.Take();
}

// "cold": count columns of the same width (the one stored width given) or of the given
// widths (HWP units), a gap, a divider.
inline Bytes ColumnDefinitionBody(int count, WORD gap, bool sameWidth, std::vector<WORD> widths,
                                  BYTE dividerType = 0, BYTE dividerThickness = 0,
                                  DWORD dividerColour = 0)
{
    ByteWriter w;
    w.U32(CtrlId("cold"));
    w.U16(static_cast<WORD>((count << 2) | (sameWidth ? 0x1000 : 0)));
    w.U16(gap);
    // Columns of one width store no widths; the upper attribute word follows the widths.
    if (!sameWidth)
        for (WORD width : widths)
            w.U16(width);
    w.U16(0);
    w.U8(dividerType);
    w.U8(dividerThickness);
    w.U32(dividerColour);
    return w.Take();
}

inline Bytes RawDeflate(const Bytes& in)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct File {
    bool withFileHeader = true;
    bool compressed = true;
    DWORD extraFlags = 0;
    std::string signature = "HWP Document File";
    std::optional<Bytes> docInfo;
    bool withBodyText = true;
    std::map<int, Bytes> sections;
    std::map<int, Bytes> storedSections;  // written as they are, never deflated
    std::map<int, Bytes> viewText;        // "ViewText/Section%d" of a distribution document, as they are
};

inline Bytes FileHeaderBytes(const File& f)
{
    Bytes b(256, 0);
    std::memcpy(b.data(), f.signature.data(), std::min<size_t>(f.signature.size(), 32));
    StoreU32(b.data() + 32, 0x05000300);
    StoreU32(b.data() + 36, (f.compressed ? 1 : 0) | f.extraFlags);
    return b;
}

inline bool PutStream(IStorage* storage, const char16_t* name, const Bytes& bytes)
{
    IStream* stream = nullptr;
    if (FAILED(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     &stream)))
        return false;
    ULONG written = 0;
    const bool ok = bytes.empty() ||
                    SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
    stream->Release();
    return ok;
}

// Writes the compound file; false when the storage layer refused.
inline bool WriteFile(const CString& path, const File& f)
{
    IStorage* root = nullptr;
    if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)))
        return false;
    auto pack = [&](const Bytes& b) { return f.compressed ? RawDeflate(b) : b; };
    bool ok = true;
    if (f.withFileHeader)
        ok = ok && PutStream(root, u"FileHeader", FileHeaderBytes(f));
    if (f.docInfo)
        ok = ok && PutStream(root, u"DocInfo", pack(*f.docInfo));
    if (f.withBodyText) {
        IStorage* body = nullptr;
        ok = ok && SUCCEEDED(root->CreateStorage(u"BodyText", STGM_CREATE | STGM_READWRITE |
                                                                  STGM_SHARE_EXCLUSIVE,
                                                 0, 0, &body));
        for (const auto& [index, bytes] : f.sections) {
            CString name;
            name.Format(u"Section%d", index);
            ok = ok && body && PutStream(body, name, pack(bytes));
        }
        for (const auto& [index, bytes] : f.storedSections) {
            CString name;
            name.Format(u"Section%d", index);
            ok = ok && body && PutStream(body, name, bytes);
        }
        if (body)
            body->Release();
    }
    if (!f.viewText.empty()) {
        IStorage* view = nullptr;
        ok = ok && SUCCEEDED(root->CreateStorage(u"ViewText", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                                 0, 0, &view));
        for (const auto& [index, bytes] : f.viewText) {
            CString name;
            name.Format(u"Section%d", index);
            ok = ok && view && PutStream(view, name, bytes);
        }
        if (view)
            view->Release();
    }
    ok = ok && SUCCEEDED(root->Commit(0));
    root->Release();
    return ok;
}

// DocInfo of one section count, one face per group ("바탕" Korean, "Arial" English), one
// character shape of 10 points, paragraph shape 0 with 100 % line spacing, style "본문".
inline Bytes StandardDocInfo(WORD sections = 1, const ParaShape& paraShape = {0, 0, 0, 0, 0, 0, 100})
{
    Bytes s;
    Record(s, 16, 0, DocumentProperties(sections));
    Record(s, 17, 0, IdMappings({0, 1, 1, 1, 1, 1, 1, 1, 0, 1}));
    for (auto name : {u"바탕", u"Arial", u"g3", u"g4", u"g5", u"g6", u"g7"})
        Record(s, 19, 1, FaceName(name));
    Record(s, 21, 1, CharShapeBody(CharShape{}));
    Record(s, 25, 1, ParaShapeBody(paraShape));
    Record(s, 26, 1, StyleBody(u"본문"));
    return s;
}

// A CTRL_HEADER body: the identifier, then the control's own fields.
inline Bytes CtrlBody(const char (&id)[5], const Bytes& fields = {})
{
    ByteWriter w;
    w.U32(CtrlId(id));
    w.Bytes(fields.data(), fields.size());
    return w.Take();
}

inline Bytes ListHeaderBody(DWORD paragraphs)
{
    ByteWriter w;
    w.U32(paragraphs);
    w.U32(0);
    w.Zeros(26);
    return w.Take();
}

// Control bodies of headers and footers, notes, auto numbers, fields and controls of strings.
inline Bytes HeaderFooterBody(const char (&id)[5]) { return CtrlBody(id, Bytes(4, 0)); }
inline Bytes NoteBody(const char (&id)[5]) { return CtrlBody(id, Bytes(12, 0)); }

inline Bytes AutoNumberBody(DWORD kind, WORD number)
{
    ByteWriter w;
    w.U32(kind);
    w.U16(number);
    w.Zeros(6);
    return CtrlBody("atno", w.Take());
}

// A field control: identifier, attribute, a byte, the command.
inline Bytes FieldBody(const char (&id)[5], std::u16string_view command)
{
    ByteWriter w;
    w.U32(0);
    w.U8(0);
    String(w, command);
    w.U32(0);
    return CtrlBody(id, w.Take());
}

inline Bytes TextControlBody(const char (&id)[5], std::vector<std::u16string_view> texts, size_t tail)
{
    ByteWriter w;
    for (auto text : texts)
        String(w, text);
    w.Zeros(tail);
    return CtrlBody(id, w.Take());
}

// The records of a section stream, paragraph by paragraph.
struct SectionBuilder {
    Bytes bytes;
    // The level of the paragraph headers: 0 in the section, deeper in a control's list.
    WORD level = 0;

    // A paragraph whose records nest one level deeper than the controls holding them.
    SectionBuilder Nested() const
    {
        SectionBuilder inner;
        inner.level = static_cast<WORD>(level + 2);
        return inner;
    }

    // A CTRL_HEADER beneath the last paragraph, and records beneath it.
    void ControlRecord(const Bytes& body) { Record(bytes, 71, static_cast<WORD>(level + 1), body); }
    void ControlData(WORD tag, const Bytes& body) { Record(bytes, tag, static_cast<WORD>(level + 2), body); }
    // A control with a list of paragraphs beneath it.
    void ControlWithList(const Bytes& body, const SectionBuilder& paragraphs, DWORD count)
    {
        ControlRecord(body);
        ControlData(72, ListHeaderBody(count));
        bytes.insert(bytes.end(), paragraphs.bytes.begin(), paragraphs.bytes.end());
    }

    // A paragraph of text (units as given, 13 appended) with one run of character shape 0 and
    // one line segment per text height (HWP units).
    void Paragraph(std::u16string text, std::initializer_list<DWORD> textHeights = {1000},
                   BYTE breakKind = 0)
    {
        text += u'\r';
        const WORD inner = static_cast<WORD>(level + 1);
        Record(bytes, 66, level,
               ParaHeader(static_cast<DWORD>(text.size()), 0, 1,
                          static_cast<WORD>(textHeights.size()), breakKind));
        Record(bytes, 67, inner, Units(text));
        Record(bytes, 68, inner, Bytes(8, 0));
        if (textHeights.size())
            Record(bytes, 69, inner, LineSegs(textHeights));
    }

    // The same with line segments at their vertical places.
    void ParagraphAt(std::u16string text, std::initializer_list<std::pair<DWORD, DWORD>> segments)
    {
        text += u'\r';
        const WORD inner = static_cast<WORD>(level + 1);
        Record(bytes, 66, level,
               ParaHeader(static_cast<DWORD>(text.size()), 0, 1, static_cast<WORD>(segments.size()), 0));
        Record(bytes, 67, inner, Units(text));
        Record(bytes, 68, inner, Bytes(8, 0));
        Record(bytes, 69, inner, LineSegsAt(segments));
    }

    // The first paragraph of a section: "secd" with its page definition (and a master page
    // with one paragraph when asked), then "cold".
    void SectionStart(const PageDef& page, const Bytes& columns, bool masterPage = false,
                      std::u16string text = u"", BYTE breakKind = 0)
    {
        Paragraph(Control(2, CtrlId("secd")) + Control(2, CtrlId("cold")) + text, {1000}, breakKind);
        Record(bytes, 71, 1, SectionDefinitionBody());
        Record(bytes, 73, 2, PageDefBody(page));
        Record(bytes, 74, 2, Bytes(28, 0));
        Record(bytes, 74, 2, Bytes(28, 0));
        Record(bytes, 75, 2, Bytes(14, 0));
        if (masterPage) {
            ByteWriter list;
            list.U32(1);
            list.U32(0);
            list.Zeros(26);
            Record(bytes, 72, 2, list.Take());
            Paragraph(u"머리", {});
        }
        Record(bytes, 71, 1, columns);
    }

    // A paragraph that starts with a "cold" control.
    void ColumnParagraph(const Bytes& columns, std::u16string text, std::initializer_list<DWORD> textHeights)
    {
        Paragraph(Control(2, CtrlId("cold")) + text, textHeights);
        Record(bytes, 71, 1, columns);
    }
};

inline Bytes OneColumn() { return ColumnDefinitionBody(1, 0, true, {0}); }

}  // namespace hwp5test
