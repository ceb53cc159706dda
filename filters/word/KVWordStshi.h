#pragma once
// The stylesheet information (STSHI) of a Word file: the style count, the base size of a style
// record and the three standard fonts of the character defaults.
#include "platform/base/Types.h"

class CArchive;

class KVWordStshi {
public:
    static constexpr size_t kSize = 18;

    virtual ~KVWordStshi() = default;

    // The 18-byte STSHI at data + offset; false (the record unchanged) when it is not all inside
    // the size bytes of data.
    bool Parse(const BYTE* data, size_t size, size_t offset);
    // The values of a written file.
    void SetWriteDefaults();
    // cbStshi, then the 18-byte STSHI; returns cbStshi + 2.
    int Write(CArchive& ar) const;

    WORD cstd = 0;
    WORD cbSTDBaseInFile = 0;
    BYTE fStdStylenamesWritten = 0;
    BYTE zero = 0;
    WORD fReserved = 0; // the upper 15 bits of the flags word
    WORD stiMaxWhenSaved = 0;
    WORD istdMaxFixedWhenSaved = 0;
    WORD nVerBuiltInNamesWhenSaved = 0;
    WORD rgftcStandardChpStsh[3] = {}; // ASCII, East Asian, other
    WORD cbStshi = 0;
};
