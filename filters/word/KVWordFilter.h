#pragma once
// Converts between native document files and Word files.
#include "platform/base/Types.h"

// provisional: the Word filter comes with its own subsystem; until then every export reports
// that it is not available.
class KVWordFilter {
public:
    // Reads the native file at sourcePath and writes targetPath as a Word file; nonzero on
    // success, 0 when the export failed or is not available.
    int Export(LPCTSTR sourcePath, LPCTSTR targetPath);
};
