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
    if (uint64_t{record->bodySize} != 24 + 8 * uint64_t{LoadU32(record->body + 8)})
        AfxThrowUserException();
    if (read == 0)
        return {};
    return std::vector<BYTE>(record->body, record->body + record->bodySize);
}
}  // namespace

void KVLegacyPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        AfxThrowNotSupportedException();
    m_record = ReadLegacyHolder(ar, 0x11000000, kRecordSize);
    const BYTE* record = m_record->BodyIfAny();
    if (record[432]) {
        m_runAround = ReadLegacyHolder(ar, 0x11011700, 4, [](const BYTE* body) {
            const LONG count = static_cast<LONG>(LoadU32(body));
            return count < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(count) * kRunAroundEntry;
        });
        if (m_runAround->HasExtra()) {
            const std::vector<BYTE>& tail = m_runAround->Extra();
            for (size_t at = 0; at + kRunAroundEntry <= tail.size(); at += kRunAroundEntry)
                m_runAroundEntries.emplace_back(tail.begin() + static_cast<long>(at),
                                                tail.begin() + static_cast<long>(at + kRunAroundEntry));
        }
    }
    if (record[433]) {
        m_presentPage = ReadLegacyHolder(ar, 0x16000000, 69);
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

void KVLegacyImgStack::Serialize(CArchive&) {}
