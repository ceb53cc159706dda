#pragma once
// The housekeeping of a cache of painting results kept under the hash of what each was made from:
// the most recently used first, one entry a hash, within a budget of cost and of entries, and a
// result kept only from the second time its recipe is asked for (a first paint makes each once).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <unordered_map>

#include "platform/base/AskedOnce.h"

// One step of the hash of a recipe.
inline uint64_t MixHash(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

template <typename Entry>
class KeptByHash {
public:
    KeptByHash(int64_t budgetCost, size_t budgetEntries) : m_budgetCost(budgetCost), m_budgetEntries(budgetEntries) {}

    // The entry kept under the hash when matches(entry) says it was made from the recipe asked
    // for, now the most recently used; else null.
    template <typename Matches>
    Entry* Find(uint64_t hash, Matches matches)
    {
        const auto it = m_byHash.find(hash);
        if (it == m_byHash.end() || !matches(it->second->entry))
            return nullptr;
        m_slots.splice(m_slots.begin(), m_slots, it->second);
        return &m_slots.front().entry;
    }

    // A new entry under the hash, the most recently used, in place of the one the hash had and of
    // as many of the least recently used as its cost needs room for.
    Entry& Add(uint64_t hash, int64_t cost)
    {
        if (const auto same = m_byHash.find(hash); same != m_byHash.end())
            Drop(same->second);
        while (!m_slots.empty() && (m_cost + cost > m_budgetCost || m_slots.size() >= m_budgetEntries))
            Drop(std::prev(m_slots.end()));
        Slot& slot = m_slots.emplace_front();
        slot.hash = hash;
        slot.cost = cost;
        m_byHash.emplace(hash, m_slots.begin());
        m_cost += cost;
        return slot.entry;
    }

    // Whether a recipe of the hash was asked for before and not kept; notes it when not.
    bool AskedBefore(uint64_t hash) { return m_askedOnce.AskedBefore(hash); }

private:
    struct Slot {
        Entry entry;
        uint64_t hash = 0;
        int64_t cost = 0;
    };
    void Drop(typename std::list<Slot>::iterator slot)
    {
        m_byHash.erase(slot->hash);
        m_cost -= slot->cost;
        m_slots.erase(slot);
    }

    int64_t m_budgetCost;
    size_t m_budgetEntries;
    std::list<Slot> m_slots;  // most recently used first
    std::unordered_map<uint64_t, typename std::list<Slot>::iterator> m_byHash;  // one recipe a hash
    int64_t m_cost = 0;
    AskedOnce m_askedOnce;
};
