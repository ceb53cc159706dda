/*
 * Builds the section records of a written file and puts them into an archive. AddSection grows the
 * CPs, the SEDs and the SEPX objects together, so that one index selects a section in the last
 * two, while the CPs run one entry ahead. A SEPX is written separately from the table, so its file
 * position has to reach SetFcSepx before the table's Write for the SED to carry it.
 */
#include "filters/word/KVWordSectionTable.h"

#include "filters/word/WordBytes.h"
#include "platform/base/CArchive.h"

void KVWordSepx::Add(WORD sprm, LONG operand)
{
    // The longer list has twelve entries of 4 bytes and fills the 48 exactly; an entry beyond that
    // is dropped.
    if (m_length + 4 > kCapacity)
        return;
    PutLEWord(m_bytes + m_length, sprm);
    PutLEWord(m_bytes + m_length + 2, static_cast<WORD>(operand));
    m_length += 4;
}

void KVWordSepx::Build(const KVWordPageSetup& pageInfo, BOOL useDefaultA4)
{
    m_length = 0;
    Add(0x9031, 360); // line pitch
    if (useDefaultA4) {
        Add(0xB01F, 11906);
        Add(0xB020, 16838);
    } else {
        Add(0xB01F, pageInfo.pageWidth);
        Add(0xB020, pageInfo.pageHeight);
        Add(0xB021, pageInfo.leftMargin);
        Add(0xB022, pageInfo.rightMargin);
    }
    Add(0x5032, 0); // column mode
    if (!useDefaultA4) {
        Add(0x9023, pageInfo.topMargin);
        Add(0x9024, pageInfo.bottomMargin);
        Add(0xB025, pageInfo.gutter);
    }
    Add(0xB017, 851); // header distance
    Add(0xB018, 992); // footer distance
    Add(0x900C, 425); // column spacing
}

int KVWordSepx::Write(CArchive& ar) const
{
    ar << static_cast<WORD>(m_length);
    ar.Write(m_bytes, static_cast<UINT>(m_length));
    return m_length + 2;
}

void KVWordSectionTable::AddSection(const KVWordPageSetup& pageInfo, LONG cp)
{
    // Sections added with cp 100 and then 250 give CPs 0, 100, 250 and two SEDs, which Write turns
    // into 12 + 24 = 36 bytes.
    if (m_cps.empty())
        m_cps.push_back(0);
    m_cps.push_back(cp);
    m_seds.push_back(KVWordSed{});
    auto sepx = std::make_unique<KVWordSepx>();
    sepx->Build(pageInfo, m_useDefaultA4);
    m_sepx.push_back(std::move(sepx));
}

void KVWordSectionTable::AddToLastCp(LONG delta)
{
    if (!m_cps.empty())
        m_cps.back() += delta;
}

void KVWordSectionTable::SetLastCp(LONG cp)
{
    if (!m_cps.empty())
        m_cps.back() = cp;
}

void KVWordSectionTable::SetFcSepx(int index, DWORD fc)
{
    if (index >= 0 && index < Count())
        m_seds[static_cast<size_t>(index)].fcSepx = fc;
}

int KVWordSectionTable::Write(CArchive& ar) const
{
    for (LONG cp : m_cps)
        ar << cp;
    for (const KVWordSed& sed : m_seds)
        ar << sed.fn << sed.fcSepx << sed.fnMpr << sed.fcMpr;
    return static_cast<int>(4 * m_cps.size() + 12 * m_seds.size());
}

int KVWordPageDesc::Write(CArchive& ar) const
{
    ar << cp << flags << lnn << pgn << dym;
    return kWrittenSize;
}
