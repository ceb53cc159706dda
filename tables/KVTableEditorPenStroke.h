#pragma once
// The table pen's stroke, owned by the editor.
#include "tables/TablePenStroke.h"
