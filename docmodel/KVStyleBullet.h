#pragma once
// The bullet definition a style may carry.
#include <vector>

#include "platform/base/Types.h"

class CArchive;

// provisional: bullet definitions come with their own classes (definition record 0x11011001 and
// one level record 0x11011002 per level); until then a style keeps the stored records of its
// bullet unchanged, so that they are written back byte for byte.
class KVStyleBullet {
public:
    static constexpr DWORD kDefinitionTag = 0x11011001;
    static constexpr DWORD kLevelTag = 0x11011002;
    static constexpr DWORD kDefinitionSize = 8;
    static constexpr DWORD kLevelSize = 72;

    struct StoredRecord {
        DWORD tag;
        std::vector<BYTE> body;
        std::vector<BYTE> extra;
    };

    // Loading reads the definition record and its level records; a failure shows messageId and
    // throws CUserException.
    void Serialize(CArchive& ar, UINT messageId);

    int GetLevelCount() const { return m_records.empty() ? 0 : m_records[0].body[1]; }
    const std::vector<StoredRecord>& Records() const { return m_records; }
    void SetRecords(std::vector<StoredRecord> records) { m_records = std::move(records); }

private:
    std::vector<StoredRecord> m_records;
};
