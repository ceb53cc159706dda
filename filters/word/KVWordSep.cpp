/*
 * Turns the section sprms of a file into the fields of a SEP. ApplySepx walks the property list
 * and hands each section sprm to ApplySprm, which fetches the operand, stores it in the field
 * chosen by the sprm's index and returns the operand size so that the walk can find the next sprm.
 * Fields are overwritten in list order, so the last sprm for a field wins, and a field without a
 * sprm keeps the value it had before the call.
 */
#include "filters/word/KVWordSep.h"

#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"

int KVWordSep::ApplySepx(const BYTE* grpprl, size_t length)
{
    // An empty list counts as success and leaves the SEP as it was.
    int result = 1;
    WalkGrpprl(grpprl, length, 0, [&](WORD sprm, size_t operand) {
        if (SprmSgc(sprm) != wordsprm::kSection) {
            result = 0;
            // Ends the walk: nothing after a foreign sprm is applied.
            return static_cast<int>(length - operand);
        }
        return ApplySprm(sprm, grpprl, operand, length);
    });
    return result;
}

int KVWordSep::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    int length = 0;
    SprmOperand op;
    // On failure the length set by the call is still returned, so the walk can step over an
    // operand that was not applied.
    if (!TakeSprmOperand(sprm, wordsprm::kSection, data, offset, size, length, op))
        return length;
    // 16-bit operands whole, sign-extended into the signed 32-bit fields.
    const LONG value = op.Value();
    // A one-byte operand is widened, so the word fields also accept the short form.
    const WORD word = length >= 2 ? op.U16(0) : op.U8(0);
    const BYTE byte = op.U8(0);

    // The group was checked above, so the index alone selects the field.
    switch (SprmIspmd(sprm)) {
    case 0x00:
        cnsPgn = byte;
        break;
    case 0x01:
        iHeadingPgn = word;
        break;
    case 0x03:
    case 0x04: { // sprmSDxaColWidth, sprmSDxaColSpacing: column index, then the length
        const int column = op.U8(0);
        // Column 43 uses entries 86 and 87, the last pair that fits in the array; a larger index
        // from the file is ignored. The spacing of column 2 goes to entry 2 * 2 + 1 = 5.
        if (column <= kMaxColumnIndex)
            rgdxaColumnWidthSpacing[2 * column + (SprmIspmd(sprm) == 0x04 ? 1 : 0)] = op.I16(1);
        break;
    }
    case 0x05:
        fEvenlySpaced = byte;
        break;
    case 0x06:
        fUnlocked = byte;
        break;
    case 0x07:
        dmBinFirst = word;
        break;
    case 0x08:
        dmBinOther = word;
        break;
    case 0x09:
        bkc = byte;
        break;
    case 0x0A:
        fTitlePage = byte;
        break;
    case 0x0B:
        ccolM1 = word;
        break;
    case 0x0C:
        dxaColumns = value;
        break;
    case 0x0D:
        fAutoPgn = byte;
        break;
    case 0x0E:
        nfcPgn = byte;
        break;
    case 0x0F:
        dyaPgn = word;
        break;
    case 0x10:
        dxaPgn = word;
        break;
    case 0x11:
        fPgnRestart = byte;
        break;
    case 0x12:
        fEndNote = byte;
        break;
    case 0x13:
        lnc = byte;
        break;
    case 0x14:
        grpfIhdt = byte;
        break;
    case 0x16:
        dxaLnn = value;
        break;
    case 0x17:
        // KVWordSepx::Build writes the header distance as 0xB017, whose index is 0x17, so its 851
        // twips arrive here on reading.
        dyaHdrTop = value;
        break;
    case 0x18:
        dyaHdrBottom = value;
        break;
    case 0x19:
        fLBetween = byte;
        break;
    case 0x1A:
        vjc = byte;
        break;
    case 0x1B:
        lnnMin = word;
        break;
    case 0x1C:
        pgnStart = word;
        break;
    case 0x1D:
        dmOrientPage = word;
        break;
    case 0x1F:
        xaPage = value;
        break;
    case 0x20:
        yaPage = value;
        break;
    case 0x21:
        dxaLeft = value;
        break;
    case 0x22:
        dxaRight = value;
        break;
    case 0x23:
        // The sign matters for the margins: an operand of 0xFF38 is stored as -200, not 65336.
        dyaTop = value;
        break;
    case 0x24:
        dyaBottom = value;
        break;
    case 0x25:
        dzaGutter = value;
        break;
    case 0x26:
        dmPaperReq = word;
        break;
    case 0x27:
        // The value starts one byte into the operand, after a leading byte that is not kept.
        propRMark = op.U16(1);
        break;
    case 0x28:
        fBiDi = byte;
        break;
    case 0x29:
        fFacingCol = byte;
        break;
    case 0x2A:
        fRTLGutter = byte;
        break;
    case 0x2B:
        // The operand's own length bounds the border parser, so it cannot read into the next sprm.
        brcTop.Parse(op.p, op.length, 0);
        break;
    case 0x2C:
        brcLeft.Parse(op.p, op.length, 0);
        break;
    case 0x2D:
        brcBottom.Parse(op.p, op.length, 0);
        break;
    case 0x2E:
        brcRight.Parse(op.p, op.length, 0);
        break;
    case 0x2F:
        pgbProp = word;
        break;
    case 0x30:
        dxtCharSpace = value;
        break;
    case 0x31:
        dyaLinePitch = value;
        break;
    case 0x32:
        clm = word;
        break;
    case 0x33:
        wTextFlow = word;
        break;
    default:
        break; // sprmSOlstAnm and unknown sprms: skipped by their size
    }
    return length;
}
