#pragma once
// The autonumber level descriptor (ANLD) a paragraph carries in its old numbering sprm. It is
// kept with the paragraph properties; nothing converts it.
#include "platform/base/Types.h"

class KVWordAnld {
public:
    static constexpr size_t kSize = 84;
    static constexpr int kTextChars = 18;

    virtual ~KVWordAnld() = default;

    // The 84-byte ANLD at data + offset; false (unchanged) when it is not all there.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    void CopyFrom(const KVWordAnld& other) { *this = other; }

    BYTE nfc = 0;
    BYTE cxchTextBefore = 0;
    BYTE cxchTextAfter = 0;
    BYTE jc = 0;
    BYTE fPrev = 0, fHang = 0, fSetBold = 0, fSetItalic = 0, fSetSmallCaps = 0, fSetCaps = 0;
    BYTE fSetStrike = 0, fSetKul = 0, fPrevSpace = 0, fBold = 0, fItalic = 0, fSmallCaps = 0;
    BYTE fCaps = 0, fStrike = 0;
    BYTE kul = 0;
    WORD ftc = 0;
    WORD hps = 0;
    WORD iStartAt = 0;
    WORD dxaIndent = 0;
    WORD dxaSpace = 0;
    WORD flags16 = 0; // fNumber1, fNumberAcross
    WORD flags18 = 0; // fRestartHdn, spare
    WORD rgxch[kTextChars] = {};
};
