/*
 * Builds a font record from a name and fixed defaults, then writes the fields as they stand.
 * SetName resets the signature along with the other fields, so SetSignature has to follow it.
 */
#include "filters/word/KVWordFfn.h"

#include <algorithm>
#include <iterator>

#include "platform/base/CArchive.h"

KVWordFontSignature GetFontSignature(BYTE charSet)
{
    switch (charSet) {
    case 0:
        return {{0x00003A87, 0, 0, 0}, {0x000000FF, 0}};
    case 2:
        return {{0, 0x10000000, 0, 0}, {0x80000000, 0}};
    default:
        return {{1, 0x09060000, 0x10, 0}, {0x00080000, 0}};
    }
}

void KVWordFfn::SetSignature(const KVWordFontSignature& signature)
{
    std::copy(std::begin(signature.fsUsb), std::end(signature.fsUsb), fsUsb);
    std::copy(std::begin(signature.fsCsb), std::end(signature.fsCsb), fsCsb);
}

KVWordFfn::KVWordFfn(const WCHAR* name)
{
    SetName(name);
}

void KVWordFfn::SetName(const WCHAR* name)
{
    m_name.clear();
    for (int i = 0; name && name[i] && i < kMaxNameLength; ++i)
        m_name.push_back(name[i]);
    const int length = static_cast<int>(m_name.size());
    m_name.push_back(0);

    // The record is 40 fixed bytes plus the name with its terminator, and this byte counts all but
    // itself: 40 + 2 * (length + 1) - 1. A five-letter name gives 51, and the longest, 107 units,
    // exactly 255.
    cbFfnM1 = static_cast<BYTE>(2 * length + 41);
    flags = 0x16;
    wWeight = 400;
    chs = 0;
    ixchSzAlt = 0;
    static constexpr BYTE kPanose[10] = {2, 2, 6, 3, 5, 4, 5, 2, 3, 4};
    for (int i = 0; i < 10; ++i)
        panose[i] = kPanose[i];
    fsUsb[0] = 0x00003A87;
    fsUsb[1] = fsUsb[2] = fsUsb[3] = 0;
    fsCsb[0] = 0x000000FF;
    fsCsb[1] = 0;
}

int KVWordFfn::Write(CArchive& ar) const
{
    ar << cbFfnM1 << flags << wWeight << chs << ixchSzAlt;
    ar.Write(panose, sizeof panose);
    for (DWORD v : fsUsb)
        ar << v;
    for (DWORD v : fsCsb)
        ar << v;
    // Inverts the formula in SetName: 51 gives 6 units, five letters and the terminator. As
    // cbFfnM1 is public and may be raised, units past the name are written as zeros.
    const int units = cbFfnM1 >= 39 ? (cbFfnM1 - 39) / 2 : 0;
    for (int i = 0; i < units; ++i)
        ar << (static_cast<size_t>(i) < m_name.size() ? m_name[static_cast<size_t>(i)] : WCHAR{0});
    return 40 + 2 * units;
}
