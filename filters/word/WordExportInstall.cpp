/*
 * Puts a Word export function into the document's converter table; each call uses its own
 * temporary KVWordFilter.
 */
#include "filters/word/WordExportInstall.h"

#include "docmodel/KVDocConverters.h"
#include "filters/word/KVWordFilter.h"

namespace {

int ExportWord(LPCTSTR nativePath, LPCTSTR targetPath) { return KVWordFilter().Export(nativePath, targetPath); }

}  // namespace

void InstallWordExport() { DocConverters().exportWord = &ExportWord; }
