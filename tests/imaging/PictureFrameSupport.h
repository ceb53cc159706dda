/*
 * Lets a test store objects, read them back and compare the outcome in memory. Stored runs a
 * callback on a storing archive and returns the bytes; Load runs one on a loading archive over
 * such bytes, and TryLoad turns the way that ended into a value. Between the two a test may cut or
 * change the bytes, with Find giving the place of a tag. Picture and SamePicture make and compare
 * the bitmaps that go through.
 */
#pragma once
// Small helpers of the picture frame tests: archives in memory and pictures made in the test.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/dib/PackedDib.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LocalHeap.h"

namespace picframetest {

inline std::vector<BYTE> Stored(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        // The archive buffers its output, so it is closed before the length is taken and the file
        // detached.
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    // Detach hands the buffer over to the caller; it is copied and then released with free.
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// The bytes are taken by value because the file works directly on this storage, which has to live
// as long as the archive.
inline void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
}

// How a load ended: without an exception, with the user exception, or with another one.
enum class LoadEnd { kLoaded, kUserException, kOtherException };

inline LoadEnd TryLoad(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& load)
{
    // The user exception is caught first, since the handler for its base class would take it too.
    try {
        Load(bytes, load);
        return LoadEnd::kLoaded;
    } catch (const CUserException&) {
        return LoadEnd::kUserException;
    } catch (const CException&) {
        return LoadEnd::kOtherException;
    }
}

// A 24-bit picture whose pixel bytes follow from the seed.
inline PackedDib Picture(LONG width, LONG height, BYTE seed)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    BYTE* rows = DibRows(dib);
    // The size includes the row padding, so no byte is left undefined when SamePicture compares
    // whole blocks. With seed 10 the bytes run 10, 17, 24 and wrap at 256.
    const size_t size = DibStride(width, 24) * static_cast<size_t>(height);
    for (size_t i = 0; i < size; ++i)
        rows[i] = static_cast<BYTE>(seed + i * 7);
    return dib;
}

inline bool SamePicture(const BYTE* a, const BYTE* b)
{
    // Sizes are compared first, so memcmp does not read past the shorter block. A null on either
    // side counts as different.
    return a && b && LocalSize(const_cast<BYTE*>(a)) == LocalSize(const_cast<BYTE*>(b)) &&
           std::memcmp(a, b, LocalSize(const_cast<BYTE*>(a))) == 0;
}

inline CString Message(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

inline size_t Find(const std::vector<BYTE>& bytes, DWORD tag, size_t from = 0)
{
    // Written as i + 4 <= size because size - 4 would wrap round for fewer than four bytes. The
    // tag may start at any byte; the vector's size means it was not found.
    for (size_t i = from; i + 4 <= bytes.size(); ++i)
        if (LoadU32(bytes.data() + i) == tag)
            return i;
    return bytes.size();
}

}  // namespace picframetest
