#pragma once
// The program's string table, generated from resources/strings/*.tsv at build time.
#include <cstdint>

namespace melvar {
// The text of string id, or nullptr when the table has no such id.
const char16_t* FindStringResource(uint32_t id);
}
