#pragma once
// The picture store's kind codes of a picture, from its file name or from its bytes; both HWP
// readers use them.
#include <cstddef>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The kind by the text after the name's last "." (the whole name without one), lower-cased and
// compared by prefix; -1 when no kind matches.
int PictureKindFromExtension(const CString& name);
// The kind by the first bytes of the data; -1 when none matches.
int PictureKindFromData(const BYTE* data, size_t size);
