#pragma once
// The section properties (SEP) of one Word section.
#include "platform/base/Types.h"

// provisional: the section property fields and their sprm handler are still to come; until
// then a section sprm is measured and skipped, and the set only remembers the last one given.
class KVWordSep {
public:
    virtual ~KVWordSep() = default;

    void SetDefaults() { *this = KVWordSep(); }
    void CopyFrom(const KVWordSep& other) { *this = other; }
    // Applies one section sprm; returns the operand size, 0 for a sprm of another group.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);

    WORD lastSprm = 0;
    int appliedCount = 0;
};
