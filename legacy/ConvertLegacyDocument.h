#pragma once
// Conversion of documents of the older versions 5.00 and 6.00 into a file of the current format,
// which the document class then opens in place of the source.
#include "docmodel/KVDocConverters.h"
#include "platform/base/Types.h"

// Converts sourcePath into a new file at targetPath and answers one of the legacy_result codes
// (docmodel/KVDocConverters.h). The source file is never changed; the target exists (possibly
// empty) once it could be created, whatever happens after.
int ConvertLegacyDocument(LPCTSTR sourcePath, LPCTSTR targetPath);

// A flat file of the oldest version: converted into a 5.00 document beside the target (its name
// with "tmp" replaced by "m70"), which is then converted into targetPath. The result is that of
// the flat conversion when it fails, else that of the second conversion. The intermediate file
// is removed afterwards.
int ConvertFlatThroughOlderVersion(LPCTSTR sourcePath, LPCTSTR targetPath);
