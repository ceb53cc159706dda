#include "docmodel/LiveLines.h"

#include <vector>

namespace {
// The live lines' addresses with their serials, in one open-addressed table: a document makes
// and frees a line for every few words it lays out or imports, and a table of nodes took an
// allocation for each.
class LiveLineTable {
public:
    void Set(const KVLine* line, LineSerial serial)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        Slot* slot = Probe(line);
        if (slot->line != line) {
            if (slot->line != Tombstone())
                ++m_used;  // a tombstone is counted already
            slot->line = line;
        }
        slot->serial = serial;
    }
    void Erase(const KVLine* line)
    {
        if (m_slots.empty())
            return;
        Slot* slot = Probe(line);
        if (slot->line == line) {
            slot->line = Tombstone();
            slot->serial = 0;
        }
    }
    LineSerial Find(const KVLine* line) const
    {
        if (m_slots.empty())
            return 0;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = Home(line, mask);; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.line == line)
                return s.serial;
            if (!s.line)
                return 0;
        }
    }

private:
    struct Slot {
        const KVLine* line = nullptr;
        LineSerial serial = 0;
    };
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
    Slot* Probe(const KVLine* line)
    {
        const size_t mask = m_slots.size() - 1;
        Slot* reuse = nullptr;
        for (size_t i = Home(line, mask);; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.line == line)
                return &s;
            if (!s.line)
                return reuse ? reuse : &s;
            if (s.line == Tombstone() && !reuse)
                reuse = &s;
        }
    }
    // Called when lines and tombstones fill half the table: it is made anew without the
    // tombstones, four times as large as the live lines (1,024 slots at least).
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        size_t live = 0;
        for (const Slot& s : old)
            live += s.line && s.line != Tombstone();
        size_t size = 1024;
        while (size < live * 4)
            size *= 2;
        m_slots.assign(size, Slot{});
        m_used = 0;
        for (const Slot& s : old)
            if (s.line && s.line != Tombstone()) {
                *Probe(s.line) = s;
                ++m_used;
            }
    }

    std::vector<Slot> m_slots;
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
