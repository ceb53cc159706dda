/*
 * Reads the profile section once at construction; later lookups use that copy.
 */
#include "docmodel/PresentDefaults.h"

present_defaults::Values::Values() : m_section(GetAppProfile().ReadSection(kSection)) {}

LONG present_defaults::Values::Int(const char16_t* entry, int defaultValue) const
{
    return static_cast<LONG>(m_section.GetInt(entry, defaultValue));
}
