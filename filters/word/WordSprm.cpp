/*
 * Finds how many bytes a sprm's operand takes and hands the sprm to the property set of its group.
 * ApplySprm picks the set by group; TakeSprmOperand checks group and bounds for a set and gives it
 * an SprmOperand to read from. The sizes from SprmOperandLength keep a walk over a property list
 * in step even for sprms that nothing applies.
 */
#include "filters/word/WordSprm.h"

#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordBytes.h"

int GetSprmOperandSize(int spra)
{
    switch (spra) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 4:
    case 5:
        return 2;
    case 3:
        return 4;
    case 7:
        return 3;
    default:
        return 0;
    }
}

int SprmOperandLength(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    const int fixed = GetSprmOperandSize(SprmSpra(sprm));
    if (fixed > 0)
        return fixed;
    // The table definitions (sprmTDefTable, sprmTDefTable10) have a 16-bit length.
    if (sprm == 0xD608 || sprm == 0xD606) {
        if (!HasBytes(size, offset, 2))
            return 2;
        // The length word counts one byte less than the whole operand, its own two bytes included:
        // 17 gives 18.
        return ReadLEWord(data, offset) + 1;
    }
    if (!HasBytes(size, offset, 1))
        return 1;
    return data[offset] + 1;
}

LONG SprmOperand::Value() const
{
    switch (length) {
    case 0:
        return 0;
    case 1:
        return U8(0);
    case 2:
        return I16(0);
    case 3:
        // Three bytes are not sign-extended: 01 02 03 gives 0x030201.
        return static_cast<LONG>(U16(0) | (static_cast<DWORD>(U8(2)) << 16));
    default:
        return static_cast<LONG>(U32(0));
    }
}

bool TakeSprmOperand(WORD sprm, int sgc, const BYTE* data, size_t offset, size_t size, int& length,
                     SprmOperand& op)
{
    length = 0;
    if (SprmSgc(sprm) != sgc)
        return false;
    length = SprmOperandLength(sprm, data, offset, size);
    if (!HasBytes(size, offset, static_cast<uint64_t>(length)))
        return false;
    // op points into the caller's buffer and must not outlive it.
    op = SprmOperand{data + offset, static_cast<size_t>(length)};
    return true;
}

int ApplySprm(WORD sprm, const BYTE* data, size_t offset, size_t size)
{
    int consumed = 0;
    switch (SprmSgc(sprm)) {
    case wordsprm::kParagraph:
        if (g_pWordPap)
            consumed = g_pWordPap->ApplySprm(sprm, data, offset, size);
        break;
    case wordsprm::kCharacter:
        if (g_pWordChp)
            consumed = g_pWordChp->ApplySprm(sprm, data, offset, size);
        break;
    case wordsprm::kSection:
        if (g_pWordSep)
            consumed = g_pWordSep->ApplySprm(sprm, data, offset, size);
        break;
    case wordsprm::kTable:
        if (g_pWordTap)
            consumed = g_pWordTap->ApplySprm(sprm, data, offset, size);
        break;
    default:
        break;
    }
    // A group without a set, or a set that answers 0, falls back to measuring, so the result is at
    // least 1 and a walk moves on.
    return consumed > 0 ? consumed : SprmOperandLength(sprm, data, offset, size);
}
