#pragma once
// The shared-table behaviour of the character and paragraph attribute tables: each distinct
// attribute is kept once, found or appended by FindOrAdd, never changed or removed while the
// document is open. Index 0 is the default; an index beyond the table reads as the default.
#include <algorithm>
#include <vector>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

// ATT provides StoredEquals, Store(ByteWriter&), Load(ByteReader&), kStoredSize and kRecordTag
// (the entry record, whose body is kEntryBodySize bytes: the stored bytes and a zero tail).
template <typename ATT>
class KVAttArrayBase : public CArray<ATT> {
public:
    // Indexes are 16 bits wide: the table refuses to grow past this many entries.
    static constexpr INT_PTR kMaxEntries = 0xFFFF;

    // The library's own growth (an eighth of the size), not a fixed step: a table grows one
    // entry at a time to tens of thousands of entries.
    KVAttArrayBase() { this->Add(m_default); }

    // The index of the entry equal (in its stored bytes) to att, appending att when there is
    // none. A full table answers 0, the default, rather than an index that would wrap.
    UINT FindOrAdd(const ATT& att)
    {
        const INT_PTR n = std::min<INT_PTR>(this->GetSize(), kMaxEntries);
        if (m_lastIndex < static_cast<DWORD>(n) && this->m_data[m_lastIndex].StoredEquals(att))
            return m_lastIndex;
        for (INT_PTR i = 0; i < n; ++i) {
            if (this->m_data[static_cast<size_t>(i)].StoredEquals(att)) {
                m_lastIndex = static_cast<DWORD>(i);
                return m_lastIndex;
            }
        }
        if (this->GetSize() >= kMaxEntries)
            return 0;
        m_lastIndex = static_cast<DWORD>(this->Add(att));
        return m_lastIndex;
    }

    // The entry at index, or the default attribute for an index beyond the table.
    const ATT& GetAttOrDefault(UINT index) const
    {
        return index < static_cast<UINT>(this->GetSize()) ? this->m_data[index] : m_default;
    }

    const ATT& GetDefault() const { return m_default; }
    DWORD GetLastIndex() const { return m_lastIndex; }

protected:
    // Header record: u32 count, the default's stored bytes, a zero tail up to headerSize; then
    // one entry record per element.
    void SerializeTable(CArchive& ar, DWORD headerTag, DWORD headerSize, DWORD entrySize,
                        UINT messageId)
    {
        if (ar.IsStoring()) {
            ByteWriter head;
            head.Reserve(headerSize);
            head.U32(static_cast<DWORD>(this->GetSize()));
            m_default.Store(head);
            head.Zeros(headerSize - head.Size());
            WriteRecordBytes(ar, headerTag, head.Data());
            // The entries' bodies one after another in one block, framed into another and
            // written at once: a table holds up to 65,535 entries.
            ByteWriter bodies;
            bodies.Reserve(this->m_data.size() * entrySize);
            for (const ATT& att : this->m_data) {
                const size_t start = bodies.Size();
                att.Store(bodies);
                bodies.Zeros(entrySize - (bodies.Size() - start));
            }
            std::vector<BYTE> records;
            records.reserve(this->m_data.size() * (kRecordHeadSize + entrySize + 1));
            for (size_t at = 0; at < bodies.Size(); at += entrySize)
                AppendRecordBytes(records, ATT::kRecordTag, bodies.Data().data() + at, entrySize);
            if (!records.empty())
                ar.Write(records.data(), static_cast<UINT>(records.size()));
            return;
        }
        KVRecordPtr head = ReadRecordOrFail(ar, headerTag, headerSize, messageId);
        ByteReader headBody = RecordBody(*head, headerSize);
        const DWORD count = headBody.U32();
        ATT loadedDefault = ATT::Load(headBody);
        head.reset();
        // Entries are gathered first: a damaged table leaves the old one untouched. The count
        // is not trusted for a reservation; each entry must really be there.
        std::vector<ATT> entries;
        std::vector<BYTE> entry(entrySize);
        for (DWORD i = 0; i < count; ++i) {
            ReadRecordIntoOrFail(ar, ATT::kRecordTag, entry.data(), entrySize, messageId);
            ByteReader body(entry.data(), entrySize);
            entries.push_back(ATT::Load(body));
        }
        m_default = loadedDefault;
        this->m_data = std::move(entries);
        m_lastIndex = 0;
    }

    ATT m_default;
    DWORD m_lastIndex = 0;
};
