#pragma once
// The user's slide-show defaults: the profile section "Present Default".
#include "platform/base/Types.h"

namespace present_defaults {
inline constexpr const char16_t* kSection = u"Present Default";
LONG Int(const char16_t* entry, int defaultValue);
// Only the lowest bit of a switch counts.
inline bool Switch(const char16_t* entry, int defaultValue) { return (Int(entry, defaultValue) & 1) != 0; }
}  // namespace present_defaults
