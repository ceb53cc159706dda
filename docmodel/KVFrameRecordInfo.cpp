/*
 * Stores and loads a frame's record information as a single tagged record. The body holds the
 * fixed fields and four lengths; the extra block holds the four buffers one after the other,
 * without separators, so only the lengths tell where each begins. Storing and loading must
 * therefore go through the fields and buffers in the same order.
 */
#include "docmodel/KVFrameRecordInfo.h"

#include <algorithm>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(RecInf, CObject, 0)

namespace {

void WriteUnits(ByteWriter& w, const std::u16string& s, size_t units)
{
    for (size_t i = 0; i < units; ++i)
        w.U16(s[i]);
}

// Takes units 16-bit units when they are there; false (and nothing taken) otherwise.
bool TakeUnits(ByteReader& r, uint64_t units, std::u16string& out)
{
    // The check comes before out is touched, so a buffer that does not fit stays as it was. A
    // length of 3 needs 6 bytes.
    if (!r.CanRead(units * 2))
        return false;
    out.assign(static_cast<size_t>(units), u'\0');
    for (char16_t& c : out)
        c = r.U16();
    return true;
}

}  // namespace

CObject* CreateFrameRecordInfo() { return new RecInf; }

// The fixed fields keep their values, so storing afterwards writes four zero lengths and no buffer
// data.
void RecInf::Free()
{
    m_buffer1.clear();
    m_buffer2.clear();
    m_buffer3.clear();
    m_buffer4.clear();
}

void RecInf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Lengths are stored in 16 bits. The capped value is used for both the length field and
        // the data, so the two agree: of 70000 units, 65535 are written.
        const size_t l1 = std::min<size_t>(m_buffer1.size(), 0xFFFF);
        const size_t l2 = std::min<size_t>(m_buffer2.size(), 0xFFFF);
        const size_t l3 = std::min<size_t>(m_buffer3.size(), 0xFFFF);
        const size_t l4 = std::min<size_t>(m_buffer4.size(), 0xFFFF);
        ByteWriter body;
        body.U16(m_size);
        body.U16(m_value1);
        body.Bytes(m_block, sizeof m_block);
        body.U8(m_value2);
        body.U8(0);
        body.U16(m_value3);
        body.U8(m_value4);
        body.U8(m_value5);
        body.U8(m_value6);
        body.U8(m_value7);
        body.Zeros(2);
        body.U32(m_value8);
        body.U16(m_value9);
        body.U8(m_value10);
        body.U8(m_value11);
        body.U16(static_cast<WORD>(l1));
        body.U16(static_cast<WORD>(l2));
        body.U16(static_cast<WORD>(l3));
        body.U16(static_cast<WORD>(l4));
        ByteWriter extra;
        WriteUnits(extra, m_buffer1, l1);
        extra.Bytes(m_buffer2.data(), l2);
        WriteUnits(extra, m_buffer3, l3);
        WriteUnits(extra, m_buffer4, l4);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader r = RecordBody(*record, kBodySize);
    // Everything is read into a local object and assigned at the end, so a read that throws leaves
    // this object as it was.
    RecInf info;
    info.m_size = r.U16();
    info.m_value1 = r.U16();
    r.Bytes(info.m_block, sizeof info.m_block);
    info.m_value2 = r.U8();
    r.U8();
    info.m_value3 = r.U16();
    info.m_value4 = r.U8();
    info.m_value5 = r.U8();
    info.m_value6 = r.U8();
    info.m_value7 = r.U8();
    r.Skip(2);
    info.m_value8 = r.U32();
    info.m_value9 = r.U16();
    info.m_value10 = r.U8();
    info.m_value11 = r.U8();
    const WORD l1 = r.U16(), l2 = r.U16(), l3 = r.U16(), l4 = r.U16();
    ByteReader extra = RecordExtra(*record);
    // The second buffer is counted in bytes, the others in 16-bit units.
    if (TakeUnits(extra, l1, info.m_buffer1) && extra.CanRead(l2)) {
        info.m_buffer2.assign(extra.Current(), extra.Current() + l2);
        extra.Skip(l2);
        if (TakeUnits(extra, l3, info.m_buffer3))
            TakeUnits(extra, l4, info.m_buffer4);
    }
    *this = info;
}
