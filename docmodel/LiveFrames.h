#pragma once
// The frames that exist right now. A frame kept across pointer events (the object a press hit,
// the holder of its anchor) may be freed before the next one comes: the layout removes a note
// area or a table part it emptied, an undo takes a frame out. Such holders keep the frame
// together with the serial number it was given when it was made, and ask here before they touch
// it: a freed frame, and a new frame that happens to get the same address, both answer "gone".
#include <cstddef>
#include <cstdint>

class KVFrame;

using FrameSerial = std::uint64_t;

// Called by the constructor and the destructor of a frame.
void RegisterLiveFrame(const KVFrame* frame);
void UnregisterLiveFrame(const KVFrame* frame);
// The serial of a live frame; 0 for a null or freed one (the frame is never read).
FrameSerial LiveFrameSerial(const KVFrame* frame);

// A frame kept across events: converts to the frame while it lives and to null once it is gone.
class KVFrameRef {
public:
    KVFrameRef() = default;
    KVFrameRef(KVFrame* frame) { *this = frame; }  // NOLINT: stands where a frame pointer stood
    KVFrameRef& operator=(KVFrame* frame)
    {
        m_frame = frame;
        m_serial = LiveFrameSerial(frame);
        return *this;
    }
    KVFrameRef& operator=(std::nullptr_t) { return *this = static_cast<KVFrame*>(nullptr); }
    KVFrame* Get() const { return m_frame && m_serial != 0 && LiveFrameSerial(m_frame) == m_serial ? m_frame : nullptr; }
    operator KVFrame*() const { return Get(); }  // NOLINT
    KVFrame* operator->() const { return Get(); }
    // The frame was set and has gone since.
    bool IsGone() const { return m_frame && !Get(); }

private:
    KVFrame* m_frame = nullptr;
    FrameSerial m_serial = 0;
};
