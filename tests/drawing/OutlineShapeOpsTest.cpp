// A frame's outline shape: the default one a frame gets (a rectangle that paints nothing), its
// turn with the frame, and the rectangle a shape needs to hold a given text area.
#include <gtest/gtest.h>

#include "docmodel/KVDBrush.h"
#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "drawing/KVTemplate.h"
#include "drawing/OutlineShapeOps.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/dib/PackedDib.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(OutlineShapeOps, AFrameGetsARectangleThatPaintsNothingOnce)
{
    KVFrame frame;
    frame.SetRect(RECT{100, 200, 1300, 800}, TRUE);
    frame.EnsureOutlineShape();
    auto* shape = dynamic_cast<KVTemplate*>(frame.m_pOutlineShape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(frame.m_outlineShapeTag, 0x11010b01u) << "the basic shape family";
    EXPECT_EQ(shape->GetShapeType(), 0);
    EXPECT_TRUE(Same(shape->GetRect(), RECT{0, 0, 1200, 600}));
    EXPECT_EQ(shape->m_pen.style, 0);
    EXPECT_EQ(shape->m_brush.fillKind, KVDBrush::kExplicitNoFill);
    frame.EnsureOutlineShape();
    EXPECT_EQ(frame.m_pOutlineShape, shape) << "a frame that has one keeps it";

    Canvas canvas(120, 80);
    CanvasDC cdc(canvas);
    KVDrawContext context;
    context.m_dpiX = context.m_dpiY = 96;
    context.m_zoom = 100;
    shape->DrawWithMode(&cdc.dc, 100, 200, 1300, 800, context, 1);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
}

TEST(OutlineShapeOps, AnAutoshapeTurnsWithItsFrameAndStartsAtTheOrigin)
{
    KVFrame frame;
    frame.SetRect(RECT{0, 0, 1200, 600}, TRUE);
    frame.EnsureOutlineShape();
    auto* shape = dynamic_cast<KVTemplate*>(frame.m_pOutlineShape);
    ASSERT_NE(shape, nullptr);
    RotateOutlineShape(shape, 90, POINT{600, 300});
    EXPECT_TRUE(Same(shape->GetRect(), RECT{0, 0, 600, 1200})) << "turned a quarter, back at (0, 0)";
    KVPointArray points;
    CByteArray kinds;
    shape->GetFillOutline(points, kinds);
    ASSERT_GT(points.GetSize(), 0);
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        EXPECT_GE(points[i].x, -1);
        EXPECT_LE(points[i].x, 601);
        EXPECT_GE(points[i].y, -1);
        EXPECT_LE(points[i].y, 1201);
    }
}

TEST(OutlineShapeOps, APictureTurnedGetsItsOutlineTurnedWithIt)
{
    KVImgStack images;
    const LONG id = images.AddDIB(CreateDirectDib(4, 2, 24), TRUE);
    KVImgObj picture(u"", &images, id, TRUE);
    picture.SetRect(RECT{1000, 1000, 2200, 1600}, TRUE);
    ASSERT_EQ(picture.m_pOutlineShape, nullptr);
    picture.SetRotationAngle(90);
    auto* shape = dynamic_cast<KVTemplate*>(picture.m_pOutlineShape);
    ASSERT_NE(shape, nullptr);
    const RECT r = shape->GetRect();
    EXPECT_EQ(r.right - r.left, picture.m_rect.right - picture.m_rect.left);
    EXPECT_EQ(r.bottom - r.top, picture.m_rect.bottom - picture.m_rect.top);
}

// The shape is scaled so that its text box less its margins is the area: the outlines and the
// text box scale, the margins stay.
TEST(OutlineShapeOps, TheShapeRectangleThatHoldsATextArea)
{
    struct Case {
        RECT box, margins, area, expected;
    };
    for (const Case& c : {
             // The text box is the whole rectangle: the area itself.
             Case{{0, 0, 2000, 1000}, {0, 0, 0, 0}, {100, 200, 2100, 1200}, {100, 200, 2100, 1200}},
             // A box of half the size in the middle (as an ellipse has): twice the area, around it.
             Case{{500, 250, 1500, 750}, {0, 0, 0, 0}, {0, 0, 1000, 500}, {-500, -250, 1500, 750}},
             Case{{500, 250, 1500, 750}, {0, 0, 0, 0}, {0, 0, 2000, 500}, {-1000, -250, 3000, 750}},
             // Margins stay around the area.
             Case{{0, 0, 2000, 1000}, {100, 50, 100, 50}, {0, 0, 1800, 900}, {-100, -50, 1900, 950}},
         }) {
        KVTemplate shape;
        shape.CreateShape(RECT{0, 0, 2000, 1000}, 0);
        shape.SetTextRect(c.box.left, c.box.top, c.box.right, c.box.bottom);
        shape.SetTextMargins(c.margins.left, c.margins.top, c.margins.right, c.margins.bottom);
        RECT fitted{};
        ASSERT_TRUE(FitOutlineShapeToText(&shape, c.area, &fitted));
        EXPECT_TRUE(Same(fitted, c.expected))
            << fitted.left << " " << fitted.top << " " << fitted.right << " " << fitted.bottom;
    }
}

TEST(OutlineShapeOps, NoTextBoxNoFit)
{
    KVTemplate shape;
    shape.CreateShape(RECT{0, 0, 2000, 1000}, 0);
    shape.SetTextRect(0, 0, 0, 0);
    RECT fitted{};
    EXPECT_FALSE(FitOutlineShapeToText(&shape, RECT{0, 0, 100, 100}, &fitted));
    EXPECT_FALSE(FitOutlineShapeToText(nullptr, RECT{0, 0, 100, 100}, &fitted));
}

}  // namespace
