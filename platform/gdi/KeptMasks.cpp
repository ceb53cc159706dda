/*
 * Keeps finished masks in a list ordered by last use, found through a map on the recipe's hash. A
 * hit needs an equal recipe as well as the hash, so a collision costs a remake but gives no wrong
 * pixels. Keep makes room under two budgets, pixels and path elements, and Drop takes an entry out
 * of list, map and totals together. Each thread has its own store, so nothing is locked.
 */
#include "platform/gdi/KeptMasks.h"

#include <cstring>
#include <iterator>

namespace gdi {

namespace {
uint64_t Mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// The bit pattern tells 0.0 from -0.0 and makes a NaN equal to itself, which comparing doubles
// would not.
uint64_t Bits(double d)
{
    uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

int64_t PixelsOf(const QRect& r) { return int64_t(r.width()) * r.height(); }
}  // namespace

MaskRuns MaskRuns::Of(const QImage& pixels)
{
    MaskRuns r;
    const int width = pixels.width(), height = pixels.height();
    r.rowStart.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        // Noted before the row is read, so an empty row has the same start as the next. A row 0 0
        // 5 5 9 gives the runs {2, 4, 5} and {4, 5, 9}.
        r.rowStart.push_back(static_cast<int>(r.runs.size()));
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < width;) {
            const uchar v = row[x];
            if (!v) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x] == v)
                ++x;
            r.runs.push_back({start, x, v});
        }
    }
    // Closes the last row, so that rowStart[y + 1] exists for it too.
    r.rowStart.push_back(static_cast<int>(r.runs.size()));
    return r;
}

MaskRecipe::MaskRecipe(Kind k, const QPainterPath& figure, const QRect& r, int w, bool c)
    : kind(k), cosmetic(c), winding(figure.fillRule() == Qt::WindingFill), width(w), bounds(r), path(figure)
{
}

uint64_t MaskRecipe::PathHash(const QPainterPath& path)
{
    uint64_t h = 0;
    for (int i = 0, n = path.elementCount(); i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h = Mix(h, static_cast<uint64_t>(e.type));
        h = Mix(h, Bits(e.x));
        h = Mix(h, Bits(e.y));
    }
    return h;
}

uint64_t MaskRecipe::Hash() const
{
    // The kind fits in the low eight bits, so the two flags at bits 8 and 9 cannot overlap it.
    uint64_t h = Mix(0, static_cast<uint64_t>(kind) | (uint64_t(cosmetic) << 8) | (uint64_t(winding) << 9));
    h = Mix(h, static_cast<uint32_t>(width));
    h = Mix(h, (uint64_t(uint32_t(bounds.x())) << 32) | uint32_t(bounds.y()));
    h = Mix(h, (uint64_t(uint32_t(bounds.width())) << 32) | uint32_t(bounds.height()));
    // 0 means not given; a path that really hashes to 0 is only hashed again.
    return Mix(h, pathHash ? pathHash : PathHash(path));
}

bool MaskRecipe::operator==(const MaskRecipe& o) const
{
    // The coordinates are compared bit for bit: equal recipes give Qt exactly the same input.
    const int n = path.elementCount();
    if (kind != o.kind || cosmetic != o.cosmetic || winding != o.winding || width != o.width ||
        bounds != o.bounds || n != o.path.elementCount())
        return false;
    // Two zeros mean that no number was given, and say nothing about the paths.
    if (figure != 0 && figure == o.figure)
        return true;  // the same kept figure's path
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element a = path.elementAt(i), b = o.path.elementAt(i);
        if (a.type != b.type || Bits(a.x) != Bits(b.x) || Bits(a.y) != Bits(b.y))
            return false;
    }
    return true;
}

const KeptMask* KeptMasks::Find(const MaskRecipe& recipe, uint64_t hash)
{
    const auto it = m_byHash.find(hash);
    if (it == m_byHash.end() || !(it->second->recipe == recipe))
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    // The pointer holds until the entry is dropped, so the caller copies the mask before anything
    // else is kept.
    return &m_entries.front().mask;
}

bool KeptMasks::SeenBefore(const MaskRecipe& recipe)
{
    const uint64_t hash = recipe.Hash();
    if (const auto it = m_byHash.find(hash); it != m_byHash.end() && it->second->recipe == recipe)
        return true;
    // Another recipe of the same hash only makes its figure take a mask it did not need.
    return m_askedOnce.AskedBefore(hash);
}

void KeptMasks::Keep(MaskRecipe&& recipe, uint64_t hash, const KeptMask& mask)
{
    const int64_t pixelCount = PixelsOf(recipe.bounds);
    const auto elementCount = static_cast<int64_t>(recipe.path.elementCount());
    if (pixelCount > kBudgetPixels / 4 || elementCount > kBudgetElements / 4)
        return;
    // Another recipe of the same hash makes way for this one.
    if (const auto same = m_byHash.find(hash); same != m_byHash.end())
        Drop(same->second);
    while (!m_entries.empty() &&
           (m_pixels + pixelCount > kBudgetPixels || m_elements + elementCount > kBudgetElements))
        Drop(std::prev(m_entries.end()));
    m_entries.push_front(Entry{std::move(recipe), hash, mask});
    m_byHash.emplace(hash, m_entries.begin());
    m_pixels += pixelCount;
    m_elements += elementCount;
}

void KeptMasks::Drop(std::list<Entry>::iterator entry)
{
    // The entry's fields are read here, so the list node must be erased last.
    m_byHash.erase(entry->hash);
    m_pixels -= PixelsOf(entry->recipe.bounds);
    m_elements -= entry->recipe.path.elementCount();
    m_entries.erase(entry);
}

KeptMasks& ThreadKeptMasks()
{
    thread_local KeptMasks masks;
    return masks;
}

}  // namespace gdi
