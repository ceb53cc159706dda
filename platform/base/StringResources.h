#pragma once
// The string table the platform reads its texts from. The table itself is data of the program
// (resources/, generated from resources/strings/*.tsv), linked into every program beside this layer.
#include <cstdint>

namespace melvar {
// The text of string id, or nullptr when the table has no such id.
const char16_t* FindStringResource(uint32_t id);
}
