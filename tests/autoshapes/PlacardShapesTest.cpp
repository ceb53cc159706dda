// The placard family: the sheet, scrolls, waves and ribbons built from their handle points,
// where the handles may be dragged, and the measure that follows the width.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "platform/base/Exceptions.h"
#include "tests/autoshapes/ShapeTestSupport.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace shapetest;

namespace {
constexpr RECT kRect = {0, 0, 1000, 800};

// Makes the placard directly, without the factory, so these tests do not need the families
// installed. CreateShape has already set handles, measure and outlines when it returns.
std::unique_ptr<KVPlacard> Placard(LONG code, RECT rect = kRect)
{
    return Make<KVPlacard>(code, rect);
}

// The range from + count must not pass the end of the array, as nothing here checks it.
std::vector<POINT> Slice(const KVPointArray& a, size_t from, size_t count)
{
    const std::vector<POINT> v = Points(a);
    return std::vector<POINT>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count));
}

// The fold handle sits at 70% of each side, (700, 560), which leaves a corner of 300 by 240. A
// quarter of that, 75 by 60, gives the curl's end at x 700 + 75 = 775, its depth at y 560 + 60 =
// 620, and the inset of the text rectangle on all four sides.
TEST(KVPlacard, SheetWithAFoldedCorner)
{
    const auto sheet = Placard(129);
    ASSERT_EQ(sheet->m_handles.GetSize(), 1);
    EXPECT_EQ(sheet->m_handles[0].x, 700);
    EXPECT_EQ(sheet->m_handles[0].y, 560);
    EXPECT_TRUE(Same(Points(sheet->m_outline), {{1000, 560}, {700, 800}, {700, 800}, {0, 800}, {0, 0},
                                               {1000, 0}, {1000, 560}, {888, 620}, {775, 560}}))
        << Text(Points(sheet->m_outline));
    // There is one kind for each point, so Z marks the last point itself, (775, 560), and adds no
    // point of its own. The second M starts the sheet's edge anew at (700, 800), where the fold
    // line ended.
    EXPECT_EQ(Kinds(sheet->m_outlineKinds), "MLMLLLLCZ");
    EXPECT_TRUE(Same(Points(sheet->m_shadingOutline), {{1000, 560}, {888, 620}, {775, 560}, {700, 800}}));
    EXPECT_EQ(Kinds(sheet->m_shadingOutlineKinds), "MCCL");
    EXPECT_TRUE(Same(Points(sheet->m_fillOutline), {{1000, 560}, {700, 800}, {0, 800}, {0, 0}, {1000, 0}}));
    EXPECT_TRUE(SameRect(sheet->m_textRect, {75, 60, 925, 740})) << Text(sheet->m_textRect);
    EXPECT_EQ(sheet->m_connectionCount, 0);
}

TEST(KVPlacard, ScrollsAndWavesOfTheWorkedExamples)
{
    // The wave's handle is a twentieth of the height down, 800 / 20 = 40, and the measure a tenth
    // of the width. The top edge swings 40 to either side of the handle, between y 0 and 80, and
    // its control points stand one measure in from the ends, at x 100 and 900.
    const auto wave = Placard(307);
    EXPECT_EQ(wave->m_handles[0].x, 0);
    EXPECT_EQ(wave->m_handles[0].y, 40);
    EXPECT_EQ(wave->m_measure, 100);
    EXPECT_TRUE(Same(Slice(wave->m_outline, 0, 7),
                     {{0, 40}, {100, 0}, {300, 0}, {700, 80}, {900, 80}, {1000, 40}, {1000, 760}}));
    EXPECT_TRUE(SameRect(wave->m_textRect, {0, 40, 1000, 760}));
    EXPECT_TRUE(Same(Points(wave->m_fillOutline), Points(wave->m_outline)));
    // The double wave takes a twentieth of the width, half the measure of the single one.
    EXPECT_EQ(Placard(312)->m_measure, 50);
    EXPECT_EQ(Placard(312)->m_outline.GetSize(), 20);

    // The narrow rectangle tells the shorter side from the height: a tenth of 600 is 60, whereas a
    // tenth of the height would be 80.
    const auto top = Placard(302, {0, 0, 600, 800});
    EXPECT_EQ(top->m_handles[0].x, 300);
    EXPECT_EQ(top->m_handles[0].y, 60);

    const auto left = Placard(311);
    EXPECT_EQ(left->m_handles[0].x, 80);
    EXPECT_EQ(left->m_handles[0].y, 400);
    EXPECT_TRUE(SameRect(left->m_textRect, {80, 80, 960, 760})) << Text(left->m_textRect);
    // The mirror image of 311: the handle goes from x 80 to 1000 - 80 = 920, and the text
    // rectangle's sides from 80 and 960 to 40 and 920.
    const auto right = Placard(316);
    EXPECT_EQ(right->m_handles[0].x, 920);
    EXPECT_EQ(right->m_handles[0].y, 400);
    EXPECT_TRUE(SameRect(right->m_textRect, {40, 80, 920, 760})) << Text(right->m_textRect);
    for (LONG code : {302, 311, 316}) {
        const auto s = Placard(code);
        EXPECT_EQ(s->m_shadingOutline.GetSize() > 0, true) << code;
        EXPECT_EQ(Kinds(s->m_fillOutlineKinds).back(), 'Z') << code;
        EXPECT_EQ(Kinds(s->m_shadingOutlineKinds).back(), 'Z') << code;
    }
}

// A handle that moves along one axis has the other coordinate replaced, whatever the pointer says.
// The limits are fractions of the rectangle: the sheet's fold stays in the lower right quarter,
// the wave within 800 / 3 = 266 of the top, and the scrolls within two fifths of their side, 320
// for 302 and 400 for 311. With a measure of 125, a ribbon's handle 0 stays between 125 and 500 -
// 125 = 375. Its handle 1 leaves a fold of at most a third of the height, 800 - 266 = 534, and its
// handle 2 goes no further in than handle 0 at 250.
TEST(KVPlacard, HandlesAreHeldWhereTheirShapeAllows)
{
    struct Case {
        LONG code;
        int handle;
        POINT dragged, held;
    };
    for (const Case& c : std::initializer_list<Case>{
             {129, 0, {100, 100}, {500, 400}},
             {129, 0, {1500, 1200}, {1000, 800}},
             {129, 0, {800, 600}, {800, 600}},
             // Ribbons: the band's edge between the measure and half the width less it.
             {300, 0, {10, 300}, {125, 0}},
             {300, 0, {450, 300}, {375, 0}},
             {300, 1, {10, 100}, {500, 534}},
             {300, 1, {10, 900}, {500, 800}},
             {305, 1, {10, 700}, {500, 266}},
             {305, 1, {10, -5}, {500, 0}},
             {310, 2, {400, 10}, {250, 440}},
             {315, 2, {-4, 10}, {0, 360}},
             {302, 0, {10, 900}, {500, 320}},
             {307, 0, {50, 500}, {0, 266}},
             {312, 0, {50, -1}, {0, 0}},
             {311, 0, {700, 10}, {400, 400}},
             {316, 0, {10, 10}, {600, 400}},
             {316, 0, {1100, 10}, {1000, 400}}}) {
        // A fresh shape for each case, because the limits of one handle can depend on where the
        // others stand.
        auto shape = Placard(c.code);
        // ConstrainHandle corrects the point in place, so it gets a copy and the case stays intact
        // for the messages.
        POINT p = c.dragged;
        shape->ConstrainHandle(&p, c.handle);
        EXPECT_EQ(p.x, c.held.x) << c.code << " handle " << c.handle;
        EXPECT_EQ(p.y, c.held.y) << c.code << " handle " << c.handle;
    }
}

// The kinds agree with the limits above: 30 for a handle that slides sideways, 31 for one that
// moves up and down, and 29 for the sheet's, which is free in both directions.
TEST(KVPlacard, PointerKindsSayWhichWayAHandleMoves)
{
    struct Case {
        LONG code;
        int handle;
        LONG kind;
    };
    for (auto [code, handle, kind] : std::initializer_list<Case>{
             {300, 0, 30}, {301, 1, 31}, {315, 2, 30}, {302, 0, 31}, {307, 0, 31}, {312, 0, 31},
             {311, 0, 30}, {316, 0, 30}, {129, 0, 29}}) {
        EXPECT_EQ(Placard(code)->GetHandlePointerKind(handle), kind) << code << " " << handle;
    }
}

// Looks at the pixel and its eight neighbours, so a line that rounding moved by one pixel still
// counts. The match is on pure black, so a blended pixel would not be found.
bool DarkNear(const Canvas& canvas, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (canvas.At(x + dx, y + dy) == RGB(0, 0, 0))
                return true;
    return false;
}

// The preview gets its own rectangle, 100 by 80, although the shape was built at 1000 by 800, so
// the lines must follow the rectangle and point passed in. For the tail handle of 300 at (20, 60),
// the inked points (10, 50) and (10, 70) lie halfway to (0, 40) and (0, 80), the two ends of the
// notch. Handle 3 of 315 does not exist and leaves the canvas blank.
TEST(KVPlacard, TheDragPreviewDrawsTheHandlesLines)
{
    struct Case {
        LONG code;
        int handle;
        POINT p;
        std::vector<POINT> inked, clear;
    };
    for (const Case& c : std::initializer_list<Case>{
             {129, 0, {70, 56}, {{100, 30}, {85, 56}, {70, 70}, {85, 68}, {30, 80}}, {{40, 40}}},
             {300, 2, {20, 60}, {{10, 50}, {10, 70}}, {{10, 20}}},
             {305, 2, {20, 20}, {{10, 10}, {10, 30}}, {{10, 60}}},
             {300, 0, {30, 10}, {{30, 5}, {30, 75}}, {{60, 40}}},
             {300, 1, {30, 50}, {{5, 50}, {95, 50}}, {{50, 20}}},
             {311, 0, {30, 10}, {{30, 5}, {30, 75}}, {{60, 40}}},
             {307, 0, {30, 10}, {{5, 10}, {95, 10}}, {{50, 40}}},
             {315, 3, {30, 10}, {}, {{30, 10}}}}) {
        auto shape = Placard(c.code);
        // The canvas is larger than the rectangle, which keeps the neighbours read by DarkNear
        // inside it even at the edges.
        Canvas canvas(120, 100);
        CanvasDC cdc(canvas);
        shape->DrawHandleFeedback(&cdc.dc, RECT{0, 0, 100, 80}, c.p, c.handle);
        for (const POINT& q : c.inked)
            EXPECT_TRUE(DarkNear(canvas, q.x, q.y)) << c.code << " " << c.handle << " at " << q.x << "," << q.y;
        for (const POINT& q : c.clear)
            EXPECT_FALSE(DarkNear(canvas, q.x, q.y)) << c.code << " " << c.handle << " at " << q.x << "," << q.y;
    }
}

TEST(KVPlacard, ApplyingAHandleRebuildsFromIt)
{
    auto sheet = Placard(129);
    sheet->ApplyHandle({800, 600}, 0);
    EXPECT_EQ(sheet->m_outline[0].y, 600);
    EXPECT_EQ(sheet->m_outline[1].x, 800);
    // The sheet has one handle, so index 1 is refused with an exception, unlike the preview, which
    // ignores a missing handle.
    EXPECT_THROW(sheet->ApplyHandle({0, 0}, 1), CInvalidArgException);

    auto ribbon = Placard(300);
    // Moving the band's edge takes the tail's notch along, to keep it at half the tail's height.
    // The fold is now 800 - 790 = 10 deep, so the tail runs from 10 to 800 and its middle is 405.
    // For 305 the tail runs from 0 to 700, with its middle at 350.
    ribbon->ApplyHandle({500, 790}, 1);
    EXPECT_EQ(ribbon->m_handles[2].x, 125);
    EXPECT_EQ(ribbon->m_handles[2].y, 405);
    auto above = Placard(305);
    above->ApplyHandle({500, 100}, 1);
    EXPECT_EQ(above->m_handles[2].y, 350);
    // The curved ribbon is the exception: its notch stays where it was when the band's edge moves.
    auto curved = Placard(301);
    const LONG before = curved->m_handles[2].y;
    curved->ApplyHandle({500, 700}, 1);
    EXPECT_EQ(curved->m_handles[2].y, before);
}

// The starting handles are a quarter of the width, nine tenths of the height and, for the notch,
// an eighth of the width, which is also the measure. Corners are looked up by index, so a change
// in the order in which the outline is built shows up here even if the drawing looks the same.
TEST(KVPlacard, RibbonsOfTheWorkedExamples)
{
    const auto curled = Placard(300);
    ASSERT_EQ(curled->m_handles.GetSize(), 3);
    EXPECT_TRUE(Same(Points(curled->m_handles), {{250, 0}, {500, 720}, {125, 440}}));
    EXPECT_EQ(curled->m_measure, 125);
    // The band: up the right side, over the top from (717, 0) to (283, 0), down the left.
    const std::vector<POINT> v = Points(curled->m_outline);
    EXPECT_EQ(v[4].x, 750);
    EXPECT_EQ(v[4].y, 740);
    EXPECT_EQ(v[9].x, 717);
    EXPECT_EQ(v[9].y, 0);
    EXPECT_EQ(v[10].x, 283);
    EXPECT_EQ(v[10].y, 0);
    EXPECT_TRUE(SameRect(curled->m_textRect, {283, 20, 717, 720})) << Text(curled->m_textRect);

    // 305 is 300 turned upside down: each y becomes 800 - y, so 720 turns into 80 and 440 into
    // 360, while the x values stay.
    const auto above = Placard(305);
    EXPECT_TRUE(Same(Points(above->m_handles), {{250, 800}, {500, 80}, {125, 360}}));
    EXPECT_TRUE(SameRect(above->m_textRect, {283, 80, 717, 780})) << Text(above->m_textRect);

    const auto straight = Placard(310);
    const std::vector<POINT> s = Points(straight->m_outline);
    // Stops the test before the slice below reaches back past the start of a shorter outline.
    ASSERT_GE(s.size(), 12u);
    // The two tails come last, left then right, and the right one mirrors the left about x 500:
    // the notch at 125 answers to 875, and the fold's end at 250 + 125 = 375 to 625.
    EXPECT_TRUE(Same(std::vector<POINT>(s.end() - 12, s.end()),
                     {{250, 80}, {0, 80}, {125, 440}, {0, 800}, {375, 800}, {250, 720}, {750, 720},
                      {625, 800}, {1000, 800}, {875, 440}, {1000, 80}, {750, 80}}))
        << Text(s);
    EXPECT_TRUE(SameRect(straight->m_textRect, {250, 0, 750, 720}));

    const auto curved = Placard(301);
    // The left tail's top edge, after M(250, 80).
    const std::vector<POINT> c = Points(curved->m_outline);
    EXPECT_TRUE(Same(std::vector<POINT>(c.begin() + 8, c.begin() + 11), {{250, 80}, {167, 100}, {83, 120}}))
        << Text(c);

    // The outline is a set of open strokes, while the fill must be a single closed figure, or
    // parts of the ribbon would be filled separately. The search for M starts at 1 to pass over
    // the opening move.
    for (LONG code : {300, 301, 305, 306, 310, 315}) {
        const auto r = Placard(code);
        EXPECT_EQ(Kinds(r->m_outlineKinds).find('Z'), std::string::npos) << code;
        const std::string fill = Kinds(r->m_fillOutlineKinds);
        EXPECT_EQ(fill.back(), 'Z') << code;
        EXPECT_EQ(fill.find('M', 1), std::string::npos) << code << " fills one figure";
        EXPECT_EQ(r->m_measure, r->m_handles[2].x) << code;
    }
}

TEST(KVPlacard, NarrowAndFlatRibbonsStayWithinTheirRectangle)
{
    // 45 twips wide: the curls are at most a twip wide.
    const auto narrow = Placard(300, {0, 0, 45, 800});
    // One twip of rounding is allowed beyond either side of the 45.
    for (INT_PTR i = 0; i < narrow->m_outline.GetSize(); ++i) {
        EXPECT_GE(narrow->m_outline[i].x, -1) << i;
        EXPECT_LE(narrow->m_outline[i].x, 46) << i;
    }
    // Folds less than 2 twips deep: the curls have no height and fall on their centres.
    for (LONG code : {300, 305}) {
        auto flat = Placard(code);
        // For 300 an edge at 799 leaves a fold of 800 - 799 = 1 twip. 305 has its fold at the top,
        // so y 1 gives the same depth.
        flat->ApplyHandle({500, code == 300 ? 799 : 1}, 1);
        // An empty outline would pass the loop below without checking anything.
        EXPECT_GT(flat->m_outline.GetSize(), 0) << code;
        for (INT_PTR i = 0; i < flat->m_outline.GetSize(); ++i) {
            EXPECT_GE(flat->m_outline[i].x, 0) << code << " " << i;
            EXPECT_LE(flat->m_outline[i].x, 1000) << code << " " << i;
        }
    }
}

TEST(KVPlacard, AShapeWithoutItsHandlesBuildsNothing)
{
    auto ribbon = Placard(306);
    // CreateShape had already filled the outlines, so building with a handle missing has to clear
    // them; returning early and leaving the old points would fail here.
    ribbon->m_handles.RemoveAt(2);
    EXPECT_NO_THROW(ribbon->BuildOutline());
    EXPECT_NO_THROW(ribbon->BuildFillOutline());
    EXPECT_EQ(ribbon->m_outline.GetSize(), 0);
    EXPECT_EQ(ribbon->m_fillOutline.GetSize(), 0);
    POINT p = {5, 5};
    // With its handle gone the point is passed back unchanged.
    ribbon->ConstrainHandle(&p, 2);
    EXPECT_EQ(p.x, 5);
    // Handle points far outside the rectangle, as a damaged file may hold them.
    auto wild = Placard(301);
    wild->m_handles[0] = {0x7fffffff, static_cast<LONG>(0x80000000)};
    wild->m_handles[1] = {static_cast<LONG>(0x80000000), 0x7fffffff};
    wild->m_handles[2] = {0x7fffffff, 0x7fffffff};
    EXPECT_NO_THROW(wild->BuildOutline());
    EXPECT_NO_THROW(wild->BuildFillOutline());
}

TEST(KVPlacard, TheMeasureFollowsTheWidth)
{
    auto wave = Placard(307);
    // The measure scales with the width, 100 * 500 / 1000 = 50. The handle's y stays at 40 because
    // the height is the same.
    wave->SetBounds({0, 0, 500, 800}, FALSE);
    EXPECT_EQ(wave->m_measure, 50);
    EXPECT_EQ(wave->m_handles[0].y, 40);
    KVPlacard empty;
    empty.m_measure = 100;
    empty.m_rect = {0, 0, 1000, 800};
    // A placard that was never given a shape is left alone altogether: neither the measure nor the
    // rectangle takes the new width.
    empty.ScaleToRect({0, 0, 500, 800});
    EXPECT_EQ(empty.m_measure, 100);
    EXPECT_EQ(empty.m_rect.right, 1000);
}

// A clone and a stored record differ: Clone keeps the measure but puts the adjust values back to
// -1, while the archive brings back both.
TEST(KVPlacard, CopiesAndTheClassRecordKeepTheMeasure)
{
    auto ribbon = Placard(300);
    ribbon->m_adjust[1] = 9;
    std::unique_ptr<KVTemplate> copy(ribbon->Clone());
    auto* placard = dynamic_cast<KVPlacard*>(copy.get());
    ASSERT_TRUE(placard);
    EXPECT_EQ(placard->m_measure, 125);
    EXPECT_EQ(placard->m_adjust[1], -1);

    KVTemplate base;
    const auto baseBytes = textmodel_test::Stored([&](CArchive& ar) { base.Serialize(ar); });
    KVPlacard plain;
    const auto bytes = textmodel_test::Stored([&](CArchive& ar) { plain.Serialize(ar); });
    // The placard's own part is four bytes longer than the star's, 20 against 16 in the middle
    // term.
    EXPECT_EQ(bytes.size(), baseBytes.size() + 12 + 20 + 1);
    KVPlacard loaded;
    textmodel_test::Load(textmodel_test::Stored([&](CArchive& ar) { ribbon->Serialize(ar); }),
                         [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_measure, 125);
    EXPECT_EQ(loaded.m_adjust[1], 9);
    EXPECT_TRUE(Same(Points(loaded.m_outline), Points(ribbon->m_outline)));
}
}  // namespace
