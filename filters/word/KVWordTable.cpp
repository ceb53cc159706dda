#include "filters/word/KVWordTable.h"

// Out of line: a row owns nested tables, whose type is complete only here.
KVWordTableRow::~KVWordTableRow() = default;
