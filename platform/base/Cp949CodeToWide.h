#pragma once
// Character codes of documents older than format version 10, which kept text in code page 949.
#include "platform/base/Types.h"

// A two-byte code-page-949 character code (lead byte high) as UTF-16; codes below 0xFF come
// back unchanged, a code that is no character of the code page gives '?'.
WORD Cp949CodeToWide(WORD code);
