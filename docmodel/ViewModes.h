#pragma once
// The four modes of a document's view: pointer routing and the tools below the shell ask which
// one is in force.
#include "platform/base/Types.h"

namespace view_mode {
inline constexpr LONG kEdit = 0;
inline constexpr LONG kSelect = 1;
inline constexpr LONG kView = 2;
inline constexpr LONG kTextView = 3;
}  // namespace view_mode
