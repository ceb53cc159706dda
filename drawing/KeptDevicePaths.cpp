#include "drawing/KeptDevicePaths.h"

#include <algorithm>
#include <iterator>

namespace {
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// An array copied as the painting made it: no block when it was made without one, so that the
// copy answers GetData as the original does.
template <typename T>
bool HasPlainBlock(const CArray<T, T>& a)
{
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
    uint64_t h = Mix(static_cast<uint32_t>(recipe.kind), recipe.flags);
    h = Mix(h, static_cast<uint32_t>(recipe.roundness));
    h = Mix(h, static_cast<uint32_t>(recipe.count));
    for (int i = 0; i < recipe.count; ++i)
        h = Mix(h, (uint64_t(uint32_t(recipe.points[i].x)) << 32) | uint32_t(recipe.points[i].y));
    return h;
}

bool KeptDevicePaths::Matches(const Entry& e, const DevicePathRecipe& r)
{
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
    const auto it = m_byHash.find(hash);
    if (it == m_byHash.end() || !Matches(*it->second, recipe))
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    const Entry& e = m_entries.front();
    if (cornerCounts)
        std::copy(e.cornerCounts, e.cornerCounts + 4, cornerCounts);
    return e.path;
}

void KeptDevicePaths::Keep(const DevicePathRecipe& recipe, uint64_t hash, const KVPathData& path,
                           const LONG cornerCounts[4])
{
    if (recipe.count <= 0 || !recipe.points || !HasPlainBlock(path.m_points) ||
        !HasPlainBlock(path.m_figureSizes) || !HasPlainBlock(path.m_closingMarks))
        return;
    const int64_t cost = int64_t(recipe.count) + path.m_points.GetSize() + path.m_figureSizes.GetSize() +
                         path.m_closingMarks.GetSize();
    if (cost > kBudgetPoints / 4)
        return;
    if (const auto same = m_byHash.find(hash); same != m_byHash.end())
        Drop(same->second);
    while (!m_entries.empty() && (m_points + cost > kBudgetPoints || m_entries.size() >= kBudgetPaths))
        Drop(std::prev(m_entries.end()));
    Entry& e = m_entries.emplace_front();
    e.kind = recipe.kind;
    e.flags = recipe.flags;
    e.roundness = recipe.roundness;
    e.from.assign(recipe.points, recipe.points + recipe.count);
    e.hash = hash;
    e.path = std::make_shared<KVPathData>();
    CopyPath(*e.path, path);
    if (cornerCounts)
        std::copy(cornerCounts, cornerCounts + 4, e.cornerCounts);
    e.cost = cost;
    m_byHash.emplace(hash, m_entries.begin());
    m_points += cost;
}

bool KeptDevicePaths::AskedBefore(uint64_t hash)
{
    // Another recipe of the same hash only makes its path kept a paint early.
    if (m_askedOnce.erase(hash))
        return true;
    constexpr size_t kMostNoted = size_t(1) << 16;
    if (m_askedOnce.size() >= kMostNoted)
        m_askedOnce.clear();
    m_askedOnce.insert(hash);
    return false;
}

void KeptDevicePaths::Drop(std::list<Entry>::iterator entry)
{
    m_byHash.erase(entry->hash);
    m_points -= entry->cost;
    m_entries.erase(entry);
}

KeptDevicePaths& ThreadKeptDevicePaths()
{
    thread_local KeptDevicePaths paths;
    return paths;
}
