#include "docmodel/KVRecordScope.h"

#include <algorithm>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {
// Sums the next count bytes of the archive; false when they end early.
bool SumSkipped(CArchive& ar, DWORD count, unsigned& sum)
{
    BYTE chunk[4096];
    while (count > 0) {
        const DWORD want = std::min<DWORD>(count, sizeof chunk);
        const DWORD got = ar.Read(chunk, want);
        for (DWORD i = 0; i < got; ++i)
            sum += chunk[i];
        if (got < want)
            return false;
        count -= want;
    }
    return true;
}

// ReadRecord's reading of a record for a caller's body of bodySize bytes (never 0), into body:
// the head is checked as ReadRecord checks it (a head it will not take throws), and 0 is
// returned where ReadRecord returns 0 (the data end early, the checksum does not match).
int ReadRecordInto(CArchive& ar, DWORD tag, BYTE* body, DWORD bodySize)
{
    DWORD storedTag = 0, total = 0, extra = 0;
    ar >> storedTag >> total >> extra;
    if (total == 0 || total < extra)
        AfxThrowUserException();
    if (tag != 0 && tag != storedTag)
        AfxThrowUserException();
    const DWORD stored = total - extra;
    std::fill(body, body + bodySize, BYTE{0});
    const DWORD kept = std::min(stored, bodySize);
    if (ar.Read(body, kept) < kept)
        return 0;
    unsigned sum = RecordChecksum(body, kept, nullptr, 0);
    if (!SumSkipped(ar, stored - kept, sum) || !SumSkipped(ar, extra, sum))
        return 0;
    BYTE checksum = 0;
    ar >> checksum;
    return static_cast<BYTE>(sum & 0xFF) == checksum ? 1 : 0;
}
}  // namespace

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

void WriteRecordBytes(CArchive& ar, DWORD tag, const BYTE* body, DWORD bodySize)
{
    if (bodySize == 0)
        AfxThrowUserException();
    ar << tag << bodySize << DWORD{0};
    ar.Write(body, bodySize);
    ar << RecordChecksum(body, bodySize, nullptr, 0);
}

void AppendRecordBytes(std::vector<BYTE>& out, DWORD tag, const BYTE* body, DWORD bodySize)
{
    if (bodySize == 0)
        AfxThrowUserException();
    BYTE head[kRecordHeadSize];
    StoreU32(head, tag);
    StoreU32(head + 4, bodySize);
    StoreU32(head + 8, 0);
    out.insert(out.end(), head, head + kRecordHeadSize);
    out.insert(out.end(), body, body + bodySize);
    out.push_back(RecordChecksum(body, bodySize, nullptr, 0));
}

void ReadRecordIntoOrFail(CArchive& ar, DWORD tag, BYTE* body, DWORD bodySize, UINT messageId)
{
    if (ReadRecordInto(ar, tag, body, bodySize) == 0) {
        if (messageId)
            AfxMessageBox(messageId);
        AfxThrowUserException();
    }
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
