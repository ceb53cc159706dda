#pragma once
// The File Information Block of a written Word 97 file: a fixed template whose table offsets
// are those of a small document, moved along as each table of the table stream reports its
// size, and the 898 bytes that begin the "WordDocument" stream.
#include <array>

#include "platform/base/Types.h"

class CArchive;

// Byte offsets of the fields of the written FIB.
namespace wordfib {
inline constexpr size_t kSize = 898;
inline constexpr size_t kFlags = 0x00A;  // fHasPic is 0x0008
inline constexpr size_t kFcMin = 0x018;
inline constexpr size_t kFcMac = 0x01C;
inline constexpr size_t kCbMac = 0x040;
inline constexpr size_t kCcpText = 0x04C;
inline constexpr size_t kCcpFtn = 0x050;
inline constexpr size_t kCcpHdd = 0x054;
inline constexpr size_t kCcpEdn = 0x060;
inline constexpr size_t kCcpTxbx = 0x064;
inline constexpr WORD kHasPicture = 0x0008;
// The fc of the pair with that index from fcStshfOrig on (0-92); its lcb is 4 bytes further.
constexpr size_t Fc(int pair) { return 0x09A + 8 * static_cast<size_t>(pair); }
constexpr size_t Lcb(int pair) { return Fc(pair) + 4; }
inline constexpr int kStshfOrig = 0, kStshf = 1, kPlcffndRef = 2, kPlcffndTxt = 3, kPlcfandRef = 4,
                     kPlcfandTxt = 5, kPlcfsed = 6, kPlcfphe = 8, kSttbfglsy = 9, kPlcfglsy = 10,
                     kPlcfhdd = 11, kPlcfbteChpx = 12, kPlcfbtePapx = 13, kPlcfsea = 14, kSttbfffn = 15,
                     kPlcffldMom = 16, kPlcffldHdr = 17, kPlcffldFtn = 18, kPlcffldAtn = 19,
                     kPlcffldMcr = 20, kSttbfbkmk = 21, kPlcfbkf = 22, kPlcfbkl = 23, kCmds = 24,
                     kPlcmcr = 25, kSttbfmcr = 26, kPrDrvr = 27, kPrEnvPort = 28, kPrEnvLand = 29,
                     kWss = 30, kDop = 31, kSttbfAssoc = 32, kClx = 33, kPlcfpgdFtn = 34,
                     kGrpXstAtnOwners = 36, kSttbfAtnbkmk = 37, kPlcspaMom = 40, kPlcspaHdr = 41,
                     kPlcfAtnbkf = 42, kPlcfAtnbkl = 43, kPms = 44, kFormFldSttbs = 45,
                     kPlcfendRef = 46, kPlcfendTxt = 47, kPlcffldEdn = 48, kPlcfpgdEdn = 49,
                     kDggInfo = 50, kSttbfRMark = 51, kSttbCaption = 52, kSttbAutoCaption = 53,
                     kPlcfwkb = 54, kPlcfspl = 55, kPlcftxbxTxt = 56, kPlcffldTxbx = 57,
                     kPlcfhdrtxbxTxt = 58, kPlcffldHdrTxbx = 59, kStwUser = 60, kUnused = 62,
                     kPgdMother = 63, kBkdMother = 64, kPgdFtn = 65, kBkdFtn = 66, kPgdEdn = 67,
                     kBkdEdn = 68, kSttbfIntlFld = 69, kRouteSlip = 70, kSttbSavedBy = 71,
                     kSttbFnm = 72, kPlcfLst = 73, kPlfLfo = 74, kPlcftxbxBkd = 75,
                     kPlcftxbxHdrBkd = 76, kSttbGlsyStyle = 83, kPlgosl = 84, kPlcocx = 85,
                     kPlcfbteLvc = 86, kPlcflvc = 88, kPlcasumy = 89, kPlcfgram = 90,
                     kSttbListNames = 91, kSttbfUssr = 92;
} // namespace wordfib

class KVWordFib {
public:
    // The tables whose size the table-stream writer reports, in the order they are written.
    enum Table {
        kStshf, kPlcffndRef, kPlcffndTxt, kPlcfendRef, kPlcfendTxt, kPlcftxbxTxt, kPlcftxbxBkd,
        kPlcfsed, kPgdMother, kBkdMother, kPlcfhdd, kPlcfbteChpx, kPlcfbtePapx, kPlcfbteLvc,
        kPlcffldMom, kDggInfo, kPlcspaMom, kSttbfbkmk, kPlcfbkf, kPlcfbkl, kPlcfLst, kPlfLfo,
        kSttbListNames, kSttbfffn, kTableCount
    };

    KVWordFib() { SetDefaults(); }
    virtual ~KVWordFib() = default;

    void SetDefaults();
    // Stores the table's new size and moves every table written after it by the difference.
    void SetTableSize(Table table, DWORD size);
    // Adds delta to the offsets of the tables that follow the given one (the list writer's
    // level records, which lie between PlcfLst and PlfLfo without being part of either).
    void ShiftAfter(Table table, LONG delta);
    // The 898 bytes; returns 898.
    int Write(CArchive& ar) const;

    WORD Word(size_t offset) const;
    DWORD DWord(size_t offset) const;
    void SetWord(size_t offset, WORD value);
    void SetDWord(size_t offset, DWORD value);
    const std::array<BYTE, wordfib::kSize>& Bytes() const { return m_bytes; }

private:
    std::array<BYTE, wordfib::kSize> m_bytes{};
};
