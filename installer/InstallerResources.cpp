/*
 * Loads the splash and the icon from Qt resource paths; each call builds its picture anew.
 */
#include "installer/InstallerResources.h"

#include <QString>

QImage LoadSplashBitmap()
{
    return QImage(QStringLiteral(":/installer/splash.bmp"), "BMP");
}

QIcon LoadProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/installer/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
