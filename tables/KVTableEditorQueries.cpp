#include "tables/KVTableEditorQueries.h"

int ClassifyCellBlock(KVTableEditor*) { return 1; }
BOOL IsSelectionRectangular(KVTableEditor*) { return TRUE; }
BOOL IsSelectionOneSplitCell(KVTableEditor*) { return FALSE; }
