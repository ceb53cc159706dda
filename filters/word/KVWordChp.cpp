/*
 * Turns character sprms into field values of a character property set. ApplyGrpprl hands a whole
 * property list over with this object as the target, while ApplySprm decodes one operand and
 * stores it by the sprm's number within its group. Fields start from the defaults and the
 * stylesheet's fonts, and later sprms overwrite earlier ones. Order matters, because toggles and
 * one of the size sprms work on the value already there, so a style's properties have to be in
 * place before those of a run.
 */
#include "filters/word/KVWordChp.h"

#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"

namespace {

// A toggle operand flips a property the style already has, or sets it; 0 leaves it.
void Toggle(WORD& field, BYTE operand)
{
    // Any shared bit clears the whole field: applying 1 to a field of 1 gives 0, and applying 1
    // again gives 1.
    if (operand & field)
        field = 0;
    else if (operand != 0)
        field = operand;
}

// Odd small sizes are taken one half-point down after a size change.
void EvenSmallSize(WORD& hps)
{
    // 19 becomes 18, while 20 and 21 stay as they are.
    if (hps < 21 && (hps & 1))
        --hps;
}

} // namespace

KVWordChp::KVWordChp()
{
    // Without a stylesheet the three fonts stay 0. SetDefaults constructs a new object, so it
    // takes the fonts of the stylesheet current at that moment.
    if (g_pWordStshi) {
        ftcAscii = g_pWordStshi->rgftcStandardChpStsh[0];
        ftcFE = g_pWordStshi->rgftcStandardChpStsh[1];
        ftcOther = g_pWordStshi->rgftcStandardChpStsh[2];
    }
}

void KVWordChp::ApplyGrpprl(const KVWordRecordBytes& record)
{
    ApplyGrpprlTo(*this, record.Data(), record.bytes.size());
}

int KVWordChp::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    int length = 0;
    SprmOperand op;
    // The length goes back even when the operand is refused, and no field has been touched by
    // then.
    if (!TakeSprmOperand(sprm, wordsprm::kCharacter, data, offset, size, length, op))
        return length;
    // A one-byte operand fills the low byte of a 16-bit field and clears the high byte.
    const WORD word = length >= 2 ? op.U16(0) : op.U8(0);
    const BYTE byte = op.U8(0);

    switch (SprmIspmd(sprm)) {
    case 0x00:
        fRMarkDel = word;
        break;
    case 0x01:
        fRMark = word;
        break;
    case 0x02:
        fFldVanish = word;
        break;
    case 0x03:
        fcPic = op.U32(0);
        break;
    case 0x04:
        ibstRMark = word;
        break;
    case 0x05:
        dttmRMark = op.U32(0);
        break;
    case 0x06:
        fData = word;
        break;
    case 0x07:
    case 0x67:
        idslRMReason = word;
        break;
    case 0x08:
        chsDiff = byte;
        break;
    case 0x09:
        // The operand is the font followed by the character; fSpec marks the run as special
        // without a sprm of its own.
        ftcSym = op.U16(0);
        xchSym = op.U16(2);
        fSpec = 1;
        break;
    case 0x0A:
        fOle2 = word;
        break;
    case 0x0C:
        icoHighlight = word;
        break;
    case 0x0E:
        fcObj = op.U32(0);
        break;
    case 0x30:
        istd = word;
        break;
    case 0x32: // sprmCPlain
        // Only these properties are reset; double strike, emboss, imprint, fonts and size keep
        // their values.
        fBold = fItalic = fOutline = fStrike = fShadow = fSmallCaps = fCaps = fVanish = 0;
        kul = 0;
        ico = 0;
        break;
    case 0x35:
        Toggle(fBold, byte);
        break;
    case 0x36:
        Toggle(fItalic, byte);
        break;
    case 0x37:
        Toggle(fStrike, byte);
        break;
    case 0x38:
        Toggle(fOutline, byte);
        break;
    case 0x39:
        Toggle(fShadow, byte);
        break;
    case 0x3A:
        Toggle(fSmallCaps, byte);
        break;
    case 0x3B:
        Toggle(fCaps, byte);
        break;
    case 0x3C:
        Toggle(fVanish, byte);
        break;
    case 0x3E:
        kul = word;
        break;
    case 0x3F:
    case 0x45:
    case 0x46:
        hpsPos = byte;
        break;
    case 0x40:
        // The spacing is signed: 0xFFEC is stored as -20.
        dxaSpace = static_cast<SHORT>(word);
        break;
    case 0x41:
        lid = word;
        break;
    case 0x42:
        ico = word;
        break;
    case 0x43: // sprmCHps
        // An odd size is kept here: 19 stays 19, unlike in the size sprms below.
        hps = word;
        break;
    case 0x44: // sprmCHpsInc
        // A zero operand falls back to 20 half-points, the default size.
        hps = byte ? byte : 20;
        EvenSmallSize(hps);
        break;
    case 0x48:
        iss = word;
        break;
    case 0x49: { // sprmCHpsNew50
        // The size follows a leading byte. Zero keeps the current size, which is still evened, so
        // 19 turns into 18.
        const WORD value = op.U16(1);
        if (value > 0)
            hps = value;
        EvenSmallSize(hps);
        break;
    }
    case 0x4A: // sprmCHpsInc1
        hps = op.U16(1);
        EvenSmallSize(hps);
        break;
    case 0x4B:
        hpsKern = word;
        break;
    case 0x4D: // sprmCHpsMul
        hps = word;
        EvenSmallSize(hps);
        break;
    case 0x4E:
        ysri = word;
        break;
    case 0x4F:
        ftcAscii = word;
        // Tells a font given by a sprm from the constructor's default, which leaves this 0.
        fFtcAsciiSet = 1;
        break;
    case 0x50:
        ftcFE = word;
        break;
    case 0x51:
        ftcOther = word;
        break;
    case 0x52:
        wCharScale = word;
        break;
    case 0x53:
        fDStrike = word;
        break;
    case 0x54:
        fImprint = word;
        break;
    case 0x55:
        fSpec = word;
        break;
    case 0x56:
        fObj = word;
        break;
    case 0x57:
        propRMark = byte;
        break;
    case 0x58:
        fEmboss = word;
        break;
    case 0x59:
        sfxtText = byte;
        break;
    case 0x5A:
        fBiDi = word;
        break;
    case 0x5B:
        fDiacColor = word;
        break;
    case 0x5C:
        fBoldBi = word;
        break;
    case 0x5D:
        fItalicBi = word;
        break;
    case 0x5E:
        ftcBi = word;
        break;
    case 0x5F:
    case 0x6E:
        lidFE = word;
        break;
    case 0x60:
        icoBi = word;
        break;
    case 0x61:
        hpsBi = word;
        break;
    case 0x62: // sprmCDispFldRMark: only its one known layout
        // The 39 bytes after the count are a flag, a 2-byte index, a 4-byte date and 16
        // characters: 1 + 2 + 4 + 32.
        if (byte == 39) {
            fDispFldRMark = op.U8(1);
            ibstDispFldRMark = op.U16(2);
            dttmDispFldRMark = op.U32(4);
            for (size_t i = 0; i < 16; ++i)
                xstDispFldRMark[i] = op.U16(8 + 2 * i);
        }
        break;
    case 0x63:
        ibstRMarkDel = word;
        break;
    case 0x64:
        dttmRMarkDel = op.U32(0);
        break;
    case 0x65:
        brc = op.U32(0);
        break;
    case 0x66: { // sprmCShd80: colour indexes as stored
        const WORD shd80 = op.U16(0);
        // An empty shd means no shading was given; an existing one keeps its other fields.
        if (!shd)
            shd.emplace();
        // Five bits each for fore and back colour, six for the pattern: 0x0822 gives 2, 1 and 2.
        shd->cvFore = shd80 & 0x1F;
        shd->cvBack = (shd80 >> 5) & 0x1F;
        shd->ipat = shd80 >> 10;
        break;
    }
    case 0x68:
        fUsePgsuSettings = word;
        break;
    case 0x6D:
        lidDefault = word;
        break;
    case 0x6F:
        idctHint = byte;
        break;
    case 0x70:
        cv = op.U32(0);
        break;
    default:
        break; // read and ignored, or unknown: skipped by its size
    }
    // Ignored sprms return their size too, so a caller can step to the next one.
    return length;
}
