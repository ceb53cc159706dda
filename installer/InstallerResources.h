#pragma once
// The launcher's pictures, built into the program (drawn by resources/installer/make_pictures.py).
#include <QIcon>
#include <QImage>

// The splash picture (bitmap 133): 400 x 260 pixels, 24 bits per pixel.
QImage LoadSplashBitmap();

// The program's icon (icon 128) at 16, 32 and 48 pixels.
QIcon LoadProgramIcon();
