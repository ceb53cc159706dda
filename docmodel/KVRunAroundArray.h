#pragma once
// The frames of a page that text flows around: one 24-byte entry per wrapping frame with its outer
// rectangle and wrap bits. The page owns the array; the line composer reads it for every band.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class CArchive;
class ByteReader;
class ByteWriter;
class KVFrame;
class KVFrameList;
class KVPage;

struct KVRunAroundEntry {
    DWORD frameNumber = 0;
    RECT rect = {0, 0, 0, 0};  // the frame's outer rectangle
    BYTE wrapMode = 0;         // 1 around, 2 above and below
    BYTE reachBelow = 0;       // flag byte 0 bits 6-7
    BYTE anchorBits = 0;       // flag byte 1 bits 0-1
    BYTE zero = 0;

    static constexpr size_t kSize = 24;
    void Store(ByteWriter& w) const;
    static KVRunAroundEntry Load(ByteReader& r);
    friend bool operator==(const KVRunAroundEntry& a, const KVRunAroundEntry& b);
};

class KVRunAroundArray : public CObject {
    DECLARE_SERIAL(KVRunAroundArray)
public:
    static constexpr DWORD kRecordTag = 0x11011700;
    static constexpr DWORD kBodySize = 4;

    KVRunAroundArray() = default;

    // Record 0x11011700: the count, then the entries as the extra block. A failed read, or a
    // count the extra block does not hold, shows 9050 and throws CUserException.
    void Serialize(CArchive& ar) override;

    // Index of the frame's entry, -1 when none.
    int FindByFrame(DWORD frameNumber) const;
    // Updates the frame's entry or appends one.
    void SetEntry(const KVFrame& frame);
    // Every frame of the list with wrap bits; a group without them is searched through.
    void AddGroup(const KVFrameList& frames);
    // Empties the array and adds the wrapping frames of a page's object list.
    void Rebuild(const KVFrameList& objectFrames);
    // Adds the frames of a document's anchored-frame list that lie on the page, float and have
    // no anchor line, as AddGroup does (for a document that lets floating frames wrap the text).
    void AddUnanchoredFrames(const KVFrameList& anchoredFrames, const KVPage* page);

    // Each entry names its frame by the number `renumbered` gives for the one it held: the
    // frames of a page made again take other numbers.
    template <typename Renumbered>
    void RenumberFrames(Renumbered renumbered)
    {
        for (KVRunAroundEntry& e : m_entries)
            e.frameNumber = renumbered(e.frameNumber);
    }

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const KVRunAroundEntry& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    void RemoveAll() { m_entries.clear(); }

private:
    // The frame's entry when it has wrap bits; a group without them is searched through.
    void AddWrapping(KVFrame& frame);

    std::vector<KVRunAroundEntry> m_entries;
};
