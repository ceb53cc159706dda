/*
 * The vocabulary shared by the storage interfaces and their callers. A caller combines one access
 * mode, one share mode and any creation flags into a grfMode, passes it with an element name, and
 * gets back an HRESULT; Stat and the enumerations describe elements in STATSTG records. Sizes and
 * seek positions travel as 64-bit unions that can also be read as two 32-bit halves. The numbers
 * are those of the Windows structured storage API, so they must not be renumbered. Several groups
 * use zero for a default, which no bit test can detect.
 */
#pragma once
// The constants, result codes and records of structured storage: access and share modes,
// commit flags, element kinds and the STATSTG description of an element.
#include "platform/base/Time.h"
#include "platform/base/Types.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A null-terminated array of element names.
using SNB = OLECHAR**;


// Signed, because a seek may move backwards. The halves line up with QuadPart where the low half
// is stored first (little-endian): -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
// The unsigned form, for sizes and absolute positions: 0x100000002 reads as HighPart 1 and LowPart
// 2.
union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
// Assigning QuadPart sets all eight bytes, so neither half is left undefined.
inline LARGE_INTEGER MakeLargeInteger(LONGLONG v)
{
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}
inline ULARGE_INTEGER MakeULargeInteger(ULONGLONG v)
{
    ULARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

// Access, share and creation modes (STGM_*).
inline constexpr DWORD STGM_DIRECT = 0x00000000;
// Direct mode is zero, so it shows only as the absence of this bit.
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;
inline constexpr DWORD STGM_SIMPLE = 0x08000000;
// Access is a small number in the low two bits, not a set of flags: read-write is 2, not read |
// write (3). Mask with 3 and compare; testing for the STGM_WRITE bit alone misses STGM_READWRITE.
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
// The four share modes are values of one field (mask 0x70). STGM_SHARE_DENY_READ, 0x30, contains
// the bits of both 0x20 and 0x10, so compare the masked field as a whole instead of testing single
// bits.
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_PRIORITY = 0x00040000;
inline constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
inline constexpr DWORD STGM_NOSCRATCH = 0x00100000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_CONVERT = 0x00020000;
// Zero again: failing on an existing element is what a mode without STGM_CREATE or STGM_CONVERT
// asks for.
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
inline constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;

// Commit flags (STGC_*).
inline constexpr DWORD STGC_DEFAULT = 0;
// The commit flags are separate bits and may be combined; STGC_DEFAULT is none of them.
inline constexpr DWORD STGC_OVERWRITE = 1;
inline constexpr DWORD STGC_ONLYIFCURRENT = 2;
inline constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;
inline constexpr DWORD STGC_CONSOLIDATE = 8;

// Element kinds (STATSTG::type).
inline constexpr DWORD STGTY_STORAGE = 1;
// Kinds are numbers to compare with ==, not bits: 3 is STGTY_LOCKBYTES, not a storage and a stream
// together.
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;
inline constexpr DWORD STGTY_PROPERTY = 4;

inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD STATFLAG_NOOPEN = 2;

inline constexpr DWORD STREAM_SEEK_SET = 0;
// From here and from the end the move is a signed distance: in a stream of 100 bytes,
// STREAM_SEEK_END with -10 leads to position 90.
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

inline constexpr DWORD STGMOVE_MOVE = 0;
inline constexpr DWORD STGMOVE_COPY = 1;

// Result codes of the storage calls.
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
// In 0x80030002 the top bit marks a failure, 0x003 is the storage facility and the low 16 bits are
// the code. The literals are unsigned because they exceed the positive range of a 32-bit signed
// HRESULT; the cast makes them negative, which is what a failure test looks for.
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDHANDLE = static_cast<HRESULT>(0x80030006u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
inline constexpr HRESULT STG_E_NOMOREFILES = static_cast<HRESULT>(0x80030012u);
inline constexpr HRESULT STG_E_DISKISWRITEPROTECTED = static_cast<HRESULT>(0x80030013u);
inline constexpr HRESULT STG_E_SEEKERROR = static_cast<HRESULT>(0x80030019u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020u);
inline constexpr HRESULT STG_E_LOCKVIOLATION = static_cast<HRESULT>(0x80030021u);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT STG_E_ABNORMALAPIEXIT = static_cast<HRESULT>(0x800300FAu);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
inline constexpr HRESULT STG_E_UNKNOWN = static_cast<HRESULT>(0x800300FDu);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = static_cast<HRESULT>(0x800300FEu);
inline constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
inline constexpr HRESULT STG_E_INUSE = static_cast<HRESULT>(0x80030100u);
inline constexpr HRESULT STG_E_NOTCURRENT = static_cast<HRESULT>(0x80030101u);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);
inline constexpr HRESULT STG_E_CANTSAVE = static_cast<HRESULT>(0x80030103u);
inline constexpr HRESULT STG_E_OLDFORMAT = static_cast<HRESULT>(0x80030104u);
inline constexpr HRESULT STG_E_OLDDLL = static_cast<HRESULT>(0x80030105u);
inline constexpr HRESULT STG_E_SHAREREQUIRED = static_cast<HRESULT>(0x80030106u);
inline constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = static_cast<HRESULT>(0x80030107u);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);
inline constexpr HRESULT STG_E_INCOMPLETE = static_cast<HRESULT>(0x80030201u);
inline constexpr HRESULT STG_E_TERMINATED = static_cast<HRESULT>(0x80030202u);
// These have the top bit clear, so they count as success although they differ from S_OK; a caller
// that compares with S_OK would take them for failures.
inline constexpr HRESULT STG_S_CONVERTED = static_cast<HRESULT>(0x00030200u);
inline constexpr HRESULT STG_S_BLOCK = static_cast<HRESULT>(0x00030201u);
inline constexpr HRESULT STG_S_RETRYNOW = static_cast<HRESULT>(0x00030202u);
inline constexpr HRESULT STG_S_MONITORING = static_cast<HRESULT>(0x00030203u);

// The description of an element. pwcsName is allocated with CoTaskMemAlloc (unless
// STATFLAG_NONAME was asked); the caller frees it with CoTaskMemFree.
struct STATSTG {
    // The record has no destructor and copying it copies only the pointer, so exactly one copy may
    // free the name.
    LPOLESTR pwcsName = nullptr;
    // One of the STGTY_* kinds; zero is none of them, so an unfilled record can be told from a
    // filled one.
    DWORD type = 0;
    // The empty braces zero the whole union; without them its bytes would be undefined in a local
    // record.
    ULARGE_INTEGER cbSize{};
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode = 0;
    DWORD grfLocksSupported = 0;
    CLSID clsid;
    DWORD grfStateBits = 0;
    DWORD reserved = 0;
};

// The interface identifiers of the storage interfaces.
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ISequentialStream{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
// This identifier and the two below differ from IID_IUnknown in the first field alone, so a
// comparison that skips that field would confuse them.
inline constexpr IID IID_IStream{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStorage{0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumSTATSTG{0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Task memory: the allocator of names handed out in STATSTG.
void* CoTaskMemAlloc(size_t size);
// The block may move, so use the returned pointer and not the old one after a success.
void* CoTaskMemRealloc(void* p, size_t size);
void CoTaskMemFree(void* p);
