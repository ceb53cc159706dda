#pragma once
// The input of the "streams" fuzz targets: the streams of a compound file in their plain form,
// each with the coding the target puts back before the reader sees it, so that mutants reach the
// record readers instead of dying in the LZW or deflate layer or in the compound-file structure.
//
// An input is a sequence of entries, each
//   u8 coding (0 stored as is, 1 LZW code stream, 2 raw deflate; other values modulo 3)
//   u8 name length, the name (UTF-8; '/' separates storages from the stream)
//   u32 little-endian size, the plain bytes (cut at the end of the input).
// tests/fuzz/seeds/fuzz_seeds.cpp ("split") writes such inputs from real files.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/storage/CompoundFile.h"
#include "tests/fuzz/FuzzLzw.h"

namespace fuzz {

enum class Coding : uint8_t { kPlain = 0, kLzw = 1, kDeflate = 2 };

struct StreamEntry {
    Coding coding = Coding::kPlain;
    std::string name;
    std::vector<uint8_t> bytes;
};

inline std::vector<StreamEntry> ParseStreamEntries(const uint8_t* data, size_t size)
{
    std::vector<StreamEntry> entries;
    size_t at = 0;
    while (at + 2 <= size) {
        StreamEntry e;
        e.coding = static_cast<Coding>(data[at] % 3);
        const size_t nameLength = data[at + 1];
        at += 2;
        if (nameLength == 0 || at + nameLength > size)
            break;
        e.name.assign(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        uint64_t length = 0;
        for (int i = 0; i < 4 && at < size; ++i, ++at)
            length |= uint64_t(data[at]) << (8 * i);
        if (length > size - at)
            length = size - at;
        e.bytes.assign(data + at, data + at + length);
        at += length;
        entries.push_back(std::move(e));
    }
    return entries;
}

inline void AppendStreamEntry(std::vector<uint8_t>& out, const StreamEntry& e)
{
    out.push_back(static_cast<uint8_t>(e.coding));
    out.push_back(static_cast<uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    const uint32_t length = static_cast<uint32_t>(e.bytes.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
}

// windowBits -15: a raw deflate stream without header or checksum.
inline std::vector<uint8_t> Deflated(const std::vector<uint8_t>& plain)
{
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(plain.size())) + 16);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The whole raw deflate stream inflated; false when it is damaged or does not end.
inline bool Inflated(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out, int windowBits = -15)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return false;
    out.clear();
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    uint8_t buffer[16384];
    while (status == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

// The storage tree holding the entries, each coded as it says; a later entry of the same name
// replaces an earlier one, a name that runs into a stream is dropped.
inline StgNodePtr BuildStorageTree(const std::vector<StreamEntry>& entries)
{
    StgNodePtr root = StgNode::NewStorage(u"Root Entry");
    for (const StreamEntry& e : entries) {
        StgNode* storage = root.get();
        std::u16string path = CString::FromUtf8(e.name).Str();
        size_t start = 0;
        for (size_t slash; storage && (slash = path.find(u'/', start)) != std::u16string::npos;
             start = slash + 1) {
            const std::u16string part = path.substr(start, slash - start);
            if (!IsValidElementName(part))
                continue;
            StgNode* child = storage->Find(part);
            if (!child) {
                auto made = StgNode::NewStorage(part);
                child = made.get();
                storage->children[StgNameKey(part)] = std::move(made);
            }
            storage = child->IsStream() ? nullptr : child;
        }
        const std::u16string name = path.substr(start);
        if (!storage || !IsValidElementName(name) || (storage->Find(name) && !storage->Find(name)->IsStream()))
            continue;
        auto stream = StgNode::NewStream(name);
        stream->MutableBytes() = e.coding == Coding::kLzw       ? LzwPacked(e.bytes)
                        : e.coding == Coding::kDeflate ? Deflated(e.bytes)
                                                       : e.bytes;
        storage->children[StgNameKey(name)] = std::move(stream);
    }
    return root;
}

// The compound file of BuildStorageTree's tree.
inline std::vector<uint8_t> BuildCompoundFile(const std::vector<StreamEntry>& entries)
{
    const StgNodePtr root = BuildStorageTree(entries);
    MemorySink sink;
    if (!WriteCompoundFile(*root, sink))
        return {};
    return std::move(sink.Bytes());
}

}  // namespace fuzz
