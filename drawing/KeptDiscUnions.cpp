/*
 * Stores the covering rectangles of disc chains for KeptDiscUnions::Get. Find returns an entry
 * only when the figure, rim, fill and every centre agree, in the same order. Keep either moves new
 * rectangles into the store or, when they are too many, parks them in m_unkept.
 */
#include "drawing/KeptDiscUnions.h"

namespace {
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
    uint64_t h = MixHash((uint64_t(uint32_t(r.lead)) << 32) | uint32_t(r.trail), (r.rim ? 1u : 0u) | (r.fill ? 2u : 0u));
    h = MixHash(h, r.centres->size());
    for (const POINT& p : *r.centres)
        h = MixHash(h, (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y));
    return h;
}

const std::vector<CoveredRect>* KeptDiscUnions::Find(const DiscUnionRecipe& r, uint64_t hash)
{
    const Entry* e = m_kept.Find(hash, [&](const Entry& entry) {
        return entry.lead == r.lead && entry.trail == r.trail && entry.rim == r.rim && entry.fill == r.fill &&
               SameCentres(entry.centres, *r.centres);
    });
    return e ? &e->rects : nullptr;
}

const std::vector<CoveredRect>& KeptDiscUnions::Keep(const DiscUnionRecipe& r, uint64_t hash,
                                                   std::vector<CoveredRect> rects)
{
    const int64_t cost = static_cast<int64_t>(r.centres->size() + rects.size());
    if (cost > kBudgetItems / 4) {
        // With 40000 centres and 30000 rectangles the cost is 70000, above the limit of 65536. The
        // returned reference then holds only until the next union that is not kept overwrites
        // m_unkept.
        m_unkept = std::move(rects);
        return m_unkept;
    }
    Entry& e = m_kept.Add(hash, cost);
    e.lead = r.lead;
    e.trail = r.trail;
    e.rim = r.rim;
    e.fill = r.fill;
    e.centres = *r.centres;
    e.rects = std::move(rects);
    return e.rects;
}

KeptDiscUnions& ThreadKeptDiscUnions()
{
    thread_local KeptDiscUnions unions;
    return unions;
}
