#include "docmodel/LiveObjects.h"

#include <unordered_map>

namespace {
// Never destroyed: frames owned by static objects are deleted after every other static.
std::unordered_map<const void*, LiveSerial>& Registry()
{
    static auto* registry = new std::unordered_map<const void*, LiveSerial>();
    return *registry;
}
LiveSerial g_nextSerial = 1;
}  // namespace

void RegisterLiveObject(const void* object) { Registry()[object] = g_nextSerial++; }

void UnregisterLiveObject(const void* object) { Registry().erase(object); }

LiveSerial LiveObjectSerial(const void* object)
{
    if (!object)
        return 0;
    const auto& registry = Registry();
    const auto found = registry.find(object);
    return found == registry.end() ? 0 : found->second;
}
