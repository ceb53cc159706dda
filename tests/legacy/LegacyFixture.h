#pragma once
// Builds small documents of the older version (5.00 / 6.00) for the conversion tests: a
// "Contents" stream with its header, document record, form information, attachment list and
// page counts, the compressed streams beside it, and an "AttachFiles" storage.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"

namespace legacy_fixture {

struct Attachment {
    DWORD streamNumber = 1;
    DWORD state = 0;
    std::string path;  // code page 949 bytes
    std::string name;
    int pathLengthOverride = -1;  // a stored length other than the text's
};

struct Document {
    std::string version = "5.00";
    DWORD flags = 0;
    DWORD frameCounter = 7;
    std::string title = "\xC1\xA6\xB8\xF1";  // "제목"
    std::optional<std::vector<BYTE>> formBody;  // 68 bytes
    std::vector<BYTE> formTail;
    std::vector<Attachment> attachments;
    int masterPages = 1;
    int bodyPages = 1;
    bool attribute = true;
    bool anchoredFrame = true;
    bool imageStack = true;
    std::vector<BYTE> digest;  // keys the compressed streams when set
    BYTE checkByte = 0;
    std::string attachFileData;  // the stream "File1" of "AttachFiles" when not empty
    // Bytes that replace "Contents" when set.
    std::optional<std::vector<BYTE>> rawContents;
    DWORD docRecordSize = 304;
    // Stored bytes of "Attribute" (not compressed) when set.
    std::optional<std::vector<BYTE>> rawAttribute;
    // The records of "Attribute" (compressed when written); a minimal valid stream when unset.
    std::optional<std::vector<BYTE>> attributeRecords;
    // The records of each page stream, by list; an empty page when a list has fewer.
    std::vector<std::vector<BYTE>> masterPageRecords;
    std::vector<std::vector<BYTE>> bodyPageRecords;
    // The records of "Anchored Frame" and "Image Stack"; an empty list when unset.
    std::optional<std::vector<BYTE>> anchoredFrameRecords;
    std::optional<std::vector<BYTE>> imageStackRecords;
};

inline std::vector<BYTE> Record(DWORD tag, const std::vector<BYTE>& body, const std::vector<BYTE>& extra = {})
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WriteRecordBytes(ar, tag, body, extra);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* block = file.Detach();
    std::vector<BYTE> bytes(block, block + length);
    std::free(block);
    return bytes;
}

inline void Append(std::vector<BYTE>& to, const std::vector<BYTE>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

inline std::vector<BYTE> DocRecordBody(const Document& doc)
{
    std::vector<BYTE> body(doc.docRecordSize, 0);
    if (body.size() >= 304) {
        StoreU32(body.data(), doc.flags);
        StoreU32(body.data() + 4, doc.frameCounter);
        for (int i = 0; i < 6; ++i)
            StoreU32(body.data() + 8 + 4 * i, static_cast<DWORD>(100 + i));
        for (int i = 0; i < 4; ++i)
            body[32 + i] = static_cast<BYTE>(0xA0 + i);
        StoreU16(body.data() + 36, 0x1234);
        std::copy(doc.title.begin(), doc.title.end(), body.begin() + 40);
        body[300] = doc.formBody ? 1 : 0;
        body[301] = doc.checkByte;
    }
    return body;
}

inline std::vector<BYTE> ContentsBytes(const Document& doc)
{
    const auto header = docfile::BuildHeader(doc.version.c_str(), 0, 7, 7);
    std::vector<BYTE> bytes(header.begin(), header.end());
    Append(bytes, Record(0x10000000, DocRecordBody(doc)));
    if (doc.formBody)
        Append(bytes, Record(0x13000000, *doc.formBody, doc.formTail));
    ByteWriter list;
    list.U16(static_cast<WORD>(doc.attachments.size()));
    list.U16(0);
    Append(bytes, Record(0x11011100, list.Data()));
    for (const Attachment& item : doc.attachments) {
        ByteWriter body;
        body.U32(item.streamNumber);
        body.U32(item.state);
        body.U16(static_cast<WORD>(item.pathLengthOverride >= 0 ? item.pathLengthOverride : item.path.size()));
        body.U16(static_cast<WORD>(item.name.size()));
        std::vector<BYTE> tail(item.path.begin(), item.path.end());
        tail.insert(tail.end(), item.name.begin(), item.name.end());
        Append(bytes, Record(0x11011101, body.Data(), tail));
    }
    for (int count : {doc.masterPages, doc.bodyPages}) {
        ByteWriter body;
        body.I32(count);
        Append(bytes, Record(0x12000000, body.Data()));
    }
    return bytes;
}

// An object that writes given bytes into a compressed stream (what the readers receive).
class RawRecords : public CObject {
public:
    explicit RawRecords(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring() && !m_bytes.empty())
            ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    }

private:
    std::vector<BYTE> m_bytes;
};

inline std::vector<BYTE> Concat2(std::vector<BYTE> first, const std::vector<BYTE>& second)
{
    Append(first, second);
    return first;
}

inline std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> bytes;
    for (const auto& part : parts)
        Append(bytes, part);
    return bytes;
}

inline std::vector<BYTE> Zeros(size_t size) { return std::vector<BYTE>(size, 0); }

inline std::vector<BYTE> WithU16(std::vector<BYTE> body, size_t at, WORD value)
{
    StoreU16(body.data() + at, value);
    return body;
}

inline std::vector<BYTE> WithU32(std::vector<BYTE> body, size_t at, DWORD value)
{
    StoreU32(body.data() + at, value);
    return body;
}

inline std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// The older attribute group: corner word, pen, brush, shade.
inline std::vector<BYTE> OldGrapAttGroup()
{
    std::vector<BYTE> bytes = Record(0x11010400, WithU32(Zeros(4), 0, 200));
    Append(bytes, Record(0x11010500, WithU16(WithU32(Zeros(20), 0, 5), 12, 1)));
    Append(bytes, Record(0x11010600, WithU32(Zeros(32), 20, 0xFFFFFF)));
    Append(bytes, Record(0x11010700, WithU32(Zeros(12), 0, 0x808080)));
    return bytes;
}

// The older drawing-object group: the attributes, the object record and two arrowheads.
inline std::vector<BYTE> OldDrawObjGroup()
{
    std::vector<BYTE> bytes = OldGrapAttGroup();
    Append(bytes, Record(0x11010900, Zeros(76)));
    Append(bytes, Record(0x11010800, Zeros(28)));
    Append(bytes, Record(0x11010800, Zeros(28)));
    return bytes;
}

// An older font entry: LOGFONT numbers, the character set at 23 and the face at 28.
inline std::vector<BYTE> OldFont(BYTE charSet, const std::string& face)
{
    std::vector<BYTE> entry(64, 0);
    StoreU32(entry.data(), static_cast<DWORD>(-200));
    entry[23] = charSet;
    std::copy(face.begin(), face.end(), entry.begin() + 28);
    entry[60] = 1;
    return entry;
}

// An older frame list of the given frames (each its records).
inline std::vector<BYTE> OldFrameList(const std::vector<std::vector<BYTE>>& frames)
{
    std::vector<BYTE> bytes = Record(0x11020000, WithU32(Zeros(4), 0, static_cast<DWORD>(frames.size())));
    for (const auto& frame : frames)
        Append(bytes, frame);
    return bytes;
}

// An older node run of text nodes (kind 0) with the given codes and attribute index.
inline std::vector<BYTE> OldTextNodes(const std::vector<WORD>& codes, WORD attribute = 0)
{
    std::vector<BYTE> nodes;
    for (WORD code : codes) {
        std::vector<BYTE> node(8, 0);
        StoreU16(node.data() + 2, attribute);
        StoreU16(node.data() + 4, code);
        Append(nodes, node);
    }
    return nodes;
}

// An older line list: one line per node run (an empty run: a line without nodes).
inline std::vector<BYTE> OldLineList(const std::vector<std::vector<BYTE>>& lines)
{
    std::vector<BYTE> bytes = Record(0x11010200, WithU32(Zeros(4), 0, static_cast<DWORD>(lines.size())));
    for (const auto& nodes : lines) {
        std::vector<BYTE> line(28, 0);
        StoreU32(line.data(), 100);
        line[24] = nodes.empty() ? 0 : 1;
        Append(bytes, Record(0x11010100, line));
        if (!nodes.empty())
            Append(bytes, Record(0x11010101, nodes));
    }
    return bytes;
}

// An older frame record of a kind on a page; content says whether a content follows.
inline std::vector<BYTE> OldFrameRecord(BYTE kind, LONG page, DWORD number, bool content, BYTE anchorKind = 0)
{
    std::vector<BYTE> record(128, 0);
    record[14] = anchorKind;
    StoreU32(record.data(), static_cast<DWORD>(page));
    StoreU32(record.data() + 4, number);
    record[12] = kind;
    for (auto [at, value] : {std::pair<size_t, LONG>{24, 1134}, {28, 1417}, {32, 10772}, {36, 15421}})
        StoreU32(record.data() + at, static_cast<DWORD>(value));
    record[122] = content ? 1 : 0;
    record[124] = 0x5A;
    return Record(0x11010000, record);
}

// An older text frame (body text by default) holding the lines.
inline std::vector<BYTE> OldTextFrame(const std::vector<std::vector<BYTE>>& lines, BYTE kind = 2, LONG page = 1)
{
    std::vector<BYTE> bytes = OldFrameRecord(kind, page, 1, true);
    Append(bytes, OldLineList(lines));
    return bytes;
}

// An older page stream: the 436-byte record, header and footer, and the three frame lists.
struct OldPage {
    std::vector<BYTE> record = []() {
        std::vector<BYTE> body(436, 0);
        StoreU32(body.data(), 11906);
        StoreU32(body.data() + 4, 16838);
        StoreU16(body.data() + 28, 1);
        StoreU16(body.data() + 30, 1);
        StoreU32(body.data() + 32, 1);
        for (size_t at : {0, 2})
            StoreU16(body.data() + 132 + at, 1417);
        for (size_t at : {4, 6})
            StoreU16(body.data() + 132 + at, 1134);
        body[132 + 8] = 1;
        StoreU16(body.data() + 132 + 16, 14004);
        StoreU16(body.data() + 132 + 40, 9638);
        body[132 + 232] = 1;
        return body;
    }();
    std::vector<BYTE> flaggedRecords;  // run-around and presentation page, when the record says so
    std::vector<BYTE> floatingFrames = OldFrameList({});
    std::vector<BYTE> bodyFrames = OldFrameList({});
    std::vector<BYTE> objectFrames = OldFrameList({});

    std::vector<BYTE> Stream() const
    {
        std::vector<BYTE> bytes = Record(0x11000000, record);
        Append(bytes, flaggedRecords);
        for (int i = 0; i < 2; ++i) {
            Append(bytes, Record(0x11011300, Zeros(20)));
            Append(bytes, OldDrawObjGroup());
        }
        for (const auto* list : {&floatingFrames, &bodyFrames, &objectFrames})
            Append(bytes, *list);
        return bytes;
    }
};

// The sections of an older "Attribute" stream, each its records; a test replaces a section to
// put its case in place.
struct OldAttributes {
    std::vector<BYTE> pagination = Record(0x11012100, WithU16(WithU16(Zeros(8), 2, 1), 4, 176), Zeros(176));
    std::vector<BYTE> bookmarks = Record(0x11010d00, Zeros(4));
    std::vector<BYTE> footnote = Record(0x11010d02, Zeros(20));
    std::vector<BYTE> endnote = Record(0x11010d02, WithU16(Zeros(20), 14, 3), Bytes("(#)"));
    std::vector<BYTE> captions = Record(0x11010e00, Zeros(8));
    std::vector<BYTE> bookBinding = Record(0x11010f00, Zeros(4));
    std::vector<std::vector<BYTE>> fonts = {OldFont(129, "\xB1\xBC\xB8\xB2")};  // 굴림
    std::vector<BYTE> paraAtts = Record(0x11011500, Zeros(100));
    std::vector<BYTE> textAtts = Record(0x11011200, Zeros(44));
    std::vector<BYTE> styles = Record(0x11011a00, Zeros(4));
    std::vector<BYTE> fields = Record(0x11010300, Zeros(4));
    std::vector<BYTE> bullets = Record(0x11011000, Zeros(4));
    std::vector<BYTE> trailer = []() {
        std::vector<BYTE> bytes = Record(0x14000000, Zeros(48));
        Append(bytes, Record(0x11011b00, Zeros(4)));
        Append(bytes, Record(0x15000000, WithU32(Zeros(4), 0, 5)));
        Append(bytes, Record(0x11011e00, Zeros(52)));
        Append(bytes, Record(0x11011f00, Zeros(4)));
        Append(bytes, Record(0x20000000, Zeros(76)));
        Append(bytes, Record(0x11012000, Zeros(4)));
        return bytes;
    }();

    std::vector<BYTE> Stream() const
    {
        std::vector<BYTE> bytes = pagination;
        for (const auto* part : {&bookmarks, &footnote})
            Append(bytes, *part);
        Append(bytes, OldDrawObjGroup());
        Append(bytes, endnote);
        Append(bytes, OldDrawObjGroup());
        Append(bytes, captions);
        Append(bytes, bookBinding);
        std::vector<BYTE> fontTail;
        for (const auto& font : fonts)
            Append(fontTail, font);
        Append(bytes, Record(0x11011600, WithU32(Zeros(4), 0, static_cast<DWORD>(fonts.size())), fontTail));
        for (const auto* part : {&paraAtts, &textAtts, &styles, &fields})
            Append(bytes, *part);
        Append(bytes, OldGrapAttGroup());
        Append(bytes, bullets);
        Append(bytes, trailer);
        return bytes;
    }
};

inline void PutPlainStream(IStorage* storage, LPCTSTR name, const std::vector<BYTE>& bytes)
{
    COleStreamFile stream;
    if (!stream.CreateStream(storage, name, docfile::kCreateStream))
        return;
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    stream.Close();
}

inline void PutCompressedStream(IStorage* storage, LPCTSTR name, const Document& doc,
                                std::vector<BYTE> bytes = Record(0x11020000, {0, 0, 0, 0}))
{
    KVCompressedStream stream;
    RawRecords records(std::move(bytes));
    const BYTE* key = doc.digest.empty() ? nullptr : doc.digest.data();
    WriteCompressedStream(storage, name, stream, records, key, static_cast<UINT>(doc.digest.size()));
}

inline bool Build(const std::string& path, const Document& doc)
{
    std::remove(path.c_str());
    ComRef<IStorage> storage(CreateCompoundFile(CString::FromUtf8(path)));
    if (!storage)
        return false;
    PutPlainStream(storage.Get(), docfile::kContents, doc.rawContents ? *doc.rawContents : ContentsBytes(doc));
    if (doc.rawAttribute)
        PutPlainStream(storage.Get(), docfile::kAttribute, *doc.rawAttribute);
    else if (doc.attribute)
        PutCompressedStream(storage.Get(), docfile::kAttribute, doc,
                            doc.attributeRecords ? *doc.attributeRecords : OldAttributes{}.Stream());
    for (auto [prefix, count, records] :
         {std::tuple<const char16_t*, int, const std::vector<std::vector<BYTE>>*>{u"Master", doc.masterPages, &doc.masterPageRecords},
          {u"", doc.bodyPages, &doc.bodyPageRecords}}) {
        for (int i = 0; i < count; ++i) {
            CString name;
            name.Format(u"%sPAGE%d", prefix, i);
            PutCompressedStream(storage.Get(), name, doc,
                                i < static_cast<int>(records->size()) ? (*records)[i] : OldPage{}.Stream());
        }
    }
    if (doc.anchoredFrame)
        PutCompressedStream(storage.Get(), docfile::kAnchoredFrame, doc,
                            doc.anchoredFrameRecords ? *doc.anchoredFrameRecords : Record(0x11020000, {0, 0, 0, 0}));
    if (doc.imageStack)
        PutCompressedStream(storage.Get(), docfile::kImageStack, doc,
                            doc.imageStackRecords ? *doc.imageStackRecords : Record(0x11011800, Zeros(4)));
    if (!doc.attachFileData.empty()) {
        ComRef<IStorage> files;
        if (FAILED(storage->CreateStorage(u"AttachFiles", 0x11012, 0, 0, files.Out())))
            return false;
        PutPlainStream(files.Get(), u"File1", std::vector<BYTE>(doc.attachFileData.begin(), doc.attachFileData.end()));
        if (FAILED(files->Commit(STGC_DEFAULT)))
            return false;
    }
    return SUCCEEDED(storage->Commit(STGC_DEFAULT));
}

inline std::string RunPython(const std::string& script, const std::string& path)
{
    const std::string command = std::string(MELVAR_PYTHON) + " -c '" + script + "' '" + path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A private folder for one test.
class TempFolder {
public:
    TempFolder()
    {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("legacy-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_dir);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Host(const char* name) const { return (m_dir / name).string(); }
    CString Path(const char* name) const { return CString::FromUtf8(Host(name)); }

private:
    std::filesystem::path m_dir;
};


// ---- objects of every kind ----

// A frame record with the given word at 112 (picture flag, anchoring bits) and outline tag.
inline std::vector<BYTE> OldFrameRecordWith(BYTE kind, LONG page, DWORD number, bool content, DWORD word112,
                                            DWORD shapeTag = 0, BYTE anchorKind = 0)
{
    std::vector<BYTE> record(128, 0);
    StoreU32(record.data(), static_cast<DWORD>(page));
    StoreU32(record.data() + 4, number);
    record[12] = kind;
    record[14] = anchorKind;
    for (auto [at, value] : {std::pair<size_t, LONG>{24, 1134}, {28, 1417}, {32, 5000}, {36, 4000}})
        StoreU32(record.data() + at, static_cast<DWORD>(value));
    StoreU32(record.data() + 112, word112);
    StoreU32(record.data() + 116, shapeTag);
    record[122] = content ? 1 : 0;
    return Record(0x11010000, record);
}

// A drawing-object group whose object record holds the points (pairs of i32).
inline std::vector<BYTE> OldDrawObjGroupWithPoints(SHORT objectKind, const std::vector<std::pair<LONG, LONG>>& points)
{
    std::vector<BYTE> bytes = OldGrapAttGroup();
    std::vector<BYTE> object(76, 0);
    StoreU16(object.data(), static_cast<WORD>(objectKind));
    StoreU32(object.data() + 12, 3000);
    StoreU32(object.data() + 16, 2000);
    StoreU32(object.data() + 68, static_cast<DWORD>(points.size()));
    object[72] = objectKind == 6 ? 1 : 0;
    std::vector<BYTE> tail;
    for (auto [x, y] : points) {
        std::vector<BYTE> point(8, 0);
        StoreU32(point.data(), static_cast<DWORD>(x));
        StoreU32(point.data() + 4, static_cast<DWORD>(y));
        Append(tail, point);
    }
    Append(bytes, Record(0x11010900, object, tail));
    std::vector<BYTE> arrow(28, 0);
    StoreU32(arrow.data() + 16, 50);
    StoreU32(arrow.data() + 20, 40);
    Append(bytes, Record(0x11010800, arrow));
    Append(bytes, Record(0x11010800, arrow));
    return bytes;
}

// An autoshape group of an older type number with its outline tag's extension record (left out
// without withExtension, as an older writer may do).
inline std::vector<BYTE> OldAutoShapeGroup(DWORD shapeTag, DWORD olderType, const std::vector<LONG>& parameters = {},
                                           bool withExtension = true)
{
    std::vector<BYTE> bytes = OldDrawObjGroup();
    Append(bytes, Record(0x11010b00, WithU32(Zeros(72), 0, olderType)));
    const size_t size = shapeTag == 0x11010b05 ? 24 : (shapeTag == 0x11010b02 || shapeTag == 0x11010b03) ? 4 : 0;
    if (size && withExtension) {
        std::vector<BYTE> extension(size, 0);
        for (size_t i = 0; i < parameters.size() && 4 * i < size; ++i)
            StoreU32(extension.data() + 4 * i, static_cast<DWORD>(parameters[i]));
        Append(bytes, Record(shapeTag, extension));
    }
    return bytes;
}

// A text-art group with an 8-bit text and a face name.
inline std::vector<BYTE> OldTextArtGroup(const std::string& text, const std::string& face)
{
    std::vector<BYTE> bytes = OldDrawObjGroup();
    std::vector<BYTE> body(92, 0);
    StoreU32(body.data(), 3);
    std::copy(face.begin(), face.end(), body.begin() + 52);
    StoreU16(body.data() + 84, static_cast<WORD>(text.size()));
    body[86] = 1;
    Append(bytes, Record(0x11010c00, body, Bytes(text)));
    return bytes;
}

// The records of a picture frame after its frame record: the picture record and, with frames,
// the animation.
inline std::vector<BYTE> OldPictureParts(const std::string& path, int animationFrames)
{
    std::vector<BYTE> picture(568, 0);
    std::copy(path.begin(), path.end(), picture.begin());
    StoreU32(picture.data() + 260, 77);
    picture[264] = animationFrames > 0 ? 0x40 : 0;
    StoreU32(picture.data() + 284, 0x01020304);
    std::vector<BYTE> bytes = Record(0x11030000, picture);
    if (animationFrames > 0) {
        Append(bytes, Record(0x11040000, WithU32(WithU32(Zeros(8), 0, 9), 4, static_cast<DWORD>(animationFrames))));
        for (int i = 0; i < animationFrames; ++i)
            Append(bytes, Record(0x11050000, WithU32(Zeros(28), 0, static_cast<DWORD>(100 + i))));
    }
    return bytes;
}

// An older table cell: position and size, span state, extra rows and columns, borders of the
// width class, optional texts (two 8-bit strings) and diagonal kind.
struct OldCell {
    LONG top = 0, left = 0, width = 1000, height = 500;
    LONG span = 0, extraRows = 0, extraColumns = 0;
    LONG borderClass = 1;
    std::string first = {}, second = {};  // the text block when either is set
    LONG diagonal = 0;
    std::vector<WORD> text = {'x', 10};  // the cell frame's one line
};

inline std::vector<BYTE> OldCellRecords(const OldCell& cell, DWORD frameNumber)
{
    std::vector<BYTE> record(136, 0);
    const LONG place[] = {cell.top, cell.left, cell.width, cell.height};
    for (int i = 0; i < 4; ++i)
        StoreU32(record.data() + 4 * i, static_cast<DWORD>(place[i]));
    for (size_t at : {20, 40, 56, 72, 88}) {
        StoreU32(record.data() + at, 0x00112233);
        StoreU32(record.data() + at + 4, 1);
        StoreU32(record.data() + at + 8, static_cast<DWORD>(cell.borderClass));
        StoreU32(record.data() + at + 12, 2);
    }
    StoreU32(record.data() + 36, static_cast<DWORD>(cell.diagonal));
    StoreU32(record.data() + 108, static_cast<DWORD>(cell.span));
    StoreU32(record.data() + 120, static_cast<DWORD>(cell.extraRows));
    StoreU32(record.data() + 124, static_cast<DWORD>(cell.extraColumns));
    const bool texts = !cell.first.empty() || !cell.second.empty();
    record[128] = texts ? 1 : 0;
    std::vector<BYTE> bytes = Record(0x11011901, record);
    if (texts) {
        std::vector<BYTE> block(512, 0);
        std::copy(cell.first.begin(), cell.first.end(), block.begin());
        std::copy(cell.second.begin(), cell.second.end(), block.begin() + 256);
        Append(bytes, Record(0x11011902, block));
    }
    // The cell frame: kind 16 with its rectangle from the cell.
    std::vector<BYTE> frame(128, 0);
    StoreU32(frame.data(), 1);
    StoreU32(frame.data() + 4, frameNumber);
    frame[12] = 16;
    const LONG rect[] = {cell.left, cell.top, cell.left + cell.width, cell.top + cell.height};
    for (int i = 0; i < 4; ++i)
        StoreU32(frame.data() + 24 + 4 * i, static_cast<DWORD>(rect[i]));
    frame[122] = 1;
    Append(bytes, Record(0x11010000, frame));
    Append(bytes, OldLineList({OldTextNodes(cell.text)}));
    return bytes;
}

// A table frame's content: the header and rows x columns cells (row-major).
inline std::vector<BYTE> OldTableContent(LONG number, LONG rows, LONG columns, const std::vector<OldCell>& cells)
{
    std::vector<BYTE> header(68, 0);
    std::copy_n("T1", 2, header.begin());
    StoreU32(header.data() + 32, static_cast<DWORD>(number));
    StoreU32(header.data() + 36, static_cast<DWORD>(rows));
    StoreU32(header.data() + 40, static_cast<DWORD>(columns));
    StoreU32(header.data() + 64, 0x55);
    std::vector<BYTE> bytes = Record(0x11011900, header);
    for (size_t i = 0; i < cells.size(); ++i)
        Append(bytes, OldCellRecords(cells[i], static_cast<DWORD>(100 + i)));
    return bytes;
}

// An "Image Stack" with one stored picture per (name, data) pair.
inline std::vector<BYTE> OldImageStack(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::vector<BYTE> bytes = Record(0x11011800, WithU32(Zeros(4), 0, static_cast<DWORD>(items.size())));
    for (const auto& [name, data] : items) {
        std::vector<BYTE> body(56, 0);
        StoreU32(body.data(), 1);
        StoreU16(body.data() + 52, static_cast<WORD>(name.size()));
        Append(bytes, Record(0x11011801, body, Concat2(Bytes(name), Bytes(data))));
    }
    return bytes;
}

// A node of a kind with flags, attribute 0 and a 32-bit value.
inline std::vector<BYTE> OldNode(BYTE kind, BYTE flags, DWORD value)
{
    std::vector<BYTE> node(8, 0);
    node[0] = kind;
    node[1] = flags;
    StoreU32(node.data() + 4, value);
    return node;
}

}  // namespace legacy_fixture
