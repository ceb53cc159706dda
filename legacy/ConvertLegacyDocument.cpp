#include "legacy/ConvertLegacyDocument.h"

int ConvertLegacyDocument(LPCTSTR, LPCTSTR) { return -1; }
