// A picture in a frame of another figure than a rectangle (rounded, elliptic, polygonal, an
// autoshape) is painted only inside that figure; a rectangular frame shows all of its picture.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"
#include "drawing/OutlineShapeServices.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"

namespace {

// Both sizes are in units of 1440 to the inch, so at 96 dots per inch and zoom 100 one pixel takes
// 15 units: 1440 / 15 = 96 and 1080 / 15 = 72.
constexpr LONG kWidth = 1440;   // 96 pixels at 96 dots per inch
constexpr LONG kHeight = 1080;  // 72 pixels
// The origin is off zero so that a clip computed without it would land 10 pixels left and 6 pixels
// up of the picture and fail the probes. It also leaves room above and to the left for the corner
// Paint fills.
constexpr int kOriginX = 10, kOriginY = 6;
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

PackedDib SolidRed(LONG width, LONG height)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    const size_t stride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            // A 24-bit pixel is stored blue, green, red, so 0, 0, 255 is red. Rows lie DibStride
            // bytes apart, which includes their padding. As the picture has one colour, it does
            // not matter whether row 0 is the top or the bottom one.
            BYTE* p = DibRows(dib) + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            p[0] = 0, p[1] = 0, p[2] = 255;
        }
    return dib;
}

// The figure a frame takes: its drawing object, or an autoshape as its outline shape.
enum class Figure { kRectangle, kRounded, kEllipse, kTriangle, kDiamondShape };

// Takes away line and fill so that the figure itself colours no pixel and whatever shows comes
// from the picture. The same pointer is returned, which lets a case create, strip and assign a
// figure in one go.
KVDrawObj* NoLineNoFill(KVDrawObj* object)
{
    object->m_pen.style = 0;
    object->m_brush.fillKind = 0;
    return object;
}

// One frame with all it needs to be drawn, built afresh for each figure. The order of the members
// counts: they are destroyed from last to first, so the frame goes before the image stack whose
// address it was given. The context points at doc in the same way, so a Painting must not be
// copied or moved.
struct Painting {
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    KVImgStack images;
    std::unique_ptr<KVImgObj> frame;
    KVDrawContext context;
    QImage image{130, 100, QImage::Format_RGB32};

    explicit Painting(Figure figure)
    {
        // The picture of 32 x 24 pixels is stretched threefold to fill the 96 x 72 frame. Being
        // one solid red, it stays exactly kRed however the stretching is done.
        const LONG id = images.AddDIB(SolidRed(32, 24), TRUE);
        frame = std::make_unique<KVImgObj>(u"red.bmp", &images, id, TRUE);
        frame->ResetCorners();
        frame->SetRect(RECT{0, 0, kWidth, kHeight}, TRUE);
        // The frame holds its content by raw pointer, so the old object is deleted before a case
        // puts its own figure there.
        delete frame->m_pContent;
        frame->m_pContent = nullptr;
        switch (figure) {
        case Figure::kRectangle: {
            auto* box = new KVDrawRoundRect;
            box->MakeRectangle({0, 0}, {kWidth, kHeight});
            frame->m_pContent = NoLineNoFill(box);
            break;
        }
        case Figure::kRounded: {
            auto* box = new KVDrawRoundRect;
            box->MakeRoundRect({0, 0}, {kWidth, kHeight}, 400);
            frame->m_pContent = NoLineNoFill(box);
            break;
        }
        case Figure::kEllipse: {
            auto* ellipse = new KVDrawEllipse;
            ellipse->MakeEllipse(RECT{0, 0, kWidth, kHeight});
            frame->m_pContent = NoLineNoFill(ellipse);
            break;
        }
        case Figure::kTriangle: {
            auto* poly = new KVDrawPoly;
            // The fourth point repeats the first and brings the ring back to its start. On the
            // device the apex is at (48, 0) and the base runs from (0, 72) to (96, 72); with
            // SetCurved(FALSE) the sides are straight.
            const POINT points[4] = {{kWidth / 2, 0}, {kWidth, kHeight}, {0, kHeight}, {kWidth / 2, 0}};
            poly->MakePoly(points, 4);
            poly->SetClosed(TRUE);
            poly->SetCurved(FALSE);
            frame->m_pContent = NoLineNoFill(poly);
            break;
        }
        case Figure::kDiamondShape: {
            // The content stays a plain rectangle here and the diamond is hung on the frame as its
            // outline shape. The white corners expected of this case therefore show that the
            // outline shape, not the content, decides the clip.
            auto* box = new KVDrawRoundRect;
            box->MakeRectangle({0, 0}, {kWidth, kHeight});
            frame->m_pContent = NoLineNoFill(box);
            // Installed by each diamond for itself, so the tests share no set-up and can run alone
            // or in any order.
            InstallOutlineShapeServices();
            KVTemplate* shape = CreateOutlineShapeByTag(0x11010b01);
            shape->CreateShape(RECT{0, 0, kWidth, kHeight}, 205);
            NoLineNoFill(shape);
            frame->m_pOutlineShape = shape;
            // The tag is read back from the new shape rather than written out again, so that the
            // frame's pointer and tag agree.
            frame->m_outlineShapeTag = shape->m_classTag;
            break;
        }
        }
        context.m_dpiX = context.m_dpiY = 96;
        context.m_zoom = 100;
        context.m_originX = kOriginX;
        context.m_originY = kOriginY;
        context.m_document = &doc;
        // Option 5 shows the pictures. With 0 the frame would draw its placeholder instead, and no
        // probe would find red.
        context.m_options.Set(5, 1);
        // A new QImage has undefined pixels; the white fill is what lets a probe tell an unpainted
        // pixel from a painted one.
        image.fill(Qt::white);
    }
    // Draws the frame with the context as it stands, so a test changes zoom or origin before
    // calling this. The call can be repeated on the same image.
    void Paint()
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        frame->Draw(&dc, &context);
        // What is drawn after the frame is not held inside its outline.
        RECT corner = {0, 0, 4, 4};
        // The corner ends well before the frame, which starts at (10, 6). If Draw left its clip
        // selected, this fill would be cut away and pixel (3, 3) would stay white.
        FillRect(dc.GetSafeHdc(), &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The handle is detached first, so that it is deleted once, here, and dc ends its life
        // without one.
        DeleteDC(dc.Detach());
    }
    // A pixel of the frame, counted from its top-left corner on the device.
    QRgb At(int x, int y) const { return image.pixel(kOriginX + x, kOriginY + y); }
};

// A point in frame pixels at zoom 100, as At takes it. Points near an edge keep one or more pixels
// away from it, so rounding at the border does not decide the result.
struct Probe {
    int x, y;
    bool red;  // the picture shows there, else the page is left white
};

struct OutlineCase {
    const char* name;
    Figure figure;
    // The answer HasPlainOutline must give; of the figures here only the rectangle is plain.
    bool plain;
    std::vector<Probe> probes;
};

// The probes follow from the geometry. In the ellipse with half axes 48 and 36, (4, 36) gives (44
// / 48)² = 0.84, below 1 and inside, while (2, 2) gives 0.92 + 0.89 = 1.81 and is outside. The
// triangle is 48 * 4 / 72 = 2.7 pixels wide to either side at row 4, so (48, 4) is red, but at row
// 5 the point (5, 5) is far left of it.
const std::vector<OutlineCase>& Cases()
{
    // The frame covers (0, 0)-(96, 72) on the device.
    static const std::vector<OutlineCase> cases = {
        {"rectangle", Figure::kRectangle, true, {{48, 36, true}, {1, 1, true}, {94, 1, true}, {1, 70, true}, {94, 70, true}}},
        {"rounded rectangle", Figure::kRounded, false, {{48, 36, true}, {1, 1, false}, {94, 70, false}, {48, 1, true}, {1, 36, true}}},
        {"ellipse", Figure::kEllipse, false,
         {{48, 36, true}, {2, 2, false}, {93, 2, false}, {2, 69, false}, {93, 69, false}, {4, 36, true}, {48, 3, true}}},
        {"triangle", Figure::kTriangle, false, {{48, 60, true}, {5, 5, false}, {90, 5, false}, {48, 4, true}, {3, 69, true}}},
        {"diamond autoshape", Figure::kDiamondShape, false,
         {{48, 36, true}, {5, 5, false}, {90, 5, false}, {5, 66, false}, {90, 66, false}, {48, 4, true}}},
    };
    return cases;
}

}  // namespace

TEST(PictureFrameOutline, ThePictureShowsOnlyInsideTheFramesFigure)
{
    for (const OutlineCase& c : Cases()) {
        Painting p(c.figure);
        // HasPlainOutline returns a BOOL, in which any value but 0 means true; the comparison
        // turns it into a bool that can be set against plain.
        EXPECT_EQ(p.frame->HasPlainOutline() != FALSE, c.plain) << c.name;
        p.Paint();
        for (const Probe& probe : c.probes)
            EXPECT_EQ(p.At(probe.x, probe.y), probe.red ? kRed : kWhite)
                << c.name << " at " << probe.x << ", " << probe.y;
        // Outside the frame nothing is painted; the corner filled after it is black throughout.
        EXPECT_EQ(p.image.pixel(kOriginX + 100, kOriginY + 36), kWhite) << c.name;
        // FillRect leaves out the right and bottom edges, so (3, 3) is the last pixel of the 4 x 4
        // corner.
        EXPECT_EQ(p.image.pixel(3, 3), qRgb(0, 0, 0)) << c.name;
    }
}

// Takes the drawing path with a transparent colour, where a mask is made from the picture. The
// rectangle is the control: its pixel (2, 2) must stay red, so the white one of the ellipse comes
// from the figure and not from the mask.
TEST(PictureFrameOutline, AClippedPictureWithATransparentColourKeepsItsFigure)
{
    // The transparency mask maps the outline onto the picture; the clip was taken before that.
    for (Figure figure : {Figure::kEllipse, Figure::kRectangle}) {
        Painting p(figure);
        // Green does not occur in the solid red picture, so the mask takes out no pixel of its
        // own.
        p.frame->m_transparentColor = 0x00FF00;  // a colour the picture does not hold
        p.Paint();
        EXPECT_EQ(p.At(48, 36), kRed);
        EXPECT_EQ(p.At(2, 2), figure == Figure::kEllipse ? kWhite : kRed);
        // Painted again from the cached derived image and mask.
        p.image.fill(Qt::white);
        // The image was made white again, so the red found now was painted by this second call.
        p.Paint();
        EXPECT_EQ(p.At(48, 36), kRed);
        EXPECT_EQ(p.At(2, 2), figure == Figure::kEllipse ? kWhite : kRed);
    }
}

// The rectangle answers with no polygon at all, the other figures with one polygon in device
// pixels. Its bounding box is compared with the frame's, not its single points, which differ from
// figure to figure.
TEST(PictureFrameOutline, OutlinePolygonsAreTheFiguresAreaOnTheDevice)
{
    {
        Painting p(Figure::kRectangle);
        // The starting values are wrong on purpose: a call that returned early without writing its
        // outputs would leave 1 and 5 behind. The pointer is compared but never followed.
        int* counts = reinterpret_cast<int*>(1);
        int count = 5;
        EXPECT_EQ(p.frame->GetOutlinePolygons(&counts, &count, p.context), nullptr);
        EXPECT_EQ(counts, nullptr);
        EXPECT_EQ(count, 0);
    }
    for (Figure figure : {Figure::kRounded, Figure::kEllipse, Figure::kTriangle, Figure::kDiamondShape}) {
        Painting p(figure);
        int* counts = nullptr;
        int count = 0;
        // Both arrays pass to the caller and are released with delete[]. They are wrapped before
        // the first ASSERT, which leaves the test at once on failure and would otherwise leak
        // them.
        std::unique_ptr<POINT[]> points(p.frame->GetOutlinePolygons(&counts, &count, p.context));
        std::unique_ptr<int[]> owned(counts);
        ASSERT_NE(points, nullptr);
        ASSERT_EQ(count, 1);
        // The loop below reads counts[0] points, and fewer than three could not enclose an area.
        ASSERT_GE(counts[0], 3);
        // The minima start above and the maxima below the coordinates expected, at most 106, so
        // the first point replaces all four.
        LONG left = 1000, right = -1000, top = 1000, bottom = -1000;
        for (int i = 0; i < counts[0]; ++i) {
            left = std::min(left, points[i].x);
            right = std::max(right, points[i].x);
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        // The figure spans the frame's device rectangle, the page origin included.
        EXPECT_NEAR(left, kOriginX, 2);
        // The expected box is (10, 6)-(106, 78); 2 pixels either way are left for rounding.
        EXPECT_NEAR(top, kOriginY, 2);
        EXPECT_NEAR(right, kOriginX + 96, 2);
        EXPECT_NEAR(bottom, kOriginY + 72, 2);
    }
}

// A line is not a plain rectangle, yet it has no area to clip to. Taking it as an empty clip would
// hide the picture; the frame must answer with no polygons and draw the picture in full.
TEST(PictureFrameOutline, AFigureThatEnclosesNothingClipsNothing)
{
    Painting p(Figure::kRectangle);
    auto* line = new KVDrawLine;
    line->MakeLine({0, 0}, {kWidth, kHeight});
    delete p.frame->m_pContent;
    p.frame->m_pContent = NoLineNoFill(line);
    EXPECT_FALSE(p.frame->HasPlainOutline());
    int* counts = nullptr;
    int count = 0;
    EXPECT_EQ(p.frame->GetOutlinePolygons(&counts, &count, p.context), nullptr);
    p.Paint();
    // The top right corner lies farthest from the line, which runs from top left to bottom right.
    EXPECT_EQ(p.At(94, 1), kRed);
}

// At zoom 50 the ellipse has half axes 24 and 18. Pixel (2, 18) gives (22 / 24)² = 0.84 and is
// inside, (1, 1) gives 0.92 + 0.89 and is outside. Pixel (60, 18) would be inside the ellipse at
// zoom 100, so a clip or picture left at the old size shows there.
TEST(PictureFrameOutline, AtAnotherZoomTheFigureScalesWithTheFrame)
{
    Painting p(Figure::kEllipse);
    p.context.m_zoom = 50;  // the frame covers (0, 0)-(48, 36)
    p.Paint();
    EXPECT_EQ(p.At(24, 18), kRed);
    EXPECT_EQ(p.At(2, 18), kRed);
    EXPECT_EQ(p.At(1, 1), kWhite);
    EXPECT_EQ(p.At(46, 34), kWhite);
    EXPECT_EQ(p.At(60, 18), kWhite) << "beyond the frame";
}

namespace {
// The GIF reader's block of one further frame: a red picture over the whole first one.
HLOCAL OneFrameGif(LONG width, LONG height)
{
    // LocalAlloc gives zeroed bytes but runs no constructor, so the header and the frame record
    // behind it are both constructed in place. BlockSize(1) leaves room for one record, which is
    // why capacity must not be set higher.
    auto* gif = static_cast<KVGifAnimation*>(LocalAlloc(LMEM_ZEROINIT, KVGifAnimation::BlockSize(1)));
    new (gif) KVGifAnimation;
    gif->count = gif->capacity = 1;
    KVGifFrameInfo& info = *new (gif->Frames()) KVGifFrameInfo;
    info.width = width;
    info.height = height;
    info.delay = 10;
    // No palette index can be -1, so no colour of this frame is left out.
    info.transparentIndex = -1;
    info.dib = SolidRed(width, height);
    return gif;
}
}  // namespace

// Paint is not called here: the image is still white when the step is drawn, so red pixels can
// only come from DrawAnimationStep. That call must apply the figure by itself.
TEST(PictureFrameOutline, AnAnimationStepStaysInsideTheFramesFigure)
{
    for (Figure figure : {Figure::kEllipse, Figure::kRectangle}) {
        Painting p(figure);
        HLOCAL block = OneFrameGif(32, 24);
        p.frame->SetAnimatedGif(block, 30);
        // The block is gone before the animation is first used, so the test also requires that the
        // frame does not reach into the block after SetAnimatedGif.
        FreeGifAnimation(block);
        ASSERT_TRUE(p.frame->IsAnimated());
        // Moves on to the further frame the block brought; the step drawn below shows that one.
        p.frame->AdvanceAnimation();
        CDC dc;
        dc.Attach(CreateImageDC(&p.image));
        p.frame->DrawAnimationStep(dc.GetSafeHdc(), &p.context);
        DeleteDC(dc.Detach());
        EXPECT_EQ(p.At(48, 36), kRed);
        EXPECT_EQ(p.At(2, 2), figure == Figure::kEllipse ? kWhite : kRed);
    }
}

TEST(PictureFrameOutline, AFrameFarLargerThanTheDeviceIsClippedWhereItShows)
{
    // At 1000 times the size the ellipse spans 96000 x 72000 pixels; only the part on the device
    // makes the clip.
    struct Case {
        const char* name;
        LONG originX, originY;  // where the frame's top-left corner lies on the device
        QRgb expected;
    };
    // The second origin puts the centre of the ellipse, 48000 and 36000 pixels in, on image pixel
    // (65, 50). Pixel (125, 95) is then only 60 and 45 pixels off the centre, deep inside. With
    // the origin at (20, 20) the same two pixels lie within 105 pixels of the frame's corner, far
    // outside the curve.
    for (const Case& c : {Case{"the frame's top-left corner, outside the ellipse", 20, 20, kWhite},
                          Case{"the middle of the ellipse", 65 - 48000, 50 - 36000, kRed}}) {
        Painting p(Figure::kEllipse);
        p.context.m_zoom = 100000;
        p.context.m_originX = c.originX;
        p.context.m_originY = c.originY;
        p.Paint();
        EXPECT_EQ(p.image.pixel(65, 50), c.expected) << c.name;
        EXPECT_EQ(p.image.pixel(125, 95), c.expected) << c.name;
    }
}
