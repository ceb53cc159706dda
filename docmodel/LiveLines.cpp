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

namespace live_lines {
const KVLine* g_lastLine = nullptr;
LineSerial g_lastSerial = 0;
}  // namespace live_lines

using live_lines::g_lastLine;
using live_lines::g_lastSerial;

void RegisterLiveLine(const KVLine* line)
{
    const LineSerial serial = g_nextSerial++;
    Registry()[line] = serial;
    if (line == g_lastLine)
        g_lastSerial = serial;
}

void UnregisterLiveLine(const KVLine* line)
{
    Registry().erase(line);
    if (line == g_lastLine)
        g_lastSerial = 0;
}

LineSerial LookUpLiveLineSerial(const KVLine* line)
{
    const auto found = Registry().find(line);
    g_lastLine = line;
    g_lastSerial = found == Registry().end() ? 0 : found->second;
    return g_lastSerial;
}
