#pragma once
// The section properties (SEP) of one Word section: page size and margins, columns, headers,
// page and line numbering, the document grid and page borders. Lengths are twips.
#include "filters/word/KVWordBorder.h"
#include "platform/base/Types.h"

class KVWordSep {
public:
    // Width and spacing of each column, alternating: column i at 2i and 2i + 1.
    static constexpr int kColumnEntries = 89;
    static constexpr int kMaxColumnIndex = 43;

    virtual ~KVWordSep() = default;

    void SetDefaults() { *this = KVWordSep(); }
    void CopyFrom(const KVWordSep& other) { *this = other; }
    // Applies one section sprm whose operand starts at data + offset; returns the operand size,
    // 0 for a sprm of another group. An operand that does not lie inside the size bytes of data
    // changes nothing.
    int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size);
    // Applies the sprms of a section's SEPX in order; 0 at the first sprm that is not a section
    // sprm, else 1.
    int ApplySepx(const BYTE* grpprl, size_t length);

    BYTE bkc = 2;
    BYTE fTitlePage = 0;
    BYTE fAutoPgn = 0;
    BYTE nfcPgn = 0;
    BYTE fUnlocked = 0;
    BYTE cnsPgn = 0;
    BYTE fPgnRestart = 0;
    BYTE fEndNote = 1;
    BYTE lnc = 0;
    BYTE grpfIhdt = 0;
    WORD nLnnMod = 0;
    LONG dxaLnn = 0;
    WORD dxaPgn = 720, dyaPgn = 720;
    BYTE fLBetween = 0;
    BYTE vjc = 0;
    WORD dmBinFirst = 0, dmBinOther = 0;
    WORD dmPaperReq = 0;
    WORD propRMark = 0;
    LONG dxtCharSpace = 0;
    LONG dyaLinePitch = 0;
    WORD clm = 0;
    WORD dmOrientPage = 1;
    WORD iHeadingPgn = 0;
    WORD pgnStart = 1;
    WORD lnnMin = 0;
    WORD wTextFlow = 0;
    WORD pgbProp = 0;
    LONG xaPage = 12240, yaPage = 15840;
    LONG xaPageNUp = 12240, yaPageNUp = 15840;
    LONG dxaLeft = 1800, dxaRight = 1800;
    LONG dyaTop = 1440, dyaBottom = 1440;
    LONG dzaGutter = 0;
    LONG dyaHdrTop = 720, dyaHdrBottom = 720;
    WORD ccolM1 = 0; // columns minus one
    BYTE fEvenlySpaced = 1;
    BYTE fBiDi = 0, fFacingCol = 0, fRTLGutter = 0;
    LONG dxaColumns = 720; // space between columns
    LONG rgdxaColumnWidthSpacing[kColumnEntries] = {};
    KVWordBorder brcTop, brcLeft, brcBottom, brcRight;
};
