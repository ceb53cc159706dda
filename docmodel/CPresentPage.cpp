/*
 * Reads and writes one page's slide-show settings as a tagged record, and resets, copies and
 * compares them. Storing builds the whole body in memory, 68 fixed bytes and then the text, before
 * it goes to the archive. Loading puts the numbers back to their defaults first, so a record that
 * fails or is short leaves usable values behind. Nothing in the body names its fields, so the
 * order of writing and of reading must change together. CPresentPageInfo takes some of its
 * starting values from the profile instead.
 */
#include "docmodel/CPresentPage.h"

#include <string>

#include "docmodel/KVRecordScope.h"
#include "docmodel/PresentDefaults.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CPresentPage, CObject, VERSIONABLE_SCHEMA | 0)
// The run-time record names the object class as base, so a kind test against CPresentPage
// fails for it.
IMPLEMENT_SERIAL(CPresentPageInfo, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr DWORD kOldestLayout = 40;
constexpr DWORD kOlderTextOffset = 44;

// At most maxUnits units, ending at the first zero.
CString ReadText(ByteReader& r, uint64_t maxUnits)
{
    std::u16string text;
    // The check before each unit ends the text at the end of the record when the stored length
    // claims more than is there.
    for (uint64_t i = 0; i < maxUnits && r.CanRead(2); ++i) {
        const WORD unit = r.U16();
        if (unit == 0)
            break;
        text.push_back(static_cast<char16_t>(unit));
    }
    return CString(std::move(text));
}
}  // namespace

void CPresentPage::ResetValues()
{
    m_effect = 0;
    m_valueP1 = 1;
    m_colourDirection = 6;
    m_startColour = 0xFFFFFF;
    m_endColour = 0xFFFFFF;
    m_valueP2 = 1;
    m_valueP3 = 0;
    m_delay = 5;
    m_valueP4 = 0;
    m_valueP5 = 0;
    m_valueP6 = 0;
    m_flags = 0;
}

void CPresentPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int k = m_text.GetLength();
        ByteWriter body;
        body.I32(m_valueP1);
        body.I32(m_startColour);
        body.I32(m_endColour);
        body.I32(m_colourDirection);
        body.I32(m_valueP2);
        body.I32(m_valueP3);
        body.I32(m_delay);
        body.I32(m_effect);
        body.I32(m_valueP4);
        body.U32(static_cast<DWORD>(m_list.GetSize()));
        body.U32(static_cast<DWORD>(k));
        body.I32(m_valueP5);
        body.I32(m_valueP6);
        body.U32(m_flags);
        // Fills the 56 bytes written so far up to the 68 of kFixedSize, where the text starts.
        body.Zeros(12);
        for (int i = 0; i < k; ++i)
            body.U16(static_cast<WORD>(static_cast<LPCTSTR>(m_text)[i]));
        // The closing zero is not counted in k: a text of 5 units makes a body of 68 + 10 + 2 = 80
        // bytes.
        body.U16(0);
        WriteRecordBytes(ar, kRecordTag, body.Data());
        return;
    }

    ResetValues();
    KVRecordPtr record(CreateRecord());
    if (!record)
        return;
    record->tag = kRecordTag;
    record->bodySize = kFixedSize;
    if (!ReadRecord(ar, record.get()))
        return;  // a damaged page record keeps the defaults, silently
    // The stored size tells the layouts apart: up to 40 bytes there is no text, from 41 to 67 it
    // starts at offset 44, and from 68 on it follows the fixed part.
    const DWORD stored = record->bodySize;
    ByteReader body = RecordBody(*record, kFixedSize);
    m_valueP1 = body.I32();
    m_startColour = body.I32();
    m_endColour = body.I32();
    m_colourDirection = body.I32();
    m_valueP2 = body.I32();
    m_valueP3 = body.I32();
    m_delay = body.I32();
    m_effect = body.I32();
    m_valueP4 = body.I32();
    body.U32();  // the list's count: the list itself is not stored
    const DWORD length = body.U32();
    if (stored <= kOldestLayout)
        return;
    if (stored < kFixedSize) {
        ByteReader all(record->body, stored);
        all.Seek(kOlderTextOffset);
        // The text runs to the end of the record here, so a body of 60 bytes gives at most (60 -
        // 44) / 2 = 8 units.
        m_text = ReadText(all, all.Remaining() / 2);
        return;
    }
    m_valueP5 = body.I32();
    m_valueP6 = body.I32();
    m_flags = body.U32();
    if (length != 0) {
        ByteReader all(record->body, stored);
        all.Seek(kFixedSize);
        m_text = ReadText(all, length);
    }
}

void CPresentPage::CopyFrom(const CPresentPage& other)
{
    m_effect = other.m_effect;
    m_valueP1 = other.m_valueP1;
    m_startColour = other.m_startColour;
    m_endColour = other.m_endColour;
    m_colourDirection = other.m_colourDirection;
    m_valueP2 = other.m_valueP2;
    m_delay = other.m_delay;
    m_valueP5 = other.m_valueP5;
    m_valueP6 = other.m_valueP6;
    m_flags = other.m_flags;
    m_text = other.m_text;
    m_valueP3 = 0;
}

// Bit 0 of the flags must be set as well; the text and the values P5 and P6 take no part.
BOOL CPresentPage::IsDefault() const
{
    return m_effect == 0 && m_colourDirection == 6 && m_startColour == 0xFFFFFF &&
           m_endColour == 0xFFFFFF && m_valueP1 == 1 && m_valueP2 == 1 && m_valueP3 == 0 &&
           m_delay == 5 && m_valueP4 == 0 && m_list.GetSize() == 0 && (m_flags & 1) != 0;
}

CPresentPageInfo::CPresentPageInfo()
{
    const present_defaults::Values defaults;
    m_valueP5 = defaults.Int(u"page effect", 0);
    m_flags = static_cast<DWORD>(defaults.Int(u"color dir", 6));
    m_defaultStartColour = defaults.Int(u"start color", 0xFFFFFF);
    m_defaultEndColour = defaults.Int(u"end color", 0xFFFFFF);
}
