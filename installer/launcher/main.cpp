// The desktop install launcher: splash, licence agreement, then the installer.
#include <QApplication>

#include "installer/CInstallApp.h"

namespace {
CInstallApp theApp;
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The splash closing first must not end the program.
    application.setQuitOnLastWindowClosed(false);
    theApp.InitInstance();
    return 0;
}
