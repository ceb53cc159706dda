/*
 * Stores and loads a label as one tagged record, with the numbers and text length in a fixed body
 * and the text in the extra part behind it. Both directions must handle the fields in the same
 * order. Loading fills a local label that replaces the object only at the end, so a throw leaves
 * the object unchanged.
 */
#include "docmodel/CLabel.h"

#include "docmodel/KVField.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(CLabel, CObject, 0)

void CLabel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD length = field_text::StoredLength(m_text);
        ByteWriter body;
        body.I32(m_a);
        body.I32(m_b);
        for (LONG c : m_c)
            body.I32(c);
        body.I32(m_d);
        body.I32(m_e);
        body.U16(length);
        body.U8(static_cast<BYTE>(m_f));
        for (BYTE v : {m_g, m_h, m_i, m_j, m_k, m_l})
            body.U8(v);
        // Ten LONGs, one WORD and seven bytes make 49 bytes; these 3 fill the body to kBodySize,
        // 52.
        body.Zeros(3);
        ByteWriter extra;
        field_text::Write(extra, m_text, length);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader r = RecordBody(*record, kBodySize);
    CLabel label;
    label.m_a = r.I32();
    label.m_b = r.I32();
    for (LONG& c : label.m_c)
        c = r.I32();
    label.m_d = r.I32();
    label.m_e = r.I32();
    const WORD length = r.U16();
    label.m_f = r.U8();
    for (BYTE* v : {&label.m_g, &label.m_h, &label.m_i, &label.m_j, &label.m_k, &label.m_l})
        *v = r.U8();
    ByteReader extra = RecordExtra(*record);
    if (!extra.CanRead(2 * uint64_t{length})) {
        AfxMessageBox(kReadErrorId);
        AfxThrowUserException();
    }
    label.m_text = field_text::Read(extra, length);
    // The record does not carry this member, so without this line the assignment below would lose
    // its value.
    label.m_unstored = m_unstored;
    *this = label;
}
