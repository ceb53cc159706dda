#pragma once
// The device paths of recently painted drawing objects, each kept under exactly what it was built
// from: a page repaints the same objects at the same places, and building their curves and
// rounded corners again (spline smoothing, Bezier halving) cost more than a third of a repaint.
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/KVPathData.h"
#include "drawing/KeptByHash.h"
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
    // The kept path of the recipe, with the corner point counts its build leaves put into
    // cornerCounts (null when it leaves none); when none is kept, null, and the path built by
    // build() into path, which must be as a new KVPathData leaves it but for its curve form
    // (part of the recipe's flags). A path is kept from the second time it is asked for: a first
    // paint builds each once. A kept path stays as it is for as long as the caller holds it.
    template <typename Build>
    std::shared_ptr<const KVPathData> Get(const DevicePathRecipe& recipe, KVPathData& path,
                                          LONG cornerCounts[4], Build build)
    {
        const uint64_t hash = Hash(recipe);
        if (auto kept = FindKept(recipe, hash, cornerCounts))
            return kept;
        build();
        if (AskedBefore(hash))
            Keep(recipe, hash, path, cornerCounts);
        return nullptr;
    }

    // A copy of a path, arrays and counts alike.
    static void CopyPath(KVPathData& to, const KVPathData& from);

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
        std::shared_ptr<KVPathData> path;
        LONG cornerCounts[4] = {};
    };
    static uint64_t Hash(const DevicePathRecipe& recipe);
    static bool Matches(const Entry& entry, const DevicePathRecipe& recipe);
    std::shared_ptr<const KVPathData> FindKept(const DevicePathRecipe& recipe, uint64_t hash, LONG cornerCounts[4]);
    void Keep(const DevicePathRecipe& recipe, uint64_t hash, const KVPathData& path, const LONG cornerCounts[4]);
    bool AskedBefore(uint64_t hash) { return m_kept.AskedBefore(hash); }

    KeptByHash<Entry> m_kept{kBudgetPoints, kBudgetPaths};
};

// The device paths of the calling thread.
KeptDevicePaths& ThreadKeptDevicePaths();
