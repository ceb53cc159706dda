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

// The last line asked about: a walk through the text asks about one line many times in a row.
// Kept true by every registration and removal of that address.
const KVLine* g_lastLine = nullptr;
LineSerial g_lastSerial = 0;
}  // namespace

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

LineSerial LiveLineSerial(const KVLine* line)
{
    if (!line)
        return 0;
    if (line == g_lastLine)
        return g_lastSerial;
    const auto found = Registry().find(line);
    g_lastLine = line;
    g_lastSerial = found == Registry().end() ? 0 : found->second;
    return g_lastSerial;
}

bool IsLiveLine(const KVLine* line, LineSerial serial)
{
    return line && serial != 0 && LiveLineSerial(line) == serial;
}
