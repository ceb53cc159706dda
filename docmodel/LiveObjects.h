#pragma once
// The frames and table cells that exist right now. One kept across events (the frame a press
// hit, the cells at the two ends of the last block of cells) may be freed before the next event
// comes: the layout removes a note area or a table part it emptied, an undo takes cells out and
// the history frees them later. Such holders keep the object together with the serial number it
// was given when it was made, and ask here before they touch it: a freed object, and a new one
// that happens to get the same address, both answer "gone".
#include <cstddef>
#include <cstdint>

class CTableCell;
class KVFrame;

using LiveSerial = std::uint64_t;

// Called by the constructor and the destructor of each kept kind. One registry serves every kind,
// so serials never repeat, also when an object of another kind takes a freed one's address.
void RegisterLiveObject(const void* object);
void UnregisterLiveObject(const void* object);
// The serial of a live object; 0 for a null or freed one (the object is never read).
LiveSerial LiveObjectSerial(const void* object);

// An object kept across events: converts to the object while it lives and to null once it is gone.
template <class T>
class LiveRef {
public:
    LiveRef() = default;
    LiveRef(T* object) { *this = object; }  // NOLINT: stands where a plain pointer stood
    LiveRef& operator=(T* object)
    {
        m_object = object;
        m_serial = LiveObjectSerial(object);
        return *this;
    }
    LiveRef& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
    T* Get() const { return m_object && m_serial != 0 && LiveObjectSerial(m_object) == m_serial ? m_object : nullptr; }
    operator T*() const { return Get(); }  // NOLINT
    T* operator->() const { return Get(); }
    // The object was set and has gone since.
    bool IsGone() const { return m_object && !Get(); }

private:
    T* m_object = nullptr;
    LiveSerial m_serial = 0;
};

using KVFrameRef = LiveRef<KVFrame>;
using KVCellRef = LiveRef<CTableCell>;
