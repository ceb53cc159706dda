#include "drawing/KeptDiscUnions.h"

#include <iterator>

namespace {
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

bool SameCentres(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}
}  // namespace

uint64_t KeptDiscUnions::Hash(const DiscUnionRecipe& r)
{
    uint64_t h = Mix((uint64_t(uint32_t(r.lead)) << 32) | uint32_t(r.trail), (r.rim ? 1u : 0u) | (r.fill ? 2u : 0u));
    h = Mix(h, r.centres->size());
    for (const POINT& p : *r.centres)
        h = Mix(h, (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y));
    return h;
}

const std::vector<CoveredRect>* KeptDiscUnions::Find(const DiscUnionRecipe& r, uint64_t hash)
{
    const auto it = m_byHash.find(hash);
    if (it == m_byHash.end())
        return nullptr;
    const Entry& e = *it->second;
    if (e.lead != r.lead || e.trail != r.trail || e.rim != r.rim || e.fill != r.fill ||
        !SameCentres(e.centres, *r.centres))
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return &m_entries.front().rects;
}

const std::vector<CoveredRect>& KeptDiscUnions::Keep(const DiscUnionRecipe& r, uint64_t hash,
                                                   std::vector<CoveredRect> rects)
{
    const int64_t cost = static_cast<int64_t>(r.centres->size() + rects.size());
    if (cost > kBudgetItems / 4) {
        m_unkept = std::move(rects);
        return m_unkept;
    }
    if (const auto same = m_byHash.find(hash); same != m_byHash.end())
        Drop(same->second);
    while (!m_entries.empty() && (m_items + cost > kBudgetItems || m_entries.size() >= kBudgetUnions))
        Drop(std::prev(m_entries.end()));
    Entry& e = m_entries.emplace_front();
    e.lead = r.lead;
    e.trail = r.trail;
    e.rim = r.rim;
    e.fill = r.fill;
    e.centres = *r.centres;
    e.hash = hash;
    e.rects = std::move(rects);
    e.cost = cost;
    m_byHash.emplace(hash, m_entries.begin());
    m_items += cost;
    return e.rects;
}

bool KeptDiscUnions::AskedBefore(uint64_t hash)
{
    // Another recipe of the same hash only makes its union kept a paint early.
    if (m_askedOnce.erase(hash))
        return true;
    constexpr size_t kMostNoted = size_t(1) << 16;
    if (m_askedOnce.size() >= kMostNoted)
        m_askedOnce.clear();
    m_askedOnce.insert(hash);
    return false;
}

void KeptDiscUnions::Drop(std::list<Entry>::iterator entry)
{
    m_byHash.erase(entry->hash);
    m_items -= entry->cost;
    m_entries.erase(entry);
}

KeptDiscUnions& ThreadKeptDiscUnions()
{
    thread_local KeptDiscUnions unions;
    return unions;
}
