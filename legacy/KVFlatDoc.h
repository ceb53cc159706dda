#pragma once
// The flat file of the oldest version in memory: one plain file of a signature, a 962-byte
// header, a page directory, the shared tables (shapes, styles, strings, notes, fonts) and one
// record group per page, its objects with their paragraphs, drawing data and tables. The stored
// records are kept as read, byte for byte; the in-memory links of the stored layout become the
// members below.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "legacy/KVCompressedFile.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

class IStorage;
class KVLegacyDoc;
struct KVFlatPage;

namespace flat {
inline constexpr UINT kSignatureSize = 37;
inline constexpr UINT kHeaderSize = 962;
inline constexpr UINT kPageRecordSize = 567;
inline constexpr UINT kPageExtensionSize = 580;
inline constexpr UINT kObjectRecordSize = 63;
inline constexpr UINT kParagraphSize = 35;
inline constexpr UINT kCharacterSize = 7;
inline constexpr UINT kRecInfSize = 60;
inline constexpr UINT kParaShapeSize = 39;
inline constexpr UINT kCharShapeSize = 25;
inline constexpr UINT kStyleSize = 125;
inline constexpr UINT kFontSize = 64;
inline constexpr UINT kDrawingBlockSize = 32;
inline constexpr UINT kPolygonBlockSize = 21;
inline constexpr UINT kHyperlinkSize = 835;
// Objects hold objects (groups, anchored objects, table cells, nested texts); deeper nesting
// than this is taken for a damaged file.
inline constexpr int kMaxDepth = 32;

// Object types (byte 0 of the object record).
enum ObjectType : BYTE {
    kEmpty = 0, kGroup = 1, kBodyText = 2, kTextFrame = 3, kLine = 4, kRectangle = 5,
    kRoundRectangle = 6, kEllipse = 7, kPolygon = 8, kArc = 9, kArcByEnds = 10, kPicture = 11,
    kLinkedPicture = 13, kEmbedded = 14, kTable = 15, kCellText = 16, kGrid = 17, kFootnoteText = 18,
    kHeaderSegment = 19, kFooterSegment = 20,
};

// The page count of a header (last − first + 1), negative for a damaged header.
int PageCount(const BYTE* header);
}  // namespace flat

using FlatChar = std::array<BYTE, flat::kCharacterSize>;
struct KVFlatObject;
struct KVFlatNestedText;

// What follows a character's array entry: a bookmark name, a hyperlink record, a nested text.
struct KVFlatCharExtra {
    std::string bookmarkName;
    std::vector<BYTE> hyperlink;  // 835 bytes
    std::unique_ptr<KVFlatNestedText> nested;
};

// The characters of a paragraph or nested text and the records that follow them, by index.
struct KVFlatChars {
    std::vector<FlatChar> chars;
    std::map<size_t, KVFlatCharExtra> extras;
};

struct KVFlatNestedText {
    std::array<BYTE, 18> record{};
    KVFlatChars chars;
    std::string first, second;
};

struct KVFlatParagraph {
    std::array<BYTE, flat::kParagraphSize> record{};
    KVFlatChars chars;
};

// A RecInf record (60 bytes as the text section stores it) and its four texts.
struct KVFlatRecInf {
    std::array<BYTE, flat::kRecInfSize> record{};
    std::array<std::string, 4> texts;
};

struct KVFlatTableCell {
    std::array<BYTE, 136> record{};
    std::optional<std::array<BYTE, 103>> extension;
    std::unique_ptr<KVFlatObject> text;  // the cell's text object, type 16
};

struct KVFlatTable {
    std::array<BYTE, 76> record{};
    std::vector<std::vector<KVFlatTableCell>> rows;
    LONG Rows() const { return static_cast<LONG>(LoadU32(record.data() + 40)); }
    LONG Columns() const { return static_cast<LONG>(LoadU32(record.data() + 44)); }
};

struct KVFlatObject {
    BYTE Type() const { return record[0]; }
    LONG At(size_t offset) const { return static_cast<LONG>(LoadU32(record.data() + offset)); }

    std::array<BYTE, flat::kObjectRecordSize> record{};
    DWORD serial = 0;
    KVFlatPage* page = nullptr;  // the owning page record
    std::vector<std::unique_ptr<KVFlatObject>> children;  // a group's members
    std::vector<KVFlatParagraph> paragraphs;
    std::optional<std::array<BYTE, flat::kDrawingBlockSize>> drawing;
    std::optional<std::array<BYTE, flat::kPolygonBlockSize>> polygon;
    std::vector<std::pair<LONG, LONG>> points;  // of a polygon, 1/300 inch
    std::unique_ptr<KVFlatTable> table;
    KVFlatRecInf* recInf = nullptr;  // owned by the document's RecInf list
};

using KVFlatObjectList = std::vector<std::unique_ptr<KVFlatObject>>;

struct KVFlatPage {
    LONG At(size_t offset) const { return static_cast<LONG>(LoadU32(record.data() + offset)); }
    WORD U16(size_t offset) const { return LoadU16(record.data() + offset); }

    std::array<BYTE, flat::kPageRecordSize> record{};
    std::optional<std::vector<BYTE>> extension;  // 580 bytes
    std::vector<std::array<BYTE, 19>> smallRecords;
    std::unique_ptr<KVFlatObject> single;  // the footnote area
    KVFlatObjectList firstList;
    KVFlatObjectList secondList;
    // The first three header and footer segments in reading order.
    std::array<KVFlatObject*, 3> headers{};
    std::array<KVFlatObject*, 3> footers{};
    BYTE headerSlot = 0;
    BYTE footerSlot = 0;
};

class KVFlatDoc {
public:
    KVFlatDoc();
    ~KVFlatDoc();
    KVFlatDoc(const KVFlatDoc&) = delete;
    KVFlatDoc& operator=(const KVFlatDoc&) = delete;

    const BYTE* Header() const { return m_header.empty() ? nullptr : m_header.data(); }
    WORD HeaderU16(size_t offset) const { return LoadU16(m_header.data() + offset); }
    LONG HeaderI32(size_t offset) const { return static_cast<LONG>(LoadU32(m_header.data() + offset)); }
    // The object anchored by a character node (kind 2), by serial number; null when none.
    const KVFlatObject* FindAnchored(DWORD serial) const;

    // Builds the older model from what was read, saves it into the intermediate storage and
    // frees it; nothing when no header was read.
    void ConvertAndSave();

    KVCompressedFile m_file;
    IStorage* m_target = nullptr;  // not owned
    BYTE m_key = 0;
    KVLegacyDoc* m_legacyDoc = nullptr;
    std::vector<BYTE> m_header;  // 962 bytes once read
    std::vector<DWORD> m_directory;
    std::vector<std::array<BYTE, flat::kParaShapeSize>> m_paraShapes;
    std::vector<std::array<BYTE, flat::kCharShapeSize>> m_charShapes;
    std::vector<std::array<BYTE, flat::kStyleSize>> m_styles;
    std::vector<BYTE> m_stringBlock;
    std::optional<std::array<BYTE, 17>> m_endnote;
    std::optional<std::array<BYTE, 344>> m_docRecord;
    std::optional<std::array<BYTE, 260>> m_title;
    std::array<BYTE, 6> m_fontHead{};
    std::vector<std::array<BYTE, flat::kFontSize>> m_fonts;
    // Slot 0 and 1 the master pages (slot 1 empty with one master page), then the body pages.
    std::vector<std::unique_ptr<KVFlatPage>> m_pages;
    KVFlatObjectList m_anchoredObjects;
    DWORD m_serialCounter = 0;
    SHORT m_firstCounter = 0;
    SHORT m_secondCounter = 0;
    std::array<BYTE, 3> m_formColour{};
    // In document order; an object freed while reading leaves its record here, so the count
    // still matches the texts at the end of the file.
    std::vector<std::unique_ptr<KVFlatRecInf>> m_recInfs;
    WORD m_oldFaceFont = 0;
    std::vector<WORD> m_removedShapes;
    // The font indices of the fixed-width faces and their proportional partners, looked up once.
    std::optional<std::array<int, 8>> m_faceIndices;
    // The shape each shape index gives a space and a fixed-width face character: the table only
    // grows while it is read, so an answer once found stays the answer.
    std::unordered_map<WORD, WORD> m_spaceShapes;
    std::unordered_map<WORD, WORD> m_proportionalShapes;

private:
    mutable std::unordered_map<DWORD, const KVFlatObject*> m_anchoredIndex;
    mutable size_t m_indexedAnchored = 0;
};

// Reads the whole flat file open in doc.m_file: 1, or 0 when the password step fails (the header
// is then cleared). Every other failure throws: the user exception for a damaged record, the file
// exception endOfFile for a short file.
int ReadFlatDocument(KVFlatDoc& doc);

// Asks for the document password (at most two entries) and tests it against the stored
// transform: 1 with the key byte set, else 0.
int AskFlatPassword(const BYTE* storedTransform, size_t storedSize, BYTE& key);
// The transform of a password of 4 to 10 bytes into out (length bytes, none zero) and its key
// byte (the sum of its bytes): 1, or 0 for a missing or shorter password.
int TransformPassword(const BYTE* password, size_t length, BYTE* out, BYTE& key);

// One object group (record, content, RecInf record) from the current position.
std::unique_ptr<KVFlatObject> ReadFlatObject(KVFlatDoc& doc, KVFlatPage* page, int depth);
void ReadFlatTable(KVFlatDoc& doc, KVFlatPage* page, KVFlatObject& object, int depth);
// Reads the grid object that follows a type-17 record only to get past it.
void ReadFlatGridObject(KVFlatDoc& doc);

// The character shape a space or a fixed-width face character is shown in (adding a shape to the
// table when none fits).
WORD PlainSpaceShape(KVFlatDoc& doc, WORD index);
WORD ProportionalFaceShape(KVFlatDoc& doc, WORD index);
