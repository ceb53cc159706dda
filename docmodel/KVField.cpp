/*
 * Holds the part common to the field kinds: three strings, a data block and the result text, kept
 * in one base record. Serialize reads that record itself, while a field table reads it first, to
 * learn the kind, and then calls SerializeBody directly. Either way SerializeBody ends with
 * SerializeKindRecord, so a kind's own record directly follows the base record in the stream.
 */
#include "docmodel/KVField.h"

#include <algorithm>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVFieldServices.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVField, CObject, 0)

KVFieldServices& FieldServices()
{
    // Built on the first call, so code that runs during static initialization can already use it.
    static KVFieldServices services;
    return services;
}

namespace field_text {

CString Read(ByteReader& r, uint64_t units)
{
    std::u16string text;
    if (!r.CanRead(units * 2)) {
        r.Skip(units * 2);
        return CString();
    }
    text.reserve(static_cast<size_t>(units));
    // Reads past a zero unit to the end of the stored length, so that the reader stands at the
    // start of the next text.
    for (uint64_t i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(r.U16()));
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos)
        text.resize(zero);
    return CString(std::move(text));
}

void Write(ByteWriter& w, const CString& text, size_t units)
{
    const std::u16string& s = text.Str();
    for (size_t i = 0; i < units; ++i)
        w.U16(i < s.size() ? s[i] : 0);
}

// Longer texts are cut on storing: 70000 units give 65535.
WORD StoredLength(const CString& text)
{
    return static_cast<WORD>(std::min<size_t>(text.Str().size(), 0xFFFF));
}

}  // namespace field_text

KVField::KVField() = default;

KVField::KVField(CKivDoc* owner) : m_pOwner(owner) {}

void KVField::Serialize(CArchive& ar)
{
    KVRecordPtr record(CreateRecord());
    if (!record)
        AfxThrowMemoryException();
    record->tag = kRecordTag;
    record->bodySize = kBodySize;
    // When storing, the record is only handed on; SerializeBody builds the bytes itself.
    if (ar.IsLoading() && ReadRecord(ar, record.get()) == 0) {
        AfxMessageBox(GetReadErrorId());
        AfxThrowUserException();
    }
    SerializeBody(ar, record.get());
}

void KVField::SerializeBody(CArchive& ar, KVRecordInfo* record)
{
    if (ar.IsStoring()) {
        const WORD l1 = field_text::StoredLength(m_string1);
        const WORD l2 = field_text::StoredLength(m_string2);
        const WORD l3 = field_text::StoredLength(m_string3);
        ByteWriter body;
        body.U32(m_kind);
        body.I32(m_number);
        body.U32(m_dataLength);
        body.U32(GetResultLength());
        body.U16(l1);
        body.U16(l2);
        body.U16(l3);
        // Fills the body up to kBodySize: four 32-bit values and four 16-bit ones make 24 bytes.
        body.U16(0);
        ByteWriter extra;
        field_text::Write(extra, m_string1, l1);
        field_text::Write(extra, m_string2, l2);
        field_text::Write(extra, m_string3, l3);
        const size_t dataBytes = static_cast<size_t>(m_dataLength) * 2;
        extra.Bytes(m_data.data(), std::min(dataBytes, m_data.size()));
        // The extra block must match the stored length, so a data block shorter than m_dataLength
        // is made up with zeros.
        if (dataBytes > m_data.size())
            extra.Zeros(dataBytes - m_data.size());
        for (char16_t c : m_result)
            extra.U16(c);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        SerializeKindRecord(ar);
        return;
    }

    ByteReader body = RecordBody(*record, kBodySize);
    body.U32();  // the class and its code come from the factory
    const LONG number = body.I32();
    const DWORD dataLength = body.U32();
    const DWORD resultLength = body.U32();
    const WORD lengths[3] = {body.U16(), body.U16(), body.U16()};
    ByteReader extra = RecordExtra(*record);
    // Summed in 64 bits so that large lengths cannot wrap. Lengths 3, 0, 0, data 4 and result 5
    // need 2 * 12 = 24 bytes. The check comes before any member changes.
    const uint64_t needed =
        2 * (uint64_t{lengths[0]} + lengths[1] + lengths[2] + dataLength + resultLength);
    if (!extra.CanRead(needed)) {
        AfxMessageBox(kReadErrorId);
        AfxThrowUserException();
    }
    CString* strings[3] = {&m_string1, &m_string2, &m_string3};
    for (int i = 0; i < 3; ++i) {
        // A zero length leaves the string as the constructor set it, whereas the result below is
        // cleared in that case.
        if (lengths[i] != 0)
            *strings[i] = field_text::Read(extra, lengths[i]);
    }
    m_number = number;
    m_dataLength = dataLength;
    if (dataLength != 0) {
        // One unit more than stored, left zero, so the data ends in a terminator, as in SetData.
        std::vector<BYTE> data(2 * (static_cast<size_t>(dataLength) + 1), 0);
        extra.Bytes(data.data(), 2 * static_cast<uint64_t>(dataLength));
        m_data = std::move(data);
    }
    m_result.clear();
    if (resultLength != 0) {
        std::u16string result(resultLength, u'\0');
        for (char16_t& c : result)
            c = extra.U16();
        m_result = std::move(result);
    }
    SerializeKindRecord(ar);
}

CString KVField::GetResultText() const { return CString(m_result); }

void KVField::SetResultText(LPCTSTR text)
{
    m_result.clear();
    if (text && text[0])
        m_result = text;
}

// The enum value is the index into both tables, so its order must match theirs. A COLORREF keeps
// blue in the high byte, which makes 0xFF0000 blue.
COLORREF GetFieldColourSetting(FieldColour which)
{
    static constexpr COLORREF kDefaults[3] = {0xC0C0C0, 0x000000, 0xFF0000};
    const int index = static_cast<int>(which);
    const KVAppEnv* settings = GetAppEnv();
    return settings ? settings->fieldColours[index] : kDefaults[index];
}

COLORREF KVField::GetShadeColor() const { return GetFieldColourSetting(FieldColour::kShade); }
COLORREF KVField::GetTextColor() const { return GetFieldColourSetting(FieldColour::kText); }

int KVField::GetStoredSize() const
{
    return m_string1.GetLength() + m_string2.GetLength() + m_string3.GetLength() +
           2 * static_cast<int>(GetResultLength() + m_dataLength + 24);
}

void KVField::SetData(DWORD units, const std::vector<BYTE>& bytes)
{
    m_dataLength = units;
    // Two units give a block of 6 bytes: 4 for data and 2 that stay zero. Surplus input is dropped
    // and a shortfall stays zero.
    m_data.assign(2 * (static_cast<size_t>(units) + 1), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), 2 * static_cast<size_t>(units)),
                m_data.begin());
}
