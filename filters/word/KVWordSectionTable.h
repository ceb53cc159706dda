#pragma once
// The section records of a written Word file: the section table (PlcfSed) with each section's
// property list (SEPX), and the one-entry page-descriptor table.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CArchive;

// The page setup a section is written from, in twips.
struct KVWordPageSetup {
    LONG pageWidth = 0;
    LONG pageHeight = 0;
    LONG leftMargin = 0;
    LONG rightMargin = 0;
    LONG topMargin = 0;
    LONG bottomMargin = 0;
    LONG gutter = 0;
};

class KVWordSepx {
public:
    static constexpr int kCapacity = 48;

    virtual ~KVWordSepx() = default;

    // The section's sprms: the default A4 page with fixed distances (28 bytes), or the page's
    // own size and margins (48 bytes).
    void Build(const KVWordPageSetup& pageInfo, BOOL useDefaultA4);
    // The 16-bit length, then the bytes; returns length + 2.
    int Write(CArchive& ar) const;

    int Length() const { return m_length; }
    const BYTE* Bytes() const { return m_bytes; }

private:
    void Add(WORD sprm, LONG operand);

    BYTE m_bytes[kCapacity] = {};
    int m_length = 0;
};

struct KVWordSed {
    WORD fn = 4;
    DWORD fcSepx = 0x00000C00;
    WORD fnMpr = 0;
    DWORD fcMpr = 0xFFFFFFFF;
};

class KVWordSectionTable {
public:
    explicit KVWordSectionTable(BOOL useDefaultA4 = FALSE) : m_useDefaultA4(useDefaultA4) {}
    virtual ~KVWordSectionTable() = default;

    // A new section whose CP entry is cp (the first section also gets CP 0 before it), with its
    // SEPX built from pageInfo.
    void AddSection(const KVWordPageSetup& pageInfo, LONG cp);
    void AddToLastCp(LONG delta);
    void SetLastCp(LONG cp);
    // Where the SEPX of section index was written; out-of-range indexes change nothing.
    void SetFcSepx(int index, DWORD fc);
    // The CPs, then each section's SED; returns the bytes written, 16 × count + 4.
    int Write(CArchive& ar) const;

    int Count() const { return static_cast<int>(m_seds.size()); }
    const std::vector<LONG>& Cps() const { return m_cps; }
    const KVWordSed& Sed(int index) const { return m_seds[static_cast<size_t>(index)]; }
    const KVWordSepx& Sepx(int index) const { return *m_sepx[static_cast<size_t>(index)]; }
    BOOL UsesDefaultA4() const { return m_useDefaultA4; }

private:
    std::vector<LONG> m_cps;
    std::vector<KVWordSed> m_seds;
    std::vector<std::unique_ptr<KVWordSepx>> m_sepx;
    BOOL m_useDefaultA4;
};

class KVWordPageDesc {
public:
    static constexpr int kWrittenSize = 14;

    virtual ~KVWordPageDesc() = default;

    // The CP, then the PGD; returns 14.
    int Write(CArchive& ar) const;

    DWORD cp = 1;
    WORD flags = 0x2004; // bkc 2 and bit 2
    WORD lnn = 0xFFFF;
    WORD pgn = 1;
    DWORD dym = 0;
};
