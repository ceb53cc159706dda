#pragma once
// Small helpers over the record framing for classes that read and write whole records: a
// descriptor that frees itself, the read-error convention (message box, then the user
// exception) and a writer from byte buffers.
#include <memory>
#include <vector>

#include "docmodel/KVRecordInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

class CArchive;

struct KVRecordDeleter {
    void operator()(KVRecordInfo* record) const { DestroyRecord(record); }
};
using KVRecordPtr = std::unique_ptr<KVRecordInfo, KVRecordDeleter>;

// Reads one record with the expected tag and the caller's body size. When the record cannot be
// read, shows string messageId (none for 0) and throws CUserException (an unacceptable head
// throws without the message, as ReadRecord does).
KVRecordPtr ReadRecordOrFail(CArchive& ar, DWORD tag, DWORD bodySize, UINT messageId);

// The body of a record read with ReadRecordOrFail: at least the caller's body size.
inline ByteReader RecordBody(const KVRecordInfo& record, DWORD callerSize)
{
    return ByteReader(record.body, record.bodySize > callerSize ? record.bodySize : callerSize);
}
inline ByteReader RecordExtra(const KVRecordInfo& record)
{
    return ByteReader(record.extra, record.extra ? record.extraSize : 0);
}

// Writes one record; the body must not be empty.
void WriteRecordBytes(CArchive& ar, DWORD tag, const std::vector<BYTE>& body,
                      const std::vector<BYTE>& extra = {});
// The same for a body without extra bytes held anywhere (a fixed body built on the stack).
void WriteRecordBytes(CArchive& ar, DWORD tag, const BYTE* body, DWORD bodySize);
// The bytes WriteRecordBytes writes for that body, appended to out, so that a run of records
// (a table's entries) reaches the archive in one write.
void AppendRecordBytes(std::vector<BYTE>& out, DWORD tag, const BYTE* body, DWORD bodySize);

// ReadRecordOrFail for a record whose body the caller takes at a fixed size, read into body
// (bodySize bytes, zero-filled past a shorter stored body; a longer one, and any extra bytes,
// are read and summed but not kept): the same checks and failures, without a descriptor and
// blocks made for each record of a long run.
void ReadRecordIntoOrFail(CArchive& ar, DWORD tag, BYTE* body, DWORD bodySize, UINT messageId);
