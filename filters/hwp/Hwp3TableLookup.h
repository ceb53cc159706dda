#pragma once
// Find-or-add on a body's font, character attribute and paragraph attribute tables through hash
// indexes, with the same answers as a search of the table: a file of many shapes or faces then
// costs one look-up per shape, not a search of the whole table. Entries appended to a table by
// other code are indexed when the table is next looked at; entries are never changed or removed
// while a body is built.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "docmodel/KVAttArrayBase.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVFontArray;

// The character or paragraph attribute table of one body.
template <typename ATT>
class Hwp3AttLookup {
public:
    // The index of the first entry equal to att in its stored bytes, att appended when there is
    // none; 0 (the default) when the table is full.
    UINT FindOrAdd(KVAttArrayBase<ATT>& table, const ATT& att)
    {
        Catch(table);
        const auto found = m_index.find(KeyView(att));
        if (found != m_index.end())
            return found->second;
        if (table.GetSize() >= KVAttArrayBase<ATT>::kMaxEntries)
            return 0;
        const UINT index = static_cast<UINT>(table.Add(att));
        Catch(table);
        return index;
    }

private:
    // An attribute's stored bytes, looked up without copying them into a key.
    static std::string_view KeyView(const ATT& att)
    {
        return std::string_view(reinterpret_cast<const char*>(&att), ATT::kStoredSize);
    }
    static std::string Key(const ATT& att) { return std::string(KeyView(att)); }
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    // Indexes the entries added since the last look, keeping the first of equal entries.
    void Catch(const KVAttArrayBase<ATT>& table)
    {
        if (&table != m_table || table.GetSize() < m_seen) {
            m_table = &table;
            m_index.clear();
            m_seen = 0;
        }
        const INT_PTR n = std::min<INT_PTR>(table.GetSize(), KVAttArrayBase<ATT>::kMaxEntries);
        for (; m_seen < n; ++m_seen)
            m_index.emplace(Key(table[m_seen]), static_cast<UINT>(m_seen));
    }

    const KVAttArrayBase<ATT>* m_table = nullptr;
    INT_PTR m_seen = 0;
    std::unordered_map<std::string, UINT, KeyHash, std::equal_to<>> m_index;
};

// The font table of one body, searched by face name without regard to case.
class Hwp3FontLookup {
public:
    // At most this many characters of a name go into a new record.
    static constexpr int kStoredNameLength = 16;

    // The index of the record whose face name equals the name (its first kStoredNameLength
    // characters, as a record keeps it), ignoring case; a new record with only that face name
    // appended when there is none. An empty name gives 0.
    int FindOrAdd(KVFontArray& fonts, const CString& name);

private:
    void Catch(const KVFontArray& fonts);

    const KVFontArray* m_fonts = nullptr;
    INT_PTR m_seen = 0;
    std::unordered_map<std::u16string, int> m_index;
};
