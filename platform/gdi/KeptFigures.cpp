/*
 * Keeps finished figures in a list ordered by last use, with a map from key to list node. Find
 * moves a hit to the front and Keep drops from the back until the newcomer fits, so list, map and
 * m_points must change together. Each thread has its own store; only the serial counter is shared.
 */
#include "platform/gdi/KeptFigures.h"

#include <atomic>
#include <cmath>
#include <iterator>

namespace gdi {

size_t KeptFigures::KeyHash::operator()(const FigureKey& k) const
{
    uint64_t h = static_cast<uint64_t>(k.kind) * 0x9E3779B97F4A7C15ull;
    for (int v : k.numbers)
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull + (h >> 29);
    for (int v : k.points)
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull + (h >> 29);
    return static_cast<size_t>(h);
}

uint64_t KeptFigures::NextSerial()
{
    // The first serial is 1, leaving 0 to mean none.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::vector<std::vector<QPoint>> KeptFigures::FlattenedLines(const QPainterPath& path)
{
    std::vector<std::vector<QPoint>> lines;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        std::vector<QPoint> l;
        for (const QPointF& p : poly) {
            // Floor, not a cast: -0.5 belongs to pixel -1, but a cast gives 0.
            QPoint q(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
            if (l.empty() || l.back() != q)
                l.push_back(q);
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

std::shared_ptr<const KeptFigure> KeptFigures::Find(const FigureKey& key)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return nullptr;
    // Splicing keeps iterators valid, so the map needs no update.
    m_entries.splice(m_entries.begin(), m_entries, it->second);
    return m_entries.front().figure;
}

bool KeptFigures::AskedBefore(const FigureKey& key)
{
    // Another key of the same hash only makes its figure kept a paint early.
    return m_askedOnce.AskedBefore(KeyHash{}(key));
}

void KeptFigures::Keep(const FigureKey& key, std::shared_ptr<const KeptFigure> figure)
{
    // The key stores x and y separately, two numbers a point.
    int64_t points = static_cast<int64_t>(key.points.size()) / 2;
    for (const auto& l : figure->lines)
        points += static_cast<int64_t>(l.size());
    if (points > kBudgetPoints / 4)
        return;
    while (!m_entries.empty() &&
           (m_points + points > kBudgetPoints || m_entries.size() >= kBudgetFigures)) {
        m_points -= m_entries.back().points;
        // The map entry goes first because its key is read from the node.
        m_byKey.erase(m_entries.back().key);
        m_entries.pop_back();
    }
    m_entries.push_front(Entry{key, std::move(figure), points});
    m_byKey.emplace(key, m_entries.begin());
    m_points += points;
}

KeptFigures& ThreadKeptFigures()
{
    thread_local KeptFigures figures;
    return figures;
}

}  // namespace gdi
