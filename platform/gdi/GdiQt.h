#pragma once
// The bridge between the drawing handles and Qt, for the window layer and the tests: the QImage
// behind a bitmap or a DC, a DC over an image the caller owns, and the provider of windows'
// backing images for GetDC.
#include <functional>

#include <QImage>

#include "platform/gdi/Gdi.h"

// The image a bitmap holds (Format_RGB32), or null for a handle that is not a bitmap.
QImage* GdiBitmapImage(HBITMAP bitmap);
// The image a DC draws into (its selected bitmap or the image it was made over).
QImage* GdiDCImage(HDC dc);
// A DC drawing into an image the caller keeps alive for the DC's life (converted to
// Format_RGB32 first when it has another format). DeleteDC frees the DC only.
HDC CreateImageDC(QImage* image);

// A DC drawing into a window's picture that is made only when something first draws on or reads
// the DC: make gives the image (RGB32, alive for the DC's life) then; until then the DC has
// size. A window painted by nothing but a white erase needs no picture.
HDC CreateDeferredImageDC(HWND wnd, QSize size, std::function<QImage*()> make);
// Whether the DC's picture is still to be made: nothing has drawn on it or read it yet.
bool GdiDCImagePending(HDC dc);

// GetDC(wnd) asks this provider for the window's backing image, which must stay where it is
// until ReleaseDC frees the DC.
using WindowImageProvider = std::function<QImage*(HWND)>;
void SetWindowImageProvider(WindowImageProvider provider);

// Fonts and text need a QGuiApplication; when none exists yet, one is made (headless under
// QT_QPA_PLATFORM=offscreen, which is chosen when no platform is set).
void EnsureGdiGuiApplication();
// The window layer makes a QApplication instead (widgets need one); it sets its maker here.
void SetGuiApplicationMaker(void (*maker)());

// The size of the screen surface behind GetDC(nullptr) (480 x 800 unless set); the surface is
// cleared to white.
void SetScreenSize(int width, int height);
// The logical pixels per inch of the screen DC (96 unless set).
void SetScreenLogPixels(int dpi);

// Colour conversions between COLORREF (0x00BBGGRR) and QRgb (0xAARRGGBB).
inline QRgb ColorRefToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF RgbToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
