/*
 * Builds, copies and searches the in-memory storage tree. Find upper-cases the wanted name with
 * StgNameKey and looks that up among a storage's children, so whoever inserts a node has to key it
 * by StgNameKey of its name, or Find misses it. Clone copies nodes recursively but leaves their
 * stream bytes shared, and MutableBytes is the way to bytes that may be changed.
 */
#include "platform/storage/StgNode.h"

#include <chrono>

namespace {

// Simple upper-casing of the scripts element names use in practice: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width Latin letters.
char16_t UpperUnit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    if (c < 0x80)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Small and capital letters alternate here, but the parity flips between ranges: 0x101
        // becomes 0x100, while 0x13A becomes 0x139. 0x178 lies in neither range and stays as it
        // is.
        bool oddLower = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddLower && (c & 1))
            return static_cast<char16_t>(c - 1);
        if (evenLower && !(c & 1))
            return static_cast<char16_t>(c - 1);
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        return static_cast<char16_t>(c - 0x20);
    // Final sigma has no capital 0x20 below it; it shares 0x3A3 with the ordinary sigma 0x3C3.
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return static_cast<char16_t>(c - 0x20);
    return c;
}

} // namespace

// One unit gives exactly one unit, so a key is as long as its name and StgKeyLess can order by
// length.
std::u16string StgNameKey(std::u16string_view name)
{
    std::u16string key(name);
    for (auto& c : key)
        c = UpperUnit(c);
    return key;
}

bool IsValidElementName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxElementName)
        return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == 0)
            return false;
    return true;
}

StgNodePtr StgNode::NewStorage(std::u16string name)
{
    auto node = std::make_unique<StgNode>();
    node->name = std::move(name);
    node->type = STGTY_STORAGE;
    return node;
}

StgNodePtr StgNode::NewStream(std::u16string name)
{
    auto node = std::make_unique<StgNode>();
    node->name = std::move(name);
    node->type = STGTY_STREAM;
    return node;
}

std::vector<BYTE>& StgNode::MutableBytes() { return data.Mutable(); }

StgNode* StgNode::Find(std::u16string_view name) const
{
    auto it = children.find(StgNameKey(name));
    return it == children.end() ? nullptr : it->second.get();
}

StgNodePtr StgNode::Clone() const
{
    auto copy = std::make_unique<StgNode>();
    copy->name = name;
    copy->type = type;
    copy->clsid = clsid;
    copy->stateBits = stateBits;
    copy->ctime = ctime;
    copy->mtime = mtime;
    copy->data = data;
    // The names are unchanged, so the keys are reused as they are.
    for (const auto& [key, child] : children)
        copy->children.emplace(key, child->Clone());
    return copy;
}

uint64_t FileTimeNow()
{
    using namespace std::chrono;
    // 100-nanosecond intervals since 1601-01-01.
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint64_t>(since1970 / 100) + 116444736000000000ull;
}
