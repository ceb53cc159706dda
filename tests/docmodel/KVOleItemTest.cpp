/*
 * Checks how OLE items travel between files: an item reads its record from an archive, takes its
 * embedded storage from the current root storage into a private temporary file, and later writes
 * both into another root. The root is global state that must be set before an item is loaded or
 * stored, which a scope object does here. The temporary file has a name fixed in advance, so the
 * tests can see it appear and vanish with the item. Failing loads, the older item type and its
 * conversion, and the flat form are covered as well.
 */
#include "docmodel/KVOleItem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/Storage.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/docmodel/OleItemTestSupport.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace textmodel_test;
using namespace oleitem_test;

namespace {
// The optional tail of an item record: kind, data length, then the data, both numbers 32 bits
// wide. Five data bytes make 13 in all.
std::vector<BYTE> Presentation(DWORD kind, const std::vector<BYTE>& data)
{
    ByteWriter w;
    w.U32(kind);
    w.U32(static_cast<DWORD>(data.size()));
    w.Bytes(data.data(), data.size());
    return w.Take();
}

// Other test programs share the temporary folder, so the tests look for their own file by name:
// the next temporary number is fixed, and the file "<number>.tmp" is looked for.
constexpr UINT kTempNumber = 0xD0C5A;

// Has to run before the item that creates the file; otherwise its name is not the one
// TempCopyExists looks for.
void FixNextTempNumber()
{
    SetNextTempFileNumberForTest(kTempNumber);
}

// The name below is kTempNumber in hexadecimal, so the two must be changed together. The folder
// already ends in a separator.
bool TempCopyExists()
{
    WCHAR folder[MAX_PATH];
    GetTempPath(MAX_PATH, folder);
    return std::filesystem::exists(HostPathFromHandset(folder) + "D0C5A.tmp");
}

// Takes over the caller's reference to the root and makes it the current one. The destructor
// clears the global before releasing, so it does not refer to a freed storage. It sets null and
// not the previous root, so two scopes must follow each other, not nest.
struct RootScope {
    IStorage* root;
    explicit RootScope(IStorage* r) : root(r) { SetSerializingRootStorage(r); }
    ~RootScope()
    {
        SetSerializingRootStorage(nullptr);
        root->Release();
    }
};
}  // namespace

TEST(KVOleItem, CarriesItemPresentationAndStorageIntoAnotherFile)
{
    struct Case {
        DWORD kind;
        std::vector<BYTE> storedExtra;   // as in the source file
        std::vector<BYTE> writtenExtra;  // as written back
    };
    const std::vector<BYTE> data{1, 2, 3, 4, 5};
    // Kinds 1 and 3 keep their presentation data. Kinds 2 and 4 are written with the kind and a
    // length of 0, and kind 0 has no tail at all.
    for (const Case& c : std::initializer_list<Case>{
             {0, {}, {}},
             {1, Presentation(1, data), Presentation(1, data)},
             {2, Presentation(2, data), Presentation(2, {})},
             {3, Presentation(3, data), Presentation(3, data)},
             {4, Presentation(4, data), Presentation(4, {})},
         }) {
        FixNextTempNumber();
        // A leftover file of this name would make the later check for the copy pass without the
        // item having made one.
        ASSERT_FALSE(TempCopyExists());
        const std::vector<BYTE> record = Record(KVOleItem::kRecordTag, ItemBody(7), c.storedExtra);
        std::vector<BYTE> written;
        {
            // The item lives in a block of its own, so the check after it sees the state once the
            // destructor has run.
            KVOleItem item;
            {
                // This root is closed before the target opens, so the storage written later can
                // come from nowhere but the item's private copy.
                RootScope source(RootWithEmbedding(7, {9, 8, 7}));
                Load(record, [&](CArchive& ar) { item.Serialize(ar); });
            }
            EXPECT_EQ(item.GetPresentationKind(), c.kind);
            EXPECT_EQ(item.GetEmbeddingNumber(), 7u);
            EXPECT_TRUE(TempCopyExists()) << "the private temporary copy";
            RootScope target(NewRoot());
            written = Stored([&](CArchive& ar) { item.Serialize(ar); });
            IStorage* emb = nullptr;
            // The embedding keeps its number: 7 in the record means the storage named Embedding 7
            // in the new root too.
            ASSERT_EQ(target.root->OpenStorage(u"Embedding 7", nullptr, KVOleItem::kOpenEmbedding, nullptr,
                                               0, &emb),
                      S_OK);
            storagetest::Bytes back;
            EXPECT_EQ(storagetest::ReadStream(emb, u"Data", back), S_OK);
            EXPECT_EQ(back, (storagetest::Bytes{9, 8, 7}));
            emb->Release();
        }
        EXPECT_EQ(written, Record(KVOleItem::kRecordTag, ItemBody(7), c.writtenExtra)) << c.kind;
        EXPECT_FALSE(TempCopyExists()) << "the copy is deleted with the item";
    }
}

TEST(KVOleItem, FailuresThrowAndLeaveNoTemporaryFile)
{
    struct Case {
        const char* what;
        std::vector<BYTE> record;
        DWORD embedding;  // the number present in the root
        bool userException;
    };
    // Without a presentation the checksum is the last byte, so inverting it damages nothing else.
    auto bad = Record(KVOleItem::kRecordTag, ItemBody(3));
    bad.back() ^= 0xFF;
    // The missing storage pairs a record naming 3 with a root that has just 4, and gives an OLE
    // exception. The damaged records find their storage and fail on their own content with a user
    // exception.
    for (const Case& c : std::initializer_list<Case>{
             {"missing storage", Record(KVOleItem::kRecordTag, ItemBody(3)), 4, false},
             {"checksum", bad, 3, true},
             {"presentation beyond the block",
              Record(KVOleItem::kRecordTag, ItemBody(3), [] {
                  // Overwrites the length, which stands behind the 4-byte kind. It now promises
                  // almost 4 GB where two bytes follow, and must be refused before it is used.
                  auto p = Presentation(1, {1, 2});
                  StoreU32(p.data() + 4, 0xFFFFFFF0);
                  return p;
              }()),
              3, true},
             {"presentation head cut", Record(KVOleItem::kRecordTag, ItemBody(3), {1, 0}), 3, true},
         }) {
        FixNextTempNumber();
        {
            RootScope scope(RootWithEmbedding(c.embedding, {1}));
            KVOleItem item;
            // EXPECT_THROW needs the exception type at compile time, so the two kinds of failure
            // need two branches.
            if (c.userException)
                EXPECT_THROW(Load(c.record, [&](CArchive& ar) { item.Serialize(ar); }), CUserException)
                    << c.what;
            else
                EXPECT_THROW(Load(c.record, [&](CArchive& ar) { item.Serialize(ar); }), COleException)
                    << c.what;
        }
        // Checked after the item is gone, because a load that failed halfway may already have made
        // its copy.
        EXPECT_FALSE(TempCopyExists()) << c.what;
    }
}

TEST(KVOleItem, AnItemWithoutItsStorageIsNotWritten)
{
    RootScope scope(NewRoot());
    // A new item that was never loaded has no storage to copy into the root, so storing must throw
    // instead of writing a record that points at nothing.
    KVOleItem item;
    EXPECT_THROW(Stored([&](CArchive& ar) { item.Serialize(ar); }), COleException);
}

TEST(KVLegacyOleItem, KeepsKindsOneToThreeAndHandsItsObjectOver)
{
    const std::vector<BYTE> data{4, 5, 6};
    struct Case {
        DWORD kind;
        std::vector<BYTE> legacyWritten;  // the twin's own record extra
        DWORD convertedKind;
        std::vector<BYTE> convertedWritten;
    };
    // The older type writes kind 4 without any tail, while the converted item writes the kind with
    // a length of 0. Conversion turns kind 2 into 4 and keeps the others.
    for (const Case& c : std::initializer_list<Case>{
             {1, Presentation(1, data), 1, Presentation(1, data)},
             {2, Presentation(2, {}), 4, Presentation(4, {})},
             {3, Presentation(3, data), 3, Presentation(3, data)},
             {4, {}, 4, Presentation(4, {})},
         }) {
        FixNextTempNumber();
        KVLegacyOleItem legacy;
        {
            // The old root is gone before the conversion, so the object passed on comes from what
            // the older item holds itself.
            RootScope old(RootWithEmbedding(2, {7, 7}));
            Load(Record(KVOleItem::kRecordTag, ItemBody(2), Presentation(c.kind, data)),
                 [&](CArchive& ar) { legacy.Serialize(ar); });
        }
        KVOleItem converted;
        converted.CopyFromLegacy(legacy);
        EXPECT_EQ(converted.GetPresentationKind(), c.convertedKind) << c.kind;
        RootScope target(NewRoot());
        // The older item is stored after the conversion, which shows that handing its object over
        // leaves it usable and with its own kind.
        EXPECT_EQ(Stored([&](CArchive& ar) { legacy.Serialize(ar); }),
                  Record(KVOleItem::kRecordTag, ItemBody(2), c.legacyWritten))
            << c.kind;
        // Removes what the older item just wrote. Otherwise the bytes read back below could be its
        // copy and not the converted item's.
        target.root->DestroyElement(u"Embedding 2");
        EXPECT_EQ(Stored([&](CArchive& ar) { converted.Serialize(ar); }),
                  Record(KVOleItem::kRecordTag, ItemBody(2), c.convertedWritten))
            << c.kind;
        IStorage* emb = nullptr;
        ASSERT_EQ(target.root->OpenStorage(u"Embedding 2", nullptr, KVOleItem::kOpenEmbedding, nullptr, 0,
                                           &emb),
                  S_OK);
        storagetest::Bytes back;
        EXPECT_EQ(storagetest::ReadStream(emb, u"Data", back), S_OK);
        EXPECT_EQ(back, (storagetest::Bytes{7, 7}));
        emb->Release();
    }
}

TEST(KVLegacyOleItem, ReadFlatTakesTheSizeFromTheHeaderOnlyWhenTheBytesAreThere)
{
    struct Case {
        DWORD size;
        size_t present;
        bool ok;
    };
    // The length is believed when that many bytes follow, 0 included. A promise of 4 with 3
    // present fails, as does the largest 32-bit value with 10 present.
    for (const Case& c : std::initializer_list<Case>{{3, 3, true}, {0, 0, true}, {4, 3, false},
                                                     {0xFFFFFFFF, 10, false}}) {
        // Every header byte is 0x11 except the four at offset 5, which hold the data length.
        std::vector<BYTE> bytes(KVLegacyOleItem::FlatEntry::kHeaderSize, 0x11);
        StoreU32(bytes.data() + 5, c.size);
        for (size_t i = 0; i < c.present; ++i)
            bytes.push_back(static_cast<BYTE>(i));
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        KVLegacyOleItem::FlatEntry entry;
        EXPECT_EQ(KVLegacyOleItem::ReadFlat(file, entry), c.ok) << c.size;
        if (c.ok) {
            // The size comes from the field in the header, and the untouched first byte shows that
            // the header itself is kept.
            EXPECT_EQ(entry.data.size(), c.size);
            EXPECT_EQ(entry.header[0], 0x11);
        }
    }
    // Ten bytes do not fill a header, so there is no length to go by.
    std::vector<BYTE> cut(10, 0);
    CMemFile file(cut.data(), static_cast<UINT>(cut.size()));
    KVLegacyOleItem::FlatEntry entry;
    EXPECT_FALSE(KVLegacyOleItem::ReadFlat(file, entry)) << "a header cut short";
}
