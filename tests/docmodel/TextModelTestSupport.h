#pragma once
// Archive plumbing for the text model's tests: store an object into bytes, load bytes back, and
// build records by hand.
#include <cstdlib>
#include <functional>
#include <vector>

#include "docmodel/KVRecordInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

namespace textmodel_test {

inline std::vector<BYTE> Stored(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

inline void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
}

// One record as it stands in a stream, with a correct checksum.
inline std::vector<BYTE> Record(DWORD tag, const std::vector<BYTE>& body,
                                const std::vector<BYTE>& extra = {})
{
    ByteWriter w;
    w.U32(tag);
    w.U32(static_cast<DWORD>(body.size() + extra.size()));
    w.U32(static_cast<DWORD>(extra.size()));
    w.Bytes(body.data(), body.size());
    w.Bytes(extra.data(), extra.size());
    w.U8(RecordChecksum(body.data(), static_cast<DWORD>(body.size()), extra.data(),
                        static_cast<DWORD>(extra.size())));
    return w.Take();
}

inline std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace textmodel_test
