#pragma once
// The document's paragraph attribute table: lines hold 16-bit indexes into it.
#include "docmodel/KVAttArrayBase.h"
#include "docmodel/KVParaAtt.h"

class KVParaAttArray : public KVAttArrayBase<KVParaAtt> {
    DECLARE_SERIAL(KVParaAttArray)
public:
    static constexpr DWORD kHeaderTag = 0x11011500;
    static constexpr DWORD kHeaderSize = 100;

    // Header record and one entry record per element. A failed read shows 9610 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;
};
