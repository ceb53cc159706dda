#pragma once
// The list records of a Word file's list tables: the list definition (LSTF), the list override
// (LFO) and the list level (LVL) with its property lists and number text.
#include <vector>

#include "platform/base/Types.h"

class KVWordLstf {
public:
    static constexpr size_t kSize = 28;

    virtual ~KVWordLstf() = default;

    // Reads the LSTF at position and moves position past it; false (record and position
    // unchanged) when it is not all inside the size bytes of data.
    bool Parse(const BYTE* data, size_t size, size_t& position);

    LONG lsid = 0;
    LONG tplc = 0;
    WORD rgistd[9] = {};
    BYTE fSimpleList = 0;
    BYTE fRestartHdn = 0;
};

class KVWordLfo {
public:
    static constexpr size_t kSize = 16;

    virtual ~KVWordLfo() = default;

    // As KVWordLstf::Parse, for the 16-byte LFO.
    bool Parse(const BYTE* data, size_t size, size_t& position);

    LONG lsid = 0;
    LONG reserved1 = 0;
    LONG reserved2 = 0;
    BYTE clfolvl = 0; // number of override levels
};

class KVWordLvl {
public:
    static constexpr size_t kLvlfSize = 28;

    virtual ~KVWordLvl() = default;

    // Reads the LVLF, the paragraph and character property lists and the number text, and moves
    // position past the number text. False (record and position unchanged) when any part runs
    // past the size bytes of data.
    bool Parse(const BYTE* data, size_t size, size_t& position);

    LONG iStartAt = 0;
    BYTE nfc = 0;
    BYTE jc = 0;
    BYTE fLegal = 0;
    BYTE fNoRestart = 0;
    BYTE fIndentSav = 0;
    BYTE fConverted = 0;
    BYTE fTentative = 0; // bit 6 of the flag byte
    BYTE rgbxchNums[9] = {};
    BYTE ixchFollow = 0; // what follows the number
    LONG dxaIndentSav = 0;
    LONG reserved = 0;
    BYTE cbGrpprlChpx = 0;
    BYTE cbGrpprlPapx = 0;
    std::vector<BYTE> grpprlPapx; // empty when the level has none
    std::vector<BYTE> grpprlChpx;
    std::vector<WCHAR> numberText;
};
