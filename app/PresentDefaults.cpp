/*
 * Looks up one number in the slide-show section, with defaultValue as fallback.
 */
#include "app/PresentDefaults.h"

#include "platform/base/Profile.h"

LONG present_defaults::Int(const char16_t* entry, int defaultValue)
{
    return static_cast<LONG>(GetAppProfile().GetProfileInt(kSection, entry, defaultValue));
}
