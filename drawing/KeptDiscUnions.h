#pragma once
// The rectangles that cover the unions of recently painted disc chains, each kept under exactly
// the discs it covers: a page repaints the same thick curves at every repaint, and stamping their
// discs and joining the covered runs into rectangles cost more than painting the rectangles.
#include <cstdint>
#include <vector>

#include "drawing/KeptByHash.h"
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
        std::vector<CoveredRect> rects;
    };
    static uint64_t Hash(const DiscUnionRecipe& recipe);
    const std::vector<CoveredRect>* Find(const DiscUnionRecipe& recipe, uint64_t hash);
    const std::vector<CoveredRect>& Keep(const DiscUnionRecipe& recipe, uint64_t hash, std::vector<CoveredRect> rects);
    bool AskedBefore(uint64_t hash) { return m_kept.AskedBefore(hash); }

    KeptByHash<Entry> m_kept{kBudgetItems, kBudgetUnions};
    std::vector<CoveredRect> m_unkept;  // the last union not kept
};

// The unions of the calling thread.
KeptDiscUnions& ThreadKeptDiscUnions();
