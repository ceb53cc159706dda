#pragma once
// One font record (FFN) of the font table of a written Word file.
#include <vector>

#include "platform/base/Types.h"

class CArchive;

// The Unicode ranges and code pages a written font claims.
struct KVWordFontSignature {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

// The signature written for a font of the character set: Western, symbol, or any other
// (Korean) set.
KVWordFontSignature GetFontSignature(BYTE charSet);

class KVWordFfn {
public:
    // Names longer than this would not fit the record's one-byte length.
    static constexpr int kMaxNameLength = (255 - 41) / 2;

    explicit KVWordFfn(const WCHAR* name);
    virtual ~KVWordFfn() = default;

    // Copies the name (cut to kMaxNameLength) and resets every field to its default.
    void SetName(const WCHAR* name);
    // Appends the record with the name and its terminator; returns the bytes written,
    // cbFfnM1 + 1.
    int Write(CArchive& ar) const;

    const std::vector<WCHAR>& Name() const { return m_name; }
    void SetSignature(const KVWordFontSignature& signature);

    BYTE cbFfnM1 = 41;
    BYTE flags = 0x16; // prq 2, TrueType, roman family
    WORD wWeight = 400;
    BYTE chs = 0;
    BYTE ixchSzAlt = 0;
    BYTE panose[10] = {};
    DWORD fsUsb[4] = {};
    DWORD fsCsb[2] = {};

private:
    std::vector<WCHAR> m_name; // with its terminator
};
