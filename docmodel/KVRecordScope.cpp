#include "docmodel/KVRecordScope.h"

#include <cstdlib>
#include <cstring>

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

namespace {
BYTE* CopyBlock(const std::vector<BYTE>& bytes)
{
    auto* block = static_cast<BYTE*>(std::malloc(bytes.size()));
    if (!block)
        AfxThrowMemoryException();
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}
}  // namespace

void WriteRecordBytes(CArchive& ar, DWORD tag, const std::vector<BYTE>& body,
                      const std::vector<BYTE>& extra)
{
    if (body.empty())
        AfxThrowUserException();
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = tag;
    record->body = CopyBlock(body);
    record->bodySize = static_cast<DWORD>(body.size());
    if (!extra.empty()) {
        record->extra = CopyBlock(extra);
        record->extraSize = static_cast<DWORD>(extra.size());
    }
    WriteRecord(ar, record.get());
}
