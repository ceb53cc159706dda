#pragma once
// The document's character attribute table: nodes hold 16-bit indexes into it.
#include "docmodel/KVAttArrayBase.h"
#include "docmodel/KVTextAtt.h"

class KVTextAttArray : public KVAttArrayBase<KVTextAtt> {
    DECLARE_SERIAL(KVTextAttArray)
public:
    static constexpr DWORD kHeaderTag = 0x11011200;
    static constexpr DWORD kHeaderSize = 44;

    // Header record and one entry record per element. A failed read shows 9618 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;
};
