/*
 * Walks a version 5.00 document record by record and collects its text as code-page bytes. Convert
 * checks the signature, takes flags and page counts from the first records of "Contents", then
 * goes through the master pages, the body pages and the anchored frames. The base class drives the
 * nested frames and calls the overrides here for pages, outlines, tables and text. Records are
 * read strictly in sequence, so an override must consume exactly those that are present, or the
 * next expected tag will not match. Lines go out during the walk, so some may have been delivered
 * before an error code is returned.
 */
#include "mlv2txt/KVText5Reader.h"

#include <cstring>

namespace {
constexpr DWORD kDocumentRecordSize = 304;
constexpr DWORD kPageRecordSize = 436;
constexpr DWORD kPasswordFlag = 0x400;
constexpr int kVersion500 = 17;
}  // namespace

KVText5Reader::KVText5Reader(KVOutputCallback output, FILE* source, const void* memory,
                             int64_t memorySize, FILE* target)
    : KVTextReader(output, source, memory, memorySize, target)
{
    m_wide = false;
}

int KVText5Reader::ClassifySignature(const BYTE* header)
{
    if (!header || header[0] == 0)
        return kConvertUnreadable;
    char text[KVSignature::kLength + 1] = {};
    std::memcpy(text, header, KVSignature::kLength);
    const size_t length = std::strlen(text);
    if (length < 4 && std::strcmp(text, "QZQ") == 0)
        return kConvertOldSignature;
    // A signature must fill all kLength bytes; an earlier zero byte makes strlen stop short, and
    // the header is refused.
    if (length <= KVSignature::kLength - 1)
        return kConvertUnreadable;
    static const struct {
        const char* version;
        int code;
    } kVersions[] = {{"8.00", 20}, {"7.00", 19}, {"6.00", 18}, {"5.00", 17},
                     {"4.50", 16}, {"4.00", 15}, {"3.00", 14}, {"2.00", 13}};
    for (const auto& v : kVersions) {
        char signature[KVSignature::kLength + 1];
        KVSignature::Make(v.version, signature);
        if (std::memcmp(text, signature, KVSignature::kLength) == 0)
            return v.code;
    }
    return kConvertUnreadable;
}

int KVText5Reader::Convert()
{
    if (!m_compound)
        return kConvertNoMemory;

    KVLzwStream contents;
    BYTE header[KVSignature::kHeaderSize + 1];
    if (!OpenContents(contents, header))
        return kConvertUnreadable;
    const int version = ClassifySignature(header);
    // Codes up to 16 are already conversion results, among them 4 for an unknown header, and go
    // back unchanged.
    if (version <= kConvertVersion450)
        return version;
    if (version != kVersion500)
        return kConvertUnreadable;  // versions 6.00, 7.00 and 8.00

    KVRecord document;
    if (!Skip(contents, KVTag::kDocument, &document, kDocumentRecordSize))
        return kConvertBadRecord;
    m_flags = document.U32(0);
    if (document.U8(300) && !Skip(contents, KVTag::kForm))
        return kConvertBadRecord;
    if (m_flags & kPasswordFlag)
        return kConvertPassword;

    // Both page counts are stored under the same tag, so only the order of the calls tells them
    // apart: swapping them would exchange the counts without a read failing.
    if (!ReadAttachments(contents) || !ReadPageCount(contents, m_masterPages) ||
        !ReadPageCount(contents, m_bodyPages))
        return kConvertBadRecord;
    if (!ReadPages("Master", m_masterPages) || !ReadPages("", m_bodyPages))
        return kConvertBadRecord;
    if (!ReadStreamUnit("Anchored Frame", &KVText5Reader::ReadFrameList))
        return kConvertBadRecord;
    return kConvertOk;
}

bool KVText5Reader::ReadPage(KVLzwStream& s)
{
    KVRecord page;
    if (!Skip(s, KVTag::kPage, &page, kPageRecordSize))
        return false;
    return ReadPageExtras(s, page, 432) && ReadHeaderFooter(s) && ReadHeaderFooter(s) &&
           ReadFrameList(s) && ReadFrameList(s) && ReadFrameList(s);
}

// Consumes the records an outline tag brings: the drawing block, the auto-shape record and, for
// families 2, 3 and 5, one more. Any other tag brings none, which counts as success.
bool KVText5Reader::ReadOutline(KVLzwStream& s, DWORD tag)
{
    DWORD family = 0;
    switch (tag) {
    case KVTag::kAutoShape:
    case KVTag::kShapeFamily1:
    case KVTag::kShapeFamily4:
        break;  // these families have no record of their own
    case KVTag::kShapeFamily2:
    case KVTag::kShapeFamily3:
    case KVTag::kShapeFamily5:
        family = tag;
        break;
    default:
        return true;
    }
    return ReadDrawingBlock(s) && Skip(s, KVTag::kAutoShape) && (!family || Skip(s, family));
}

bool KVText5Reader::ReadTable(KVLzwStream& s)
{
    KVRecord table;
    if (!Skip(s, KVTag::kTable, &table))
        return false;
    // Widened to 64 bits because both factors come from the document: 65536 * 65536 would be 0 in
    // 32 bits. An exaggerated count ends at the first cell record that does not read.
    const uint64_t cells = uint64_t(table.U32(36)) * table.U32(40);
    for (uint64_t i = 0; i < cells; ++i) {
        KVRecord cell;
        if (!Skip(s, KVTag::kCell, &cell))
            return false;
        if (cell.U8(128) && !Skip(s, KVTag::kCellExtra))
            return false;
        for (DWORD k = 0, n = cell.U32(132); k < n; ++k)
            if (!Skip(s, KVTag::kCellItem))
                return false;
        // The cell's frame record is read with any tag; a cell that does not read fails.
        if (ReadFrame(s, 0) != FrameResult::kOk)
            return false;
    }
    return true;
}

int KVText5Reader::NodeCode(BYTE kind, BYTE flags, WORD code) const
{
    if (kind == 0)
        return code;
    if (kind == 4)
        return (flags & 0x04) ? code : -1;
    return -1;
}

int KVText5Reader::AddChar(WORD code)
{
    if (code == 10)
        return EndParagraph();
    if (code == 13)
        return 1;
    // A paragraph at the limit goes out as a line, and the character starts the next one. Testing
    // before the append keeps the two bytes of one character together.
    if (m_line.size() >= kMaxLineBytes && !EndParagraph())
        return 0;
    // Codes from 256 up are stored high byte first: 0xB0A1 becomes B0 A1.
    if (code < 256) {
        m_line.push_back(static_cast<BYTE>(code));
    } else {
        m_line.push_back(static_cast<BYTE>(code >> 8));
        m_line.push_back(static_cast<BYTE>(code & 0xFF));
    }
    return 1;
}

// A node takes 8 bytes: kind, flags, and the code little-endian at 4 and 5. The class-qualified
// calls bypass virtual dispatch, so a derived class that changes NodeCode or AddChar must override
// AddNodes too.
bool KVText5Reader::AddNodes(const BYTE* nodes, size_t count)
{
    for (size_t i = 0; i < count; ++i, nodes += 8) {
        const int code = KVText5Reader::NodeCode(nodes[0], nodes[1], static_cast<WORD>(nodes[4] | (nodes[5] << 8)));
        if (code >= 0 && !KVText5Reader::AddChar(static_cast<WORD>(code)))
            return false;
    }
    return true;
}
