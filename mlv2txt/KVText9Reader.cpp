/*
 * Walks a 9.00 or 9.01 document and collects its text as UTF-16 little-endian bytes. Convert
 * settles the version from the signature, reads flags and three page counts from "Contents", then
 * visits master pages, body pages and two streams of anchored frames. The base class follows the
 * nested frames and comes back to the overrides here for the layouts that belong to this format.
 * Text gathers in m_line until a paragraph end or the length limit sends it to the callback, so
 * lines may have gone out before a later record fails.
 */
#include "mlv2txt/KVText9Reader.h"

#include <cstring>

namespace {
constexpr DWORD kDocumentRecordSize = 572;
constexpr DWORD kPageRecordSize901 = 652;
constexpr DWORD kPageRecordSize900 = 436;
constexpr DWORD kPasswordFlag = 0x400;
}  // namespace

int KVText9Reader::Convert()
{
    if (!m_compound)
        return kConvertNoMemory;

    KVLzwStream contents;
    BYTE header[KVSignature::kHeaderSize + 1];
    if (!OpenContents(contents, header))
        return kConvertUnreadable;
    char sig901[KVSignature::kLength + 1], sig900[KVSignature::kLength + 1];
    KVSignature::Make("9.01", sig901);
    KVSignature::Make("9.00", sig900);
    // OpenContents zero-fills a buffer one byte longer than the header, so strcmp finds a
    // terminator even in a damaged one. The comparison also has to settle m_version900 before
    // ReadPages, because ReadPage chooses its record size and flag offset by it.
    const char* text = reinterpret_cast<const char*>(header);
    if (std::strcmp(text, sig901) == 0)
        m_version900 = false;
    else if (std::strcmp(text, sig900) == 0)
        m_version900 = true;
    else
        return kConvertUnreadable;

    KVRecord document;
    if (!Skip(contents, KVTag::kDocument, &document, kDocumentRecordSize))
        return kConvertBadRecord;
    m_flags[0] = document.U32(0);
    m_flags[1] = document.U32(4);
    if (document.U8(564) && !Skip(contents, KVTag::kForm))
        return kConvertBadRecord;
    // The page streams of a protected document are stored with a key.
    if (m_flags[0] & kPasswordFlag)
        return kConvertPassword;

    // The three counts share one tag and are known only by their order: master, body, web.
    if (!ReadAttachments(contents) || !ReadPageCount(contents, m_masterPages) ||
        !ReadPageCount(contents, m_bodyPages) || !ReadPageCount(contents, m_webPages))
        return kConvertBadRecord;
    // The web pages are counted but never read.
    if (!ReadPages("Master", m_masterPages) || !ReadPages("", m_bodyPages))
        return kConvertBadRecord;
    if (!ReadStreamUnit("Anchored Frame", &KVText9Reader::ReadFrameList) ||
        !ReadStreamUnit("Master Anchored Frame", &KVText9Reader::ReadFrameList))
        return kConvertBadRecord;
    return kConvertOk;
}

bool KVText9Reader::ReadPage(KVLzwStream& s)
{
    KVRecord page;
    if (!Skip(s, KVTag::kPage, &page, m_version900 ? kPageRecordSize900 : kPageRecordSize901))
        return false;
    // The flags for optional page records are bytes 432 and 433 in version 9.00, and 648 and 649
    // in 9.01.
    return ReadPageExtras(s, page, m_version900 ? 432 : 648) && ReadHeaderFooter(s) &&
           ReadHeaderFooter(s) && ReadFrameList(s) && ReadFrameList(s);
}

bool KVText9Reader::ReadOutline(KVLzwStream& s, DWORD tag)
{
    DWORD family = 0;
    switch (tag) {
    case KVTag::kAutoShape:
        break;
    case KVTag::kShapeFamily1:
    case KVTag::kShapeFamily2:
    case KVTag::kShapeFamily3:
    case KVTag::kShapeFamily5:
        family = tag;
        break;
    case KVTag::kShapeFamily4:
        family = KVTag::kShapeFamily2;  // this family is stored under the tag of family 2
        break;
    default:
        return true;
    }
    return ReadDrawingBlock(s) && Skip(s, KVTag::kAutoShape) && (!family || Skip(s, family));
}

bool KVText9Reader::ReadTable(KVLzwStream& s)
{
    KVRecord table;
    if (!Skip(s, KVTag::kTable, &table))
        return false;
    // Cells are counted row by row: three rows whose records say 2, 2 and 1 give 5 cells. The
    // counts are not checked beforehand; a missing row or cell record ends the walk with failure.
    for (DWORD row = 0, rows = table.U32(12); row < rows; ++row) {
        KVRecord rowRecord;
        if (!Skip(s, KVTag::kRow, &rowRecord))
            return false;
        for (DWORD cell = 0, cells = rowRecord.U32(0); cell < cells; ++cell) {
            KVRecord cellRecord;
            if (!Skip(s, KVTag::kCell, &cellRecord))
                return false;
            // The fields at 88 and 92 tell which optional records follow the cell, border before
            // extra. Leaving one unread would make the frame read below meet the wrong tag.
            if (cellRecord.U32(88) && !Skip(s, KVTag::kCellBorder))
                return false;
            if (cellRecord.U32(92) && !Skip(s, KVTag::kCellExtra))
                return false;
            // A cell whose frame record does not read is passed over.
            if (ReadFrame(s, KVTag::kFrame) == FrameResult::kBodyFailed)
                return false;
        }
    }
    return true;
}

int KVText9Reader::NodeCode(BYTE kind, BYTE flags, WORD code) const
{
    if (kind == 0)
        return code == 9 ? -1 : code;  // tabs are dropped
    if (kind == 4)
        return (flags & 0x04) ? code : -1;  // the text of a field
    return -1;
}

int KVText9Reader::AddChar(WORD code)
{
    if (code == 10)
        return EndParagraph();
    if (m_line.size() >= kMaxLineBytes && !EndParagraph())
        return 0;
    // The low byte goes first, the reverse of KVText5Reader: code 0xAC00 becomes 00 AC.
    m_line.push_back(static_cast<BYTE>(code & 0xFF));
    m_line.push_back(static_cast<BYTE>(code >> 8));
    return 1;
}

bool KVText9Reader::AddNodes(const BYTE* nodes, size_t count)
{
    // The line grows once for the nodes left and is cut back to what they gave. A paragraph end,
    // or a line at its longest, goes through AddChar, and the nodes after it go on the same way.
    const BYTE* const end = nodes + 8 * count;
    while (nodes != end) {
        size_t size = m_line.size();
        // A node is 8 bytes and gives at most 2, hence the division by 4: 10 nodes left are 80
        // bytes and need 20 more in the line.
        m_line.resize(size + static_cast<size_t>(end - nodes) / 4);
        BYTE* const line = m_line.data();
        int code = -1;
        for (; nodes != end; nodes += 8) {
            code = KVText9Reader::NodeCode(nodes[0], nodes[1], static_cast<WORD>(nodes[4] | (nodes[5] << 8)));
            if (code < 0)
                continue;
            // Both cases need EndParagraph, which sends the whole of m_line, so direct writing
            // stops until the line has its true size again.
            if (code == 10 || size >= kMaxLineBytes)
                break;
            line[size++] = static_cast<BYTE>(code & 0xFF);
            line[size++] = static_cast<BYTE>(code >> 8);
        }
        // Without this cut the unused room would go out as zero bytes at the end of the line.
        m_line.resize(size);
        if (nodes == end)
            break;
        // The node that stopped the loop is consumed here. AddChar either ends the paragraph or
        // sends the full line and stores the code in a new one; the next round then takes the size
        // and data pointer of m_line afresh.
        nodes += 8;
        if (!KVText9Reader::AddChar(static_cast<WORD>(code)))
            return false;
    }
    return true;
}
