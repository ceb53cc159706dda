// The programs over the converter and the compound files alone have nothing to install.
#include "bench/support/ProgramSetUp.h"

void SetUpProgram() {}
