/*
 * Turns a paragraph's list of property changes into field values. ApplySprm decodes one operand,
 * stores it in the matching field and returns the operand's length, by which a walk over a list
 * finds the next property. Tab changes and property lists kept in the "Data" stream need more than
 * a single store and have methods of their own. Changes go on top of what the fields already hold,
 * so their order matters, and SetDefaults gives a clean start. The "Data" stream and the guard
 * against nested lists are shared beyond the single object.
 */
#include "filters/word/KVWordPap.h"

#include <array>

#include "filters/word/KVWordPropertySets.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

// Set while the properties kept in "Data" are applied: a list there that names "Data" again
// must not recurse without end.
bool g_applyingHugePapx = false;

// The record bytes after a variable operand's length byte, zero-filled up to the record size.
template <size_t N> std::array<BYTE, N> RecordAfterLength(const SprmOperand& op)
{
    std::array<BYTE, N> bytes{};
    for (size_t i = 0; i < N; ++i)
        bytes[i] = op.U8(1 + i);
    return bytes;
}

} // namespace

// Assigning a fresh object resets tab stops and shading too, so nothing of an earlier paragraph is
// left.
void KVWordPap::SetDefaults()
{
    *this = KVWordPap();
}

void KVWordPap::ApplyGrpprl(const KVWordRecordBytes& record)
{
    ApplyGrpprlTo(*this, record.Data(), record.bytes.size());
}

int KVWordPap::ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    int length = 0;
    SprmOperand op;
    // Without an operand to apply, the fields stay as they are, but the length is still returned
    // for the caller to step by.
    if (!TakeSprmOperand(sprm, wordsprm::kParagraph, data, offset, size, length, op))
        return length;
    const LONG value = op.Value();

    // Tested by its full opcode because its low nine bits, 0x45, would otherwise lead to the case
    // that fills numrm.
    if (sprm == 0x6645) { // the Word 97 opcode of sprmPHugePapx
        ApplyHugePapx(op.U32(0));
        return length;
    }
    switch (SprmIspmd(sprm)) {
    case 0x00:
    case 0x01:
        istd = op.U16(0);
        break;
    case 0x02:
        istd = op.U8(0);
        break;
    case 0x03:
        jc = static_cast<BYTE>(value);
        break;
    case 0x04:
        fSideBySide = static_cast<BYTE>(value);
        break;
    case 0x05:
        fKeep = static_cast<BYTE>(value);
        break;
    case 0x06:
        fKeepFollow = static_cast<BYTE>(value);
        break;
    case 0x07:
        fPageBreakBefore = static_cast<BYTE>(value);
        break;
    case 0x08:
        brcl = static_cast<BYTE>(value);
        break;
    case 0x09:
        brcp = static_cast<BYTE>(value);
        break;
    case 0x0A:
        ilvl = static_cast<BYTE>(value);
        break;
    case 0x0B:
        ilfo = static_cast<WORD>(value);
        break;
    case 0x0C:
        fNoLnn = static_cast<BYTE>(value);
        break;
    case 0x0D:
        ChangeTabs(op.p, op.length);
        break;
    case 0x0E:
        dxaRight = value;
        break;
    case 0x0F:
    case 0x10:
        dxaLeft = value;
        break;
    case 0x11:
        dxaLeft1 = value;
        break;
    case 0x12:
        dyaLine = op.I16(0);
        fMultLinespace = op.I16(2);
        break;
    case 0x13:
        dyaBefore = value;
        break;
    case 0x14:
        dyaAfter = value;
        break;
    case 0x15:
        break; // sprmPChgTabs: not applied
    case 0x16:
        fInTable = static_cast<BYTE>(value);
        break;
    case 0x17:
        fTtp = static_cast<BYTE>(value);
        break;
    case 0x18:
        dxaAbs = value;
        break;
    case 0x19:
        dyaAbs = value;
        break;
    case 0x1A:
        dxaWidth = value;
        break;
    case 0x1B:
        // An operand of 0x90 gives pcVert 1 and pcHorz 2; the low four bits are not used.
        pcVert = (op.U8(0) >> 4) & 3;
        pcHorz = (op.U8(0) >> 6) & 3;
        break;
    // The border opcodes come in pairs eight apart, 0x1C with 0x24 up to 0x21 with 0x29, and both
    // of a pair go to the same border.
    case 0x1C:
    case 0x24:
        brcTop.Parse(op.p, op.length, 0);
        break;
    case 0x1D:
    case 0x25:
        brcLeft.Parse(op.p, op.length, 0);
        break;
    case 0x1E:
    case 0x26:
        brcBottom.Parse(op.p, op.length, 0);
        break;
    case 0x1F:
    case 0x27:
        brcRight.Parse(op.p, op.length, 0);
        break;
    case 0x20:
    case 0x28:
        brcBetween.Parse(op.p, op.length, 0);
        break;
    case 0x21:
    case 0x29:
        brcBar.Parse(op.p, op.length, 0);
        break;
    case 0x22:
    case 0x2F:
        dxaFromText = value;
        break;
    case 0x23:
    case 0x4A:
        wr = op.U8(0);
        break;
    case 0x2A:
        fNoAutoHyph = static_cast<BYTE>(value);
        break;
    case 0x2B: {
        const WORD height = op.U16(0);
        // The top bit of the word moves to bit 31 and the other 15 stay in place: 0x81F4 becomes
        // 0x800001F4.
        wHeightAbs = (height & 0x7FFFu) | (static_cast<DWORD>(height >> 15) << 31);
        break;
    }
    case 0x2C:
        dcs = static_cast<WORD>(value);
        break;
    case 0x2D: {
        // Colour indexes as stored: the paragraph's own shading keeps index 0.
        const WORD shd80 = op.U16(0);
        // A missing shading is created here; one already there keeps its other fields. The word
        // splits into 5, 5 and 6 bits: 0x0441 gives cvFore 1, cvBack 2 and ipat 1.
        if (!shd)
            shd.emplace();
        shd->cvFore = shd80 & 0x1F;
        shd->cvBack = (shd80 >> 5) & 0x1F;
        shd->ipat = shd80 >> 10;
        break;
    }
    case 0x2E:
        dyaFromText = value;
        break;
    case 0x30:
        fLocked = static_cast<BYTE>(value);
        break;
    case 0x31:
        fWidowControl = static_cast<BYTE>(value);
        break;
    case 0x33:
        fKinsoku = static_cast<BYTE>(value);
        break;
    case 0x34:
        fWordWrap = static_cast<BYTE>(value);
        break;
    case 0x35:
        fOverflowPunct = static_cast<BYTE>(value);
        break;
    case 0x36:
        fTopLinePunct = static_cast<BYTE>(value);
        break;
    case 0x37:
        fAutoSpaceDE = static_cast<BYTE>(value);
        break;
    case 0x38:
        fAutoSpaceDN = static_cast<BYTE>(value);
        break;
    case 0x39:
        wAlignFont = static_cast<WORD>(value);
        break;
    case 0x3A:
        fontTextFlow = static_cast<WORD>(value);
        break;
    case 0x3E: {
        const auto bytes = RecordAfterLength<KVWordAnld::kSize>(op);
        anld.Parse(bytes.data(), bytes.size(), 0);
        break;
    }
    case 0x3F:
        propRMark = op.U16(1);
        break;
    case 0x40:
        lvl = static_cast<BYTE>(value);
        break;
    case 0x41:
        fBiDi = static_cast<BYTE>(value);
        break;
    case 0x43:
        fNumRMIns = static_cast<BYTE>(value);
        break;
    case 0x45: {
        const auto bytes = RecordAfterLength<KVWordNumRM::kSize>(op);
        numrm.Parse(bytes.data(), bytes.size(), 0);
        break;
    }
    case 0x46:
        ApplyHugePapx(op.U32(0));
        break;
    case 0x47:
        fUsePgsuSettings = static_cast<BYTE>(value);
        break;
    case 0x48:
        fAdjustRight = static_cast<BYTE>(value);
        break;
    case 0x49:
        itap = op.U8(0);
        break;
    case 0x4B:
        fInnerTableCell = static_cast<BYTE>(value);
        break;
    case 0x4C:
        fInnerTtp = static_cast<BYTE>(value);
        break;
    case 0x56:
        dxcLeftNeg = -value;
        break;
    case 0x5B:
        fDyaBeforeAuto = 1;
        break;
    case 0x5C:
        fDyaAfterAuto = 1;
        break;
    case 0x5E:
        dxaLeftNew = value;
        break;
    case 0x60:
        dxaLeft1New = value;
        break;
    default:
        break; // read and ignored, or unknown: skipped by its size
    }
    return length;
}

void KVWordPap::ChangeTabs(const BYTE* operand, size_t length)
{
    const SprmOperand op{operand, length};
    // cb, itbdDelMax, the positions to delete, itbdAddMax, the positions to add, their TBDs.
    // Counts are kept to what the operand really holds.
    size_t at = 1;
    // An 8-byte operand that deletes 720 and adds 1440 has the delete count at byte 1, 720 at 2,
    // the add count at 4, 1440 at 5 and its TBD at 7.
    size_t deleteCount = op.U8(at++);
    deleteCount = std::min(deleteCount, (length > at ? length - at : 0) / 2);
    // At most kMaxTabs positions are acted on, but the full count is kept for stepping over them,
    // or the add count would be read from the wrong byte.
    const size_t deleteTaken = std::min<size_t>(deleteCount, kMaxTabs);
    for (SHORT& position : rgdxaTabDel)
        position = 0;
    for (size_t i = 0; i < deleteTaken; ++i) {
        const SHORT position = op.I16(at + 2 * i);
        rgdxaTabDel[i] = position;
        int kept = 0;
        // Closes the gap in place by moving the remaining tabs forward; the freed tail is then
        // zeroed, so no old stop stays behind itbdMac. A position that matches no tab changes
        // nothing.
        for (int t = 0; t < itbdMac; ++t) {
            if (rgdxaTab[t] == position)
                continue;
            rgdxaTab[kept] = rgdxaTab[t];
            rgtbd[kept] = rgtbd[t];
            ++kept;
        }
        for (int t = kept; t < itbdMac; ++t) {
            rgdxaTab[t] = 0;
            rgtbd[t] = KVWordTabDescriptor{};
        }
        itbdMac = static_cast<SHORT>(kept);
    }
    at += 2 * deleteCount;

    size_t addCount = op.U8(at++);
    addCount = std::min(addCount, (length > at ? length - at : 0) / 3);
    const size_t addTaken = std::min<size_t>(addCount, kMaxTabs);
    for (size_t i = 0; i < addTaken; ++i) {
        const SHORT position = op.I16(at + 2 * i);
        // The TBDs start after all the added positions in the operand, hence addCount and not
        // addTaken.
        const BYTE tbd = op.U8(at + 2 * addCount + i);
        const KVWordTabDescriptor descriptor{static_cast<BYTE>(tbd & 7),
                                             static_cast<BYTE>((tbd >> 3) & 7)};
        // Tabs are kept in ascending order without duplicates. With 720 and 2160 set, 1440 goes to
        // index 1 and 2160 moves to 2; adding 720 again just replaces its descriptor.
        int place = 0;
        while (place < itbdMac && rgdxaTab[place] < position)
            ++place;
        if (place < itbdMac && rgdxaTab[place] == position) {
            rgtbd[place] = descriptor;
            continue;
        }
        // A full table drops a new position, but the loop goes on, since a later one may replace
        // the descriptor of a tab already there.
        if (itbdMac >= kMaxTabs)
            continue;
        for (int t = itbdMac; t > place; --t) {
            rgdxaTab[t] = rgdxaTab[t - 1];
            rgtbd[t] = rgtbd[t - 1];
        }
        rgdxaTab[place] = position;
        rgtbd[place] = descriptor;
        ++itbdMac;
    }
}

void KVWordPap::ApplyHugePapx(DWORD dataOffset)
{
    IStream* stream = g_pWordDataStream;
    if (!stream || g_applyingHugePapx)
        return;
    if (FAILED(stream->Seek(MakeLargeInteger(dataOffset), STREAM_SEEK_SET, nullptr)))
        return;
    // At the offset stands a two-byte length, then that many bytes of properties. A short read of
    // either ends the call before any property is applied.
    BYTE lengthBytes[2] = {};
    ULONG got = 0;
    if (FAILED(stream->Read(lengthBytes, 2, &got)) || got != 2)
        return;
    const WORD length = ReadLEWord(lengthBytes, 0);
    std::vector<BYTE> grpprl(length);
    if (length && (FAILED(stream->Read(grpprl.data(), length, &got)) || got != length))
        return;
    g_applyingHugePapx = true;
    // The :: picks the global ApplySprm, which is not handed this object, over the method of the
    // same name. Its result tells the walk how far to step past the operand.
    WalkGrpprl(grpprl.data(), grpprl.size(), 0, [&](WORD sprm, size_t operand) {
        return ::ApplySprm(sprm, grpprl.data(), operand, grpprl.size());
    });
    g_applyingHugePapx = false;
}
