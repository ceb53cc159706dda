/*
 * Buffers typed values, strings and object graphs on their way to or from a file. Bytes pass
 * through one buffer between m_cur and m_max, and large blocks bypass it. Classes and objects are
 * numbered from one shared counter in the order they are met, and a repeat is stored as its number
 * only. Loading must therefore repeat the storing order exactly, or the numbers no longer match.
 * Errors are reported by exceptions, and Close or Flush must run before buffered output is in the
 * file.
 */
#include "platform/base/CArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <string>

#include "platform/base/CodePage.h"

namespace {
// The word in front of an object is 0 for null, 0xFFFF for a class described right after it,
// 0x8000 plus a number for a known class, or a plain number for a known object. 0x7FFF announces
// that a DWORD with a larger number follows.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr size_t kMinBufSize = 128;
// A stored class name longer than this names no class of ours.
constexpr WORD kMaxClassName = 63;
// Strings are read in pieces of this many characters, so that a hostile length costs no more
// memory than the bytes really there.
constexpr size_t kStringChunk = 1 << 15;
} // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void* buf) : m_pFile(file), m_nMode(mode)
{
    if (!file || bufSize < 0)
        AfxThrowInvalidArgException();
    // A caller's buffer smaller than the minimum is ignored and one of 128 bytes allocated
    // instead.
    m_nBufSize = std::max<size_t>(static_cast<size_t>(bufSize), kMinBufSize);
    if (buf && static_cast<size_t>(bufSize) >= kMinBufSize) {
        m_start = static_cast<BYTE*>(buf);
    } else {
        m_ownBuffer = std::make_unique<BYTE[]>(m_nBufSize);
        m_start = m_ownBuffer.get();
    }
    m_cur = m_start;
    // m_max means two things: when loading, the end of the bytes read so far, hence an empty
    // window at first; when storing, the end of the buffer's room.
    m_max = IsLoading() ? m_start : m_start + m_nBufSize;
    m_strFileName = file->GetFilePath();
}

CArchive::~CArchive() noexcept(false)
{
    if (!m_pFile || (m_nMode & bNoFlushOnDelete))
        return;
    // Close can throw while flushing. During stack unwinding a second exception leaving the
    // destructor would terminate the program, so it is swallowed then and passed on otherwise.
    const bool unwinding = std::uncaught_exceptions() > 0;
    try {
        Close();
    } catch (...) {
        Abort();
        if (!unwinding)
            throw;
    }
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

void CArchive::CheckStoring() const
{
    // A closed or aborted archive has no file and fails here, before its direction is looked at.
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (!IsStoring())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckCount() const
{
    // Called before a number is given out, so that a full map fails without a new entry.
    if (m_nMapCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
}

// ---- raw bytes ----

void CArchive::PutBytes(const void* p, size_t n)
{
    CheckStoring();
    const auto* src = static_cast<const BYTE*>(p);
    // With a 4096-byte buffer holding 1000 bytes, a write of 10000 tops it up with 3096 and
    // flushes, sends 4096 straight to the file and leaves the last 2808 in the buffer.
    while (n > 0) {
        size_t space = static_cast<size_t>(m_max - m_cur);
        if (n <= space) {
            std::memcpy(m_cur, src, n);
            m_cur += n;
            return;
        }
        if (m_cur != m_start) {
            // Top up the buffer and hand it to the file.
            std::memcpy(m_cur, src, space);
            m_cur += space;
            src += space;
            n -= space;
            Flush();
            continue;
        }
        // An empty buffer and at least a buffer's worth: straight to the file.
        size_t direct = n - n % m_nBufSize;
        while (direct > 0) {
            // The file takes a UINT count, so a very large block goes out in pieces of at most 1
            // GB.
            UINT piece = static_cast<UINT>(std::min<size_t>(direct, 0x40000000u));
            m_pFile->Write(src, piece);
            src += piece;
            n -= piece;
            direct -= piece;
        }
    }
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (!buffer)
        AfxThrowInvalidArgException();
    PutBytes(buffer, count);
}

// Makes at least n unread bytes available in the buffer, returning false when the file ends first;
// what was read is then still there. Read asks for a remainder smaller than the buffer, so its
// request fits.
bool CArchive::FillBuffer(size_t n)
{
    size_t have = static_cast<size_t>(m_max - m_cur);
    if (have >= n)
        return true;
    // The unread tail moves to the front to make room behind it; source and target may overlap,
    // hence memmove.
    if (have > 0 && m_cur != m_start)
        std::memmove(m_start, m_cur, have);
    m_cur = m_start;
    m_max = m_start + have;
    while (have < n) {
        UINT got = m_pFile->Read(m_max, static_cast<UINT>(m_nBufSize - have));
        if (got == 0)
            break;
        have += got;
        m_max += got;
    }
    return have >= n;
}

// Returns fewer bytes than asked for at the end of the file instead of throwing; GetBytes is the
// strict variant.
UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    if (count == 0)
        return 0;
    if (!buffer)
        AfxThrowInvalidArgException();
    auto* dst = static_cast<BYTE*>(buffer);
    size_t want = count;
    // With a 4096-byte buffer holding 100 unread bytes, a read of 9000 takes those 100, then 8192
    // directly from the file, then the last 708 through a refilled buffer.
    size_t fromBuffer = std::min(want, static_cast<size_t>(m_max - m_cur));
    std::memcpy(dst, m_cur, fromBuffer);
    m_cur += fromBuffer;
    dst += fromBuffer;
    want -= fromBuffer;
    // Whole buffers' worth straight from the file, then the rest through the buffer.
    size_t direct = want - want % m_nBufSize;
    while (direct > 0) {
        UINT got = m_pFile->Read(dst, static_cast<UINT>(direct));
        if (got == 0)
            return static_cast<UINT>(count - want);
        dst += got;
        want -= got;
        direct -= std::min<size_t>(got, direct);
    }
    if (want > 0) {
        FillBuffer(want);
        size_t n = std::min(want, static_cast<size_t>(m_max - m_cur));
        std::memcpy(dst, m_cur, n);
        m_cur += n;
        want -= n;
    }
    return static_cast<UINT>(count - want);
}

UINT CArchive::Peek(void* buffer, UINT count)
{
    CheckLoading();
    if (count == 0)
        return 0;
    if (!buffer || count > kMaxPeek)
        AfxThrowInvalidArgException();
    // m_cur stays where it is, so the next read returns the same bytes again.
    FillBuffer(count);
    const UINT have = static_cast<UINT>(std::min<size_t>(count, static_cast<size_t>(m_max - m_cur)));
    std::memcpy(buffer, m_cur, have);
    return have;
}

void CArchive::GetBytes(void* p, size_t n)
{
    CheckLoading();
    if (static_cast<size_t>(m_max - m_cur) >= n) {
        std::memcpy(p, m_cur, n);
        m_cur += n;
        return;
    }
    // A short read becomes an end-of-file exception, so the callers need not check a count.
    if (Read(p, static_cast<UINT>(n)) != n)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsLoading()) {
        // The file is ahead of the archive by the unread bytes. After 4096 were buffered and 100
        // consumed it is moved back by 3996, so that the file's position matches what was really
        // read.
        if (m_max != m_cur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_max - m_cur), CFile::current);
        m_cur = m_max = m_start;
    } else {
        if (m_cur != m_start) {
            UINT n = static_cast<UINT>(m_cur - m_start);
            // Emptied before the write: if Write throws, a later Flush, such as the one from the
            // destructor, does not send the same bytes again.
            m_cur = m_start;
            m_pFile->Write(m_start, n);
        }
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    // If this throws, m_pFile is still set, so the archive does not count as closed.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    // Drops buffered bytes without writing them or moving the file's position.
    m_pFile = nullptr;
    m_cur = m_start;
    m_max = IsLoading() ? m_start : m_start + m_nBufSize;
}

// ---- scalars ----

CArchive& CArchive::operator<<(float v)
{
    // The bit pattern is stored, not a converted number: 1.5f goes out as 0x3FC00000.
    return PutScalar(std::bit_cast<DWORD>(v));
}
CArchive& CArchive::operator<<(double v)
{
    return PutScalar(std::bit_cast<ULONGLONG>(v));
}

// Reads the unsigned integer of the same size and reinterprets its bits, so signed and floating
// types share the integer path; a size mismatch fails to compile.
template <typename Stored, typename T> CArchive& CArchive::GetBitsOf(T& v)
{
    static_assert(sizeof(Stored) == sizeof(T));
    Stored stored;
    GetScalar(stored);
    v = std::bit_cast<T>(stored);
    return *this;
}

CArchive& CArchive::operator>>(char& v) { return GetBitsOf<BYTE>(v); }
CArchive& CArchive::operator>>(SHORT& v) { return GetBitsOf<WORD>(v); }
CArchive& CArchive::operator>>(char16_t& v) { return GetBitsOf<WORD>(v); }
CArchive& CArchive::operator>>(LONG& v) { return GetBitsOf<DWORD>(v); }
CArchive& CArchive::operator>>(float& v) { return GetBitsOf<DWORD>(v); }
CArchive& CArchive::operator>>(double& v) { return GetBitsOf<ULONGLONG>(v); }
CArchive& CArchive::operator>>(LONGLONG& v) { return GetBitsOf<ULONGLONG>(v); }

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b;
    GetScalar(b);
    v = b != 0;
    return *this;
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 0xFFFF is the escape for the long form, so 65534 takes one word while 65535 already needs
    // the escape and a DWORD.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(count);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD d;
    *this >> d;
    return d;
}

// ---- strings ----

CArchive& CArchive::operator<<(const CString& s)
{
    CheckStoring();
    const size_t length = static_cast<size_t>(s.GetLength());
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    // The marker above says that 16-bit units follow, and the length counts those units. A length
    // of 300 is stored as 0xFF and the word 300. 0xFFFE is kept out of the word form because the
    // reader takes it for the marker.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    }
    const char16_t* text = s.Str().data();
    // Units are split into low and high byte by hand, so the stored order does not depend on the
    // machine; up to 256 units go out at a time.
    BYTE piece[512];
    for (size_t i = 0; i < length;) {
        size_t n = std::min<size_t>(length - i, sizeof(piece) / 2);
        for (size_t k = 0; k < n; ++k) {
            piece[2 * k] = static_cast<BYTE>(text[i + k]);
            piece[2 * k + 1] = static_cast<BYTE>(text[i + k] >> 8);
        }
        PutBytes(piece, 2 * n);
        i += n;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    CheckLoading();
    bool wide = false;
    ULONGLONG length = 0;
    BYTE b;
    WORD w;
    *this >> b;
    if (b < 0xFF) {
        length = b;
    } else {
        *this >> w;
        bool done = false;
        // The marker is followed by a fresh length that starts again with a single byte. Without
        // it the length counts bytes of code page 949 text.
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            if (b < 0xFF) {
                length = b;
                done = true;
            } else {
                *this >> w;
            }
        }
        // Here w holds the word length of either kind of string. Each all-ones value leads on to
        // the next larger size, up to 64 bits.
        if (!done) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                DWORD d;
                *this >> d;
                if (d < 0xFFFFFFFFu) {
                    length = d;
                } else {
                    *this >> length;
                }
            }
        }
    }
    // No string of this system is that long; such a length is damage.
    if (length > 0x7FFFFFFFu / 2)
        Throw(CArchiveException::genericException);

    std::u16string text;
    std::string narrow;
    std::vector<BYTE> piece;
    // Narrow text is collected whole and converted only after the loop, because a two-byte
    // character may be split between two pieces.
    for (ULONGLONG done = 0; done < length;) {
        size_t n = static_cast<size_t>(std::min<ULONGLONG>(length - done, kStringChunk));
        piece.resize(wide ? 2 * n : n);
        GetBytes(piece.data(), piece.size());
        if (wide) {
            for (size_t k = 0; k < n; ++k)
                text += static_cast<char16_t>(piece[2 * k] | (piece[2 * k + 1] << 8));
        } else {
            narrow.append(reinterpret_cast<const char*>(piece.data()), n);
        }
        done += n;
    }
    s = wide ? CString(std::move(text)) : CString(Cp949ToUtf16(narrow));
    return *this;
}

// ---- classes and objects ----

void CRuntimeClass::Store(CArchive& ar) const
{
    // Only the low 16 bits of the schema are stored; ReadClass masks the versionable flag off its
    // own value before comparing.
    const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << length;
    ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema)
{
    if (!schema)
        return nullptr;
    WORD storedSchema;
    WORD length;
    ar >> storedSchema >> length;
    *schema = storedSchema;
    char name[kMaxClassName + 1];
    // The length is checked before the read, since the name buffer holds 63 characters and the
    // terminator. An overlong or cut-off name gives null, which ReadClass reports as a bad class.
    if (length > kMaxClassName || ar.Read(name, length) != length)
        return nullptr;
    name[length] = '\0';
    return FromName(static_cast<LPCSTR>(name));
}

void CArchive::MapObject(const CObject* object)
{
    // Gives an object a number without storing anything. The loading side has to make the matching
    // call at the same point, or all later numbers shift.
    if (!object)
        return;
    CheckCount();
    if (IsStoring())
        m_storeMap[object] = m_nMapCount++;
    else {
        m_loadArray.push_back(LoadEntry{nullptr, const_cast<CObject*>(object)});
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* classRef)
{
    if (!classRef)
        AfxThrowInvalidArgException();
    if (classRef->m_wSchema == kNoSchema)
        AfxThrowNotSupportedException();
    CheckStoring();
    // Classes and objects share one map and one counter. Class number 3 is written as 0x8003; from
    // number 0x7FFF on, the word 0x7FFF and a DWORD with the top bit set are used.
    auto found = m_storeMap.find(classRef);
    if (found != m_storeMap.end()) {
        DWORD index = found->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | index);
        } else {
            *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
        }
        return;
    }
    *this << kNewClassTag;
    classRef->Store(*this);
    CheckCount();
    // The class takes its number after its description and before its object takes one, the same
    // order in which ReadClass and ReadObject add their entries.
    m_storeMap[classRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* object)
{
    CheckStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    auto found = m_storeMap.find(object);
    if (found != m_storeMap.end()) {
        DWORD index = found->second;
        if (index < kBigObjectTag) {
            *this << static_cast<WORD>(index);
        } else {
            *this << kBigObjectTag << index;
        }
        return;
    }
    WriteClass(object->GetRuntimeClass());
    CheckCount();
    // Numbered before its contents are stored, so an object that refers back to itself, directly
    // or through others, writes a number instead of recursing without end.
    m_storeMap[object] = m_nMapCount++;
    const_cast<CObject*>(object)->Serialize(*this);
}

// Returns null when the tag names an object rather than a class, leaving its number in objectTag
// for the caller to resolve.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    if (requested && requested->m_wSchema == kNoSchema)
        AfxThrowNotSupportedException();
    CheckLoading();
    WORD wordTag;
    DWORD tag;
    *this >> wordTag;
    // The short form's class bit moves from bit 15 to bit 31, so both forms can be tested alike:
    // 0x8003 becomes 0x80000003.
    if (wordTag == kBigObjectTag)
        *this >> tag;
    else
        tag = (static_cast<DWORD>(wordTag & kClassTag) << 16) | (wordTag & ~kClassTag);

    if (!(tag & kBigClassTag)) {
        // A caller that passes no objectTag expects a class, so an object's number is an error
        // there.
        if (!objectTag)
            Throw(CArchiveException::badIndex);
        *objectTag = tag;
        return nullptr;
    }

    CRuntimeClass* classRef = nullptr;
    UINT storedSchema = 0;
    // Tests the original word, because the widened tag of a new class, 0x80007FFF, is also what
    // the long form holds for class number 0x7FFF.
    if (wordTag == kNewClassTag) {
        classRef = CRuntimeClass::Load(*this, &storedSchema);
        // A class that is not serializable has no stored form to read.
        if (!classRef || classRef->m_wSchema == kNoSchema)
            Throw(CArchiveException::badClass);
        // A stored schema that differs is accepted only for a versionable class. It is remembered,
        // because later references to the class carry just its number.
        if ((classRef->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema) {
            if (!(classRef->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema);
            m_schemaMap[classRef] = storedSchema;
        }
        CheckCount();
        m_loadArray.push_back(LoadEntry{classRef, nullptr});
        ++m_nMapCount;
    } else {
        DWORD index = tag & ~kBigClassTag;
        // Number 0 is null, and an entry without a class belongs to an object, so neither can be
        // used as a class.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].cls)
            Throw(CArchiveException::badIndex);
        classRef = m_loadArray[index].cls;
        auto found = m_schemaMap.find(classRef);
        storedSchema =
            found != m_schemaMap.end() ? found->second : classRef->m_wSchema & ~VERSIONABLE_SCHEMA;
    }

    if (requested && !classRef->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    if (schema)
        *schema = storedSchema;
    else
        m_nObjectSchema = storedSchema;
    if (objectTag)
        *objectTag = tag;
    return classRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema = 0;
    DWORD tag = 0;
    CRuntimeClass* classRef = ReadClass(requested, &schema, &tag);
    if (!classRef) {
        // A reference to an object read before (0 is null); a class's number is no object.
        if (tag >= m_loadArray.size() || m_loadArray[tag].cls)
            Throw(CArchiveException::badIndex);
        CObject* object = m_loadArray[tag].object;
        if (object && requested && !object->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        return object;
    }

    CObject* object = classRef->CreateObject();
    if (!object)
        AfxThrowMemoryException();
    // Kept as an index because loading nested objects grows the array and may move its entries.
    const size_t slot = m_loadArray.size();
    // Until the entry is in the array nothing else knows the new object, so a failure here has to
    // delete it.
    try {
        CheckCount();
        // Numbered before it loads, so that objects inside it can refer back to it.
        m_loadArray.push_back(LoadEntry{nullptr, object});
        ++m_nMapCount;
    } catch (...) {
        delete object;
        throw;
    }
    // Objects loaded inside this one, and calls to GetObjectSchema, change the member, so the
    // outer object's value is put back afterwards on success and failure alike.
    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = savedSchema;
        // The entry stays, so that later numbers keep their places, but it no longer points to the
        // object about to be deleted.
        m_loadArray[slot].object = nullptr;
        delete object;
        throw;
    }
    m_nObjectSchema = savedSchema;
    return object;
}

UINT CArchive::GetObjectSchema()
{
    // Answers once per object: the value is replaced by -1 on reading, so a Serialize that needs
    // the schema twice must keep it in a variable.
    UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass)
{
    return ar.ReadObject(pClass);
}

CArchive& operator<<(CArchive& ar, const CObject* object)
{
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object)
{
    // No class is requested, so an object of any serializable class is accepted and the caller has
    // to check its type; AfxReadObjectOfClass checks it while reading.
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object)
{
    object = ar.ReadObject(nullptr);
    return ar;
}
