#pragma once
// Conversion of documents of the older versions 5.00 and 6.00 into the current format.
#include "platform/base/Types.h"

// provisional: the older-version converter is not built yet. Until it is, every document is
// reported as not convertible (-1) and neither file is touched.
int ConvertLegacyDocument(LPCTSTR sourcePath, LPCTSTR targetPath);
