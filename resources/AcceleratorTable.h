#pragma once
// The program's accelerator tables: a key with its modifiers and the command it gives.
#include <cstdint>
#include <span>

namespace melvar {
struct AcceleratorEntry {
    uint8_t modifiers;  // accelerator_modifier bits
    uint16_t key;       // virtual key
    uint16_t command;
};

namespace accelerator_modifier {
inline constexpr uint8_t kShift = 0x04;
inline constexpr uint8_t kControl = 0x08;
inline constexpr uint8_t kAlt = 0x10;
}  // namespace accelerator_modifier

// The entries of the table, empty when there is no such table.
std::span<const AcceleratorEntry> FindAcceleratorTable(uint32_t id);
}
