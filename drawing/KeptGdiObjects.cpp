#include "drawing/KeptGdiObjects.h"

#include <cstdint>
#include <unordered_map>

namespace {
// A page uses a few colours and widths; a thread painting many keeps at most this many of each.
constexpr size_t kMostKept = 256;

class KeptObjects {
public:
    ~KeptObjects()
    {
        // A kept object still selected into a DC is freed when the DC lets it go.
        for (const auto& [key, pen] : m_pens)
            DeleteObject(pen);
        for (const auto& [key, brush] : m_brushes)
            DeleteObject(brush);
    }
    HPEN Pen(int width, COLORREF colour)
    {
        const uint64_t key = (uint64_t(uint32_t(width)) << 32) | colour;
        if (const auto it = m_pens.find(key); it != m_pens.end())
            return it->second;
        if (m_pens.size() >= kMostKept)
            return nullptr;
        HPEN pen = CreatePen(PS_SOLID, width, colour);
        if (pen)
            m_pens.emplace(key, pen);
        return pen;
    }
    HBRUSH Brush(COLORREF colour)
    {
        if (const auto it = m_brushes.find(colour); it != m_brushes.end())
            return it->second;
        if (m_brushes.size() >= kMostKept)
            return nullptr;
        HBRUSH brush = CreateSolidBrush(colour);
        if (brush)
            m_brushes.emplace(colour, brush);
        return brush;
    }

private:
    std::unordered_map<uint64_t, HPEN> m_pens;
    std::unordered_map<COLORREF, HBRUSH> m_brushes;
};

KeptObjects& ThreadKeptObjects()
{
    thread_local KeptObjects objects;
    return objects;
}
}  // namespace

HPEN KeptSolidPen(int width, COLORREF colour)
{
    return ThreadKeptObjects().Pen(width, colour);
}

HBRUSH KeptSolidBrush(COLORREF colour)
{
    return ThreadKeptObjects().Brush(colour);
}
