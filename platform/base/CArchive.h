#pragma once
// CArchive: the class library's serialization archive over a CFile. It writes exactly the bytes
// the class library's archive writes, because stored documents and the clipboard depend on them:
// - scalars little-endian (BYTE, char, bool as one byte; WORD, SHORT, char16_t two; DWORD, LONG,
//   INT, UINT, float four; double, LONGLONG, ULONGLONG eight);
// - CString: the UTF-16 marker FF FE FF, then the length in characters as a BYTE (< 255), or
//   FF + WORD (< 0xFFFE), or FF FFFF + DWORD; then the characters. Strings without the marker
//   (written by narrow builds) are code page 949 and are read as well;
// - objects: WORD 0 for null; a new class as WORD 0xFFFF, WORD schema, WORD name length and the
//   name; a known class as 0x8000 | index; an object written before as its index; indexes of
//   0x7FFF and above as 0x7FFF and a DWORD (with 0x80000000 for a class). Classes and objects
//   share one numbering that starts at 1.
// Loading past the end of the data throws CArchiveException(endOfFile); Read of raw bytes answers
// the count it got instead.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

class CDocument;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // An archive over file in mode (store or load, optionally | bNoFlushOnDelete) with a buffer
    // of bufSize bytes (at least 128); buf, when given, is that buffer and stays the caller's.
    CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
    // Without bNoFlushOnDelete, closes (flushes) the archive. A failure of that flush is thrown
    // unless an exception is already on its way.
    ~CArchive() noexcept(false);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // True when a loading archive has no bytes left in its buffer.
    BOOL IsBufferEmpty() const { return m_cur == m_max; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read answers the bytes read, fewer only at the end of the data.
    UINT Read(void* buffer, UINT count);
    // Loading: copies the next count bytes (at most kMaxPeek) without consuming them, so that a
    // reader can tell which record follows; answers how many there were, fewer only at the end
    // of the data.
    static constexpr UINT kMaxPeek = 64;
    UINT Peek(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Storing: writes the buffer to the file. Loading: gives back the unread buffered bytes by
    // seeking the file back, so that the file stands where the archive stopped.
    void Flush();
    // Flush, then detach from the file (the file stays open).
    void Close();
    // Detach from the file without flushing.
    void Abort();

    CArchive& operator<<(BYTE v) { return PutScalar(v); }
    CArchive& operator<<(char v) { return PutScalar(static_cast<BYTE>(v)); }
    CArchive& operator<<(WORD v) { return PutScalar(v); }
    CArchive& operator<<(SHORT v) { return PutScalar(static_cast<WORD>(v)); }
    CArchive& operator<<(char16_t v) { return PutScalar(static_cast<WORD>(v)); }
    CArchive& operator<<(DWORD v) { return PutScalar(v); }
    CArchive& operator<<(LONG v) { return PutScalar(static_cast<DWORD>(v)); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(LONGLONG v) { return PutScalar(static_cast<ULONGLONG>(v)); }
    CArchive& operator<<(ULONGLONG v) { return PutScalar(v); }
    // Only a real bool: a pointer that is not a CObject must not turn into one silently.
    template <typename T>
    requires std::is_same_v<T, bool> CArchive& operator<<(T v)
    {
        return PutScalar(static_cast<BYTE>(v ? 1 : 0));
    }
    // The width of these differs between platforms, or is easy to get wrong: cast first.
    CArchive& operator<<(signed char) = delete;
    CArchive& operator<<(const char*) = delete;
    CArchive& operator<<(const void*) = delete;
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char16_t* s) { return *this << CString(s); }

    CArchive& operator>>(BYTE& v) { return GetScalar(v); }
    CArchive& operator>>(char& v);
    CArchive& operator>>(WORD& v) { return GetScalar(v); }
    CArchive& operator>>(SHORT& v);
    CArchive& operator>>(char16_t& v);
    CArchive& operator>>(DWORD& v) { return GetScalar(v); }
    CArchive& operator>>(LONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(ULONGLONG& v) { return GetScalar(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(signed char&) = delete;
    CArchive& operator>>(CString& s);

    // The object protocol (see above). WriteObject of a class without a schema throws
    // CNotSupportedException.
    void WriteObject(const CObject* object);
    // Reads an object or a reference to one. With requested, the object's class must be that
    // class or derive from it (badClass otherwise). An unknown class name, or a name too long or
    // cut short, is badClass; another schema than the class's is badSchema unless the class is
    // VERSIONABLE_SCHEMA; an index that names nothing read so far is badIndex. A new object that
    // fails in its Serialize is deleted before the exception goes on.
    CObject* ReadObject(const CRuntimeClass* requested);
    // ReadObject for an element type that may have no runtime class of its own: the object
    // must be a T (C++'s own check). A new object of another class is deleted; badClass.
    template <typename T> T* ReadObjectAs()
    {
        const size_t before = m_loadArray.size();
        CObject* object = ReadObject(nullptr);
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed) {
            for (size_t i = before; i < m_loadArray.size(); ++i) {
                if (m_loadArray[i].object == object) {
                    m_loadArray[i].object = nullptr;
                    delete object;
                    break;
                }
            }
            Throw(CArchiveException::badClass);
        }
        return typed;
    }
    void WriteClass(const CRuntimeClass* classRef);
    // Reads a class tag. Without objectTag, a tag that refers to an object is badIndex; with it,
    // such a tag answers null and its index in *objectTag.
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                             DWORD* objectTag = nullptr);
    // Enters an object in the numbering without writing it (as if it had been written or read).
    void MapObject(const CObject* object);

    // The schema stored for the object being loaded; answers it once, then (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    // Element counts: WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    // The document being stored or loaded, for the classes that need it; set by the owner.
    CDocument* m_pDocument = nullptr;
    CString m_strFileName;

private:
    template <typename T> CArchive& PutScalar(T v)
    {
        BYTE bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<BYTE>(static_cast<ULONGLONG>(v) >> (8 * i));
        PutBytes(bytes, sizeof(T));
        return *this;
    }
    template <typename T> CArchive& GetScalar(T& v)
    {
        BYTE bytes[sizeof(T)];
        GetBytes(bytes, sizeof(T));
        ULONGLONG x = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            x |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
        v = static_cast<T>(x);
        return *this;
    }
    // Reads the unsigned scalar Stored and gives its bits to v, a type of the same size.
    template <typename Stored, typename T> CArchive& GetBitsOf(T& v);
    void PutBytes(const void* p, size_t n);
    // Exactly n bytes or endOfFile.
    void GetBytes(void* p, size_t n);
    // Makes at least n bytes available in the buffer; false when the data ends first.
    bool FillBuffer(size_t n);
    void CheckStoring() const;
    void CheckLoading() const;
    void CheckCount() const;
    [[noreturn]] void Throw(int cause) const;

    // One entry of the numbering of a loading archive.
    struct LoadEntry {
        CRuntimeClass* cls = nullptr;
        CObject* object = nullptr;
    };

    CFile* m_pFile;
    UINT m_nMode;
    std::unique_ptr<BYTE[]> m_ownBuffer;
    BYTE* m_start = nullptr;
    BYTE* m_cur = nullptr;
    BYTE* m_max = nullptr;
    size_t m_nBufSize = 0;

    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray{LoadEntry{}};
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);
