#pragma once
// The document-wide records of the converted "Attribute" stream that have no holders of their
// own yet.
//
// provisional: the typesetting, font, attribute, style, field, bullet, edit-context, label and
// presentation holders come with the mapping of the attribute tables; until then each is a run
// of finished records written as it stands, which the mapping fills (with the records of an
// empty document while the older tables are not carried over).
#include <vector>

#include "legacy/KVConvStorable.h"
#include "platform/base/Types.h"

class KVConvRecordRun : public KVConvStorable {
public:
    // An empty run is a holder without its body: the user exception, as the record writer gives.
    void Serialize(CArchive& ar) const override;

    bool IsFilled() const { return !m_records.empty(); }
    std::vector<BYTE> m_records;
};

class KVConvTypeset : public KVConvRecordRun {};
class KVConvFontArray : public KVConvRecordRun {};
class KVConvAttTable : public KVConvRecordRun {};
class KVConvStyleArray : public KVConvRecordRun {};
class KVConvFieldArray : public KVConvRecordRun {};
class KVConvBulletArray : public KVConvRecordRun {};
class KVConvKivOp : public KVConvRecordRun {};
class KVConvLabel : public KVConvRecordRun {};
class KVConvPresentObj : public KVConvRecordRun {};
