#pragma once
// Writes a native document file as an HWP 3.0 file.
#include "platform/base/Types.h"

// provisional: the HWP writer comes with the HWP filter; until then every export reports that
// it is not available.
class KVHwp3Writer {
public:
    // Reads the native file at sourcePath and writes targetPath; nonzero on success, 0 when the
    // export failed or is not available.
    int Export(LPCTSTR sourcePath, LPCTSTR targetPath);
};
