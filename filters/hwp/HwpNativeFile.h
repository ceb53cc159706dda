#pragma once
// Writing an imported body to the native compound file both HWP readers hand on.
#include "platform/base/Types.h"

class KVContents;

// Creates the compound file at `path` and stores the body in its "Contents" stream. FALSE when
// the file cannot be created; a failing stream throws its file exception. The body's root is
// set only while it is serialized, and the file is committed once, after every stream is written,
// without waiting for the disk: it is an import's temporary result, read back at once.
BOOL WriteNativeFile(KVContents& body, LPCTSTR path);
