/*
 * Writes the document's fields and picks the holder class for a field kind. A field goes out as
 * its base record, followed by a kind record or an index record with optional character nodes,
 * depending on the class CreateFieldByKind chose. The lengths of the trailing texts are computed
 * from counts inside each record's body, so body and extra must be filled to match.
 */
#include "legacy/KVConvFields.h"

#include "legacy/KVLegacyFields.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

KVConvField::KVConvField()
    : m_record(0x11010301, 24, [](const BYTE* body) {
          // The counts are in 16-bit units, hence the factor 2: 3 at offset 8, 5 at 16 and 0
          // elsewhere give 16 bytes.
          return 2 * (static_cast<size_t>(LoadU32(body + 8)) + LoadU32(body + 12) + LoadU16(body + 16) +
                      LoadU16(body + 18) + LoadU16(body + 20));
      })
{
}

void KVConvField::Serialize(CArchive& ar) const { m_record.Store(ar); }

DWORD ConvFieldKindSize(DWORD kind) { return LegacyFieldKindSize(kind); }

namespace {
KVConvRecordHolder::ExtraRule KindExtraRule(DWORD kind)
{
    switch (kind) {
    case 0x11010307:
        return [](const BYTE* b) {
            return 2 * (static_cast<size_t>(LoadU16(b + 4)) + LoadU16(b + 6) + LoadU16(b + 8) + LoadU16(b + 10));
        };
    case 0x11010308:
        return extra_rule::U16SumTimes(2, 4, 2);
    case 0x1101030b:
    case 0x1101030d:
        return extra_rule::U16Times(0, 2);
    case 0x1101030f:
        return extra_rule::U32Times(0, 2);
    default:
        return {};  // the list's extra is built whole: its held length is written
    }
}
}  // namespace

KVConvFieldKind::KVConvFieldKind(DWORD kind) : m_kindRecord(kind, ConvFieldKindSize(kind), KindExtraRule(kind)) {}

void KVConvFieldKind::Serialize(CArchive& ar) const
{
    KVConvField::Serialize(ar);
    m_kindRecord.Store(ar);
}

KVConvIndexField::KVConvIndexField()
    : m_index(0x11010102, 8, [](const BYTE* b) {
          return 2 * (static_cast<size_t>(LoadU16(b + 0)) + LoadU16(b + 2) + LoadU16(b + 4));
      })
{
}

void KVConvIndexField::Serialize(CArchive& ar) const
{
    KVConvField::Serialize(ar);
    m_index.Store(ar);
    // Byte 6 alone decides: nodes held while it is 0 are not written.
    if (m_index.HasBody() && m_index.BodyIfAny()[6] != 0) {
        if (!m_nodes)
            AfxThrowUserException();
        m_nodes->Serialize(ar);
    }
}

std::unique_ptr<KVConvField> CreateFieldByKind(DWORD kind)
{
    // An index item is tested first because its extra record has a tag and layout of its own. A
    // kind without a kind record gets the plain base field.
    if (kind == kFieldIndexItem)
        return std::make_unique<KVConvIndexField>();
    if (ConvFieldKindSize(kind) != 0)
        return std::make_unique<KVConvFieldKind>(kind);
    return std::make_unique<KVConvField>();
}

void KVConvFieldArray::Serialize(CArchive& ar) const
{
    // The count is written as it stands, so it must be set to match m_fields before saving.
    m_count.Store(ar);
    for (const auto& field : m_fields)
        field->Serialize(ar);
}
