// The word processor's program: the application object, then the class library's main routine.
#include "app/CKivApp.h"
#include "docmodel/KVSystemEnv.h"

namespace {
CKivApp theApp;
}

int main(int argc, char** argv)
{
    // The environment record measures the screen before the application initialises.
    g_systemEnv.Init();
    return AfxWinMain(argc, argv);
}
