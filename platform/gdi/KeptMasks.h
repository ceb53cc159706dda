#pragma once
// The pixels of recently rasterised fills and wide strokes, each kept with exactly what it was made
// from. A page paints the same figures at the same places at every repaint (a keystroke repaints
// the view twice), and Qt's rasteriser and stroker are by far the dearest part of them.
#include <cstdint>
#include <list>
#include <unordered_map>

#include <QImage>
#include <QPainterPath>
#include <QRect>

namespace gdi {

// Everything the pixels of one fill or stroke depend on: the figure, how it is drawn, and the
// mask's bounds (the painter is translated to them and clipped by them).
struct MaskRecipe {
    enum class Kind : uint8_t { Fill, Stroke };
    Kind kind = Kind::Fill;
    bool cosmetic = false;
    bool winding = false;
    int width = 0;
    QRect bounds;
    QPainterPath path;  // shared with the caller's, not copied

    MaskRecipe(Kind k, const QPainterPath& figure, const QRect& r, int w, bool c);
    uint64_t Hash() const;
    bool operator==(const MaskRecipe& other) const;
};

class KeptMasks {
public:
    // The pixels made from the recipe, made by make() when none are kept. A mask larger than a
    // quarter of the budget is made and given back without being kept.
    template <typename Make>
    QImage Get(MaskRecipe&& recipe, Make make)
    {
        const uint64_t hash = recipe.Hash();
        if (const QImage* kept = Find(recipe, hash))
            return *kept;
        QImage pixels = make();
        Keep(std::move(recipe), hash, pixels);
        return pixels;
    }

    // The budget of all masks kept together: their pixels, and the points of their figures.
    static constexpr int64_t kBudgetPixels = int64_t(1) << 22;
    static constexpr int64_t kBudgetElements = int64_t(1) << 18;

private:
    struct Entry {
        MaskRecipe recipe;
        uint64_t hash;
        QImage pixels;
    };
    const QImage* Find(const MaskRecipe& recipe, uint64_t hash);
    void Keep(MaskRecipe&& recipe, uint64_t hash, const QImage& pixels);
    void Drop(std::list<Entry>::iterator entry);

    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> m_byHash;  // one recipe a hash
    int64_t m_pixels = 0;
    int64_t m_elements = 0;
};

// The masks of the calling thread.
KeptMasks& ThreadKeptMasks();

}  // namespace gdi
