/*
 * Holds the document properties as a raw 500-byte image and edits it in place, one 16-bit word at
 * a time. Construction lays down the default values; the setters then overwrite single words or
 * merge bits into them, and Write sends the image out unchanged. Since SetDefaults clears
 * everything, it has to come before the other setters, not after them.
 */
#include "filters/word/KVWordDop.h"

#include "docmodel/KVTypesetInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr size_t kFtnOptions = 0x002, kFlags2 = 0x004, kTab = 0x00A, kEdnOptions = 0x034,
                 kTypography = 0x05A, kFollowing = 0x060, kLeading = 0x12A, kCchWs = 0x1AA,
                 kNfcFtnRef = 0x1EC, kNfcEdnRef = 0x1EE;
constexpr WORD kOnlyWinPics = 0x0200;

constexpr WORD kFollowingPunctuation[] = {
    0x0021, 0x0025, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00A2, 0x00B0,
    0x2019, 0x201D, 0x2032, 0x2033, 0x2103, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0xFF01,
    0xFF05, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFFE0};
constexpr WORD kLeadingPunctuation[] = {0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018,
                                        0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014,
                                        0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE6};
} // namespace

void KVWordDop::SetDefaults()
{
    // Words not set below stay zero, and settings made earlier are lost.
    m_bytes.fill(0);
    SetWord(0x000, 0x0020);
    SetWord(kFtnOptions, 0x0004);
    SetWord(kFlags2, 0x0830);
    SetWord(0x006, 0x1888);
    // 14 mm in twips: 14 * 14400 / 254 is about 793.7, from 1440 twips to 25.4 mm.
    SetWord(kTab, static_cast<WORD>(MulDiv(14, 14400, 254)));
    SetWord(0x00E, 360);
    SetWord(0x020, 1);
    SetWord(0x02E, 1);
    SetWord(0x030, 1);
    SetWord(kEdnOptions, 0x0004);
    SetWord(0x036, 0x1003);
    SetWord(0x038, 1);
    SetWord(0x044, 1);
    SetWord(0x046, 1);
    SetWord(0x04A, 1);
    SetWord(0x052, 0x0321);
    // The counts, 34 and 19, are taken from the arrays and follow any change to them. The leading
    // marks have room for 51 entries, from 0x12A up to the word at 0x190, which is set further
    // down.
    SetWord(kTypography + 2, static_cast<WORD>(std::size(kFollowingPunctuation)));
    SetWord(kTypography + 4, static_cast<WORD>(std::size(kLeadingPunctuation)));
    for (size_t i = 0; i < std::size(kFollowingPunctuation); ++i)
        SetWord(kFollowing + 2 * i, kFollowingPunctuation[i]);
    for (size_t i = 0; i < std::size(kLeadingPunctuation); ++i)
        SetWord(kLeading + 2 * i, kLeadingPunctuation[i]);
    SetWord(0x190, 1701);
    SetWord(0x192, 1984);
    SetWord(0x194, 180);
    SetWord(0x196, 180);
    SetWord(0x198, 0x8082);
    SetWord(0x19A, 0x0012);
    SetWord(kNfcEdnRef, 2);
}

void KVWordDop::SetDefaultTab(LONG twips)
{
    SetWord(kTab, static_cast<WORD>(twips));
}

void KVWordDop::SetHasPictures()
{
    // The flag is merged in, so the default 0x0830 becomes 0x0A30 and its other bits survive.
    SetWord(kFlags2, static_cast<WORD>(Word(kFlags2) | kOnlyWinPics));
    SetWord(kCchWs, 1);
}

void KVWordDop::SetNoteOptions(WORD format, WORD continuous, WORD start, BOOL footnote)
{
    const size_t options = footnote ? kFtnOptions : kEdnOptions;
    // The low two bits hold the restart rule and the rest the first number. Numbers that run on
    // keep the stored rule, which is 0 by default; otherwise footnotes get 2 (each page) and
    // endnotes 1 (each section). Footnotes restarting from 5 give (5 << 2) | 2 = 22.
    WORD restart = Word(options) & 3;
    if (continuous == 0)
        restart = footnote ? 2 : 1;
    SetWord(footnote ? kNfcFtnRef : kNfcEdnRef, format >= 1 && format <= 4 ? format : 0);
    SetWord(options, static_cast<WORD>((start << 2) | restart));
}

void KVWordDop::SetNoteOptions(const KVTypesetInfo& typeset, BOOL footnote)
{
    const KVNote* note = footnote ? typeset.m_footnote : typeset.m_endnote;
    if (!note)
        return;
    const WORD continuous = footnote ? (typeset.IsFootnoteNumberingContinuous() ? 1 : 0) : 1;
    SetNoteOptions(note->m_numberStyle, continuous, note->m_startNumber, footnote);
}

int KVWordDop::Write(CArchive& ar) const
{
    ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    return static_cast<int>(m_bytes.size());
}

WORD KVWordDop::Word(size_t offset) const
{
    // An offset whose two bytes do not both fit reads as 0; SetWord drops such a write.
    return offset + 2 <= m_bytes.size() ? LoadU16(m_bytes.data() + offset) : 0;
}

void KVWordDop::SetWord(size_t offset, WORD value)
{
    if (offset + 2 <= m_bytes.size())
        StoreU16(m_bytes.data() + offset, value);
}
