#pragma once
// No inflated image grows past this many bytes: a small damaged or hostile stream cannot make
// the program allocate without end. Shared by the stored pictures' blobs and the HWP readers.
#include <cstddef>

inline constexpr size_t kMaxInflatedSize = size_t{256} << 20;
