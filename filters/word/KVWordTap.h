#pragma once
// The table-row properties (TAP) of one Word table row.
#include "platform/base/Types.h"

// provisional: the table property fields and their sprm handler are still to come; until
// then a table sprm is measured and skipped, and the set only remembers the last one given.
class KVWordTap {
public:
    virtual ~KVWordTap() = default;

    void SetDefaults() { *this = KVWordTap(); }
    void CopyFrom(const KVWordTap& other) { *this = other; }
    // Applies one table sprm; returns the operand size, 0 for a sprm of another group.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);

    WORD lastSprm = 0;
    int appliedCount = 0;
};
