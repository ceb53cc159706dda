/*
 * Paints shapes onto an in-memory canvas and checks single pixels, the inked area or colour
 * counts. DrawWithMode takes a target rectangle in twips and a context that gives resolution and
 * zoom, while Draw takes the shape's own coordinates as pixels. Pixels are picked where only one
 * of fill, outline or shadow can explain the colour. Some tests also look at the object
 * afterwards, because painting may change its attributes for good or only for the time of the
 * call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/KVDrawContext.h"
#include "drawing/KVLinker.h"
#include "drawing/KVSimpleShapes.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// 1440 twips are 96 pixels: 15 twips a pixel.
KVDrawContext Context96()
{
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    return ctx;
}

void SolidFill(KVDrawObj& obj, COLORREF color)
{
    obj.SetFillAttributes(1, color, color, 2);
}

// The default width of 15 twips is one pixel in Context96. The fifth argument, 2, makes the pen
// paint; with 0 there is no outline.
void RedPen(KVDrawObj& obj, LONG width = 15)
{
    obj.SetLineAttributes(1, width, kRed, kWhite, 2, 0);
}

// Only exact colour matches count, so a pixel blended with its surroundings is left out.
int Count(const Canvas& c, COLORREF color)
{
    int n = 0;
    for (int y = 0; y < c.Image().height(); ++y)
        for (int x = 0; x < c.Image().width(); ++x)
            n += c.At(x, y) == color;
    return n;
}
}  // namespace

TEST(KVDrawObjPaint, ARectangleFillsAndStrokesItsDeviceBox)
{
    Canvas canvas(200, 200);
    CanvasDC cdc(canvas);
    KVDrawRoundRect box;
    box.MakeRoundRect({0, 0}, {1500, 750}, 0);
    SolidFill(box, kBlue);
    RedPen(box);
    const KVDrawContext ctx = Context96();
    // Divided by 15, the target runs from (10, 20) to (110, 70) pixels. (60, 45) is therefore the
    // centre of the fill and (10, 45) lies on the left edge.
    ASSERT_EQ(box.DrawWithMode(&cdc.dc, 150, 300, 1650, 1050, ctx, 0), 1);
    // Placed at (10, 20) pixels, 100 by 50.
    const QRect ink = canvas.Ink();
    EXPECT_NEAR(ink.left(), 10, 1);
    EXPECT_NEAR(ink.top(), 20, 1);
    EXPECT_NEAR(ink.right(), 110, 2);
    EXPECT_NEAR(ink.bottom(), 70, 2);
    EXPECT_EQ(canvas.At(60, 45), kBlue);
    EXPECT_EQ(canvas.At(10, 45), kRed);
}

TEST(KVDrawObjPaint, DrawModesPaintShadowOnlyOrNoShadow)
{
    struct Case {
        LONG mode;
        bool shadow, body;
    };
    // Mode 0 paints both, 1 leaves out the shadow and 2 leaves out the body.
    for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
        Canvas canvas(200, 200);
        CanvasDC cdc(canvas);
        KVDrawEllipse oval;
        oval.MakeEllipse({0, 0, 1500, 1500});
        SolidFill(oval, kBlue);
        RedPen(oval);
        oval.SetShadowAttributes(kGrey, 2, 450, 450, 1);
        oval.DrawWithMode(&cdc.dc, 0, 0, 1500, 1500, Context96(), c.mode);
        // The oval has radius 50 about (50, 50), and its shadow is moved by 450 / 15 = 30 pixels
        // to (80, 80). (90, 90) is about 57 pixels from the first centre and 14 from the second,
        // so only the shadow reaches it.
        EXPECT_EQ(canvas.At(90, 90) == kGrey, c.shadow) << c.mode;
        EXPECT_EQ(canvas.At(50, 50) == kBlue, c.body) << c.mode;
        // The mode holds for one call; left set, it would affect the next painting.
        EXPECT_EQ(oval.m_drawMode, 0);
    }
}

TEST(KVDrawObjPaint, AClosedPolygonDropsItsArrowKindsOnTheDocumentRoad)
{
    Canvas canvas(100, 100);
    CanvasDC cdc(canvas);
    KVDrawPoly poly;
    const POINT p[3] = {{0, 0}, {900, 0}, {450, 900}};
    poly.SetClosed(TRUE);
    poly.MakePoly(p, 3);
    poly.SetArrowKinds(1, 1);
    RedPen(poly);
    // Painting changes the object here: the arrow kinds of the closed polygon are 0 afterwards,
    // whereas the open line below keeps its own.
    poly.DrawWithMode(&cdc.dc, 0, 0, 900, 900, Context96(), 0);
    // Starting from -1 makes sure that the zeros come from GetArrowKinds.
    LONG start = -1, end = -1;
    poly.GetArrowKinds(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_GT(Count(canvas, kRed), 0);

    KVDrawLine line;
    line.MakeLine({0, 0}, {900, 900});
    line.SetArrowKinds(1, 1);
    line.DrawWithMode(&cdc.dc, 0, 0, 900, 900, Context96(), 0);
    line.GetArrowKinds(&start, &end);
    EXPECT_EQ(start, 1);
}

TEST(KVDrawObjPaint, APenWithoutPatternPaintsNoOutline)
{
    Canvas canvas(100, 100);
    CanvasDC cdc(canvas);
    KVDrawLine line;
    line.MakeLine({0, 0}, {900, 900});
    // Pattern 0 must suppress the arrowheads as well as the line, so no pixel may change although
    // both ends have an arrow.
    line.SetLineAttributes(1, 15, kRed, kWhite, 0, 0);
    line.SetArrowKinds(1, 1);
    line.DrawWithMode(&cdc.dc, 0, 0, 900, 900, Context96(), 0);
    EXPECT_EQ(canvas.CountNot(), 0);
}

TEST(KVDrawObjPaint, AnArcWithAFillFillsTheSliceToItsUnshortenedEnds)
{
    Canvas canvas(100, 100);
    CanvasDC cdc(canvas);
    KVDrawArc arc;
    arc.MakeArc({0, 1200}, {1200, 0});
    SolidFill(arc, kBlue);
    RedPen(arc);
    arc.SetArrowKinds(1, 0);
    arc.DrawWithMode(&cdc.dc, 0, 0, 1200, 1200, Context96(), 0);
    // (20, 20) is about 28 pixels from the top left corner, inside a slice of radius 80 centred
    // there. From the opposite corner it would be about 85 pixels away and outside.
    EXPECT_EQ(canvas.At(20, 20), kBlue);
    EXPECT_GT(Count(canvas, kRed), 0);
}

TEST(KVDrawObjPaint, TheDeviceRoadPutsTheAttributesBackAfterTheShadow)
{
    Canvas canvas(100, 100);
    CanvasDC cdc(canvas);
    KVDrawRoundRect box;
    box.MakeRoundRect({10, 10}, {60, 60}, 0);
    SolidFill(box, kBlue);
    box.SetLineAttributes(6, 3, kRed, kWhite, 2, 0);
    box.SetShadowAttributes(kGrey, 2, 5, 5, 1);
    box.Draw(&cdc.dc);
    // The shadow is painted in grey with the same object, so pen and brush must hold their own
    // values again once Draw returns.
    EXPECT_EQ(box.m_pen.style, 6);
    EXPECT_EQ(box.m_pen.foreColor, kRed);
    EXPECT_EQ(box.m_brush.foreColor, kBlue);
    EXPECT_EQ(box.m_brush.fillKind, 1);
    // The box spans 10 to 60 and its shadow 15 to 65, so (63, 63) lies in the shadow alone.
    EXPECT_EQ(canvas.At(63, 63), kGrey);
    EXPECT_EQ(canvas.At(35, 35), kBlue);
}

TEST(KVDrawObjPaint, AConnectorPaintsItsRoute)
{
    Canvas canvas(200, 100);
    CanvasDC cdc(canvas);
    KVLinker link;
    // The route is laid out between (0, 0) and (1500, 600), which is 100 by 40 pixels; the target
    // rectangle below moves it by 10 pixels each way.
    link.ChooseAttachSide(0, 0, 1500, 600, FALSE);
    RedPen(link);
    link.DrawWithMode(&cdc.dc, 150, 150, 1650, 750, Context96(), 0);
    // The route: right from (10, 10) to the middle at x 60, down to y 50, right to x 110.
    EXPECT_EQ(canvas.At(30, 10), kRed);
    EXPECT_EQ(canvas.At(60, 30), kRed);
    EXPECT_EQ(canvas.At(90, 50), kRed);
    // This point lies on the first row beyond the bend, so it stays white only if the route really
    // turns down at x 60.
    EXPECT_EQ(canvas.At(90, 10), kWhite);
    EXPECT_FALSE(link.IsTracking());
}
