/*
 * Small builders fill fixed-size byte records at set offsets, and a File collects them as pages,
 * shape tables and a header that a test may still change. File::Stored then turns the whole into
 * bytes: each Stored method works on a copy of its record, where it fills in counts, presence
 * flags, chain flags and checksums, and appends the variable parts behind it. Nothing is written
 * back, so one object can be stored repeatedly or placed in several lists. Bytes set by hand at
 * the offsets that Stored fills are overwritten. Write puts the same result on disk.
 */
#pragma once
// Builds flat files of the oldest version for the tests and the fuzz seeds: the signature, the
// 962-byte header, the page directory, the shared tables and one record group per page, plain
// or LZW-compressed, optionally keyed with a password's key byte. Objects, paragraphs and pages
// are built as their stored records; their checksums and chain fields are filled when written.
#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "docmodel/DocFileLayout.h"
#include "platform/base/LzwCodec.h"
#include "legacy/KVFlatDoc.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CodePage.h"

namespace flat_fixture {

using Bytes = std::vector<BYTE>;

inline void Put(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }
inline void PutU16(BYTE* at, WORD v) { StoreU16(at, v); }
inline void PutI32(BYTE* at, LONG v) { StoreU32(at, static_cast<DWORD>(v)); }
// The bit pattern is copied through memcpy because reading a float through a DWORD pointer would
// be undefined behaviour.
inline void PutFloat(BYTE* at, float v)
{
    DWORD bits;
    std::memcpy(&bits, &v, sizeof bits);
    StoreU32(at, bits);
}
inline std::string Cp949(const std::u16string& text) { return Utf16ToCp949(text); }

// Adds the bytes modulo 256, leaving out the one at skip, which is where the callers put the
// result. For {200, 100, 9} with skip 2 the sum is 300, stored as 44.
inline BYTE Sum(const BYTE* bytes, size_t size, size_t skip)
{
    BYTE sum = 0;
    for (size_t i = 0; i < size; ++i)
        if (i != skip)
            sum = static_cast<BYTE>(sum + bytes[i]);
    return sum;
}

// One character of a paragraph: kind, 4-byte value, shape; what follows the character array.
struct Char {
    BYTE kind = 0;
    DWORD value = 0;
    WORD shape = 0;
    // Paragraph::Stored does not write these bytes next to their character but behind the whole
    // array.
    Bytes after;
};
inline Char Code(WORD code, WORD shape = 0) { return Char{0, code, shape, {}}; }

struct Paragraph {
    std::array<BYTE, 35> record{};
    std::vector<Char> chars;
    Bytes Stored(bool next) const
    {
        std::array<BYTE, 35> r = record;
        PutI32(r.data() + 4, next ? 1 : 0);
        // The count has 16 bits, so a paragraph can hold at most 65535 characters. It counts the
        // array entries only, not the bytes in their after members.
        PutU16(r.data() + 22, static_cast<WORD>(chars.size()));
        Bytes bytes(r.begin(), r.end());
        for (const Char& c : chars) {
            bytes.push_back(c.kind);
            // Each character takes 7 bytes: kind, value with its low byte first, shape with its
            // low byte first. The value 0x2100 becomes 00 21 00 00.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<BYTE>(c.value >> (8 * i)));
            bytes.push_back(static_cast<BYTE>(c.shape));
            bytes.push_back(static_cast<BYTE>(c.shape >> 8));
        }
        // A second pass, so that the array stays an unbroken run of 7-byte entries and the
        // attached data follows in the order of its characters.
        for (const Char& c : chars)
            Put(bytes, c.after);
        return bytes;
    }
};
// Makes one character of kind 0 per UTF-16 unit, all in the same shape; a character outside the
// basic plane would therefore take two entries.
inline Paragraph Text(const std::u16string& text, WORD shape = 0)
{
    Paragraph p;
    PutU16(p.record.data() + 20, 0xFFFF);  // no left indent
    for (char16_t c : text)
        p.chars.push_back(Code(c == u'\n' ? 10 : static_cast<WORD>(c), shape));
    return p;
}

struct Object {
    std::array<BYTE, 63> record{};
    Bytes content;  // everything after the record: content, then a RecInf record
    BYTE Type() const { return record[0]; }
    Bytes Stored(bool next) const
    {
        std::array<BYTE, 63> r = record;
        PutI32(r.data() + 34, next ? 1 : 0);
        // Byte 59 keeps the value of byte 58, whose place the checksum takes.
        r[59] = record[58];
        // This must come last: the sum covers the chain flag at 34 and the copy in byte 59, so a
        // later change to either would make the checksum wrong. A value meant for byte 59 has to
        // be set in record[58].
        r[58] = Sum(r.data(), 63, 58);
        Bytes bytes(r.begin(), r.end());
        Put(bytes, content);
        return bytes;
    }
};
// Each object but the last says that another follows. An empty list gives no bytes at all, so the
// owner must announce the list in its own record, as Page::Stored does.
inline Bytes Chain(const std::vector<Object>& objects)
{
    Bytes bytes;
    for (size_t i = 0; i < objects.size(); ++i)
        Put(bytes, objects[i].Stored(i + 1 < objects.size()));
    return bytes;
}
inline Bytes ParagraphChain(const std::vector<Paragraph>& paragraphs)
{
    Bytes bytes;
    for (size_t i = 0; i < paragraphs.size(); ++i)
        Put(bytes, paragraphs[i].Stored(i + 1 < paragraphs.size()));
    return bytes;
}

// The rectangle starts at offset 1, straight after the type byte: left at 1, top at 5, right at 9
// and bottom at 13.
inline Object MakeObject(BYTE type, LONG left, LONG top, LONG right, LONG bottom)
{
    Object o;
    o.record[0] = type;
    const LONG rect[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        PutI32(o.record.data() + 1 + 4 * i, rect[i]);
    return o;
}
inline Object TextObject(BYTE type, const std::vector<Paragraph>& paragraphs, LONG left = 300, LONG top = 300,
                         LONG right = 2100, LONG bottom = 3000)
{
    Object o = MakeObject(type, left, top, right, bottom);
    // The flag tells whether a paragraph chain follows the record, so it must agree with the
    // content set below.
    PutI32(o.record.data() + 42, paragraphs.empty() ? 0 : 1);
    o.content = ParagraphChain(paragraphs);
    return o;
}
// A drawing block: two points (1/300 inch), line width, kind and detail, fill byte, arrowheads,
// corner word and the two colours.
struct Drawing {
    LONG x1 = 0, y1 = 0, x2 = 300, y2 = 150;
    float width = 1.0f;
    BYTE kind = 1, detail = 0, fill = 255, arrows = 0;
    SHORT corner = 0;
    std::array<BYTE, 3> line{}, fillColour{};
    Bytes Stored() const
    {
        // The fields fill the 32 bytes without a gap: points 0 to 15, width 16 to 19, four single
        // bytes, the corner word at 24, line colour at 26 and fill colour at 29.
        Bytes b(32, 0);
        const LONG points[4] = {x1, y1, x2, y2};
        for (int i = 0; i < 4; ++i)
            PutI32(b.data() + 4 * i, points[i]);
        PutFloat(b.data() + 16, width);
        b[20] = kind;
        b[21] = detail;
        b[22] = fill;
        b[23] = arrows;
        PutU16(b.data() + 24, static_cast<WORD>(corner));
        std::copy(line.begin(), line.end(), b.begin() + 26);
        std::copy(fillColour.begin(), fillColour.end(), b.begin() + 29);
        return b;
    }
};
inline Object DrawingObject(BYTE type, const Drawing& drawing, LONG left = 600, LONG top = 600, LONG right = 1200,
                            LONG bottom = 900)
{
    Object o = MakeObject(type, left, top, right, bottom);
    PutI32(o.record.data() + 42, 1);
    o.content = drawing.Stored();
    return o;
}

// A table of rows x columns cells, each cell with one paragraph of text.
struct Cell {
    // Top comes before left here, unlike the argument order of MakeObject, which matters when a
    // Cell is written as a bare list of values.
    LONG top = 0, left = 0, width = 300, height = 100;
    std::array<BYTE, 3> background{255, 255, 255};  // blue, green, red
    LONG lineWidth = 5;
    LONG span = 0, word100 = 0;
    bool extension = false;
    std::u16string text = u"c";
};
// Stores a 76-byte table block and then, for each cell, a 136-byte record, its optional extension
// and a complete text object. The rows and columns are written as given and not compared with the
// number of cells, so the caller must pass rows times columns of them.
inline Object TableObject(LONG rows, LONG columns, const std::vector<Cell>& cells, LONG number = 3)
{
    Object o = MakeObject(flat::kTable, 300, 300, 1500, 900);
    Bytes table(76, 0);
    std::memcpy(table.data() + 4, "T", 1);
    PutI32(table.data() + 36, number);
    PutI32(table.data() + 40, rows);
    PutI32(table.data() + 44, columns);
    for (int i = 0; i < 4; ++i)
        PutI32(table.data() + 48 + 4 * i, 6 * (i + 1));
    PutI32(table.data() + 64, 1);
    PutI32(table.data() + 72, 9);
    o.content = table;
    for (const Cell& cell : cells) {
        Bytes record(136, 0);
        const LONG place[4] = {cell.top, cell.left, cell.width, cell.height};
        for (int i = 0; i < 4; ++i)
            PutI32(record.data() + 4 * i, place[i]);
        std::copy(cell.background.begin(), cell.background.end(), record.begin() + 20);
        // Five line descriptions of 12 bytes each: colour, a word set to 1, line width. The first
        // stands apart, with 4 bytes between its end at 36 and the second at 40; the others
        // adjoin.
        for (size_t at : {24, 40, 52, 64, 76}) {
            record[at] = 0x10;      // blue
            record[at + 1] = 0x20;  // green
            record[at + 2] = 0x30;  // red
            PutI32(record.data() + at + 4, 1);
            PutI32(record.data() + at + 8, cell.lineWidth);
        }
        PutI32(record.data() + 92, cell.span);
        PutI32(record.data() + 100, cell.word100);
        // The flag and the 103 bytes appended below depend on the same member, which keeps the
        // announced and the written layout together.
        PutI32(record.data() + 128, cell.extension ? 1 : 0);
        Put(o.content, record);
        if (cell.extension)
            Put(o.content, Bytes(103, 0x33));
        // The cell's position and size become edges: top 100, left 0, width 300, height 100 give
        // the rectangle 0, 100, 300, 200. Each text object is a chain of its own, hence no
        // following object.
        Put(o.content, TextObject(flat::kCellText, {Text(cell.text)}, cell.left, cell.top, cell.left + cell.width,
                                  cell.top + cell.height)
                           .Stored(false));
    }
    return o;
}

// A grid object of a sub-type with C columns, R rows, F column-label lines and D row-label
// lines, every text it announces three bytes long.
inline Object GridObject(SHORT subType, SHORT columns, SHORT rows, SHORT columnLines, SHORT rowLines)
{
    Object o = MakeObject(flat::kGrid, 300, 1200, 1500, 1800);
    Bytes grid(2836, 0);
    PutI32(grid.data() + 8, 5);  // trailing bytes
    PutU16(grid.data() + 32, static_cast<WORD>(subType));
    PutU16(grid.data() + 380, static_cast<WORD>(columns));
    PutU16(grid.data() + 382, static_cast<WORD>(rows));
    PutU16(grid.data() + 384, static_cast<WORD>(columnLines));
    PutU16(grid.data() + 386, static_cast<WORD>(rowLines));
    for (size_t at : {416, 418, 420, 422, 424, 426, 428})
        PutU16(grid.data() + at, 1);
    // Four blocks of 594 bytes, each announcing two texts of three bytes. Those are the 6 bytes
    // added to each block in the loop over 0, 1, 3, 2 further down.
    for (size_t block : {454, 1048, 1642, 2236}) {
        PutU16(grid.data() + block + 104, 3);
        PutU16(grid.data() + block + 588, 3);
    }
    // Negative counts are stored in the grid as given but produce no data; converted directly to
    // size_t they would ask for enormous vectors.
    const auto count = [](SHORT v) { return v > 0 ? static_cast<size_t>(v) : 0; };
    const size_t c = count(columns), r = count(rows), f = count(columnLines), d = count(rowLines);
    Bytes bytes = grid;
    Put(bytes, Bytes(c * r * 8, 0x11));
    size_t subBlocks = 0;
    // The size of the data that depends on the sub-type. A sub-type not listed, such as 3, has
    // none.
    switch (subType) {
    case 0: case 10: case 12: subBlocks = 144; break;
    case 1: case 11: subBlocks = 12; break;
    case 2: case 4: case 6: case 8: case 22: subBlocks = 132; break;
    case 13: subBlocks = 154; break;
    case 14: subBlocks = 22; break;
    case 15: subBlocks = 24; break;
    case 17: subBlocks = 6; break;
    case 18: subBlocks = 10; break;
    case 19: subBlocks = 4; break;
    default: break;
    }
    Put(bytes, Bytes(subBlocks, 0x22));
    for (int i = 0; i < 2; ++i) {  // the two text blocks
        Bytes text(258, 0);
        PutU16(text.data(), 3);
        Put(bytes, text);
        Put(bytes, Bytes(3, 'T'));
    }
    Put(bytes, Bytes(260, 0));  // the label block, its row lengths and texts
    for (size_t i = 0; i < r; ++i)
        Put(bytes, Bytes{3, 0});
    Put(bytes, Bytes(3 * r, 'L'));
    // One label per row for each row-label line and one per column for each column-label line. A 2
    // by 2 grid with one line of each has 4 labels: 960 bytes of records, then 12 bytes of text.
    // All records come before the first text.
    for (size_t i = 0; i < d * r + f * c; ++i) {
        Bytes label(240, 0);
        PutU16(label.data(), 3);
        Put(bytes, label);
    }
    Put(bytes, Bytes(3 * (f * c + d * r), 'l'));
    // The blocks are written with 3 before 2, so the order of this list matters. Sub-type 0 gives
    // 14, 28, 14 and 28 bytes in the order written.
    for (int block : {0, 1, 3, 2}) {
        size_t fixed = 0;
        if (block == 0)
            fixed = subType >= 16 && subType <= 19 ? 0 : 8;
        else if (block == 1)
            fixed = subType == 21 || subType == 22 ? 28 : 22;
        else if (block == 2)
            fixed = subType == 0 || subType == 1 || subType == 20 ? 22 : 0;
        else
            fixed = subType == 0 ? 8 : 0;
        Put(bytes, Bytes(fixed + 6, 0x33));
    }
    // A row is its 376-byte record and 2-byte text, then all cell records, then all cell texts,
    // then 146 bytes per cell and 6 closing bytes. With two columns that makes 1224 bytes.
    for (size_t row = 0; row < r; ++row) {
        Bytes record(376, 0);
        PutU16(record.data() + 86, 2);
        Put(bytes, record);
        Put(bytes, Bytes(2, 'n'));
        for (size_t i = 0; i < c; ++i) {
            Bytes cell(268, 0);
            PutU16(cell.data(), 1);
            PutU16(cell.data() + 248, 2);
            PutU16(cell.data() + 250, 3);
            Put(bytes, cell);
        }
        Put(bytes, Bytes(6 * c, 'x'));
        Put(bytes, Bytes(146 * c, 0x44));
        Put(bytes, Bytes(6, 0x55));  // row kind 0
    }
    Put(bytes, Bytes(5, 0x66));
    o.content = bytes;
    return o;
}

struct Page {
    std::array<BYTE, 567> record{};
    std::vector<Object> first, second;
    std::optional<Object> single;
    // Stored writes it at whatever length it has, so the caller must supply the exact size.
    Bytes extension;  // 580 bytes when not empty

    Bytes Stored() const
    {
        std::array<BYTE, 567> r = record;
        // The four flags announce the parts appended below and are set before the checksum, which
        // covers them. The parts follow in a fixed order: extension, single object, first list,
        // second list.
        PutI32(r.data() + 344, first.empty() ? 0 : 1);
        PutI32(r.data() + 348, second.empty() ? 0 : 1);
        PutI32(r.data() + 450, single ? 1 : 0);
        PutI32(r.data() + 558, extension.empty() ? 0 : 1);
        r[562] = 0;
        r[562] = Sum(r.data(), 567, 562);
        Bytes bytes(r.begin(), r.end());
        Put(bytes, extension);
        if (single)
            Put(bytes, single->Stored(false));
        Put(bytes, Chain(first));
        Put(bytes, Chain(second));
        return bytes;
    }
};
// A page record: number, A4 paper in millimetres, margins, one band of one column.
inline Page MakePage(SHORT number)
{
    Page page;
    BYTE* r = page.record.data();
    PutU16(r, static_cast<WORD>(number));
    PutFloat(r + 3, 210.0f);
    PutFloat(r + 7, 297.0f);
    for (size_t at : {14, 16, 18, 20})
        PutU16(r + at, 20);
    r[22] = 1;
    // 257 and 170 are the paper's height and width less two margins of 20: 297 - 40 and 210 - 40.
    // They need changing together with the paper size or the margins.
    PutU16(r + 28, 257);
    PutU16(r + 50, 170);
    PutU16(r + 230, 1);  // the band's column is the first frame of the body list
    return page;
}

struct File {
    std::array<BYTE, 962> header{};
    std::vector<std::array<BYTE, 39>> paraShapes;
    std::vector<std::array<BYTE, 25>> charShapes;
    std::vector<std::array<BYTE, 125>> styles;
    std::u16string strings;  // the string block: strings separated by u'\0'
    // Not derived from strings: whoever sets the block must set the matching count too.
    SHORT stringCount = 0;
    std::optional<std::array<BYTE, 17>> endnote;
    std::optional<std::string> title;
    // A name goes into the second half of a 64-byte entry, so it can have at most 32 bytes.
    std::vector<std::string> fonts;  // face names in the code page
    std::vector<Page> pages;  // slot order: master page(s), then body pages
    Bytes recInfTexts;        // after the last page
    Bytes skipped;            // after the header
    bool compressed = false;
    // Zero means no key. The key applies to the tables and page groups, while the signature,
    // header, skipped bytes, directory and page markers stay readable.
    BYTE key = 0;
    // Directory entries of 0 (each marker right after the previous run); compressed runs are
    // then padded to whole blocks.
    bool zeroDirectory = false;

    // Starts with a small complete file, one master page and one body page with text, so that a
    // test only needs to change what it is about.
    File()
    {
        PutFloat(header.data() + 261, 210.0f);
        PutFloat(header.data() + 265, 297.0f);
        PutU16(header.data() + 270, 1);
        PutU16(header.data() + 272, 1);
        header[281] = 1;
        for (size_t at : {293, 295, 297, 299})
            PutU16(header.data() + at, 20);
        PutU16(header.data() + 343, 1);
        std::array<BYTE, 39> para{};
        paraShapes.push_back(para);
        std::array<BYTE, 25> shape{};
        PutU16(shape.data() + 4, 40);  // 40/75 inch
        charShapes.push_back(shape);
        fonts.push_back(Cp949(u"바탕"));
        pages.push_back(MakePage(10000));
        Page body = MakePage(1);
        body.first.push_back(TextObject(flat::kBodyText, {Text(u"한글 text")}));
        pages.push_back(body);
    }

    // Ten tab positions at multiples of step from offset 11 on; a step of 20 gives 20, 40 and so
    // on up to 200.
    static std::array<BYTE, 39> EvenTabs(SHORT step)
    {
        std::array<BYTE, 39> shape{};
        for (int i = 0; i < 10; ++i)
            PutU16(shape.data() + 11 + 2 * i, static_cast<WORD>(step * (i + 1)));
        return shape;
    }

    // The tables follow each other without any marker between them, so a reader depends on this
    // order and on the counts that StoredHeader writes. The font count is the exception: it leads
    // the font entries here.
    Bytes Tables() const
    {
        Bytes bytes;
        for (const auto& s : paraShapes)
            bytes.insert(bytes.end(), s.begin(), s.end());
        for (const auto& s : charShapes)
            bytes.insert(bytes.end(), s.begin(), s.end());
        for (const auto& s : styles)
            bytes.insert(bytes.end(), s.begin(), s.end());
        for (char16_t c : strings) {
            bytes.push_back(static_cast<BYTE>(c));
            bytes.push_back(static_cast<BYTE>(c >> 8));
        }
        // The closing zero belongs to the size in the header. Strings of 2 and 3 characters with
        // one separator are 6 units, stored as 14 bytes. An empty block gets neither terminator
        // nor size.
        if (!strings.empty()) {
            bytes.push_back(0);
            bytes.push_back(0);
        }
        if (endnote)
            bytes.insert(bytes.end(), endnote->begin(), endnote->end());
        if (title) {
            // The title is padded with zeros to 260 bytes and must not be longer than that.
            Bytes record(260, 0);
            std::copy(title->begin(), title->end(), record.begin());
            Put(bytes, record);
        }
        Bytes head(6, 0);
        PutU16(head.data(), static_cast<WORD>(fonts.size()));
        Put(bytes, head);
        for (const std::string& face : fonts) {
            Bytes entry(64, 0);
            entry[2] = 1;
            std::copy(face.begin(), face.end(), entry.begin() + 32);
            Put(bytes, entry);
        }
        return bytes;
    }

    // The header as written: the counts of the tables filled in.
    std::array<BYTE, 962> StoredHeader() const
    {
        // Works on a copy, so sizes always match the tables at the time of writing. The style
        // count has a single byte, which limits the styles to 255.
        std::array<BYTE, 962> h = header;
        PutU16(h.data() + 647, static_cast<WORD>(paraShapes.size()));
        PutU16(h.data() + 653, static_cast<WORD>(charShapes.size()));
        h[659] = static_cast<BYTE>(styles.size());
        PutU16(h.data() + 664, static_cast<WORD>(stringCount));
        PutU16(h.data() + 666, static_cast<WORD>(strings.empty() ? 0 : 2 * (strings.size() + 1)));
        PutU16(h.data() + 673, endnote ? 1 : 0);
        PutI32(h.data() + 949, title ? 1 : 0);
        PutI32(h.data() + 953, static_cast<LONG>(skipped.size()));
        h[958] = compressed ? 1 : 0;
        return h;
    }

    // Turns one independent stretch of data into its stored form. Each call begins anew with its
    // own LzwWriter, so no compression state passes from the tables to a page or between pages.
    // Uncompressed data has each byte combined with the key by XOR, which a second XOR undoes; a
    // key of 0 changes nothing.
    Bytes Run(const Bytes& plain) const
    {
        if (!compressed) {
            Bytes out = plain;
            for (BYTE& b : out)
                b ^= key;
            return out;
        }
        Bytes out;
        LzwWriter writer;
        writer.Start([&out](const BYTE* data, UINT size) { out.insert(out.end(), data, data + size); },
                     key ? &key : nullptr, key ? 1 : 0);
        writer.Write(plain.data(), plain.size());
        writer.Finish();
        // Rounds up to whole blocks after Finish, when out holds the complete run. One byte more
        // than two blocks becomes three blocks, while an exact multiple stays as it is.
        if (zeroDirectory)
            out.resize((out.size() + lzw::kBlockSize - 1) / lzw::kBlockSize * lzw::kBlockSize, 0);
        return out;
    }

    Bytes Stored() const
    {
        const auto signature = docfile::Signature("4.00");
        Bytes bytes(signature.begin(), signature.end());
        const auto h = StoredHeader();
        bytes.insert(bytes.end(), h.begin(), h.end());
        Put(bytes, skipped);
        const int count = flat::PageCount(h.data());
        // The directory has two slots for master pages ahead of the body pages: a count of 1 gives
        // 3 slots, or 12 bytes. Counts of -2 and below give none instead of a negative size. The
        // count comes from the header, not from pages, so pages beyond the slots are not written.
        const size_t slots = static_cast<size_t>(count > -2 ? count + 2 : 0);
        const size_t directoryAt = bytes.size();
        // The directory is reserved as zeros first, because a page's position is known only once
        // everything before it has been written. directoryAt is an index, which stays valid when
        // the vector grows and moves.
        bytes.resize(bytes.size() + 4 * slots, 0);
        Put(bytes, Run(Tables()));
        size_t page = 0;
        for (size_t slot = 0; slot < slots && page < pages.size(); ++slot) {
            // With a single master page slot 1 stays zero and uses up no page: pages[0] goes to
            // slot 0 and pages[1] to slot 2. With header byte 281 at 2, pages and slots run in
            // step.
            if (slot == 1 && h[281] == 1)
                continue;
            // The entry is the offset from the start of the file to the page's marker, not to the
            // data behind it.
            if (!zeroDirectory)
                PutI32(bytes.data() + directoryAt + 4 * slot, static_cast<LONG>(bytes.size()));
            const Bytes marker = {0xFF, 0xFF, static_cast<BYTE>(slot), static_cast<BYTE>(slot >> 8)};
            Put(bytes, marker);
            Bytes group = pages[page++].Stored();
            // The texts join the last page's group before Run, so they are compressed or keyed in
            // the same stretch.
            if (page == pages.size())
                Put(group, recInfTexts);
            Put(bytes, Run(group));
        }
        return bytes;
    }

    // Replaces an existing file. If the path cannot be opened, the stream has already failed, the
    // write does nothing and the result is false.
    bool Write(const std::string& path) const
    {
        const Bytes bytes = Stored();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }
};

// A RecInf record of an object group (25 bytes) and its 60-byte text entry with four texts.
inline Bytes RecInfRecord() { return Bytes(25, 0x07); }
// The four lengths stand at separate offsets, and the texts follow the record back to back without
// terminators. For "one", "", "three" and "4" the lengths are 3, 0, 5 and 1, making 69 bytes in
// all.
inline Bytes RecInfText(const std::array<std::string, 4>& texts)
{
    Bytes record(60, 0);
    record[34] = 3;
    const size_t at[4] = {36, 38, 48, 50};
    for (int i = 0; i < 4; ++i)
        PutU16(record.data() + at[i], static_cast<WORD>(texts[i].size()));
    for (const std::string& text : texts)
        record.insert(record.end(), text.begin(), text.end());
    return record;
}

// The display text has room for 260 bytes, from offset 1 up to the target at 261, and the target
// for 574. The anchored object follows the 835-byte block, so it must be passed in stored form.
inline Char Hyperlink(const std::string& display, const std::string& target, const Bytes& anchored, WORD shape = 0)
{
    Bytes link(835, 0);
    link[0] = 1;
    std::copy(display.begin(), display.end(), link.begin() + 1);
    std::copy(target.begin(), target.end(), link.begin() + 261);
    Put(link, anchored);
    return Char{10, 0, shape, link};
}
inline Char Bookmark(const std::string& name)
{
    Bytes record(6, 0);
    PutU16(record.data(), static_cast<WORD>(name.size()));
    record.insert(record.end(), name.begin(), name.end());
    return Char{8, 0, 0, record};
}
inline Char Anchor(const Object& object) { return Char{2, 0, 0, object.Stored(false)}; }
// The inner characters use the same 7-byte layout as those of Paragraph::Stored, here always with
// kind and shape 0.
inline Char Nested(const std::u16string& text)
{
    Bytes record(18, 0);
    PutU16(record.data() + 4, static_cast<WORD>(text.size()));
    PutU16(record.data() + 10, 2);
    PutU16(record.data() + 16, 1);
    for (char16_t c : text) {
        const Bytes ch = {0, static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), 0, 0, 0, 0};
        Put(record, ch);
    }
    Put(record, Bytes{'a', 'b', 'c'});
    return Char{3, 0, 0, record};
}

// A file with an object of every type the format has, on two master pages and a body page,
// with headers, a footer, a footnote area, anchored objects, a hyperlink, a bookmark and RecInf
// records.
inline File RichFile()
{
    File file;
    // Must agree with the two master pages added below: with 1 here, the second would land in slot
    // 2 and the body page would be pushed past it.
    file.header[281] = 2;
    file.endnote.emplace();
    PutU16(file.endnote->data() + 8, 1);
    file.title = Cp949(u"제목");
    // The separator is added as a single character because a literal with a zero inside would end
    // there when converted to a string.
    file.strings = std::u16string(u"왼쪽") + u'\0' + u"오른쪽";
    file.stringCount = 2;
    std::array<BYTE, 125> style{};
    std::memcpy(style.data(), "Body", 4);
    file.styles.push_back(style);
    file.paraShapes.push_back(File::EvenTabs(20));
    std::array<BYTE, 25> odd{};
    PutU16(odd.data() + 4, 41);
    odd[8] = 1;  // unlike the default shape also once a size smaller
    file.charShapes.push_back(odd);
    file.fonts.push_back(Cp949(u"굴림체"));
    file.fonts.push_back(Cp949(u"굴림"));
    std::array<BYTE, 25> fixed{};
    PutU16(fixed.data(), 1);
    PutU16(fixed.data() + 4, 40);
    file.charShapes.push_back(fixed);

    file.pages.clear();
    file.pages.push_back(MakePage(10000));
    Page second = MakePage(10001);
    second.second.push_back(DrawingObject(flat::kRectangle, Drawing{}));
    file.pages.push_back(second);

    Page body = MakePage(1);
    Paragraph text = Text(u"본문 ");
    text.chars.push_back(Code(32, 1));
    text.chars.push_back(Code(32, 1));
    text.chars.push_back(Code(0x2100, 2));
    // The bookmark, the nested text and the hyperlink carry data in after. It is stored behind the
    // whole character array in that order, whatever stands between them.
    text.chars.push_back(Bookmark("mark"));
    text.chars.push_back(Char{4, 0, 0, {}});
    text.chars.push_back(Char{5, 0, 0, {}});
    text.chars.push_back(Char{7, 3, 0, {}});
    text.chars.push_back(Char{1, 128, 0, {}});
    text.chars.push_back(Nested(u"주"));
    text.chars.push_back(Hyperlink(Cp949(u"링크"), "http://example.org/",
                                   TextObject(flat::kTextFrame, {Text(u"링크 대상")}).Stored(false)));
    text.chars.push_back(Char{11, 0, 0, {}});
    Paragraph anchored = Text(u"표:");
    anchored.chars.push_back(Anchor(TableObject(1, 2, {Cell{}, Cell{0, 300, 300, 100, {0, 0, 255}, 7, 0, 0, true, u"d"}})));
    Paragraph empty;
    PutU16(empty.record.data() + 20, 0xFFFF);
    body.first.push_back(TextObject(flat::kBodyText, {text, anchored, empty}));

    Object frame = TextObject(flat::kTextFrame, {Text(u"글상자")});
    // Byte 57 is set on just the two objects that get a RecInf record after their content, this
    // frame and the linked picture.
    frame.record[57] = 1;
    frame.record[49] = 2;
    frame.record[51] = 3;
    frame.record[48] = 1;
    Put(frame.content, RecInfRecord());
    body.first.push_back(frame);
    Drawing line;
    line.arrows = 3;
    body.first.push_back(DrawingObject(flat::kLine, line));
    body.first.push_back(DrawingObject(flat::kRoundRectangle, Drawing{}));
    body.first.push_back(DrawingObject(flat::kEllipse, Drawing{}));
    Object polygon = MakeObject(flat::kPolygon, 600, 600, 1200, 900);
    PutI32(polygon.record.data() + 42, 1);
    polygon.content = Bytes(21, 0);
    // The count of points, each stored as two 4-byte values: the six numbers below make the
    // triangle (0, 0), (300, 0), (150, 300).
    PutU16(polygon.content.data() + 4, 3);
    polygon.content[11] = 255;
    for (LONG v : {0, 0, 300, 0, 150, 300}) {
        Bytes point(4, 0);
        PutI32(point.data(), v);
        Put(polygon.content, point);
    }
    body.first.push_back(polygon);
    body.first.push_back(DrawingObject(flat::kArc, Drawing{}));
    Drawing flatArc;
    // Gives the arc no height, an edge case beside the ordinary arc before it.
    flatArc.y2 = flatArc.y1;
    body.first.push_back(DrawingObject(flat::kArc, flatArc));
    Drawing ends;
    ends.x1 = 600;
    ends.y1 = 150;
    ends.x2 = 0;
    ends.y2 = 150;
    body.first.push_back(DrawingObject(flat::kArcByEnds, ends));
    Object picture = MakeObject(flat::kPicture, 300, 1000, 900, 1300);
    PutI32(picture.record.data() + 42, 1);
    picture.content = Bytes(345, 0);
    // The length of the picture data that follows the 345-byte block; it has to be changed along
    // with those bytes. The linked picture and embedded object below likewise state their data
    // sizes, at offsets 0 and 5.
    PutI32(picture.content.data() + 256, 10);
    Put(picture.content, Bytes(10, 0xAB));
    body.first.push_back(picture);
    Object linked = MakeObject(flat::kLinkedPicture, 300, 1000, 900, 1300);
    PutI32(linked.record.data() + 42, 1);
    linked.record[57] = 1;
    linked.content = Bytes(44, 0);
    PutI32(linked.content.data(), 4);
    Put(linked.content, Bytes(4, 0xCD));
    Put(linked.content, RecInfRecord());
    body.first.push_back(linked);
    Object embedded = MakeObject(flat::kEmbedded, 300, 1000, 900, 1300);
    embedded.content = Bytes(37, 0);
    PutI32(embedded.content.data() + 5, 6);
    Put(embedded.content, Bytes(6, 0xEF));
    body.first.push_back(embedded);
    body.first.push_back(TableObject(2, 1, {Cell{}, Cell{100, 0, 300, 100, {0, 255, 0}, 56, 1, 0, false, u"e"}}));
    body.first.push_back(GridObject(0, 2, 2, 1, 1));
    Object group = MakeObject(flat::kGroup, 0, 0, 600, 600);
    // The members are a chain of their own inside the group's content; the group itself is still
    // linked to its neighbours by the page's list.
    group.content = Chain({DrawingObject(flat::kLine, Drawing{}), DrawingObject(flat::kEllipse, Drawing{})});
    body.first.push_back(group);
    for (const char16_t* part : {u"왼쪽", u"가운데", u"오른쪽"})
        body.first.push_back(TextObject(flat::kHeaderSegment, {Text(std::u16string(part) + u"\n")}, 300, 100, 900, 200));
    body.first.push_back(TextObject(flat::kFooterSegment, {Text(u"꼬리말")}, 300, 3400, 900, 3500));
    body.single = TextObject(flat::kFootnoteText, {Text(u"각주")}, 300, 3000, 2100, 3300);
    body.second.push_back(TextObject(flat::kTextFrame, {Text(u"떠 있는 글")}));
    file.pages.push_back(body);

    // The number of text entries, low byte first, matching the two records appended next.
    Put(file.recInfTexts, Bytes{2, 0});
    Put(file.recInfTexts, RecInfText({"one", "", "three", "4"}));
    Put(file.recInfTexts, RecInfText({"pic", "link", "", ""}));
    return file;
}

}  // namespace flat_fixture
