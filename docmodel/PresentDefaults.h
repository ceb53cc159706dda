#pragma once
// The user's slide-show defaults: the profile section "Present Default", read once by each object
// that takes its defaults from it (an object takes many, and every look at the profile looks at
// its file again).
#include "platform/base/Profile.h"
#include "platform/base/Types.h"

namespace present_defaults {
inline constexpr const char16_t* kSection = u"Present Default";

class Values {
public:
    Values();
    LONG Int(const char16_t* entry, int defaultValue) const;
    // Only the lowest bit of a switch counts.
    bool Switch(const char16_t* entry, int defaultValue) const { return (Int(entry, defaultValue) & 1) != 0; }

private:
    CProfileSection m_section;
};
}  // namespace present_defaults
