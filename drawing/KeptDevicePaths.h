#pragma once
// The device paths of recently painted drawing objects, each kept under exactly what it was built
// from: a page repaints the same objects at the same places, and building their curves and
// rounded corners again (spline smoothing, Bezier halving) cost more than a third of a repaint.
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "drawing/KVPathData.h"
#include "platform/base/Types.h"

// What one device path is built from: the object's kind, the flags its builders read, the
// rounding of its corners, and its device points.
struct DevicePathRecipe {
    LONG kind = 0;
    uint32_t flags = 0;
    LONG roundness = 0;
    const POINT* points = nullptr;
    int count = 0;
};

class KeptDevicePaths {
public:
    // The path of the recipe into path, and the corner point counts its build leaves into
    // cornerCounts (null when it leaves none), built by build() into path when none is kept. A
    // path is kept from the second time it is asked for: a first paint builds each once. path must be as a new KVPathData leaves it but for its
    // curve form, which is part of the recipe's flags.
    template <typename Build>
    void Get(const DevicePathRecipe& recipe, KVPathData& path, LONG cornerCounts[4], Build build)
    {
        const uint64_t hash = Hash(recipe);
        if (CopyKept(recipe, hash, path, cornerCounts))
            return;
        build();
        if (AskedBefore(hash))
            Keep(recipe, hash, path, cornerCounts);
    }

    // Whether a path is as a new one leaves it, but for its curve form.
    static bool IsFresh(const KVPathData& path);

    // The budget: the points of all kept paths and recipes together, and their number.
    static constexpr int64_t kBudgetPoints = int64_t(1) << 18;
    static constexpr size_t kBudgetPaths = 8192;

private:
    struct Entry {
        LONG kind = 0;
        uint32_t flags = 0;
        LONG roundness = 0;
        std::vector<POINT> from;
        uint64_t hash = 0;
        KVPointArray points;
        CArray<INT, INT> figureSizes;
        CArray<INT, INT> closingMarks;
        INT figureCount = 0, capacity = 0, written = 0, curveForm = 0;
        BOOL bezierBuilt = FALSE;
        LONG cornerCounts[4] = {};
        int64_t cost = 0;
    };
    static uint64_t Hash(const DevicePathRecipe& recipe);
    static bool Matches(const Entry& entry, const DevicePathRecipe& recipe);
    bool CopyKept(const DevicePathRecipe& recipe, uint64_t hash, KVPathData& path, LONG cornerCounts[4]);
    void Keep(const DevicePathRecipe& recipe, uint64_t hash, const KVPathData& path, const LONG cornerCounts[4]);
    void Drop(std::list<Entry>::iterator entry);
    // Whether a recipe of the hash was asked for before and not kept; notes it when not.
    bool AskedBefore(uint64_t hash);

    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> m_byHash;  // one recipe a hash
    int64_t m_points = 0;
    std::unordered_set<uint64_t> m_askedOnce;  // hashes of recipes asked for once, not kept
};

// The device paths of the calling thread.
KeptDevicePaths& ThreadKeptDevicePaths();
