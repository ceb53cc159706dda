#pragma once
// The converter's fields: the base field record 0x11010301 with its UTF-16 texts and code
// blocks, the kind record that most field kinds add, the index record of an index item, and
// the field array written into "Attribute".
#include <memory>
#include <vector>

#include "legacy/KVConvLines.h"
#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"

class CArchive;

class KVConvField {
public:
    KVConvField();  // 0x11010301: 24, extra 2 x (u32 at 8, 12 + u16 at 16, 18, 20)
    virtual ~KVConvField() = default;
    // The base record alone; kinds add their record after it.
    virtual void Serialize(CArchive& ar) const;

    DWORD Kind() const { return m_record.HasBody() ? LoadU32(m_record.BodyIfAny()) : 0; }
    KVConvRecordHolder m_record;
};

// A field whose kind adds a record of the same tag (time and date, hyperlink, container,
// check box, merge, string, list, button).
class KVConvFieldKind : public KVConvField {
public:
    explicit KVConvFieldKind(DWORD kind);
    void Serialize(CArchive& ar) const override;
    KVConvRecordHolder m_kindRecord;
};

// An index item: its index record 0x11010102 (8, extra 2 x (u16 at 0, 2, 4)) and the
// character nodes when byte 6 is set.
class KVConvIndexField : public KVConvField {
public:
    KVConvIndexField();
    void Serialize(CArchive& ar) const override;
    KVConvRecordHolder m_index;
    std::unique_ptr<KVConvCharNodes> m_nodes;
};

// The empty holder of a kind tag.
std::unique_ptr<KVConvField> CreateFieldByKind(DWORD kind);
// The kind record's body size of a kind tag, 0 for the kinds without one.
DWORD ConvFieldKindSize(DWORD kind);

class KVConvFieldArray : public KVConvStorable {
public:
    KVConvFieldArray() : m_count(0x11010300, 4) {}
    // 0x11010300 with the count, then every field with its kind record.
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_count;
    std::vector<std::unique_ptr<KVConvField>> m_fields;
};
