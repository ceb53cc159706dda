/*
 * Finds a menu's entries by binary search in the generated table, which must therefore be sorted
 * by menu id.
 */
#include "resources/MenuTable.h"

#include <algorithm>
#include <cstddef>

namespace melvar {
extern const MenuResourceEntry kMenuResources[];
extern const std::size_t kMenuResourceCount;

std::span<const MenuResourceEntry> FindMenuResource(uint32_t id)
{
    const MenuResourceEntry* begin = kMenuResources;
    const MenuResourceEntry* end = kMenuResources + kMenuResourceCount;
    // equal_range compares entry with id and id with entry, so the key helper accepts either type
    // on both sides.
    auto range = std::equal_range(begin, end, id, [](const auto& a, const auto& b) {
        auto key = [](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, MenuResourceEntry>)
                return v.menu;
            else
                return static_cast<uint32_t>(v);
        };
        return key(a) < key(b);
    });
    return {range.first, range.second};
}
}
