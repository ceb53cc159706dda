#include "editing/TextRedraw.h"

#include <QImage>
#include <gtest/gtest.h>

#include "platform/gdi/GdiQt.h"

TEST(TextRedraw, InvertingARangeTwiceRestoresEveryPixel)
{
    QImage image(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 4, (x * y) & 0xFF));
    const QImage before = image.copy();
    HDC dc = CreateImageDC(&image);
    const std::vector<RECT> pieces = {{10, 5, 60, 20}, {0, 20, 120, 35}, {0, 35, 40, 50}, {5, 5, 5, 40}};
    for (int mode : {0, 1}) {
        EXPECT_EQ(InvertLineSegments(dc, pieces, mode), 3);
        EXPECT_NE(image, before) << mode;
        EXPECT_EQ(InvertLineSegments(dc, pieces, mode), 3);
        EXPECT_EQ(image, before) << mode;
    }
    DeleteDC(dc);
}
