/*
 * Keeps a record's body and extra bytes as raw data and writes them out unchanged under the tag.
 * Loading goes through a temporary record, and the held bytes are replaced only after the checks
 * pass, so a failed load leaves them as they were.
 */
#include "docmodel/CKivDocKeptRecord.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

void CKivDocKeptRecord::Reset()
{
    m_body.assign(m_emptyBodySize, 0);
    m_extra.clear();
}

void CKivDocKeptRecord::Fail() const
{
    if (m_messageId == 0)
        AfxThrowArchiveException(CArchiveException::badSchema);
    AfxMessageBox(m_messageId);
    AfxThrowUserException();
}

void CKivDocKeptRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteRecordBytes(ar, m_tag, m_body, m_extra);
        return;
    }
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = m_tag;
    record->bodySize = m_emptyBodySize;
    if (ReadRecord(ar, record.get()) == 0)
        Fail();
    std::vector<BYTE> body(record->body, record->body + record->bodySize);
    std::vector<BYTE> extra;
    if (record->extra)
        extra.assign(record->extra, record->extra + record->extraSize);
    // A count-headed body of 4 bytes holding 0 passes; 3 bytes or a count of 1 fail.
    if (body.empty() || (m_countHeaded && (body.size() < 4 || LoadU32(body.data()) != 0)))
        Fail();
    m_body = std::move(body);
    m_extra = std::move(extra);
}
