/*
 * Turns a list of 32-bit values into one tagged record and back, in list order.
 */
#include "autoshapes/AutoShapeRecord.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

void StoreFamilyRecord(CArchive& ar, DWORD tag, const std::vector<LONG>& values)
{
    ByteWriter w;
    for (LONG v : values)
        w.I32(v);
    WriteRecordBytes(ar, tag, w.Data());
}

void LoadFamilyRecord(CArchive& ar, DWORD tag, UINT messageId, std::vector<LONG*> values)
{
    const DWORD size = static_cast<DWORD>(values.size() * 4);
    KVRecordPtr record = ReadRecordOrFail(ar, tag, size, messageId);
    ByteReader r = RecordBody(*record, size);
    std::vector<LONG> read;
    for (size_t i = 0; i < values.size(); ++i)
        read.push_back(r.I32());
    // The targets are assigned after the whole body has been read, so an exception part way
    // through cannot leave them half changed.
    for (size_t i = 0; i < values.size(); ++i)
        *values[i] = read[i];
}
