/*
 * Finds a string by binary search, which needs the generated table sorted by ascending id.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <cstddef>

namespace melvar {
struct StringResource {
    uint32_t id;
    const char16_t* text;
};
extern const StringResource kStringResources[];
extern const std::size_t kStringResourceCount;

const char16_t* FindStringResource(uint32_t id)
{
    const StringResource* end = kStringResources + kStringResourceCount;
    const StringResource* it = std::lower_bound(kStringResources, end, id,
        [](const StringResource& r, uint32_t key) { return r.id < key; });
    // lower_bound gives the first id not below the key, possibly a larger one.
    return (it != end && it->id == id) ? it->text : nullptr;
}
}
