#pragma once
// The outlines of recently drawn round figures (rounded rectangles, ellipses, arcs, pies and
// chords), each kept under the device numbers it was made from: a page draws the same figures at
// every repaint, and building a curved path and flattening it for a thin pen cost more than
// painting it.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QPainterPath>
#include <QPoint>

#include "platform/base/AskedOnce.h"
#include "platform/gdi/KeptMasks.h"

namespace gdi {

// A figure's curve and, for one-pixel pens, its flattened polylines through pixel corners.
struct KeptFigure {
    QPainterPath path;
    uint64_t pathHash = 0;  // MaskRecipe::PathHash(path)
    uint64_t serial = 0;    // no other figure's, ever
    std::vector<std::vector<QPoint>> lines;
};

// What a figure is made from: its kind and its device numbers (a polygon's points, any number of
// them, in points).
struct FigureKey {
    int kind = 0;
    std::array<int, 8> numbers = {};
    std::vector<int> points;
    bool operator==(const FigureKey&) const = default;
};

class KeptFigures {
public:
    // The figure of the key, made by make() (giving its path) when none is kept.
    template <typename Make>
    std::shared_ptr<const KeptFigure> Get(const FigureKey& key, Make make)
    {
        if (auto kept = Find(key))
            return kept;
        auto figure = std::make_shared<KeptFigure>();
        figure->path = make();
        figure->pathHash = MaskRecipe::PathHash(figure->path);
        figure->serial = NextSerial();
        figure->lines = FlattenedLines(figure->path);
        Keep(key, figure);
        return figure;
    }

    // The figure of a key with points, made by make() when none is kept: a polygon, whose
    // outline is its own points and is not flattened. A polygon is kept from the second time it
    // is asked for: a first paint draws each once.
    template <typename Make>
    std::shared_ptr<const KeptFigure> GetPolygon(const FigureKey& key, Make make)
    {
        if (auto kept = Find(key))
            return kept;
        auto figure = std::make_shared<KeptFigure>();
        figure->path = make();
        figure->pathHash = MaskRecipe::PathHash(figure->path);
        figure->serial = NextSerial();
        if (AskedBefore(key))
            Keep(key, figure);
        return figure;
    }

    // The budget: the points of the flattened lines and of the keys of all figures kept
    // together, and their number.
    static constexpr int64_t kBudgetPoints = int64_t(1) << 18;
    static constexpr size_t kBudgetFigures = 8192;

    // The flattened polylines of a path, each point moved to the pixel it lies in and repeats
    // left out.
    static std::vector<std::vector<QPoint>> FlattenedLines(const QPainterPath& path);

private:
    static uint64_t NextSerial();
    struct Entry {
        FigureKey key;
        std::shared_ptr<const KeptFigure> figure;
        int64_t points;
    };
    struct KeyHash {
        size_t operator()(const FigureKey& k) const;
    };
    std::shared_ptr<const KeptFigure> Find(const FigureKey& key);
    // Whether a key not kept was asked for before; notes it when not.
    bool AskedBefore(const FigureKey& key);
    void Keep(const FigureKey& key, std::shared_ptr<const KeptFigure> figure);

    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<FigureKey, std::list<Entry>::iterator, KeyHash> m_byKey;
    int64_t m_points = 0;
    AskedOnce m_askedOnce;  // keys asked for once, not kept
};

// The figures of the calling thread.
KeptFigures& ThreadKeptFigures();

}  // namespace gdi
