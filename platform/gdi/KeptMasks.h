#pragma once
// The pixels of recently rasterised fills and wide strokes, each kept with exactly what it was made
// from. A page paints the same figures at the same places at every repaint (a keystroke repaints
// the view twice), and Qt's rasteriser and stroker are by far the dearest part of them.
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include "platform/base/AskedOnce.h"

namespace gdi {

// The covered runs of a mask's rows, so that painting it passes over none of its empty pixels (an
// outline's mask is mostly empty): row y's runs are runs[rowStart[y]] up to runs[rowStart[y + 1]],
// left to right, each of one value, x counted from the mask's left.
struct MaskRuns {
    struct Run {
        int x0, x1;  // first and last + 1
        uchar value;
    };
    std::vector<int> rowStart;  // one more than the rows
    std::vector<Run> runs;
    static MaskRuns Of(const QImage& pixels);  // Format_Grayscale8
};

// Kept pixels with their runs.
struct KeptMask {
    QImage pixels;
    std::shared_ptr<const MaskRuns> runs;
};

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
    // Given by a caller that keeps the path: its PathHash, and a number no other path ever has
    // (two recipes of one such number have the same path); else 0.
    uint64_t pathHash = 0;
    uint64_t figure = 0;

    uint64_t Hash() const;
    bool operator==(const MaskRecipe& other) const;
    // The hash of a figure's elements, as Hash takes it.
    static uint64_t PathHash(const QPainterPath& path);
};

class KeptMasks {
public:
    // The pixels made from the recipe, made by make() when none are kept. A mask larger than a
    // quarter of the budget is made and given back without being kept.
    template <typename Make>
    QImage Get(MaskRecipe&& recipe, Make make)
    {
        return GetWithRuns(std::move(recipe), make).pixels;
    }
    template <typename Make>
    KeptMask GetWithRuns(MaskRecipe&& recipe, Make make)
    {
        const uint64_t hash = recipe.Hash();
        if (const KeptMask* kept = Find(recipe, hash))
            return *kept;
        KeptMask made;
        made.pixels = make();
        made.runs = std::make_shared<const MaskRuns>(MaskRuns::Of(made.pixels));
        Keep(std::move(recipe), hash, made);
        return made;
    }

    // Whether the recipe's pixels are kept or were asked after before. A first asking is noted and
    // answered false: a figure drawn once (a first paint) is better drawn without a mask, and one
    // drawn again (a repaint) is worth making and keeping one.
    bool SeenBefore(const MaskRecipe& recipe);

    // The budget of all masks kept together: their pixels, and the points of their figures.
    static constexpr int64_t kBudgetPixels = int64_t(1) << 22;
    static constexpr int64_t kBudgetElements = int64_t(1) << 18;

private:
    struct Entry {
        MaskRecipe recipe;
        uint64_t hash;
        KeptMask mask;
    };
    const KeptMask* Find(const MaskRecipe& recipe, uint64_t hash);
    void Keep(MaskRecipe&& recipe, uint64_t hash, const KeptMask& mask);
    void Drop(std::list<Entry>::iterator entry);

    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> m_byHash;  // one recipe a hash
    AskedOnce m_askedOnce;  // recipes asked after once, not kept
    int64_t m_pixels = 0;
    int64_t m_elements = 0;
};

// The masks of the calling thread.
KeptMasks& ThreadKeptMasks();

}  // namespace gdi
