#include "docmodel/LiveLines.h"

#include <unordered_map>

namespace {
// Never destroyed: lines owned by static objects are deleted after every other static.
std::unordered_map<const KVLine*, LineSerial>& Registry()
{
    static auto* registry = new std::unordered_map<const KVLine*, LineSerial>();
    return *registry;
}
LineSerial g_nextSerial = 1;
}  // namespace

void RegisterLiveLine(const KVLine* line) { Registry()[line] = g_nextSerial++; }

void UnregisterLiveLine(const KVLine* line) { Registry().erase(line); }

LineSerial LiveLineSerial(const KVLine* line)
{
    if (!line)
        return 0;
    const auto found = Registry().find(line);
    return found == Registry().end() ? 0 : found->second;
}

bool IsLiveLine(const KVLine* line, LineSerial serial)
{
    return line && serial != 0 && LiveLineSerial(line) == serial;
}
