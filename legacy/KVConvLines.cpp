#include "legacy/KVConvLines.h"

#include "docmodel/KVRecordScope.h"

void KVConvCharNodes::Serialize(CArchive& ar) const
{
    WriteRecordBytes(ar, kRecordTag, m_nodes);
}
