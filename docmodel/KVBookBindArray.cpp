/*
 * Saves a list of strings and its option byte as one tagged record and restores them. The fixed
 * part carries the count and the option; the variable part carries the whole length table and then
 * the characters of all strings, without terminators. Loading works in local variables and changes
 * the object only at the end.
 */
#include "docmodel/KVBookBindArray.h"

#include <vector>

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVBookBindArray, CStringArray, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr UINT kIdBookBindUnreadable = 9041;
}

void KVBookBindArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const INT_PTR count = GetSize();
        ByteWriter fixed, variable;
        fixed.U16(static_cast<WORD>(count));
        fixed.U8(static_cast<BYTE>(m_option));
        fixed.U8(0);
        // All lengths come before any character: "ab" and "c" are stored as 2, 1, a, b, c, which
        // is five units or 10 bytes.
        for (INT_PTR i = 0; i < count; ++i)
            variable.U16(static_cast<WORD>(GetAt(i).GetLength()));
        for (INT_PTR i = 0; i < count; ++i) {
            const CString& s = GetAt(i);
            // The length table holds 16 bits; the characters follow it exactly.
            const int length = static_cast<WORD>(s.GetLength());
            for (int k = 0; k < length; ++k)
                variable.U16(static_cast<WORD>(static_cast<LPCTSTR>(s)[k]));
        }
        WriteRecordBytes(ar, kRecordTag, fixed.Data(), variable.Data());
        return;
    }

    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kFixedSize, kIdBookBindUnreadable);
    ByteReader fixed = RecordBody(*record, kFixedSize);
    const WORD count = fixed.U16();
    const BYTE option = fixed.U8();

    // Starts as count empty strings, so a damaged variable part still gives a list of the stored
    // size.
    std::vector<CString> strings(count);
    ByteReader variable = RecordExtra(*record);
    if (count > 0 && variable.CanRead(uint64_t{count} * 2)) {
        std::vector<WORD> lengths(count);
        // 65,535 strings of 65,535 characters total 4,294,836,225, and doubling that for bytes
        // would overflow 32 bits.
        uint64_t total = 0;
        for (WORD i = 0; i < count; ++i) {
            lengths[i] = variable.U16();
            total += lengths[i];
        }
        // A character block shorter than the table claims is damage: the strings stay empty
        // rather than running past the record.
        if (variable.CanRead(total * 2)) {
            for (WORD i = 0; i < count; ++i) {
                std::u16string text(lengths[i], u'\0');
                for (WORD k = 0; k < lengths[i]; ++k)
                    text[k] = static_cast<char16_t>(variable.U16());
                strings[i] = CString(std::move(text));
            }
        }
    }
    // A record that cannot be read has thrown before this point, leaving the old option and
    // strings in place.
    m_option = option;
    SetSize(count);
    for (WORD i = 0; i < count; ++i)
        SetAt(i, strings[i]);
}
