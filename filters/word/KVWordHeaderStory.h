#pragma once
// Where the text of one header or footer story stands while it is imported: six are kept, one
// per story kind; a later section without a story of its own inherits the last one given.
#include "platform/base/Types.h"

struct KVWordHeaderStory {
    virtual ~KVWordHeaderStory() = default;

    DWORD flags = 0;
    WORD flag16 = 0;
    LONG cpStart = 0;
    LONG cpEnd = 0;
    LONG cp = 0;
    LONG fc = 0;
    LONG pieceIndex = 0;
    LONG charsLeft = 0;
    LONG wide = 0;
};
