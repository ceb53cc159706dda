#pragma once
// The streams of a saved compound file by their paths, to compare two saves byte for byte.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "docmodel/DocStorage.h"
#include "platform/base/CString.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/StorageInterfaces.h"

namespace stream_test {
using Streams = std::map<std::u16string, std::vector<BYTE>>;

// Every stream of a storage and its sub-storages by its path.
inline void ReadStreams(IStorage* storage, const std::u16string& prefix, Streams& out)
{
    IEnumSTATSTG* elements = nullptr;
    if (!storage || storage->EnumElements(0, nullptr, 0, &elements) != S_OK || !elements)
        return;
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        const std::u16string name = prefix + std::u16string(reinterpret_cast<const char16_t*>(stat.pwcsName));
        if (stat.type == STGTY_STREAM) {
            IStream* stream = nullptr;
            if (storage->OpenStream(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) == S_OK) {
                std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
                ULONG read = 0;
                if (!bytes.empty())
                    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
                bytes.resize(read);
                out[name] = std::move(bytes);
                stream->Release();
            }
        } else if (stat.type == STGTY_STORAGE) {
            IStorage* sub = nullptr;
            if (storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub) == S_OK) {
                ReadStreams(sub, name + u"/", out);
                sub->Release();
            }
        }
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
}

inline Streams StreamsOf(const std::filesystem::path& path)
{
    Streams streams;
    IStorage* root = OpenCompoundFile(CString::FromUtf8(path.string()));
    ReadStreams(root, u"", streams);
    if (root)
        root->Release();
    return streams;
}

// The names of the streams that differ between two saves (held by one of them only, or with
// other bytes), but for those named in `ignored`.
inline std::vector<std::u16string> DifferingStreams(const Streams& a, const Streams& b,
                                                    const std::vector<std::u16string>& ignored = {})
{
    std::vector<std::u16string> names;
    auto skip = [&](const std::u16string& name) {
        return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
    };
    for (const auto& [name, bytes] : a)
        if (!skip(name) && (!b.count(name) || b.at(name) != bytes))
            names.push_back(name);
    for (const auto& [name, bytes] : b)
        if (!skip(name) && !a.count(name))
            names.push_back(name);
    return names;
}

}  // namespace stream_test
