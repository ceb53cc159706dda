#pragma once
// The font records and look-ups of the installed-font tables, under the name older callers use.
#include "app/InstalledFontTables.h"
