/*
 * Reads and writes the records of one older page and of the stored pictures, throwing where sizes
 * or counts do not fit. A page starts with its 436-byte record, whose bytes 432 and 433 tell
 * whether run-around and presentation records follow; header, footer and the three frame lists
 * come after. The stream holds no other guide to this order, so reading and storing must change
 * together. When storing, the counts of entries, items and pictures come from the lists held, not
 * from the counts once read.
 */
#include "legacy/KVLegacyParts.h"

#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "legacy/LegacyRecordReader.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
constexpr size_t kRunAroundEntry = 24;

// A presentation item: 24 bytes and m 8-byte entries (m the u32 at 8). An item whose checksum
// fails is kept empty; one of another size is a damaged page.
std::vector<BYTE> ReadPresentItem(CArchive& ar)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = 0x11011802;
    record->bodySize = 24;
    const int read = ReadRecord(ar, record.get());
    if (!record->body)
        AfxThrowUserException();
    if (record->extra && record->extraSize)
        AfxThrowUserException();
    // The sum is made in 64 bits: m = 3 asks for 48 bytes, while m = 0x20000000 would wrap to 24
    // in 32 bits and match an item without entries.
    if (uint64_t{record->bodySize} != 24 + 8 * uint64_t{LoadU32(record->body + 8)})
        AfxThrowUserException();
    // The checksum result is looked at last, so an item of the wrong size throws even when its
    // checksum failed too.
    if (read == 0)
        return {};
    return std::vector<BYTE>(record->body, record->body + record->bodySize);
}
}  // namespace

void KVLegacyPage::Store(CArchive& ar)
{
    if (!m_record)
        AfxThrowUserException();
    m_record->Store(ar);
    const BYTE* record = m_record->BodyIfAny();
    if (record[432] && m_runAround) {
        std::vector<BYTE> tail;
        for (const auto& entry : m_runAroundEntries)
            tail.insert(tail.end(), entry.begin(), entry.end());
        // The body holds just the count and the entries go joined into the tail: two entries give
        // a body of 2 and 48 tail bytes.
        std::vector<BYTE> body(4, 0);
        StoreU32(body.data(), static_cast<DWORD>(m_runAroundEntries.size()));
        WriteRecordBytes(ar, 0x11011700, body, tail);
    }
    if (record[433] && m_presentPage) {
        // The count is set in a copy, which leaves the record held by the page unchanged.
        std::vector<BYTE> body(m_presentPage->BodyIfAny(), m_presentPage->BodyIfAny() + 69);
        StoreU32(body.data() + 36, static_cast<DWORD>(m_presentItems.size()));
        WriteRecordBytes(ar, 0x16000000, body);
        // An item whose checksum failed was kept empty: it goes back as an item of no entries.
        for (const auto& item : m_presentItems)
            WriteRecordBytes(ar, 0x11011802, item.empty() ? std::vector<BYTE>(24, 0) : item);
    }
    for (KVLegacyHeaderFooter* area : {&m_header, &m_footer}) {
        if (!area->record)
            AfxThrowUserException();
        area->record->Store(ar);
        area->style.Serialize(ar);
    }
    m_floatingFrames.Serialize(ar);
    m_bodyFrames.Serialize(ar);
    m_objectFrames.Serialize(ar);
}

void KVLegacyPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }
    m_record = ReadLegacyHolder(ar, 0x11000000, kRecordSize);
    const BYTE* record = m_record->BodyIfAny();
    if (record[432]) {
        // Gives the tail size that belongs to the count, 72 bytes for three entries. A negative
        // count gives the largest size_t, a size no tail can have.
        m_runAround = ReadLegacyHolder(ar, 0x11011700, 4, [](const BYTE* body) {
            const LONG count = static_cast<LONG>(LoadU32(body));
            return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * kRunAroundEntry;
        });
        if (m_runAround->HasExtra()) {
            const std::vector<BYTE>& tail = m_runAround->Extra();
            // Whole entries only: a tail of 50 bytes gives two, and the last 2 bytes are ignored.
            for (size_t at = 0; at + kRunAroundEntry <= tail.size(); at += kRunAroundEntry)
                m_runAroundEntries.emplace_back(tail.begin() + static_cast<long>(at),
                                                tail.begin() + static_cast<long>(at + kRunAroundEntry));
        }
    }
    if (record[433]) {
        m_presentPage = ReadLegacyHolder(ar, 0x16000000, 69);
        // Read as signed, so a count of 0xFFFFFFFF is -1 and is refused instead of starting a loop
        // of four billion reads.
        const LONG items = static_cast<LONG>(LoadU32(m_presentPage->BodyIfAny() + 36));
        if (items < 0)
            AfxThrowUserException();
        for (LONG i = 0; i < items; ++i)
            m_presentItems.push_back(ReadPresentItem(ar));
    }
    for (KVLegacyHeaderFooter* area : {&m_header, &m_footer}) {
        area->record = ReadLegacyHolder(ar, 0x11011300, 20);
        area->style.Serialize(ar);
    }
    m_floatingFrames.Serialize(ar);
    m_bodyFrames.Serialize(ar);
    m_objectFrames.Serialize(ar);
}

void KVLegacyImgStack::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count record is built anew from m_items, so m_count may be out of date without harm
        // to the output.
        std::vector<BYTE> count(4, 0);
        StoreU32(count.data(), static_cast<DWORD>(m_items.size()));
        WriteRecordBytes(ar, 0x11011800, count);
        for (const auto& item : m_items)
            item->Store(ar);
        return;
    }
    m_items.clear();
    m_count = ReadLegacyHolder(ar, 0x11011800, 4);
    const LONG count = static_cast<LONG>(LoadU32(m_count->BodyIfAny()));
    if (count < 0)
        AfxThrowUserException();
    // Read one by one: after a failure the items read before it stay for the conversion.
    for (LONG i = 0; i < count; ++i)
        m_items.push_back(ReadLegacyHolderChecked(ar, 0x11011801, 56, [](const BYTE* body, const std::vector<BYTE>& tail) {
            // The tail must at least hold the name: a length of 12 needs 12 bytes, and exactly 12
            // means a picture without data.
            return tail.size() >= LoadU16(body + 52);
        }));
}
