/*
 * Builds position tables in memory and appends them with the n + 1 CPs first and the n elements
 * after them.
 */
#include "filters/word/KVWordPlc.h"

#include "filters/word/WordBytes.h"
#include "platform/base/CArchive.h"

// The CPs are borrowed, so the array must outlive this object and hold count + 1 values, one even
// when count is 0.
KVWordPlc::KVWordPlc(const LONG* cps, int count)
    : data(static_cast<size_t>(count > 0 ? count : 0), 0), m_cps(cps),
      m_count(count > 0 ? count : 0)
{
}

int KVWordPlc::Write(CArchive& ar) const
{
    for (int i = 0; i <= m_count; ++i)
        ar << m_cps[i];
    for (DWORD element : data)
        ar << element;
    return 8 * m_count + 4;
}

KVWordBkdPlc::KVWordBkdPlc(int capacity)
    : m_capacity(capacity > 0 ? capacity : 0), m_cps(static_cast<size_t>(m_capacity) + 1, 0),
      m_bkds(static_cast<size_t>(m_capacity), std::array<BYTE, 6>{})
{
}

void KVWordBkdPlc::Add(LONG cp, WORD value)
{
    if (m_cpCount > m_capacity)
        return;
    // Counting starts at 1 because CP 0 is preset to 0, so a first Add(50, 7) puts 7 in descriptor
    // 0 and 50 in CP 1.
    if (value != 0)
        PutLEWord(m_bkds[static_cast<size_t>(m_cpCount - 1)].data(), value);
    m_cps[static_cast<size_t>(m_cpCount)] = cp;
    ++m_cpCount;
}

int KVWordBkdPlc::Write(CArchive& ar) const
{
    for (LONG cp : m_cps)
        ar << cp;
    for (const auto& bkd : m_bkds) {
        ar << ReadLEWord(bkd.data(), 0) << ReadLEWord(bkd.data(), 2)
           << static_cast<WORD>(bkd[4] | (bkd[5] << 8));
    }
    return 10 * m_capacity + 4;
}
