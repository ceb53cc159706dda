/*
 * File opens the compound file once, in its constructor, and Plain and Decompressed each return
 * one named stream of it as a whole byte vector. Those bytes go to ParseRecords, which cuts them
 * into records, and Tags reduces the records to their sequence of tags. A storage or stream that
 * does not open gives an empty vector, just as an empty stream does; IsOpen tells the first case
 * apart.
 */
#pragma once
// Reads a converted file back for the tests: its streams, decompressed where they are
// compressed, as lists of records.
#include <string>
#include <vector>

#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVRecordInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/ComRef.h"

namespace converted_file {

struct Record {
    DWORD tag = 0;
    std::vector<BYTE> body;
    std::vector<BYTE> extra;
    bool checksumOk = false;
};

// The records of bytes from offset on; stops at the first record that does not fit.
inline std::vector<Record> ParseRecords(const std::vector<BYTE>& bytes, size_t offset = 0)
{
    std::vector<Record> records;
    while (offset + 13 <= bytes.size()) {
        ByteReader r(bytes.data() + offset, bytes.size() - offset);
        Record record;
        record.tag = r.U32();
        const DWORD total = r.U32();
        const DWORD extra = r.U32();
        // A record is 12 header bytes, total data bytes and one checksum byte, with extra counting
        // the tail of total. For total 10 and extra 4, body gets 6 bytes and the next record
        // starts 23 bytes on. The 64-bit sum keeps a huge total from wrapping past this check.
        if (total < extra || 12ull + total + 1 > bytes.size() - offset)
            break;
        const BYTE* body = bytes.data() + offset + 12;
        record.body.assign(body, body + (total - extra));
        record.extra.assign(body + (total - extra), body + total);
        // A wrong checksum is only noted in the record; parsing goes on behind it.
        record.checksumOk = RecordChecksum(record.body.data(), static_cast<DWORD>(record.body.size()),
                                           record.extra.data(), extra) == body[total];
        records.push_back(std::move(record));
        offset += 12 + total + 1;
    }
    return records;
}

inline std::vector<DWORD> Tags(const std::vector<Record>& records)
{
    std::vector<DWORD> tags;
    for (const Record& record : records)
        tags.push_back(record.tag);
    return tags;
}

class File {
public:
    explicit File(const CString& path) : m_storage(OpenCompoundFile(path)) {}
    bool IsOpen() const { return static_cast<bool>(m_storage); }
    IStorage* Storage() const { return m_storage.Get(); }

    std::vector<BYTE> Plain(LPCTSTR name) const
    {
        COleStreamFile stream;
        if (!m_storage || !stream.OpenStream(m_storage.Get(), name, 0x10))
            return {};
        std::vector<BYTE> bytes(static_cast<size_t>(stream.GetLength()));
        if (!bytes.empty())
            stream.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

    std::vector<BYTE> Decompressed(LPCTSTR name) const
    {
        KVCompressedStream stream;
        if (!m_storage || !stream.OpenStream(m_storage.Get(), name, 0x10))
            return {};
        stream.OpenForRead(TRUE, nullptr, 0);
        std::vector<BYTE> bytes;
        BYTE buffer[4096];
        // The unpacked size is not needed beforehand: a read of zero bytes ends the loop.
        while (UINT got = stream.Read(buffer, sizeof buffer))
            bytes.insert(bytes.end(), buffer, buffer + got);
        return bytes;
    }

private:
    ComRef<IStorage> m_storage;
};

}  // namespace converted_file
