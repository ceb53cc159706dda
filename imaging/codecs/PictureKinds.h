#pragma once
// The kinds of picture file the readers read, by name: what the picture dialog lists.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// Whether a file of this name is of a kind a picture reader reads: its extension, in any case,
// is one of bmp, clp, ico, cut, gif, jpg, jpeg and png.
bool IsReadablePictureName(LPCTSTR name);
// The extension of a name in lower case, without its dot (empty when it has none).
CString LowerPictureExtension(LPCTSTR name);
