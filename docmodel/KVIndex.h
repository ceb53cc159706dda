#pragma once
// An index entry: the payload of an index-item field, three texts (the entry and its two
// sub-entries), the characters of the entry as nodes when they carry more than text, and the
// place the entry points at.
#include <array>
#include <memory>

#include "docmodel/KVTextPos.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVCharNodeArray;
struct KVRecordInfo;

class KVIndex : public CObject {
    DECLARE_SERIAL(KVIndex)

public:
    static constexpr DWORD kRecordTag = 0x11010102;
    static constexpr DWORD kBodySize = 8;
    static constexpr UINT kReadErrorId = 9619;

    KVIndex();
    ~KVIndex() override;
    KVIndex(const KVIndex&) = delete;
    KVIndex& operator=(const KVIndex&) = delete;

    // The record, then the node array's when there is one. A failed read, or texts longer than
    // the record holds, shows 9619 and throws CUserException; the entry keeps what it had.
    void Serialize(CArchive& ar) override;
    // The same body and texts through a descriptor the caller frames: storing fills it and
    // writes it, loading takes the texts from a descriptor already read (the node array, when
    // flagged, follows in the archive).
    void SerializeIntoRecord(CArchive& ar, KVRecordInfo* record);
    // 32, the three text lengths in code units, and the node array's bytes + 24 when there is one.
    UINT GetByteSize() const;

    KVCharNodeArray* m_pNodes = nullptr;  // owned, or none
    std::array<CString, 3> m_texts;
    KVTextPos m_pos;

private:
    void Load(CArchive& ar, const KVRecordInfo& record);
};
