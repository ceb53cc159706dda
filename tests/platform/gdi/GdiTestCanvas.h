/*
 * Gives a test a bitmap to draw on through dc and to read back through its QImage. The constructor
 * selects the bitmap into a memory DC and fills it, and the destructor undoes this in reverse. At,
 * Ink and CountNot read the same image, so they see drawing made through the DC.
 */
#pragma once
// A white colour bitmap in a memory DC, for tests that look at pixels.
#include <QImage>
#include <QRect>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiQt.h"

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
    {
        dc = CreateCompatibleDC(nullptr);
        // A new memory DC is monochrome; the screen DC makes the bitmap a colour one.
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        GdiBitmapImage(bitmap)->fill(ColorRefToRgb(fill));
    }
    ~Canvas()
    {
        // The bitmap must leave the DC before it is deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const { return RgbToColorRef(Image().pixel(x, y)); }
    const QImage& Image() const { return *GdiBitmapImage(bitmap); }
    // The bounding box of the pixels that differ from the colour c.
    QRect Ink(COLORREF c = RGB(255, 255, 255)) const
    {
        // Stays a null rectangle if no pixel differs.
        QRect box;
        const QImage& img = Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (RgbToColorRef(img.pixel(x, y)) != c)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    int CountNot(COLORREF c = RGB(255, 255, 255)) const
    {
        int n = 0;
        const QImage& img = Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += RgbToColorRef(img.pixel(x, y)) != c;
        return n;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};
