#include "tests/soak/AdvancedFrameCounter.h"

#include "docmodel/DocFileLayout.h"
#include "platform/base/ByteIO.h"

namespace soak {
namespace {
// "Contents": the file header, then the document record (tag, size and a zero word, a 572-byte
// body whose third word is the frame counter, a one-byte checksum of the body).
constexpr size_t kRecordBody = docfile::kHeaderSize + 12;
constexpr size_t kCounter = kRecordBody + 8;
constexpr size_t kChecksum = kRecordBody + 572;
}  // namespace

bool OnlyFrameCounterAdvanced(const std::vector<BYTE>& before, const std::vector<BYTE>& after)
{
    if (before.size() != after.size() || before.size() <= kChecksum)
        return false;
    if (LoadU32(&after[kCounter]) <= LoadU32(&before[kCounter]))
        return false;
    for (size_t i = 0; i < before.size(); ++i) {
        const bool counter = i >= kCounter && i < kCounter + 4;
        if (!counter && i != kChecksum && before[i] != after[i])
            return false;
    }
    return true;
}
}  // namespace soak
