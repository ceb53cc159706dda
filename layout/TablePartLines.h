#pragma once
// Lines that hold a table or a part of a table split across columns and pages; the walks over
// them are CKivDoc::IsBetweenTableParts, SkipTablePartLines and SkipTablePartLinesFrom.
#include "platform/base/Types.h"

class KVLine;

BOOL IsTablePartLine(const KVLine* line);
