#pragma once
// Conversion of documents of the older versions 5.00 and 6.00 into a file of the current format,
// which the document class then opens in place of the source.
#include "platform/base/Types.h"

// Result codes of the conversion.
namespace legacy_result {
inline constexpr int kConverted = 1;
inline constexpr int kNotACompoundFile = -1;
inline constexpr int kNoContents = -4;
inline constexpr int kContentsUnreadable = -5;
inline constexpr int kFailed = -10;          // wrong version, or any failure of load, mapping, writing
inline constexpr int kTargetNotCreated = -11;
inline constexpr int kNoMemory = -14;
inline constexpr int kPasswordRefused = -100;
}  // namespace legacy_result

// Converts sourcePath into a new file at targetPath and answers one of the codes above. The
// source file is never changed; the target exists (possibly empty) once it could be created,
// whatever happens after.
int ConvertLegacyDocument(LPCTSTR sourcePath, LPCTSTR targetPath);

// A flat file of the oldest version: converted into a 5.00 document beside the target (its name
// with "tmp" replaced by "m70"), which is then converted into targetPath. The result is that of
// the flat conversion when it fails, else that of the second conversion. The intermediate file
// is removed afterwards.
int ConvertFlatThroughOlderVersion(LPCTSTR sourcePath, LPCTSTR targetPath);
