#include "docmodel/LiveFrames.h"

#include <unordered_map>

namespace {
// Never destroyed: frames owned by static objects are deleted after every other static.
std::unordered_map<const KVFrame*, FrameSerial>& Registry()
{
    static auto* registry = new std::unordered_map<const KVFrame*, FrameSerial>();
    return *registry;
}
FrameSerial g_nextSerial = 1;
}  // namespace

void RegisterLiveFrame(const KVFrame* frame) { Registry()[frame] = g_nextSerial++; }

void UnregisterLiveFrame(const KVFrame* frame) { Registry().erase(frame); }

FrameSerial LiveFrameSerial(const KVFrame* frame)
{
    if (!frame)
        return 0;
    const auto& registry = Registry();
    const auto found = registry.find(frame);
    return found == registry.end() ? 0 : found->second;
}
