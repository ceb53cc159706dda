/*
 * Keeps the File Information Block as a byte image in which tables of the table stream are
 * described by fc and lcb pairs. The template describes a small document, and SetTableSize turns
 * each newly reported size into a shift of the offsets grouped behind that table. Shifts add up,
 * so tables may be reported in any order, and reporting one again moves things only by the change.
 * SetDefaults has to come first because it discards every shift.
 */
#include "filters/word/KVWordFib.h"

#include <cstring>
#include <initializer_list>

#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

using namespace wordfib;

namespace {

// One offset field: its pair index, and the fc it has in the template.
struct Moved {
    int pair;
    DWORD templateFc;
};

// The chain: after the size of table k is reported, the tables of group k and of every later
// group move by the size's difference. Each group lists its fc fields with their template
// values.
const std::initializer_list<Moved> kGroups[KVWordFib::kTableCount] = {
    {{kPlcffndRef, 132}},
    {{kPlcffndTxt, 132}},
    {{kPlcfpgdFtn, 0}, {kPlcfendRef, 132}, {kBkdFtn, 132}},
    {{kPlcfendTxt, 132}},
    {{kPlcfpgdEdn, 0}, {kPlcftxbxTxt, 132}, {kBkdEdn, 132}},
    {{kPlcftxbxBkd, 132}},
    {{kPlcfandRef, 132}, {kPlcfandTxt, 132}, {kGrpXstAtnOwners, 132}, {kPlcfhdrtxbxTxt, 132},
     {kPlcftxbxHdrBkd, 132}, {kPlcfsed, 132}},
    {{kPgdMother, 152}},
    {{kBkdMother, 152}},
    {{kPlcfphe, 0}, {kSttbfglsy, 152}, {kPlcfglsy, 152}, {kPlcfsea, 152}, {kSttbGlsyStyle, 0},
     {kPlcflvc, 152}, {kPlcasumy, 152}, {kPlcfhdd, 152}},
    {{kPlcfbteChpx, 152}},
    {{kPlcfbtePapx, 164}},
    {{kPlcfbteLvc, 176}},
    {{kPlcffldMom, 188}},
    {{kPlcffldHdr, 188}, {kPlcffldFtn, 188}, {kPlcffldAtn, 188}, {kPlcffldEdn, 188}, {kDggInfo, 188},
     {kPlcffldTxbx, 188}, {kPlcffldHdrTxbx, 188}, {kPlcocx, 188}},
    {{kPlcspaMom, 188}},
    {{kSttbfbkmk, 188}},
    {{kPlcfbkf, 188}},
    {{kPlcfbkl, 188}},
    {{kPlcfLst, 236}},
    {{kPlfLfo, 236}},
    {{kSttbListNames, 236}},
    {{kSttbfffn, 295}, {kCmds, 236}, {kPlcmcr, 238}, {kSttbfmcr, 238}, {kPrDrvr, 238}, {kPrEnvPort, 238},
     {kPrEnvLand, 238}, {kWss, 238}, {kClx, 274}, {kSttbfAtnbkmk, 188}, {kPlcspaHdr, 188},
     {kPlcfAtnbkf, 188}, {kPlcfAtnbkl, 188}, {kPms, 274}, {kFormFldSttbs, 188}, {kSttbfRMark, 188},
     {kSttbCaption, 188}, {kSttbAutoCaption, 188}, {kPlcfwkb, 188}, {kPlcfspl, 188}, {kStwUser, 236},
     {kUnused, 0}, {kSttbfIntlFld, 188}, {kRouteSlip, 236}, {kSttbFnm, 188}, {kPlgosl, 236},
     {kPlcfgram, 188}},
    {{kDop, 629}, {kSttbfAssoc, 1129}},
};

// The pair whose lcb each reported size sets.
constexpr int kSizePair[KVWordFib::kTableCount] = {
    kStshf,      kPlcffndRef,  kPlcffndTxt,  kPlcfendRef,  kPlcfendTxt, kPlcftxbxTxt, kPlcftxbxBkd, kPlcfsed,
    kPgdMother,  kBkdMother,   kPlcfhdd,     kPlcfbteChpx, kPlcfbtePapx, kPlcfbteLvc, kPlcffldMom, kDggInfo,
    kPlcspaMom,  kSttbfbkmk,   kPlcfbkf,     kPlcfbkl,     kPlcfLst,    kPlfLfo,      kSttbListNames, kSttbfffn,
};

} // namespace

void KVWordFib::SetDefaults()
{
    m_bytes.fill(0);
    SetWord(0x000, 0xA5EC);
    SetWord(0x002, 0x00C2);
    SetWord(0x004, 0x204D);
    SetWord(0x006, 0x0412);
    SetWord(kFlags, 0x5200);
    SetWord(0x00C, 0x00BF);
    m_bytes[0x013] = 0x30;
    // The distance from kFcMin to kFcMac is 1, matching the single character in kCcpText.
    SetDWord(kFcMin, 1024);
    SetDWord(kFcMac, 1025);
    SetWord(0x020, 14);
    std::memcpy(m_bytes.data() + 0x022, "Wexumar8", 8);
    SetWord(0x03C, 0x0412);
    SetWord(0x03E, 22);
    SetDWord(kCbMac, 3122);
    SetDWord(0x044, 0x00005845);
    SetDWord(0x048, 0x00005845);
    SetDWord(kCcpText, 1);
    SetDWord(0x06C, 0x000FFFFF);
    SetDWord(0x078, 0x000FFFFF);
    SetDWord(0x084, 0x000FFFFF);
    SetWord(0x098, 108);
    // The wordfib:: prefix matters: inside the class the plain names are Table enumerators, where
    // kDggInfo is 15, while as a pair index it is 50.
    SetDWord(Lcb(wordfib::kStshfOrig), 132);
    SetDWord(Lcb(wordfib::kStshf), 132);
    SetDWord(Lcb(wordfib::kPlcfsed), 20);
    SetDWord(Lcb(wordfib::kPlcfbteChpx), 12);
    SetDWord(Lcb(wordfib::kPlcfbtePapx), 12);
    SetDWord(Lcb(wordfib::kPlcfbteLvc), 12);
    SetDWord(Lcb(wordfib::kSttbfffn), 334);
    SetDWord(Lcb(wordfib::kCmds), 2);
    SetDWord(Lcb(wordfib::kDop), 500);
    SetDWord(Lcb(wordfib::kSttbfAssoc), 54);
    SetDWord(Lcb(wordfib::kClx), 21);
    SetDWord(Fc(wordfib::kPgdFtn), 132);
    SetDWord(Fc(wordfib::kPgdEdn), 132);
    SetDWord(Fc(wordfib::kPlcffldMcr), 188);
    SetDWord(Fc(wordfib::kSttbSavedBy), 188);
    SetDWord(Lcb(wordfib::kSttbSavedBy), 48);
    // SetTableSize measures from the sizes set above, so they must agree with these offsets:
    // PlcfbteChpx at 152 with 12 bytes puts PlcfbtePapx at 164.
    for (const auto& group : kGroups) {
        for (const Moved& m : group)
            SetDWord(Fc(m.pair), m.templateFc);
    }
}

void KVWordFib::SetTableSize(Table table, DWORD size)
{
    // kTableCount is a count, not a table, and would index past the end of both arrays.
    if (table < 0 || table >= kTableCount)
        return;
    const size_t lcb = Lcb(kSizePair[table]);
    // Must be taken before the new size is stored. The unsigned subtraction wraps, so a table that
    // shrinks yields a negative delta.
    const LONG delta = static_cast<LONG>(size - DWord(lcb));
    SetDWord(lcb, size);
    // Group k holds what follows table k, so the reported table itself stays put. A first kStshf
    // size of 200 instead of 132 gives a delta of 68: PlcffndRef moves from 132 to 200 and Dop
    // from 629 to 697.
    for (int k = table; k < kTableCount; ++k) {
        for (const Moved& m : kGroups[k])
            SetDWord(Fc(m.pair), DWord(Fc(m.pair)) + static_cast<DWORD>(delta));
    }
}

void KVWordFib::ShiftAfter(Table table, LONG delta)
{
    // No lcb changes here, as the inserted bytes belong to no table's size. An out-of-range table
    // ends the loop before its first pass.
    for (int k = static_cast<int>(table); k >= 0 && k < kTableCount; ++k) {
        for (const Moved& m : kGroups[k])
            SetDWord(Fc(m.pair), DWord(Fc(m.pair)) + static_cast<DWORD>(delta));
    }
}

int KVWordFib::Write(CArchive& ar) const
{
    ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size()));
    return static_cast<int>(m_bytes.size());
}

WORD KVWordFib::Word(size_t offset) const
{
    return offset + 2 <= m_bytes.size() ? LoadU16(m_bytes.data() + offset) : 0;
}

DWORD KVWordFib::DWord(size_t offset) const
{
    // A field that does not fit whole in the 898 bytes reads as 0, and the setters drop such
    // writes.
    return offset + 4 <= m_bytes.size() ? LoadU32(m_bytes.data() + offset) : 0;
}

void KVWordFib::SetWord(size_t offset, WORD value)
{
    if (offset + 2 <= m_bytes.size())
        StoreU16(m_bytes.data() + offset, value);
}

void KVWordFib::SetDWord(size_t offset, DWORD value)
{
    if (offset + 4 <= m_bytes.size())
        StoreU32(m_bytes.data() + offset, value);
}
