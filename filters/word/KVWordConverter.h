#pragma once
// Carries a document between the Word records and the document body.
#include "platform/base/Types.h"

class KVWordChp;
class KVWordPap;

// provisional: the converter comes with the conversion of Word properties into the body's
// attribute tables; until then it offers only what the reader asks of it while properties are
// resolved, and every run and paragraph gets the body's default attribute 0.
class KVWordConverter {
public:
    virtual ~KVWordConverter() = default;

    // The body's character-attribute index for these character properties, found or added.
    virtual int TextAttIndexFor(const KVWordChp&) { return 0; }
    // The body's paragraph-attribute index for these paragraph properties, found or added.
    virtual int ParaAttIndexFor(const KVWordPap&) { return 0; }
    // The converter's position counter, recorded where a section begins.
    virtual LONG PositionCounter() const { return 0; }
};
