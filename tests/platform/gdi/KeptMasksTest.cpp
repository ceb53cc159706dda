// The kept pixels of fills and wide strokes: made once for one recipe, again for any change.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/gdi/KeptMasks.h"

using gdi::KeptMasks;
using gdi::MaskRecipe;

namespace {
// The nudge moves only the second corner's x, so two triangles can differ in a single coordinate.
QPainterPath Triangle(double nudge = 0)
{
    QPainterPath path(QPointF(1.5, 1.5));
    path.lineTo(QPointF(9.5 + nudge, 2.5));
    path.lineTo(QPointF(4.5, 8.5));
    path.closeSubpath();
    return path;
}

MaskRecipe Fill(const QPainterPath& path, QRect bounds = QRect(0, 0, 12, 12))
{
    return MaskRecipe(MaskRecipe::Kind::Fill, path, bounds, 0, false);
}

// Counts the masks made, each a blank image of the recipe's size with a mark of its number.
struct Maker {
    // Runs of the callback, which is how the tests tell a kept mask from one made anew.
    int made = 0;
    QImage Get(KeptMasks& kept, MaskRecipe&& recipe)
    {
        // Taken before the recipe is moved into the call below, since the callback needs the size
        // afterwards.
        const QSize size = recipe.bounds.size();
        return kept.Get(std::move(recipe), [&] {
            QImage image(size, QImage::Format_Grayscale8);
            image.fill(0);
            // QImage compares by pixels, so this number in the first byte makes each mask unequal
            // to the others. One byte is enough for the ten masks made at most by one Maker here.
            image.scanLine(0)[0] = static_cast<uchar>(++made);
            return image;
        });
    }
};
}  // namespace

TEST(KeptMasks, AnyChangeToTheRecipeMakesTheMaskAgain)
{
    QPainterPath winding = Triangle();
    winding.setFillRule(Qt::WindingFill);
    struct Case {
        const char* change;
        std::function<MaskRecipe()> recipe;
    };
    // The nudge is the gap between 9.5 and the next double, so adding it back gives exactly that
    // neighbour. The three strokes build on each other: first the kind changes, then the width
    // from 0 to 2, then the last flag.
    const Case cases[] = {
        {"a coordinate by its last bit", [] { return Fill(Triangle(std::nextafter(9.5, 10.0) - 9.5)); }},
        {"the bounds moved", [] { return Fill(Triangle(), QRect(1, 0, 12, 12)); }},
        {"the bounds grown", [] { return Fill(Triangle(), QRect(0, 0, 13, 12)); }},
        {"the fill rule", [&] { return Fill(winding); }},
        {"a stroke", [] { return MaskRecipe(MaskRecipe::Kind::Stroke, Triangle(), QRect(0, 0, 12, 12), 0, false); }},
        {"a stroke's width", [] { return MaskRecipe(MaskRecipe::Kind::Stroke, Triangle(), QRect(0, 0, 12, 12), 2, false); }},
        {"a cosmetic stroke", [] { return MaskRecipe(MaskRecipe::Kind::Stroke, Triangle(), QRect(0, 0, 12, 12), 2, true); }},
    };
    KeptMasks kept;
    Maker maker;
    const QImage first = maker.Get(kept, Fill(Triangle()));
    EXPECT_EQ(maker.Get(kept, Fill(Triangle())), first);
    EXPECT_EQ(maker.made, 1);
    int made = 1;
    for (const Case& c : cases) {
        const QImage other = maker.Get(kept, c.recipe());
        // Each case must miss once, taking the count from 1 to 8 over the seven cases; the lookups
        // after it must all hit.
        EXPECT_EQ(maker.made, ++made) << c.change;
        EXPECT_NE(other, first) << c.change;
        // Kept beside the first, not in its place.
        EXPECT_EQ(maker.Get(kept, c.recipe()), other) << c.change;
        EXPECT_EQ(maker.Get(kept, Fill(Triangle())), first) << c.change;
        EXPECT_EQ(maker.made, made) << c.change;
    }
}

TEST(KeptMasks, TheLeastRecentlyUsedMakeWayAndHugeMasksAreNotKept)
{
    KeptMasks kept;
    Maker maker;
    // Masks of a sixth of the budget each: the seventh pushes the oldest unused one out.
    const int side = static_cast<int>(std::sqrt(double(KeptMasks::kBudgetPixels) / 6));
    // Equal sizes at different left edges give distinct recipes of the same cost.
    auto big = [&](int n) { return Fill(Triangle(), QRect(n * side, 0, side, side)); };
    for (int n = 0; n < 4; ++n)
        maker.Get(kept, big(n));
    maker.Get(kept, big(0));  // used again: now the most recent
    // The order of last use is now 1, 2, 3, 0, so after 4 and 5 fill the budget, 6 displaces 1.
    for (int n = 4; n < 7; ++n)
        maker.Get(kept, big(n));
    EXPECT_EQ(maker.made, 7);
    maker.Get(kept, big(0));
    EXPECT_EQ(maker.made, 7) << "the mask used again was kept";
    maker.Get(kept, big(1));
    EXPECT_EQ(maker.made, 8) << "the oldest unused mask made way";

    // The cast drops less than one, so adding 2 keeps the area above a quarter of the budget.
    const int huge = static_cast<int>(std::sqrt(double(KeptMasks::kBudgetPixels) / 4)) + 2;
    const QRect hugeBounds(0, 0, huge, huge);
    maker.Get(kept, Fill(Triangle(), hugeBounds));
    maker.Get(kept, Fill(Triangle(), hugeBounds));
    // Both requests ran the callback, 8 + 2, as the first result was not kept.
    EXPECT_EQ(maker.made, 10);
}
