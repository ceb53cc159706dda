#include "legacy/KVConvAttributeRecords.h"

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

void KVConvRecordRun::Serialize(CArchive& ar) const
{
    if (m_records.empty())
        AfxThrowUserException();
    ar.Write(m_records.data(), static_cast<UINT>(m_records.size()));
}
