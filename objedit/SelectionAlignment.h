#pragma once
// Aligning the selected frames to each other (or one frame to its page) and giving them common
// sizes.
#include "platform/base/Types.h"

// Alignment modes: bits 0-7 the vertical rule, bits 8-15 the horizontal one.
namespace align_mode {
inline constexpr int kTops = 1;
inline constexpr int kMiddles = 2;
inline constexpr int kBottoms = 4;
inline constexpr int kVerticalSpacing = 8;
inline constexpr int kLefts = 0x100;
inline constexpr int kCentres = 0x200;
inline constexpr int kRights = 0x400;
inline constexpr int kHorizontalSpacing = 0x800;
}  // namespace align_mode

// Modes of a size request: 0 keep, 1 the smallest of the selection, 2 the largest, 3 the value.
struct KVFrameSizeRequest {
    int32_t widthMode = 0;
    int32_t heightMode = 0;
    int32_t width = 0;   // twips; overwritten with the width used
    int32_t height = 0;
};
