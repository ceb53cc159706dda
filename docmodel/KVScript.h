#pragma once
// The document's script list: named scripts that a file can carry. They are stored and carried
// unchanged, never run.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/Types.h"

class CArchive;

// One script: three strings and a data block on the local heap.
class KVScript {
public:
    static constexpr DWORD kRecordTag = 0x11011f01;
    static constexpr DWORD kBodySize = 12;
    static constexpr UINT kReadErrorId = 9613;

    KVScript() = default;
    virtual ~KVScript() { FreeData(); }
    KVScript(const KVScript&) = delete;
    KVScript& operator=(const KVScript&) = delete;

    // A failed read, or lengths the record does not hold, shows 9613 and throws CUserException.
    virtual void Serialize(CArchive& ar);

    // Replaces the data block with a copy of size bytes; false when the block cannot be had.
    bool SetData(const void* data, size_t size);
    void FreeData();
    const BYTE* GetData() const { return static_cast<const BYTE*>(m_hData); }
    size_t GetDataSize() const { return m_hData ? LocalSize(m_hData) : 0; }

    CString m_text1;
    CString m_text2;
    CString m_text3;

private:
    HLOCAL m_hData = nullptr;
};

class KVScriptList {
public:
    static constexpr DWORD kRecordTag = 0x11011f00;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadErrorId = 9612;
    static constexpr UINT kCannotMakeScriptId = 9611;

    struct Item {
        CString name;
        CString value;
        std::unique_ptr<KVScript> script;
    };

    // Loading replaces the list; a failed list record shows 9612, a failed script 9613, each
    // followed by CUserException with the list left as it was.
    void Serialize(CArchive& ar);

    // The new count, or -1 when no item could be made.
    int Add(const CString& name, const CString& value, std::unique_ptr<KVScript> script);
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetAt(int index) const { return m_items[static_cast<size_t>(index)]; }

private:
    std::vector<Item> m_items;
};
