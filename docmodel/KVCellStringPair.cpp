/*
 * Fills a pair of fixed 256-unit strings and moves it through an archive as one tagged record,
 * whose body is the first buffer followed by the second.
 */
#include "docmodel/KVCellStringPair.h"

#include <algorithm>

#include "docmodel/KVRecordScope.h"
#include "docmodel/MessageBoxes.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

void KVCellStringPair::Set(TCHAR* buffer, const TCHAR* text)
{
    if (!text) {
        std::fill(buffer, buffer + kUnits, TCHAR{0});
        return;
    }
    int length = 0;
    while (length < kUnits && text[length])
        ++length;
    // A length of 256 means no terminator turned up; 255 still leaves the last unit for the zero.
    if (length > kUnits - 1)
        return;
    std::copy(text, text + length, buffer);
    buffer[length] = 0;
}

void SerializeCellStringPair(KVCellStringPair* pair, CArchive& ar)
{
    if (!pair)
        return;
    if (ar.IsStoring()) {
        ByteWriter body;
        for (TCHAR c : pair->m_first)
            body.U16(c);
        for (TCHAR c : pair->m_second)
            body.U16(c);
        WriteRecordBytes(ar, KVCellStringPair::kRecordTag, body.Take());
        return;
    }
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = KVCellStringPair::kRecordTag;
    record->bodySize = KVCellStringPair::kBodySize;
    if (ReadRecord(ar, record.get()) == 0) {
        record.reset();
        MessageBoxById(KVCellStringPair::kReadErrorId, 0, 0);
        AfxThrowUserException();
    }
    // The pair is first written here, past every throw above, in storing order: bytes 0 to 511
    // fill the first buffer, 512 to 1023 the second.
    ByteReader r = RecordBody(*record, KVCellStringPair::kBodySize);
    for (TCHAR& c : pair->m_first)
        c = r.U16();
    for (TCHAR& c : pair->m_second)
        c = r.U16();
}
