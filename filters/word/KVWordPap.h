#pragma once
// The paragraph properties (PAP) of a Word paragraph or style, and the handler that applies
// paragraph sprms to them.
#include <optional>

#include "filters/word/KVWordAnld.h"
#include "filters/word/KVWordBorder.h"
#include "filters/word/KVWordPropRecord.h"
#include "filters/word/KVWordShading.h"
#include "platform/base/Types.h"

struct KVWordTabDescriptor {
    BYTE jc = 0;
    BYTE tlc = 0;
};

class KVWordPap {
public:
    static constexpr int kMaxTabs = 64;

    KVWordPap() = default;
    virtual ~KVWordPap() = default;
    KVWordPap(const KVWordPap&) = default;
    KVWordPap& operator=(const KVWordPap&) = default;

    void SetDefaults();
    void CopyFrom(const KVWordPap& other) { *this = other; }
    // Applies one paragraph sprm whose operand starts at data + offset; returns the operand
    // size, 0 for a sprm of another group. An operand that does not lie inside the size bytes
    // of data changes nothing.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);
    // Applies every paragraph sprm of a property list (a style's paragraph UPX).
    void ApplyGrpprl(const KVWordRecordBytes& record);

    WORD istd = 0xFFFF;
    BYTE jc = 0;
    BYTE fKeep = 0, fKeepFollow = 0, fPageBreakBefore = 0;
    BYTE pcVert = 0, pcHorz = 0;
    BYTE brcp = 0, brcl = 0;
    BYTE fBiDi = 0;
    BYTE ilvl = 9; // 9: not in a list
    BYTE fNoLnn = 0;
    WORD ilfo = 0; // 0: no list
    BYTE fSideBySide = 0, fNoAutoHyph = 0;
    BYTE fWidowControl = 1;
    LONG dxaRight = 0, dxaLeft = 0, dxaLeft1 = 0;
    LONG dxaLeftNew = -1, dxcLeftNeg = -1, dxaLeft1New = -1; // -1: not given
    SHORT dyaLine = 240;
    SHORT fMultLinespace = 1;
    LONG dyaBefore = 0, dyaAfter = 0;
    BYTE fUsePgsuSettings = 1;
    BYTE fAdjustRight = 0;
    BYTE fKinsoku = 0, fWordWrap = 0, fOverflowPunct = 0, fTopLinePunct = 0;
    BYTE fAutoSpaceDE = 0, fAutoSpaceDN = 0;
    WORD wAlignFont = 3;
    WORD fontTextFlow = 0;
    BYTE fInTable = 0, fTtp = 0;
    BYTE wr = 0;
    BYTE fLocked = 0;
    LONG dxaAbs = 0, dyaAbs = 0, dxaWidth = 0;
    LONG dxaFromText = 0, dyaFromText = 0;
    DWORD wHeightAbs = 0; // height in bits 0-14, fMinHeight in bit 31
    WORD dcs = 0;
    BYTE lvl = 0;
    BYTE fNumRMIns = 0;
    WORD propRMark = 0;
    SHORT itbdMac = 0;
    SHORT rgdxaTabDel[kMaxTabs] = {};
    SHORT rgdxaTab[kMaxTabs] = {};
    KVWordTabDescriptor rgtbd[kMaxTabs] = {};
    BYTE itap = 0;
    BYTE fInnerTableCell = 0, fInnerTtp = 0;
    LONG fDyaBeforeAuto = 0, fDyaAfterAuto = 0;
    KVWordBorder brcTop, brcLeft, brcBottom, brcRight, brcBetween, brcBar;
    KVWordAnld anld;
    KVWordNumRM numrm;
    std::optional<KVWordShading> shd; // created when a shading sprm is met

private:
    void ChangeTabs(const BYTE* operand, size_t length);
    void ApplyHugePapx(DWORD dataOffset);
};
