// A picture frame that cannot show its picture (pictures hidden by the view option, no image)
// shows the frames' common placeholder: light-grey edges, the picture icon, the file name.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"

namespace {

// At 15 units a pixel, 2880 gives 192 and 1080 gives 72. The frame is wider than in the outline
// tests, which leaves space for a file name beside the icon.
constexpr LONG kWidth = 2880;   // 192 pixels at 96 dots per inch
constexpr LONG kHeight = 1080;  // 72 pixels
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kLightGrey = qRgb(192, 192, 192);
const QRgb kIconGrey = qRgb(128, 128, 128);

PackedDib SolidRed(LONG width, LONG height)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    const size_t stride = DibStride(width, 24);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            // Three bytes a pixel in the order blue, green, red; the stride carries the padding at
            // the end of a row.
            BYTE* p = DibRows(dib) + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            p[0] = 0, p[1] = 0, p[2] = 255;
        }
    return dib;
}

// A frame that can be built with or without a picture. No origin is set and the tests read the
// frame's corner at image pixel (0, 0), so frame and image coordinates are the same. The frame is
// declared after the stack it points to and is therefore destroyed before it.
struct Painting {
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    KVImgStack images;
    std::unique_ptr<KVImgObj> frame;
    KVDrawContext context;
    QImage image{220, 100, QImage::Format_RGB32};

    explicit Painting(bool withImage)
    {
        // Id 0 stands for no picture: the stack stays empty, while the frame still has its file
        // name to show.
        const LONG id = withImage ? images.AddDIB(SolidRed(32, 24), TRUE) : 0;
        frame = std::make_unique<KVImgObj>(u"red.bmp", &images, id, TRUE);
        frame->ResetCorners();
        frame->SetRect(RECT{0, 0, kWidth, kHeight}, TRUE);
        delete frame->m_pContent;
        auto* box = new KVDrawRoundRect;
        box->MakeRectangle({0, 0}, {kWidth, kHeight});
        // Without line and fill the box draws nothing itself, so grey found at the frame's edge
        // belongs to the placeholder.
        box->m_pen.style = 0;
        box->m_brush.fillKind = 0;
        frame->m_pContent = box;
        context.m_dpiX = context.m_dpiY = 96;
        context.m_zoom = 100;
        context.m_document = &doc;
        context.m_options.Set(5, 1);
        image.fill(Qt::white);
    }
    void Paint()
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        frame->Draw(&dc, &context);
        DeleteDC(dc.Detach());
    }
    // Counts the pixels of exactly this colour; right and bottom are not included. Area minus the
    // count of white gives the pixels that were drawn on: the name's cell (22, 3)-(188, 68) has
    // 166 * 65 = 10790 pixels, and fewer white ones mean that text is there.
    int Count(QRgb colour, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
};

// Two different reasons, a picture that is hidden and one that does not exist, must lead to the
// same drawing.
TEST(PicturePlaceholder, APictureThatCannotShowDrawsTheFramePlaceholderWithItsFileName)
{
    struct Case {
        const char* what;
        bool withImage;
        bool showPictures;
    };
    for (const Case& c : {Case{"pictures hidden", true, false}, Case{"no image", false, true}}) {
        Painting p(c.withImage);
        // Replaces the 1 set by the constructor, and has to come before Paint, which reads the
        // context.
        p.context.m_options.Set(5, c.showPictures ? 1 : 0);
        p.Paint();
        EXPECT_EQ(p.image.pixel(0, 0), kLightGrey) << c.what;
        // The last pixel of the 192 x 72 frame, so the edge is checked at both ends of the
        // diagonal.
        EXPECT_EQ(p.image.pixel(191, 71), kLightGrey) << c.what;
        // The icon's grey frame one pixel into its cell at (3, 3).
        EXPECT_EQ(p.image.pixel(4, 4), kIconGrey) << c.what;
        // Covers the whole frame: a hidden picture must not show through beside the icon or under
        // the text.
        EXPECT_EQ(p.Count(kRed, 0, 0, 192, 72), 0) << c.what;
        // The file name, right of the icon.
        EXPECT_GT((188 - 22) * (68 - 3) - p.Count(kWhite, 22, 3, 188, 68), 0) << c.what;
    }
}

// The counterpart with a picture and the option on. The pixel that holds the icon's grey frame in
// the placeholder must have another colour here.
TEST(PicturePlaceholder, AShownPictureHasNoPlaceholder)
{
    Painting p(true);
    p.Paint();
    EXPECT_EQ(p.image.pixel(100, 36), kRed);
    EXPECT_NE(p.image.pixel(4, 4), kIconGrey);
}

}  // namespace
