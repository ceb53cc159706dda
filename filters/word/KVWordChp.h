#pragma once
// The character properties (CHP) of one Word run or style, and the handler that applies
// character sprms to them.
#include <optional>

#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordShading.h"
#include "platform/base/Types.h"

class KVWordChp {
public:
    // The default fonts are the stylesheet's three standard fonts at the time of construction.
    KVWordChp();
    virtual ~KVWordChp() = default;
    KVWordChp(const KVWordChp&) = default;
    KVWordChp& operator=(const KVWordChp&) = default;

    void SetDefaults() { *this = KVWordChp(); }
    void CopyFrom(const KVWordChp& other) { *this = other; }
    // Applies one character sprm whose operand starts at data + offset; returns the operand
    // size, 0 for a sprm of another group. An operand that does not lie inside the size bytes
    // of data changes nothing.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);
    // Applies every character sprm of a property list (a style's character UPX).
    void ApplyGrpprl(const KVWordRecordBytes& record);

    WORD fBold = 0, fItalic = 0;
    WORD fRMarkDel = 0;
    WORD fOutline = 0;
    WORD fFldVanish = 0;
    WORD fSmallCaps = 0, fCaps = 0, fVanish = 0;
    WORD fRMark = 0;
    WORD fSpec = 0;
    WORD fStrike = 0;
    WORD fObj = 0;
    WORD fShadow = 0;
    WORD fData = 0, fOle2 = 0;
    WORD fEmboss = 0, fImprint = 0, fDStrike = 0;
    WORD fUsePgsuSettings = 0;
    WORD fBoldBi = 0, fItalicBi = 0, fBiDi = 0;
    WORD fDiacColor = 0;
    WORD ftcAscii = 0, ftcFE = 0, ftcOther = 0;
    WORD ftcBi = 0;
    WORD hps = 20; // half-points
    WORD hpsBi = 0;
    SHORT dxaSpace = 0;
    WORD iss = 0;
    WORD kul = 0;
    WORD ico = 0;
    WORD icoBi = 0;
    WORD hpsPos = 0;
    WORD lid = 0x0400;
    WORD lidDefault = 0;
    WORD lidFE = 0;
    BYTE idctHint = 0;
    WORD wCharScale = 100;
    DWORD fcPic = 0;
    DWORD fcObj = 0;
    WORD ibstRMark = 0;
    DWORD dttmRMark = 0, dttmRMarkDel = 0;
    WORD istd = 10;
    WORD ftcSym = 0, xchSym = 0;
    WORD idslRMReason = 0;
    WORD ysri = 0;
    WORD hpsKern = 0;
    WORD icoHighlight = 0;
    WORD chsDiff = 0;
    BYTE propRMark = 0;
    WORD ibstRMarkDel = 0;
    BYTE sfxtText = 0;
    BYTE fDispFldRMark = 0;
    WORD ibstDispFldRMark = 0;
    DWORD dttmDispFldRMark = 0;
    WORD xstDispFldRMark[16] = {};
    DWORD brc = 0;                    // the Word 97 BRC as stored
    DWORD cv = 0xFFFFFFFF;            // all ones: automatic
    LONG fFtcAsciiSet = 0;            // 1 once the ASCII font was given
    std::optional<KVWordShading> shd; // created when a shading sprm is met
};
