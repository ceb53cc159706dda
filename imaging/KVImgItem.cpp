/*
 * Holds one shared image, from its stored record to a decoded DIB. The data is either an encoded
 * block, with m_dib as its decoded cache, or a DIB alone; GetDIB decodes when first asked. Loading
 * reads only the record's head and body, so the stream offset must be set before LoadData can
 * fetch the name and data. Storing leaves the new record in m_written, apart from m_record, until
 * AdoptWrittenRecord or DiscardWrittenRecord settles which stream counts.
 */
#include "imaging/KVImgItem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "docmodel/CompressedBlob.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/ProcessFlags.h"
#include "imaging/codecs/JpegReader.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/DibAccess.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MulDiv.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVImgItem, CObject, 1)

namespace {
constexpr UINT kIdItemUnreadable = 9644;
// Stored pictures larger than this on a side are shrunk to fit as they are read, when the copy
// is smaller.
constexpr LONG kMaxStoredSide = 2000;
constexpr size_t kReadStep = 64 * 1024;

// Body offsets of the stored record.
constexpr size_t kOffId = 0, kOffFlags = 4, kOffDataSize = 8, kOffCreated = 12, kOffWritten = 20,
                 kOffRefs = 28, kOffEmbedded = 32, kOffDataKind = 36, kOffDataLength = 40,
                 kOffNameLength = 52;

DWORD BodyU32(const BYTE* body, size_t offset) { return LoadU32(body + offset); }

// Low byte first whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
void PutU32(BYTE* body, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        body[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

// The caller must free the result with LocalFree. Null means the allocation failed; with size 0
// nothing is copied, so data may then be null.
HLOCAL CopyBlock(const void* data, size_t size)
{
    HLOCAL block = LocalAlloc(LMEM_FIXED, size);
    if (block && size)
        std::memcpy(block, data, size);
    return block;
}

// Compares only the leading size field, so at least four bytes must be readable. The rest of the
// header is not examined.
bool HasDibHeader(const BYTE* dib) { return dib && LoadU32(dib) == DibInfoHeader::kSize; }

// Reads count bytes, the buffer growing only with the bytes that arrive; false when the data
// ends first.
bool ReadExactly(CArchive& ar, std::vector<BYTE>& out, DWORD count)
{
    out.clear();
    while (out.size() < count) {
        // A count of 150000 is read in steps of 65536, 65536 and 18928. After a short read, out is
        // trimmed to the bytes that arrived.
        const size_t step = std::min<size_t>(kReadStep, count - out.size());
        const size_t at = out.size();
        out.resize(at + step);
        const UINT got = ar.Read(out.data() + at, static_cast<UINT>(step));
        if (got != step) {
            out.resize(at + got);
            return false;
        }
    }
    return true;
}

// A stored packed DIB as a block of its own, shrunk to fit 2000 x 2000 when the 24-bit copy at
// that size is smaller; null when the data is not a well-formed DIB.
PackedDib DibFromStoredData(const BYTE* data, DWORD length)
{
    PackedDib copy = static_cast<PackedDib>(CopyBlock(data, length));
    DibAccess view;
    if (!copy || !OpenDib(copy, view)) {
        if (copy)
            LocalFree(copy);
        return nullptr;
    }
    const LONG width = view.header.biWidth;
    // A negative height marks a DIB stored top row first; the size limit needs the absolute value.
    const LONG height = view.header.biHeight < 0 ? -view.header.biHeight : view.header.biHeight;
    if (width <= kMaxStoredSide && height <= kMaxStoredSide)
        return copy;
    LONG fitWidth, fitHeight;
    // The longer side becomes 2000 and the other follows in proportion: 4000 x 3000 becomes 2000 x
    // 1500.
    if (width > height) {
        fitWidth = kMaxStoredSide;
        fitHeight = MulDiv(kMaxStoredSide, height, width);
    } else {
        fitHeight = kMaxStoredSide;
        fitWidth = MulDiv(kMaxStoredSide, width, height);
    }
    const uint64_t masks = view.header.biCompression == kBiBitfields ? 12 : 0;
    // Counted in DWORDs, then times 4: colour table, rows padded to 32 bits, and 10 for the
    // 40-byte header. For 2000 x 1500 a row takes 1500 DWORDs, so the pixels need 9,000,000 bytes.
    // An 8-bit 4000 x 3000 picture has 12,000,000 and is shrunk; a 4-bit one has 6,000,000 and is
    // kept.
    const uint64_t scaledSize =
        masks + 4ull * (DibColorCount(view.header) +
                        uint64_t(fitHeight) * ((uint64_t(fitWidth) * 24 + 31) / 32) + 10);
    if (scaledSize >= length)
        return copy;
    PackedDib scaled = ScaleDib(&theDibPalette, copy, fitWidth, fitHeight);
    if (!scaled)
        return copy;
    LocalFree(copy);
    return scaled;
}
}  // namespace

// Only the embedded count is set here. m_refs stays 0 until SetData, Clone or a load fills it.
KVImgItem::KVImgItem(BOOL embedded) : m_embeddedRefs(embedded ? 1 : 0) {}

KVImgItem::~KVImgItem()
{
    FreeData();
    DestroyRecord(m_record);
    DestroyRecord(m_written.record);
}

PackedDib KVImgItem::GetDIB()
{
    if (m_dib)
        return m_dib;
    // The block is kept after decoding, so a later save still writes the encoded bytes. A failed
    // decode is not remembered: the next call tries again.
    if (m_block) {
        m_dib = theDibPalette.LoadPictureFromMemory(m_block, m_name, nullptr);
    } else if (!m_name.IsEmpty() && !(m_record && m_embeddedRefs != 0)) {
        // A linked picture is read from its file. An embedded picture of a loaded document has
        // its data in the document: the name it carries never makes the program read a file.
        m_dib = theDibPalette.LoadPictureFile(m_name, nullptr, nullptr);
    }
    return m_dib;
}

void KVImgItem::FreeData()
{
    // The item owns whatever block it holds as its image, a well-formed DIB or not.
    if (m_dib)
        LocalFree(m_dib);
    // The pointers are cleared so that a second call does nothing. m_record stays, so an image
    // that came from the stream counts as unread again.
    m_dib = nullptr;
    if (m_block)
        LocalFree(m_block);
    m_block = nullptr;
}

void KVImgItem::FreeCachedData()
{
    // An embedded picture held only as a DIB matches neither branch, which keeps its one copy in
    // memory.
    if (m_embeddedRefs == 0 && !m_name.IsEmpty()) {
        FreeData();
    } else if (m_block && m_dib) {
        LocalFree(m_dib);
        m_dib = nullptr;
    }
}

int KVImgItem::SetData(LPCTSTR name, HLOCAL block, LONG id, BOOL keepAsDib)
{
    // On 0 the block has not been taken over and still belongs to the caller.
    if (m_id != 0 || m_dib)
        return 0;
    m_refs = 1;
    m_dib = static_cast<PackedDib>(block);
    m_id = id;
    m_name = name ? name : u"";
    m_name.MakeLower();
    // Lower-casing comes first so that ".BMP" is found too. "photo.bmp" gives 5 and stays a DIB,
    // while a name starting with ".bmp" gives 0 and counts as encoded.
    const int bmp = m_name.Find(u".bmp");
    if (!keepAsDib && !(bmp > 0)) {
        m_flags |= imgitem::kFlagEncodedFile;
        m_dataSize = block ? static_cast<DWORD>(LocalSize(block)) : 0;
        m_block = block;
        m_dib = nullptr;
    } else {
        m_flags |= imgitem::kFlagDib;
    }
    return 1;
}

// The stream record is not copied, so the clone has data only if this item's is in memory. When
// there is a block, the decoded cache is left out and the clone decodes for itself.
KVImgItem* KVImgItem::Clone(BOOL embedded) const
{
    auto* copy = new KVImgItem(embedded);
    copy->m_refs = 1;
    copy->m_name = m_name;
    copy->m_id = m_id;
    copy->m_creationTime = m_creationTime;
    copy->m_lastWriteTime = m_lastWriteTime;
    copy->m_dataSize = m_dataSize;
    copy->m_flags = m_flags;
    if (m_block)
        copy->m_block = CopyBlock(m_block, LocalSize(m_block));
    else if (HasDibHeader(m_dib))
        copy->m_dib = static_cast<PackedDib>(CopyBlock(m_dib, LocalSize(m_dib)));
    return copy;
}

bool KVImgItem::IsEqual(KVImgItem* other) const
{
    if (!other || m_name.CompareNoCase(other->m_name) != 0 || m_dataSize != other->m_dataSize)
        return false;
    auto sameTime = [](const FILETIME& a, const FILETIME& b) {
        return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
    };
    if (!sameTime(m_creationTime, other->m_creationTime) ||
        !sameTime(m_lastWriteTime, other->m_lastWriteTime))
        return false;
    // With a known size, the matching name, times and size are enough and the contents are not
    // compared.
    if (m_dataSize != 0)
        return true;
    // This item's own image is taken only if already cached, whereas other may be decoded or read
    // from its file here.
    const PackedDib mine = m_dib;
    const PackedDib theirs = other->GetDIB();
    if (!mine || !theirs || !HasDibHeader(mine) || !HasDibHeader(theirs))
        return false;
    const size_t size = LocalSize(mine);
    return size == LocalSize(theirs) && std::memcmp(mine, theirs, size) == 0;
}

bool KVImgItem::MatchesFile(LPCTSTR path) const
{
    if (!path || m_name.CompareNoCase(path) != 0)
        return false;
    // Names that begin with '#' match by name alone, without a look at the disk.
    if (path[0] == u'#')
        return true;
    // The directory entry gives times and size without opening the file. m_dataSize is compared
    // with the low 32 bits of the size.
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFileW(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return data.ftCreationTime.dwLowDateTime == m_creationTime.dwLowDateTime &&
           data.ftCreationTime.dwHighDateTime == m_creationTime.dwHighDateTime &&
           data.ftLastWriteTime.dwLowDateTime == m_lastWriteTime.dwLowDateTime &&
           data.ftLastWriteTime.dwHighDateTime == m_lastWriteTime.dwHighDateTime &&
           data.nFileSizeLow == m_dataSize;
}

// An embedded holder counts in both m_refs and m_embeddedRefs, so a normal release lowers both or,
// if either is already 0, neither. From 2 and 1, an embedded release leaves 1 and 0 and returns 0;
// a plain one then brings m_refs to 0 and returns 1. Retired embedded holders are counted in
// m_retiredRefs alone. The item itself is not deleted here.
int KVImgItem::ReleaseRef(BOOL embedded, BOOL retired)
{
    if (!retired) {
        if (m_refs == 0 || (embedded && m_embeddedRefs == 0))
            return 0;
        --m_refs;
        if (embedded)
            --m_embeddedRefs;
    } else if (embedded) {
        if (m_retiredRefs != 0)
            --m_retiredRefs;
    } else if (m_refs != 0) {
        --m_refs;
    }
    if (m_refs == 0 && m_retiredRefs == 0) {
        FreeData();
        return 1;
    }
    return 0;
}

// Takes ownership of record and destroys the old one first, so the record already held must not be
// passed in.
void KVImgItem::ReplaceRecord(KVRecordInfo* record)
{
    DestroyRecord(m_record);
    m_record = record;
}

void KVImgItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Zero-filled because bytes 44 to 51 and 54 to 55 are not set below, and the flags stay 0
        // for an image with neither embedded holders nor a name.
        std::vector<BYTE> body(imgitem::kBodySize, 0);
        const std::u16string name(static_cast<LPCTSTR>(m_name));
        // The record has two bytes for the length, so a longer name is cut at 65535 characters.
        // The loop that writes the characters uses the same limit, which keeps the length and the
        // data's position in step.
        const WORD nameLength = static_cast<WORD>(std::min<size_t>(name.size(), 0xFFFF));
        if (!m_dib && !m_block)
            m_embeddedRefs = 0;  // nothing to store: the record carries no data
        DWORD dataLength = 0;
        DWORD dataKind = 0;
        const BYTE* data = nullptr;
        if (m_embeddedRefs != 0) {
            if (m_block) {
                m_flags = (m_flags & ~3u) | imgitem::kFlagEncodedFile;
                data = static_cast<const BYTE*>(m_block);
                dataLength = static_cast<DWORD>(LocalSize(m_block));
            } else {
                // Both bits are set first; a DIB with a proper header then loses bit 0, leaving 2.
                // Without that header the record says 3 with kind and length 0, which matches no
                // data branch in DecodeStoredExtra.
                m_flags |= 3;
                if (HasDibHeader(m_dib)) {
                    dataKind = imgitem::kDataKindDib;
                    data = m_dib;
                    dataLength = static_cast<DWORD>(LocalSize(m_dib));
                    m_flags &= ~imgitem::kFlagEncodedFile;
                }
            }
        }
        PutU32(body.data(), kOffId, static_cast<DWORD>(m_id));
        PutU32(body.data(), kOffDataSize, m_dataSize);
        PutU32(body.data(), kOffCreated, m_creationTime.dwLowDateTime);
        PutU32(body.data(), kOffCreated + 4, m_creationTime.dwHighDateTime);
        PutU32(body.data(), kOffWritten, m_lastWriteTime.dwLowDateTime);
        PutU32(body.data(), kOffWritten + 4, m_lastWriteTime.dwHighDateTime);
        PutU32(body.data(), kOffRefs, static_cast<DWORD>(m_refs));
        PutU32(body.data(), kOffEmbedded, static_cast<DWORD>(m_embeddedRefs));
        PutU32(body.data(), kOffDataKind, dataKind);
        PutU32(body.data(), kOffDataLength, dataLength);
        body[kOffNameLength] = static_cast<BYTE>(nameLength);
        body[kOffNameLength + 1] = static_cast<BYTE>(nameLength >> 8);

        std::vector<BYTE> extra;
        // The name goes first, two bytes per character and low byte first, and the data follows
        // directly. A name of 9 characters puts the data at byte 18.
        for (size_t i = 0; i < nameLength; ++i) {
            extra.push_back(static_cast<BYTE>(name[i]));
            extra.push_back(static_cast<BYTE>(name[i] >> 8));
        }
        if (m_embeddedRefs != 0) {
            PutU32(body.data(), kOffFlags, m_flags);
            if (data)
                extra.insert(extra.end(), data, data + dataLength);
        } else if (!extra.empty()) {
            PutU32(body.data(), kOffFlags, m_flags);
        }

        KVRecordInfo* record = CreateRecord();
        if (!record)
            AfxThrowMemoryException();
        record->tag = imgitem::kRecordTag;
        record->bodySize = imgitem::kBodySize;
        record->body = static_cast<BYTE*>(std::malloc(imgitem::kBodySize));
        record->extraSize = static_cast<DWORD>(extra.size());
        record->extra = extra.empty() ? nullptr : static_cast<BYTE*>(std::malloc(extra.size()));
        if (!record->body || (!extra.empty() && !record->extra)) {
            DestroyRecord(record);
            AfxThrowMemoryException();
        }
        std::memcpy(record->body, body.data(), body.size());
        if (!extra.empty())
            std::memcpy(record->extra, extra.data(), extra.size());
        // The record does not belong to m_written yet, so a failed write must free it here before
        // passing the exception on.
        try {
            WriteRecord(ar, record);
        } catch (...) {
            DestroyRecord(record);
            throw;
        }
        // Kept (without the extra part) so that the image can be found in the stream just
        // written, once the document keeps that stream.
        std::free(record->extra);
        record->extra = nullptr;
        DestroyRecord(m_written.record);
        m_written.record = record;
        // The added 1 is the checksum byte, which lies after the extra part. ReadStoredExtra
        // subtracts it to find where the extra part starts.
        m_written.headSize = kRecordHeadSize + imgitem::kBodySize + 1;
        m_written.extraSize = static_cast<DWORD>(extra.size());
        record->extraSize = 0;
        return;
    }

    m_retiredRefs = 0;
    KVRecordInfo* record = CreateRecord();
    if (!record)
        AfxThrowMemoryException();
    record->tag = imgitem::kRecordTag;
    record->bodySize = imgitem::kBodySize;
    DWORD headSize = 0;
    DWORD extraSize = 0;
    try {
        headSize = ReadRecordSkipExtra(ar, record);
        extraSize = record->extraSize;
    } catch (...) {
        DestroyRecord(record);
        throw;
    }
    // Nothing beyond the bare head was read, so there is no body to take fields from. The item's
    // fields, apart from the retired count, are still as they were.
    if (headSize <= kRecordHeadSize) {
        DestroyRecord(record);
        // The message takes input: the busy state of a load is lifted while it shows.
        const BYTE busy = g_documentBusy;
        g_documentBusy = 0;
        AfxMessageBox(kIdItemUnreadable);
        g_documentBusy = busy;
        AfxThrowUserException();
    }
    const BYTE* body = record->body;
    m_id = static_cast<LONG>(BodyU32(body, kOffId));
    m_flags = BodyU32(body, kOffFlags);
    m_dataSize = BodyU32(body, kOffDataSize);
    m_creationTime = {BodyU32(body, kOffCreated), BodyU32(body, kOffCreated + 4)};
    m_lastWriteTime = {BodyU32(body, kOffWritten), BodyU32(body, kOffWritten + 4)};
    m_refs = static_cast<LONG>(BodyU32(body, kOffRefs));
    m_embeddedRefs = static_cast<LONG>(BodyU32(body, kOffEmbedded));
    m_headSize = headSize;
    m_extraSize = extraSize;
    record->extraSize = 0;  // the extra part was skipped, not kept
    // The body must be kept: DecodeStoredExtra takes the name length, data kind and data length
    // from it, and IsUnread depends on its presence.
    ReplaceRecord(record);
}

bool KVImgItem::ReadStoredExtra(CArchive& ar, std::vector<BYTE>& extra) const
{
    if (!m_record || !m_record->body)
        return false;
    // The extra part follows the record's head and body; the checksum byte comes after it.
    const ULONGLONG skip = m_streamOffset + m_headSize - 1;
    // A zero head size needs its own test: with offset 5 the sum would be 4, which looks like a
    // valid position.
    if (m_headSize == 0 || skip > 0xFFFFFFFFu)
        return false;  // beyond any stream: the sizes before it cannot be true
    return SkipRead(ar, static_cast<DWORD>(skip)) == skip && ReadExactly(ar, extra, m_extraSize);
}

int KVImgItem::DecodeStoredExtra(const std::vector<BYTE>& extra)
{
    if (!m_record || !m_record->body)
        return 0;
    const BYTE* body = m_record->body;
    const DWORD nameBytes = 2u * (body[kOffNameLength] | (body[kOffNameLength + 1] << 8));
    if (nameBytes > extra.size())
        return 0;
    if (nameBytes) {
        std::u16string name(nameBytes / 2, u'\0');
        for (size_t i = 0; i < name.size(); ++i)
            name[i] = static_cast<char16_t>(extra[2 * i] | (extra[2 * i + 1] << 8));
        m_name = CString(std::move(name));
    }
    FreeData();
    if (m_embeddedRefs != 0) {
        const DWORD dataKind = BodyU32(body, kOffDataKind);
        const DWORD dataLength = BodyU32(body, kOffDataLength);
        const BYTE* data = extra.data() + nameBytes;
        // nameBytes is known to fit by now, so the subtraction cannot go below zero, whereas
        // adding the two 32-bit lengths could wrap round.
        if (dataLength > extra.size() - nameBytes)
            return 0;
        // What the data is, as the record that holds it says (the flags in memory follow
        // what a save would write, even for data not read yet).
        const DWORD kind = BodyU32(body, kOffFlags) & 3;
        if (kind == imgitem::kFlagEncodedFile) {
            m_block = CopyBlock(data, dataLength);
            if (!m_block)
                return 0;
        } else if (kind == 3 && dataKind == imgitem::kDataKindDib) {
            DWORD unpacked = 0;
            if (const BYTE* blob = UnpackBlob(data, dataLength, &unpacked))
                m_dib = DibFromStoredData(blob + kBlobHeaderSize, unpacked);
        } else if (!(kind & imgitem::kFlagEncodedFile) && dataKind == imgitem::kDataKindDib) {
            m_dib = DibFromStoredData(data, dataLength);
        }
    }
    // Decodes a block just copied, or reads a linked picture from its file. For embedded data that
    // gave nothing, GetDIB does not turn to the file, because m_record is set.
    if (GetDIB())
        return 1;
    // A picture in a colour space that cannot be shown is not worth a second attempt.
    return (LastJpegColorSpace == 0 || LastJpegColorSpace == 2) ? 0 : 1;
}

int KVImgItem::LoadData(CArchive& ar)
{
    std::vector<BYTE> extra;
    if (!ReadStoredExtra(ar, extra))
        return 0;
    return DecodeStoredExtra(extra);
}

DWORD KVImgItem::GetStoredSize()
{
    DWORD dataBytes = 0;
    // The block is tested before the DIB, as in Serialize: when both exist, the DIB is only a
    // cache and is not written.
    if (m_block) {
        m_flags = (m_flags & ~3u) | imgitem::kFlagEncodedFile;
        dataBytes = static_cast<DWORD>(LocalSize(m_block));
    } else if (m_dib) {
        m_flags = (m_flags & ~3u) | imgitem::kFlagDib;
        dataBytes = static_cast<DWORD>(LocalSize(m_dib));
    } else {
        m_flags |= 3;
    }
    return imgitem::kBodySize + static_cast<DWORD>(m_name.GetLength()) + dataBytes;
}

void KVImgItem::AdoptWrittenRecord()
{
    if (!m_written.record) {
        // Not in the stream the document now keeps: its data can no longer be read from there.
        ReplaceRecord(nullptr);
        m_headSize = m_extraSize = m_streamOffset = 0;
        return;
    }
    ReplaceRecord(m_written.record);
    m_headSize = m_written.headSize;
    m_extraSize = m_written.extraSize;
    // SetWrittenOffset must have been called by now; otherwise the offset is still 0 and later
    // reads would start at the wrong place.
    m_streamOffset = m_written.offset;
    // Cleared without destroying the record, which m_record now owns.
    m_written = WrittenRecord{};
}

// m_record and its offsets are untouched, so unread data can still be fetched from the stream the
// document already had.
void KVImgItem::DiscardWrittenRecord()
{
    DestroyRecord(m_written.record);
    m_written = WrittenRecord{};
}
