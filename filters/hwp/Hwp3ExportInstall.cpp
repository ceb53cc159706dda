/*
 * Stores in the document converters a function that runs each HWP 3.0 export through a fresh
 * writer.
 */
#include "filters/hwp/Hwp3ExportInstall.h"

#include "docmodel/KVDocConverters.h"
#include "filters/hwp/KVHwp3Writer.h"

namespace {

// One writer serves one export.
int ExportHwp3(LPCTSTR nativePath, LPCTSTR targetPath) { return KVHwp3Writer().Export(nativePath, targetPath); }

}  // namespace

void InstallHwp3Export() { DocConverters().exportHwp3 = &ExportHwp3; }
