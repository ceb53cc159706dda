#pragma once
// The in-memory tree behind every open storage: a storage node holds its elements by name, a
// stream node its bytes. Stream bytes are shared between copies of a tree (and with the file
// they were read from) and copied on the first write, so that a transaction's private copy
// costs little.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/StorageTypes.h"
#include "platform/storage/StreamBytes.h"

// The longest element name, in UTF-16 units, without the terminator.
inline constexpr size_t kMaxElementName = 31;

// The upper-case form under which element names are compared (case-insensitive, leading control
// characters kept as they are).
std::u16string StgNameKey(std::u16string_view name);
// The format's order of keys: shorter names first, then by code unit.
struct StgKeyLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
};
// A name the caller may give to a new element: 1-31 units, none of / \ : !
bool IsValidElementName(std::u16string_view name);

struct StgNode;
using StgNodePtr = std::unique_ptr<StgNode>;

struct StgNode {
    std::u16string name;
    DWORD type = STGTY_STORAGE;
    CLSID clsid;
    DWORD stateBits = 0;
    uint64_t ctime = 0; // FILETIME values
    uint64_t mtime = 0;
    StreamBytes data;                                       // streams only
    std::map<std::u16string, StgNodePtr, StgKeyLess> children; // storages only, by key

    static StgNodePtr NewStorage(std::u16string name);
    static StgNodePtr NewStream(std::u16string name);

    bool IsStream() const { return type == STGTY_STREAM; }
    uint64_t Size() const { return data.size(); }
    // The bytes for writing: a private copy when they are still shared.
    std::vector<BYTE>& MutableBytes();

    StgNode* Find(std::u16string_view name) const;
    // A deep copy whose stream bytes are shared with this tree until written.
    StgNodePtr Clone() const;
};

uint64_t FileTimeNow();
inline FILETIME ToFileTime(uint64_t t)
{
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}
inline uint64_t FromFileTime(const FILETIME& t)
{
    return static_cast<uint64_t>(t.dwLowDateTime) | (static_cast<uint64_t>(t.dwHighDateTime) << 32);
}
