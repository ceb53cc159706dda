#pragma once
// Font enumeration for callers that read only the logical fonts.
#include "platform/gdi/Gdi.h"

// The families and logical fonts EnumFontFamiliesW reports, without loading the faces to measure
// them: the text metrics carry the character set, pitch and family, weight and character range,
// and no sizes.
int EnumFontFamiliesUnmeasuredW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);
