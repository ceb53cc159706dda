/*
 * Loads a style's bullet as one definition record followed by its level records, kept as raw
 * bytes, and stores them back in the same order.
 */
#include "docmodel/KVStyleBullet.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

namespace {
KVStyleBullet::StoredRecord ReadStored(CArchive& ar, DWORD tag, DWORD size, UINT messageId)
{
    KVRecordPtr record = ReadRecordOrFail(ar, tag, size, messageId);
    KVStyleBullet::StoredRecord stored{record->tag, {}, {}};
    // A shorter stored body is padded to the full size, which is what is written back.
    stored.body.assign(record->body, record->body + record->bodySize);
    if (stored.body.size() < size)
        stored.body.resize(size);
    if (record->extra)
        stored.extra.assign(record->extra, record->extra + record->extraSize);
    return stored;
}
}  // namespace

void KVStyleBullet::Serialize(CArchive& ar, UINT messageId)
{
    if (ar.IsStoring()) {
        for (const StoredRecord& r : m_records)
            WriteRecordBytes(ar, r.tag, r.body, r.extra);
        return;
    }
    std::vector<StoredRecord> records;
    records.push_back(ReadStored(ar, kDefinitionTag, kDefinitionSize, messageId));
    // Byte 1 is the level count, 0 to 255; the padding to 8 bytes makes it readable even when the
    // stored body was shorter.
    const int levels = records[0].body[1];
    for (int i = 0; i < levels; ++i)
        records.push_back(ReadStored(ar, kLevelTag, kLevelSize, messageId));
    // Replaced after the last read, so a throw leaves the old bullet intact.
    m_records = std::move(records);
}
