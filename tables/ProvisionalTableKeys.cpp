/*
 * Takes a key, ignores it and returns 0, changing nothing.
 */
#include "tables/KVTableEditor.h"

int KVTableEditor::OnKey(UINT) { return 0; }
