#pragma once
// The class library's collections: the growable array CArray and its named forms, the
// POSITION-based lists and the hash map CMap. An index or POSITION that names no element throws
// CInvalidArgException; nothing ever reads outside the elements. New array elements are
// value-initialised, so plain types and plain structs start as zeros.
//
// Serialize writes the class library's form: WriteCount, then the elements (objects through the
// object protocol, strings as CString, plain types as their bytes).
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

// An opaque place in a list or map.
struct PositionTag;
using POSITION = PositionTag*;
// The place before the first element of a map, from which GetNextAssoc starts.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// Stores or loads count elements. Overload it for an element type of one's own; the default
// handles CObject pointers, CString and plain (trivially copyable) types, and refuses other
// pointers with CNotSupportedException.
template <typename TYPE> void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count)
{
    if (count <= 0)
        return;
    using Plain = std::remove_cv_t<TYPE>;
    if constexpr (std::is_pointer_v<Plain> &&
                  std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<Plain>>>) {
        for (INT_PTR i = 0; i < count; ++i) {
            if (ar.IsStoring()) {
                ar.WriteObject(elements[i]);
                continue;
            }
            elements[i] = ar.template ReadObjectAs<std::remove_pointer_t<Plain>>();
        }
    } else if constexpr (std::is_same_v<Plain, CString>) {
        for (INT_PTR i = 0; i < count; ++i) {
            if (ar.IsStoring())
                ar << elements[i];
            else
                ar >> elements[i];
        }
    } else if constexpr (std::is_pointer_v<Plain> || !std::is_trivially_copyable_v<Plain>) {
        AfxThrowNotSupportedException();
    } else {
        constexpr size_t kPiece = std::max<size_t>(1, (size_t(1) << 24) / sizeof(TYPE));
        for (size_t done = 0; done < static_cast<size_t>(count);) {
            size_t n = std::min(static_cast<size_t>(count) - done, kPiece);
            const UINT bytes = static_cast<UINT>(n * sizeof(TYPE));
            if (ar.IsStoring())
                ar.Write(elements + done, bytes);
            else if (ar.Read(elements + done, bytes) != bytes)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            done += n;
        }
    }
}

template <typename TYPE, typename ARG_TYPE = const TYPE&> class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "CArray<bool> is not supported");

public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // Sets the number of elements; new ones are zero. growBy >= 0 also sets the number of
    // elements the block grows by (0: an eighth of the size, 4 to 1024).
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            AfxThrowInvalidArgException();
        if (growBy >= 0)
            m_nGrowBy = growBy;
        if (newSize == 0) {
            RemoveAll();
            return;
        }
        Resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll()
    {
        m_data.clear();
        m_data.shrink_to_fit();
    }

    const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE newElement) { m_data[Checked(index)] = newElement; }
    TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    // The elements in one block; null when the array has none allocated.
    TYPE* GetData() { return m_data.capacity() ? m_data.data() : nullptr; }
    const TYPE* GetData() const { return m_data.capacity() ? m_data.data() : nullptr; }

    // Stores at index, growing the array (with zeros) to index + 1 when needed.
    void SetAtGrow(INT_PTR index, ARG_TYPE newElement)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement); // newElement may live in this array
        if (static_cast<size_t>(index) >= m_data.size())
            Resize(static_cast<size_t>(index) + 1);
        m_data[static_cast<size_t>(index)] = std::move(value);
    }
    // Appends; answers the new element's index.
    INT_PTR Add(ARG_TYPE newElement)
    {
        INT_PTR index = GetSize();
        // Room already there: a plain element is copied in place, as growing would have put it.
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            if (m_data.size() < m_data.capacity()) {
                m_data.push_back(newElement);
                return index;
            }
        }
        SetAtGrow(index, newElement);
        return index;
    }
    // Appends a copy of src; answers the index of its first element.
    INT_PTR Append(const CArray& src)
    {
        INT_PTR oldSize = GetSize();
        if (this == &src) {
            std::vector<TYPE> copy = m_data;
            Grow(m_data.size() + copy.size());
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            Grow(m_data.size() + src.m_data.size());
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return oldSize;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            m_data = src.m_data;
    }

    // Inserts count copies at index; an index past the end grows the array up to it first.
    void InsertAt(INT_PTR index, ARG_TYPE newElement, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement);
        size_t at = static_cast<size_t>(index);
        if (at > m_data.size())
            Resize(at);
        Grow(m_data.size() + static_cast<size_t>(count));
        m_data.insert(m_data.begin() + static_cast<ptrdiff_t>(at), static_cast<size_t>(count),
                      value);
    }
    void InsertAt(INT_PTR startIndex, const CArray* newArray)
    {
        if (!newArray || startIndex < 0)
            AfxThrowInvalidArgException();
        if (newArray->IsEmpty())
            return;
        std::vector<TYPE> copy = newArray->m_data;
        size_t at = static_cast<size_t>(startIndex);
        if (at > m_data.size())
            Resize(at);
        Grow(m_data.size() + copy.size());
        m_data.insert(m_data.begin() + static_cast<ptrdiff_t>(at), copy.begin(), copy.end());
    }
    // Removes count elements from index; all of them must exist.
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count < 0 || count > GetSize() - index)
            AfxThrowInvalidArgException();
        auto first = m_data.begin() + index;
        m_data.erase(first, first + count);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_data.size()));
            SerializeElements<TYPE>(ar, m_data.data(), GetSize());
            return;
        }
        const DWORD_PTR count = ar.ReadCount();
        RemoveAll();
        // In steps, so that a damaged count costs no more than the data really there.
        constexpr DWORD_PTR kStep = 4096;
        for (DWORD_PTR done = 0; done < count;) {
            DWORD_PTR n = std::min(count - done, kStep);
            Resize(static_cast<size_t>(done + n));
            SerializeElements<TYPE>(ar, m_data.data() + done, static_cast<INT_PTR>(n));
            done += n;
        }
    }

protected:
    size_t Checked(INT_PTR index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= m_data.size())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }
    // Reserves for newSize elements the way the class library grows its block.
    void Grow(size_t newSize)
    {
        if (newSize <= m_data.capacity())
            return;
        size_t step = static_cast<size_t>(m_nGrowBy);
        if (step == 0)
            step = std::clamp<size_t>(m_data.size() / 8, 4, 1024);
        size_t newCapacity = std::max(newSize, m_data.capacity() + step);
        try {
            m_data.reserve(newCapacity);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }
    void Resize(size_t newSize)
    {
        Grow(newSize);
        try {
            m_data.resize(newSize);
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }

    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = 0;
};

// The named arrays. The serializable ones write the count and their elements.
class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
};
class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
};
class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
};
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
};
class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
};

// A doubly linked list; a POSITION names one of its elements until that element is removed.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CList : public CObject {
    struct Node {
        Node* next;
        Node* prev;
        const CList* owner;
        TYPE data;
    };

public:
    explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
    ~CList() override { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonEmpty(m_head)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
    TYPE& GetTail() { return NonEmpty(m_tail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }
    TYPE RemoveHead()
    {
        Node* n = NonEmpty(m_head);
        TYPE value(std::move(n->data));
        Unlink(n);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* n = NonEmpty(m_tail);
        TYPE value(std::move(n->data));
        Unlink(n);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Link(newElement, nullptr, m_head); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(newElement, m_tail, nullptr); }
    void AddHead(const CList* newList)
    {
        if (!newList)
            AfxThrowInvalidArgException();
        std::vector<TYPE> items = newList->Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            AddHead(*it);
    }
    void AddTail(const CList* newList)
    {
        if (!newList)
            AfxThrowInvalidArgException();
        for (const TYPE& item : newList->Items())
            AddTail(item);
    }
    void RemoveAll()
    {
        Node* n = m_head;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }
    // The element at position; position moves to the next (null after the last).
    TYPE& GetNext(POSITION& position)
    {
        Node* n = FromPosition(position);
        position = ToPosition(n->next);
        return n->data;
    }
    const TYPE& GetNext(POSITION& position) const
    {
        Node* n = FromPosition(position);
        position = ToPosition(n->next);
        return n->data;
    }
    TYPE& GetPrev(POSITION& position)
    {
        Node* n = FromPosition(position);
        position = ToPosition(n->prev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& position) const
    {
        Node* n = FromPosition(position);
        position = ToPosition(n->prev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement)
    {
        FromPosition(position)->data = newElement;
    }
    void RemoveAt(POSITION position) { Unlink(FromPosition(position)); }
    // Null inserts at the head (InsertBefore) or at the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddHead(newElement);
        Node* at = FromPosition(position);
        return Link(newElement, at->prev, at);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (!position)
            return AddTail(newElement);
        Node* at = FromPosition(position);
        return Link(newElement, at, at->next);
    }
    // The first element equal to value after startAfter (from the head without it), or null.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        Node* n = startAfter ? FromPosition(startAfter)->next : m_head;
        for (; n; n = n->next)
            if (n->data == value)
                return ToPosition(n);
        return nullptr;
    }
    // The element with that zero-based index, or null.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return ToPosition(n);
    }

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (Node* n = m_head; n; n = n->next)
                SerializeElements<TYPE>(ar, &n->data, 1);
            return;
        }
        DWORD_PTR count = ar.ReadCount();
        while (count-- > 0) {
            TYPE value{};
            SerializeElements<TYPE>(ar, &value, 1);
            AddTail(value);
        }
    }

private:
    static POSITION ToPosition(Node* n) { return reinterpret_cast<POSITION>(n); }
    Node* FromPosition(POSITION position) const
    {
        if (!position || position == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        Node* n = reinterpret_cast<Node*>(position);
        if (n->owner != this)
            AfxThrowInvalidArgException();
        return n;
    }
    static Node* NonEmpty(Node* n)
    {
        if (!n)
            AfxThrowInvalidArgException();
        return n;
    }
    std::vector<TYPE> Items() const
    {
        std::vector<TYPE> items;
        for (Node* n = m_head; n; n = n->next)
            items.push_back(n->data);
        return items;
    }
    POSITION Link(ARG_TYPE value, Node* prev, Node* next)
    {
        Node* n = nullptr;
        try {
            n = new Node{next, prev, this, TYPE(value)};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        if (prev)
            prev->next = n;
        else
            m_head = n;
        if (next)
            next->prev = n;
        else
            m_tail = n;
        ++m_nCount;
        return ToPosition(n);
    }
    void Unlink(Node* n)
    {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        --m_nCount;
        delete n;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_nCount = 0;
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR blockSize = 10) : CList(blockSize) {}
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};
class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR blockSize = 10) : CList(blockSize) {}
};
class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR blockSize = 10) : CList(blockSize) {}
};

// Hash values of map keys; overload HashKey for a key type of one's own.
template <typename ARG_KEY> UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<ULONGLONG>(key) >> 4);
}
inline UINT HashKey(LPCTSTR key)
{
    UINT hash = 0;
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + *key;
    return hash;
}
inline UINT HashKey(const CString& key)
{
    return HashKey(static_cast<LPCTSTR>(key));
}

// A hash map of unique keys. Iteration (GetStartPosition, GetNextAssoc) runs bucket by bucket.
template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap : public CObject {
    struct Assoc {
        Assoc* next;
        UINT hash;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    ~CMap() override { RemoveAll(); }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL = TRUE)
    {
        if (m_nCount != 0 || hashSize == 0)
            AfxThrowInvalidArgException();
        m_buckets.clear();
        m_nHashTableSize = hashSize;
    }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* a = Find(key);
        if (!a)
            return FALSE;
        value = a->value;
        return TRUE;
    }
    // The value of key, added (value-initialised) when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        if (Assoc* a = Find(key))
            return a->value;
        if (m_buckets.empty())
            m_buckets.assign(m_nHashTableSize, nullptr);
        UINT hash = HashKey(key);
        Assoc*& head = m_buckets[hash % m_nHashTableSize];
        Assoc* a = nullptr;
        try {
            a = new Assoc{head, hash, KEY(key), VALUE{}};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        head = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        Assoc** link = &m_buckets[HashKey(key) % m_nHashTableSize];
        for (; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                Assoc* a = *link;
                *link = a->next;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (Assoc* head : m_buckets) {
            while (head) {
                Assoc* next = head->next;
                delete head;
                head = next;
            }
        }
        m_buckets.clear();
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
    // The entry at position and the position of the next one (null after the last).
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        if (!position || m_buckets.empty())
            AfxThrowInvalidArgException();
        const Assoc* a;
        if (position == BEFORE_START_POSITION) {
            a = FirstFrom(0);
            if (!a)
                AfxThrowInvalidArgException();
        } else {
            a = reinterpret_cast<const Assoc*>(position);
        }
        const Assoc* next = a->next ? a->next : FirstFrom(a->hash % m_nHashTableSize + 1);
        key = a->key;
        value = a->value;
        position = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
    }

private:
    Assoc* Find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* a = m_buckets[HashKey(key) % m_nHashTableSize]; a; a = a->next)
            if (a->key == key)
                return a;
        return nullptr;
    }
    const Assoc* FirstFrom(UINT bucket) const
    {
        for (; bucket < m_nHashTableSize; ++bucket)
            if (m_buckets[bucket])
                return m_buckets[bucket];
        return nullptr;
    }

    std::vector<Assoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};
