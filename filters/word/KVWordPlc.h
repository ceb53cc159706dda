#pragma once
// Position tables (PLC) the Word writer appends to the table stream: n + 1 CPs followed by n
// data elements.
#include <array>
#include <vector>

#include "platform/base/Types.h"

class CArchive;

// A PLC with 4-byte data elements over the caller's n + 1 CPs.
class KVWordPlc {
public:
    KVWordPlc(const LONG* cps, int count);
    virtual ~KVWordPlc() = default;

    // Appends the CPs and the elements; returns 8n + 4.
    int Write(CArchive& ar) const;

    std::vector<DWORD> data; // n elements, zero until set

private:
    const LONG* m_cps;
    int m_count;
};

// A PLC of 6-byte break descriptors (BKD).
class KVWordBkdPlc {
public:
    explicit KVWordBkdPlc(int capacity);
    virtual ~KVWordBkdPlc() = default;

    // A non-zero value goes into the first word of the last descriptor so far; then cp becomes
    // the next CP. Nothing happens once the table is full.
    void Add(LONG cp, WORD value);
    // Appends the n + 1 CPs and the n descriptors; returns 10n + 4 (14 for one descriptor).
    int Write(CArchive& ar) const;

    int CpCount() const { return m_cpCount; }
    LONG Cp(int i) const { return m_cps[static_cast<size_t>(i)]; }
    const std::array<BYTE, 6>& Descriptor(int i) const { return m_bkds[static_cast<size_t>(i)]; }

private:
    int m_capacity;
    std::vector<LONG> m_cps;
    std::vector<std::array<BYTE, 6>> m_bkds;
    int m_cpCount = 1;
};
