#pragma once
// An export is written beside its target and takes the target's place only when it is whole, so
// that a failed export leaves a file that stood at the target as it was.
#include "platform/base/CString.h"

// A name in the target's folder that no file has yet: the target's name with a numbered suffix;
// empty when none is free.
CString ExportBesideName(LPCTSTR target);
// Removes the file if it is there, saying nothing either way.
void RemoveExportBeside(const CString& path);
