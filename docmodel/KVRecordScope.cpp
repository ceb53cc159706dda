#include "docmodel/KVRecordScope.h"

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

KVRecordPtr ReadRecordOrFail(CArchive& ar, DWORD tag, DWORD bodySize, UINT messageId)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = tag;
    record->bodySize = bodySize;
    if (ReadRecord(ar, record.get()) == 0) {
        if (messageId)
            AfxMessageBox(messageId);
        AfxThrowUserException();
    }
    return record;
}

void WriteRecordBytes(CArchive& ar, DWORD tag, const std::vector<BYTE>& body,
                      const std::vector<BYTE>& extra)
{
    if (body.empty())
        AfxThrowUserException();
    // The bytes WriteRecord writes for a record holding these blocks, written from the caller's
    // blocks: a save writes a record for every line and node array, and copying each into a
    // record of its own took two allocations a record.
    const DWORD bodySize = static_cast<DWORD>(body.size());
    const DWORD extraSize = static_cast<DWORD>(extra.size());
    const BYTE checksum = RecordChecksum(body.data(), bodySize, extra.empty() ? nullptr : extra.data(), extraSize);
    ar << tag << static_cast<DWORD>(bodySize + extraSize) << extraSize;
    ar.Write(body.data(), bodySize);
    if (extraSize)
        ar.Write(extra.data(), extraSize);
    ar << checksum;
}
