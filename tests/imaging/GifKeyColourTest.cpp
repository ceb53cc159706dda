// A GIF's transparent colour is a palette index (0x80000000 | index): it stands for the colour
// of that entry of the picture's palette, on the page and at an animation's tick alike.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVSimpleShapes.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/pixels/TransparencyMask.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/MessageBox.h"

namespace {

// An 8-bit picture of three columns: palette entries 0 black, 1 near black, 2 green.
PackedDib ThreeColumns(LONG width, LONG height)
{
    PackedDib dib = CreateDib(256, width, height);
    DibInfoHeader h = DibHeader(dib);
    h.biClrUsed = 3;
    // DibHeader gave a copy, so the new colour count has to be written back. This comes before the
    // rows are filled because in a packed DIB they follow the colour table, whose length depends
    // on that count.
    h.Store(dib);
    BYTE* table = DibColorTable(dib);
    const BYTE colours[3][3] = {{0, 0, 0}, {20, 20, 20}, {0, 200, 0}};  // red, green, blue
    for (int i = 0; i < 3; ++i) {
        table[4 * i] = colours[i][2];
        table[4 * i + 1] = colours[i][1];
        table[4 * i + 2] = colours[i][0];
        table[4 * i + 3] = 0;
    }
    const size_t stride = DibStride(width, 8);
    // With width 6, x * 3 / width gives 0, 0, 1, 1, 2, 2. All rows are alike, so their bottom-up
    // order does not matter.
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            DibRows(dib)[stride * size_t(y) + size_t(x)] = static_cast<BYTE>(x * 3 / width);
    return dib;
}

}  // namespace

TEST(GifKeyColour, APaletteIndexKeyIsThatEntrysColour)
{
    PackedDib indexed = ThreeColumns(6, 2);
    PackedDib direct = CreateDirectDib(6, 2, 24);
    struct Case { const BYTE* picture; DWORD key; COLORREF expected; };
    // The limit is the colour count of the header, not what 8 bits could address: index 3 is
    // refused for a picture that uses three colours. A key that is a plain colour passes through
    // unchanged, palette or not.
    for (auto [picture, key, expected] : std::initializer_list<Case>{
             {indexed, kPaletteIndexKey | 2, RGB(0, 200, 0)},
             {indexed, kPaletteIndexKey | 0, RGB(0, 0, 0)},
             {indexed, kPaletteIndexKey | 1, RGB(20, 20, 20)},
             {indexed, kPaletteIndexKey | 3, kNoKeyColour},      // beyond the colours used
             {indexed, kPaletteIndexKey | 0xFFFF, kNoKeyColour},
             {indexed, kNoKeyColour, kNoKeyColour},
             {indexed, RGB(1, 2, 3), RGB(1, 2, 3)},                // a colour already
             {direct, kPaletteIndexKey | 1, kNoKeyColour},         // no palette to name
             {direct, RGB(9, 8, 7), RGB(9, 8, 7)},
             {nullptr, kPaletteIndexKey | 1, kNoKeyColour},
         }) {
        EXPECT_EQ(ResolveKeyColour(picture, key), expected) << std::hex << key;
    }
    // Neither DIB was handed to an image stack, so the test releases them itself.
    LocalFree(indexed);
    LocalFree(direct);
}

TEST(GifKeyColour, OnlyThePixelsOfTheKeyEntryLetThePageThrough)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    KVImgStack images;
    const LONG id = images.AddDIB(ThreeColumns(30, 10), TRUE);
    // The frame covers 90 x 30 device pixels: three columns of 30.
    KVImgObj frame(u"key.gif", &images, id, TRUE);
    frame.ResetCorners();
    // 1440 units make an inch, so at 96 dpi and zoom 100 the width is 1350 x 96 / 1440 = 90 pixels
    // and the height 30.
    frame.SetRect(RECT{0, 0, 1350, 450}, TRUE);
    // The pointer is overwritten below, so the old content would leak without this.
    delete frame.m_pContent;
    auto* box = new KVDrawRoundRect;
    box->MakeRectangle({0, 0}, {1350, 450});
    // The box must paint neither outline nor filling, since the white expected for the key's
    // column is the page seen through the picture.
    box->m_pen.style = 0;
    box->m_brush.fillKind = 0;
    frame.m_pContent = box;
    KVDrawContext context;
    context.m_dpiX = context.m_dpiY = 96;
    context.m_zoom = 100;
    context.m_document = &doc;
    context.m_options.Set(5, 1);
    struct Case { DWORD key; QRgb left, middle, right; };
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), dark = qRgb(20, 20, 20);
    const QRgb green = qRgb(0, 200, 0);
    for (auto [key, left, middle, right] : std::initializer_list<Case>{
             {kPaletteIndexKey | 2, black, dark, white},
             {kPaletteIndexKey | 0, white, dark, green},  // the near black entry stays
             {kPaletteIndexKey | 1, black, white, green},
             {kNoKeyColour, black, dark, green},
         }) {
        frame.m_transparentColor = key;
        // The key changes between draws of the same frame, and an image cached under the previous
        // key must not be drawn again.
        frame.ReleaseCachedImages();
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        frame.Draw(&dc, &context);
        // Detached first, so that the CDC no longer holds the context when it is destroyed.
        DeleteDC(dc.Detach());
        // The samples at 15, 45 and 75 are the middles of the 30 pixel columns, away from any
        // blending at their edges.
        EXPECT_EQ(image.pixel(15, 15), left) << std::hex << key;
        EXPECT_EQ(image.pixel(45, 15), middle) << std::hex << key;
        EXPECT_EQ(image.pixel(75, 15), right) << std::hex << key;
    }
}
