#pragma once
// The rectangles that cover the unions of recently painted disc chains, each kept under exactly
// the discs it covers: a page repaints the same thick curves at every repaint, and stamping their
// discs and joining the covered runs into rectangles cost more than painting the rectangles.
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Types.h"

// The discs of a chain: each the figure of (lead, trail) about its centre, with or without its
// rim and fill.
struct DiscUnionRecipe {
    LONG lead = 0, trail = 0;
    bool rim = false, fill = false;
    const std::vector<POINT>* centres = nullptr;
};

// A rectangle of the union: left, top, width and height.
struct CoveredRect {
    LONG x, y, width, height;
};

class KeptDiscUnions {
public:
    // The rectangles of the recipe's union, made by make() when none are kept. A union is kept
    // from the second time it is asked for: a first paint makes each once.
    template <typename Make>
    const std::vector<CoveredRect>& Get(const DiscUnionRecipe& recipe, Make make)
    {
        const uint64_t hash = Hash(recipe);
        if (const std::vector<CoveredRect>* kept = Find(recipe, hash))
            return *kept;
        if (!AskedBefore(hash)) {
            m_unkept = make();
            return m_unkept;
        }
        return Keep(recipe, hash, make());
    }

    // The budget: the centres and rectangles of all unions kept together, and their number.
    static constexpr int64_t kBudgetItems = int64_t(1) << 18;
    static constexpr size_t kBudgetUnions = 4096;

private:
    struct Entry {
        LONG lead = 0, trail = 0;
        bool rim = false, fill = false;
        std::vector<POINT> centres;
        uint64_t hash = 0;
        std::vector<CoveredRect> rects;
        int64_t cost = 0;
    };
    static uint64_t Hash(const DiscUnionRecipe& recipe);
    const std::vector<CoveredRect>* Find(const DiscUnionRecipe& recipe, uint64_t hash);
    const std::vector<CoveredRect>& Keep(const DiscUnionRecipe& recipe, uint64_t hash, std::vector<CoveredRect> rects);
    void Drop(std::list<Entry>::iterator entry);
    // Whether a recipe of the hash was asked for before and not kept; notes it when not.
    bool AskedBefore(uint64_t hash);

    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> m_byHash;  // one recipe a hash
    int64_t m_items = 0;
    std::vector<CoveredRect> m_unkept;  // the last union not kept
    std::unordered_set<uint64_t> m_askedOnce;  // hashes of recipes asked for once, not kept
};

// The unions of the calling thread.
KeptDiscUnions& ThreadKeptDiscUnions();
