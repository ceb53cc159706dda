#pragma once
// Two saves of "Contents" that differ only in the document's frame counter, the later one's higher.
#include <vector>

#include "platform/base/Types.h"

namespace soak {
// The layout cuts a table across pages anew each time it composes the text that holds it, and
// each piece it cuts takes the next number from the counter: laid out whole again, a document
// saves a higher counter with no edit. Which numbers the frames carry is in the page streams.
bool OnlyFrameCounterAdvanced(const std::vector<BYTE>& before, const std::vector<BYTE>& after);
}  // namespace soak
