#pragma once
// The character properties (CHP) of one Word run as the import folds them.
#include "platform/base/Types.h"

// provisional: the character property fields and their sprm handler are still to come; until
// then a character sprm is measured and skipped, and the set only remembers the last one given.
class KVWordChp {
public:
    virtual ~KVWordChp() = default;

    void SetDefaults() { *this = KVWordChp(); }
    void CopyFrom(const KVWordChp& other) { *this = other; }
    // Applies one character sprm; returns the operand size, 0 for a sprm of another group.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);

    WORD lastSprm = 0;
    int appliedCount = 0;
};
