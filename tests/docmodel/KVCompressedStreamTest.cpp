/*
 * Writes bytes through KVCompressedStream into a stream of a real compound file and reads them
 * back. The first test covers the compressed path, with and without a key: a CArchive feeds the
 * stream, a plain COleStreamFile then measures what was stored, and a second archive restores it.
 * The second test covers the pass-through path, where the stored bytes must equal the input. In
 * both, the stream must be closed before the same name is opened again, because the opens are
 * share-exclusive.
 */
#include "docmodel/KVCompressedStream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/storage/Storage.h"

namespace {
// Owns one temporary storage for a test. The null name lets the system choose the file, and
// STGM_DELETEONRELEASE removes it when the destructor drops the last reference.
struct ScratchStorage {
    IStorage* storage = nullptr;
    ScratchStorage()
    {
        EXPECT_EQ(StgCreateDocfile(nullptr,
                                   STGM_DELETEONRELEASE | STGM_TRANSACTED | STGM_CREATE |
                                       STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                   0, &storage),
                  S_OK);
    }
    ~ScratchStorage()
    {
        if (storage)
            storage->Release();
    }
};

std::vector<BYTE> DocumentLikeData(size_t size)
{
    // The fixed seed gives the same bytes on every run, so the size limit checked later cannot
    // pass or fail by chance.
    std::mt19937 rng(7);
    std::vector<BYTE> data(size);
    for (size_t i = 0; i < size; i += 2) {
        // About one unit in five is a blank and the rest come from 64 neighbouring syllables,
        // U+AC00 to U+AC3F. Their high byte is always 0xAC, and this repetition is what makes the
        // data compressible.
        char16_t c = rng() % 5 == 0 ? u' ' : static_cast<char16_t>(0xAC00 + rng() % 64);
        data[i] = static_cast<BYTE>(c);
        // An odd size ends in half a unit, so the high byte is written only if there is room for
        // it.
        if (i + 1 < size)
            data[i + 1] = static_cast<BYTE>(c >> 8);
    }
    return data;
}
}  // namespace

TEST(KVCompressedStream, ArchiveRoundTripThroughACompoundFileStream)
{
    const BYTE key[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    const auto data = DocumentLikeData(300'000);
    struct Case {
        const BYTE* key;
        UINT keyLength;
    };
    for (auto [k, length] : {Case{nullptr, 0}, Case{key, 8}}) {
        ScratchStorage scratch;
        KVCompressedStream stream;
        ASSERT_TRUE(stream.CreateStream(scratch.storage, u"PAGE0"));
        ASSERT_EQ(stream.OpenForWrite(TRUE, k, length), 1);
        {
            // With bNoFlushOnDelete the destructor does not write out the buffer, so the explicit
            // Close below is what delivers the last bytes to the stream.
            CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete);
            ar << static_cast<DWORD>(data.size());
            ar.Write(data.data(), static_cast<UINT>(data.size()));
            ar.Close();
        }
        stream.Close();

        // The stream holds the code stream, smaller than the data.
        COleStreamFile raw;
        ASSERT_TRUE(raw.OpenStream(scratch.storage, u"PAGE0", CFile::modeRead | CFile::shareExclusive));
        EXPECT_LT(raw.GetLength(), data.size() * 3 / 4);
        raw.Close();

        ASSERT_TRUE(stream.OpenStream(scratch.storage, u"PAGE0", CFile::modeRead | CFile::shareExclusive));
        ASSERT_EQ(stream.OpenForRead(TRUE, k, length), 1);
        EXPECT_EQ(stream.Seek(0, CFile::begin), 0u);  // only pass-through streams seek
        std::vector<BYTE> back(data.size());
        {
            CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete);
            DWORD size = 0;
            ar >> size;
            ASSERT_EQ(size, data.size());
            EXPECT_EQ(ar.Read(back.data(), size), size);
            // One byte past the data must not be readable: decoding has to end exactly where the
            // input ended.
            BYTE extra = 0;
            EXPECT_EQ(ar.Read(&extra, 1), 0u);
            ar.Close();
        }
        stream.Close();
        EXPECT_EQ(back, data);
    }
}

TEST(KVCompressedStream, PassThroughWritesTheBytesUnchanged)
{
    ScratchStorage scratch;
    KVCompressedStream stream;
    ASSERT_TRUE(stream.CreateStream(scratch.storage, u"Contents"));
    ASSERT_EQ(stream.OpenForWrite(FALSE, nullptr, 0), 1);
    stream.Write("abc", 3);
    stream.Close();
    COleStreamFile raw;
    ASSERT_TRUE(raw.OpenStream(scratch.storage, u"Contents", CFile::modeRead | CFile::shareExclusive));
    // Asking for four bytes and getting three shows that nothing was added, and the zeroed fourth
    // byte ends the string for the comparison.
    char back[4] = {};
    EXPECT_EQ(raw.Read(back, 4), 3u);
    EXPECT_STREQ(back, "abc");
}
