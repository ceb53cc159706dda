/*
 * Builds the lookup behind KeptDevicePaths::Get, so that a path already built from the same recipe
 * is copied from store instead of computed again. Get hashes the recipe and hands the hash to
 * FindKept, which compares the recipe itself before it trusts an entry. After a miss, Get runs the
 * builder and calls Keep once the hash has been asked for before. Each thread has its own store,
 * so nothing here locks.
 */
#include "drawing/KeptDevicePaths.h"

#include <algorithm>

namespace {

// An array copied as the painting made it: no block when it was made without one, so that the
// copy answers GetData as the original does.
template <typename T>
bool HasPlainBlock(const CArray<T, T>& a)
{
    // Size 3 with a block passes, and so does size 0 without one; size 0 with a block still held
    // fails, and Keep then stores nothing.
    return (a.GetSize() > 0) == (a.GetData() != nullptr);
}
}  // namespace

bool KeptDevicePaths::IsFresh(const KVPathData& path)
{
    return path.m_points.GetData() == nullptr && path.m_figureSizes.GetData() == nullptr &&
           path.m_closingMarks.GetData() == nullptr && path.m_figureCount == 0 && path.m_capacity == 0 &&
           path.m_written == 0 && !path.m_bezierBuilt;
}

uint64_t KeptDevicePaths::Hash(const DevicePathRecipe& recipe)
{
    uint64_t h = MixHash(static_cast<uint32_t>(recipe.kind), recipe.flags);
    h = MixHash(h, static_cast<uint32_t>(recipe.roundness));
    h = MixHash(h, static_cast<uint32_t>(recipe.count));
    // The casts to uint32_t stop a negative y from spreading its sign bits over x: (1, -1) packs
    // to 0x00000001FFFFFFFF.
    for (int i = 0; i < recipe.count; ++i)
        h = MixHash(h, (uint64_t(uint32_t(recipe.points[i].x)) << 32) | uint32_t(recipe.points[i].y));
    return h;
}

bool KeptDevicePaths::Matches(const Entry& e, const DevicePathRecipe& r)
{
    // The sizes must agree before the loop below, which indexes both point arrays up to r.count.
    if (e.kind != r.kind || e.flags != r.flags || e.roundness != r.roundness ||
        e.from.size() != static_cast<size_t>(r.count))
        return false;
    for (int i = 0; i < r.count; ++i)
        if (e.from[static_cast<size_t>(i)].x != r.points[i].x || e.from[static_cast<size_t>(i)].y != r.points[i].y)
            return false;
    return true;
}

void KeptDevicePaths::CopyPath(KVPathData& to, const KVPathData& from)
{
    to.m_points.Copy(from.m_points);
    to.m_figureSizes.Copy(from.m_figureSizes);
    to.m_closingMarks.Copy(from.m_closingMarks);
    to.m_figureCount = from.m_figureCount;
    to.m_capacity = from.m_capacity;
    to.m_written = from.m_written;
    to.m_curveForm = from.m_curveForm;
    to.m_bezierBuilt = from.m_bezierBuilt;
}

std::shared_ptr<const KVPathData> KeptDevicePaths::FindKept(const DevicePathRecipe& recipe, uint64_t hash,
                                                            LONG cornerCounts[4])
{
    const Entry* e = m_kept.Find(hash, [&](const Entry& entry) { return Matches(entry, recipe); });
    if (!e)
        return nullptr;
    if (cornerCounts)
        std::copy(e->cornerCounts, e->cornerCounts + 4, cornerCounts);
    // The caller shares ownership, so the path outlives its entry if that is dropped.
    return e->path;
}

void KeptDevicePaths::Keep(const DevicePathRecipe& recipe, uint64_t hash, const KVPathData& path,
                           const LONG cornerCounts[4])
{
    if (recipe.count <= 0 || !recipe.points || !HasPlainBlock(path.m_points) ||
        !HasPlainBlock(path.m_figureSizes) || !HasPlainBlock(path.m_closingMarks))
        return;
    const int64_t cost = int64_t(recipe.count) + path.m_points.GetSize() + path.m_figureSizes.GetSize() +
                         path.m_closingMarks.GetSize();
    // One path may use at most a quarter of the budget: 262144 / 4 = 65536, and a cost of exactly
    // 65536 is still kept.
    if (cost > kBudgetPoints / 4)
        return;
    Entry& e = m_kept.Add(hash, cost);
    e.kind = recipe.kind;
    e.flags = recipe.flags;
    e.roundness = recipe.roundness;
    // The recipe only points at the caller's points, so the entry needs its own copy for later
    // comparisons.
    e.from.assign(recipe.points, recipe.points + recipe.count);
    e.path = std::make_shared<KVPathData>();
    CopyPath(*e.path, path);
    if (cornerCounts)
        std::copy(cornerCounts, cornerCounts + 4, e.cornerCounts);
}

KeptDevicePaths& ThreadKeptDevicePaths()
{
    thread_local KeptDevicePaths paths;
    return paths;
}
