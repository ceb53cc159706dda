/*
 * Carries a frame's slide-show settings through a 24-byte record, four LONGs followed by 8 zero
 * bytes. A load that cannot get its record returns quietly with the members untouched. A plain
 * frame starts from the constants in the class, while the derived settings replace effect and
 * delay with values looked up by name.
 */
#include "docmodel/CPresentFrame.h"

#include "docmodel/KVRecordScope.h"
#include "docmodel/PresentDefaults.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CPresentFrame, CObject, VERSIONABLE_SCHEMA | 0)
// The run-time record names the object class as base, so a kind test against CPresentFrame
// fails for it.
IMPLEMENT_SERIAL(CPresentFrameInfo, CObject, VERSIONABLE_SCHEMA | 0)

void CPresentFrame::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.I32(m_effectType);
        body.I32(m_delay);
        body.I32(m_valueF3);
        body.I32(m_valueF4);
        body.Zeros(8);
        WriteRecordBytes(ar, kRecordTag, body.Data());
        return;
    }
    KVRecordPtr record(CreateRecord());
    if (!record)
        return;
    record->tag = kRecordTag;
    record->bodySize = kFixedSize;
    if (!ReadRecord(ar, record.get()))
        return;  // a damaged frame record keeps the defaults
    // The size is taken after the read and decides about the fourth value: a body of 24 bytes
    // replaces m_valueF4, one of 20 leaves it as it was.
    const DWORD stored = record->bodySize;
    ByteReader body = RecordBody(*record, kFixedSize);
    m_effectType = body.I32();
    m_delay = body.I32();
    m_valueF3 = body.I32();
    const LONG f4 = body.I32();
    if (stored >= kFixedSize)
        m_valueF4 = f4;
}

void CPresentFrame::CopyFrom(const CPresentFrame& other)
{
    m_effectType = other.m_effectType;
    m_delay = other.m_delay;
    m_valueF3 = other.m_valueF3;
    m_valueF4 = other.m_valueF4;
}

BOOL CPresentFrame::IsDefault() const
{
    // Compares with the class constants, not the profile, and ignores m_valueF4: an object built
    // with frame type 0 is not default.
    return m_effectType == 43 && m_delay == 1 && m_valueF3 == 0;
}

CPresentFrameInfo::CPresentFrameInfo()
{
    const present_defaults::Values defaults;
    m_effectType = defaults.Int(u"frame type", 0);
    m_delay = defaults.Int(u"frame delay", 1);
}
