#include "docmodel/LiveLines.h"

#include <cstdint>
#include <vector>

namespace {
// The live lines' addresses with their serials, in one open-addressed table: a document makes
// and frees a line for every few words it lays out or imports, and a table of nodes took an
// allocation for each. The addresses and the serials are kept in two arrays side by side: a
// probe reads addresses only, so that a cache line of the table holds eight of them instead of
// four address-serial pairs, and the serial is only written (which does not wait for its cache
// line) when a line is made, and read when one is looked up.
class LiveLineTable {
public:
    void Set(const KVLine* line, LineSerial serial)
    {
        if ((m_used + 1) * 2 > m_lines.size())
            Grow();
        const size_t i = Probe(line);
        if (m_lines[i] != line) {
            if (m_lines[i] != Tombstone())
                ++m_used;  // a tombstone is counted already
            m_lines[i] = line;
        }
        m_serials[i] = serial;
    }
    void Erase(const KVLine* line)
    {
        if (m_lines.empty())
            return;
        const size_t i = Probe(line);
        if (m_lines[i] == line)
            m_lines[i] = Tombstone();  // its serial is never read again
    }
    LineSerial Find(const KVLine* line) const
    {
        if (m_lines.empty())
            return 0;
        const size_t mask = m_lines.size() - 1;
        for (size_t i = Home(line, mask);; i = (i + 1) & mask) {
            if (m_lines[i] == line)
                return m_serials[i];
            if (!m_lines[i])
                return 0;
        }
    }

private:
    static const KVLine* Tombstone() { return reinterpret_cast<const KVLine*>(uintptr_t{1}); }
    // Lines made one after another lie close together in memory, and so do their slots: a 32 KB
    // stretch of addresses takes a run of 512 slots in address order (a line fills more than 64
    // bytes, so no two share a home), at a place drawn from the stretch's number. Registering an
    // import's lines, and freeing them, then walks the table the way the allocator walks memory
    // instead of missing the cache once a line.
    static size_t Home(const KVLine* line, size_t mask)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(line);
        const size_t stretch = static_cast<size_t>((address >> 15) * 0x9E3779B97F4A7C15ull >> 23);
        return (stretch + static_cast<size_t>(address >> 6)) & mask;
    }
    // The slot holding the line, else the first free one on its way (a tombstone first).
    size_t Probe(const KVLine* line) const
    {
        const size_t mask = m_lines.size() - 1;
        size_t reuse = SIZE_MAX;
        for (size_t i = Home(line, mask);; i = (i + 1) & mask) {
            const KVLine* at = m_lines[i];
            if (at == line)
                return i;
            if (!at)
                return reuse != SIZE_MAX ? reuse : i;
            if (at == Tombstone() && reuse == SIZE_MAX)
                reuse = i;
        }
    }
    // Called when lines and tombstones fill half the table: it is made anew without the
    // tombstones, four times as large as the live lines (1,024 slots at least).
    void Grow()
    {
        std::vector<const KVLine*> oldLines;
        std::vector<LineSerial> oldSerials;
        oldLines.swap(m_lines);
        oldSerials.swap(m_serials);
        size_t live = 0;
        for (const KVLine* line : oldLines)
            live += line && line != Tombstone();
        size_t size = 1024;
        while (size < live * 4)
            size *= 2;
        m_lines.assign(size, nullptr);
        m_serials.assign(size, 0);
        m_used = 0;
        for (size_t j = 0; j < oldLines.size(); ++j) {
            const KVLine* line = oldLines[j];
            if (line && line != Tombstone()) {
                const size_t i = Probe(line);
                m_lines[i] = line;
                m_serials[i] = oldSerials[j];
                ++m_used;
            }
        }
    }

    std::vector<const KVLine*> m_lines;
    std::vector<LineSerial> m_serials;
    size_t m_used = 0;  // live lines and tombstones
};

// Never destroyed: lines owned by static objects are deleted after every other static.
LiveLineTable& Registry()
{
    static auto* registry = new LiveLineTable();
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
    Registry().Set(line, serial);
    if (line == g_lastLine)
        g_lastSerial = serial;
}

void UnregisterLiveLine(const KVLine* line)
{
    Registry().Erase(line);
    if (line == g_lastLine)
        g_lastSerial = 0;
}

LineSerial LookUpLiveLineSerial(const KVLine* line)
{
    g_lastLine = line;
    g_lastSerial = Registry().Find(line);
    return g_lastSerial;
}
