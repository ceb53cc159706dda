/*
 * Writes a frame's text as a line count, then each line record with its character nodes.
 */
#include "legacy/KVConvLines.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"

void KVConvCharNodes::Serialize(CArchive& ar) const
{
    WriteRecordBytes(ar, kRecordTag, m_nodes);
}

void KVConvLine::Serialize(CArchive& ar) const
{
    m_record.Store(ar);
    // The flag and m_nodes must agree: a set flag without nodes raises the exception.
    if (m_record.HasBody() && m_record.BodyIfAny()[24] != 0) {
        if (!m_nodes)
            AfxThrowUserException();
        m_nodes->Serialize(ar);
    }
}

void KVConvLineList::Serialize(CArchive& ar) const
{
    KVConvRecordHolder count(0x11010200, 4);
    // Taken from m_lines at save time, so no stored count needs upkeep.
    StoreU32(count.Body(), static_cast<DWORD>(m_lines.size()));
    count.Store(ar);
    for (const auto& line : m_lines)
        line->Serialize(ar);
}
