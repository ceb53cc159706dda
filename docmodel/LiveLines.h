#pragma once
// The lines that exist right now. A place in the text kept across edits (a text position, the
// input method's composition start, the drop mark) may outlive its line: the line can be deleted
// by an edit or rebuilt by layout. Such holders keep the line together with the serial number it
// was given when it was made, and ask here before they touch it: a freed line, and a new line
// that happens to get the same address, both answer "gone".
#include <cstddef>
#include <cstdint>

class KVLine;

using LineSerial = std::uint64_t;

// Called by every constructor and the destructor of a line.
void RegisterLiveLine(const KVLine* line);
void UnregisterLiveLine(const KVLine* line);
// The serial of a live line found in the registry; 0 for a freed line.
LineSerial LookUpLiveLineSerial(const KVLine* line);

namespace live_lines {
// The last line asked about: a walk through the text asks about one line many times in a row,
// so that answer is kept where the question can be inlined. Kept true by every registration and
// removal of that address.
extern const KVLine* g_lastLine;
extern LineSerial g_lastSerial;
}  // namespace live_lines

// The serial of a live line; 0 for a null or freed line (the line is never read).
inline LineSerial LiveLineSerial(const KVLine* line)
{
    if (!line)
        return 0;
    if (line == live_lines::g_lastLine)
        return live_lines::g_lastSerial;
    return LookUpLiveLineSerial(line);
}
// The line still exists and is the one that had that serial.
inline bool IsLiveLine(const KVLine* line, LineSerial serial)
{
    return line && serial != 0 && LiveLineSerial(line) == serial;
}

// A line kept across edits: converts to the line while it lives and to null once it is gone.
class KVLineRef {
public:
    KVLineRef() = default;
    KVLineRef(KVLine* line) { *this = line; }  // NOLINT: stands where a line pointer stood
    KVLineRef& operator=(KVLine* line)
    {
        m_line = line;
        m_serial = LiveLineSerial(line);
        return *this;
    }
    KVLineRef& operator=(std::nullptr_t) { return *this = static_cast<KVLine*>(nullptr); }
    KVLine* Get() const { return IsLiveLine(m_line, m_serial) ? m_line : nullptr; }
    operator KVLine*() const { return Get(); }  // NOLINT
    KVLine* operator->() const { return Get(); }
    // The line was set and has gone since.
    bool IsGone() const { return m_line && !Get(); }
    friend bool operator==(const KVLineRef& ref, const KVLine* line) { return ref.Get() == line; }
    friend bool operator==(const KVLineRef& ref, std::nullptr_t) { return ref.Get() == nullptr; }

private:
    KVLine* m_line = nullptr;
    LineSerial m_serial = 0;
};
