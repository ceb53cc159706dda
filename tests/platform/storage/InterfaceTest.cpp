// The calls of IStorage and IStream and the result codes callers test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

using namespace storagetest;

namespace {

// Pins down the result codes and side effects of the IStorage and IStream calls. Most tests work
// on a temporary storage from Scratch, while those about opening, sharing and read-only access use
// real files in a temporary folder. Tables list a call with its expected code, and other tests
// follow one stream or storage through a sequence in which each step relies on the state left
// before. Elements have to be released before they are opened again, because an element that is
// still open refuses a second open.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Owns a storage without a file name and releases it at the end of the scope. The constructor uses
// EXPECT because gtest's ASSERT macros return from the function, which a constructor does not
// allow.
struct Scratch {
    IStorage* root = nullptr;
    Scratch() { EXPECT_EQ(StgCreateDocfile(nullptr, 0x4011012, 0, &root), S_OK); }
    ~Scratch() { root->Release(); }
};

TEST(StorageInterface, OpenAndCreateResultCodes)
{
    TempDir dir;
    std::string existing = dir.File("doc.mlv");
    std::string plain = dir.File("plain.bin");
    std::ofstream(plain) << "not a compound file at all, but longer than a header would need to be";
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(existing).c_str(), 0x11012, 0, &stg), S_OK);
    // Released so that the cases below meet a closed file, free of any share it would hold.
    stg->Release();

    struct Case {
        const char* what;
        std::string path;
        bool create;
        DWORD mode;
        HRESULT expected;
    };
    // The cases share "existing", so the refused create must leave it whole for the last one to
    // open.
    for (const auto& c : std::initializer_list<Case>{
             {"missing file", dir.File("none.mlv"), false, 0x10012, STG_E_FILENOTFOUND},
             {"missing folder", dir.File("no/dir.mlv"), true, 0x11012, STG_E_PATHNOTFOUND},
             {"not a compound file", plain, false, 0x10020, STG_E_INVALIDHEADER},
             {"exists without create", existing, true, 0x10012, STG_E_FILEALREADYEXISTS},
             {"a folder", dir.Path(), false, 0x10020, STG_E_ACCESSDENIED},
             {"convert a missing file", dir.File("none.mlv"), true, 0x30012, STG_E_FILENOTFOUND},
             {"bad access bits", existing, false, 3, STG_E_INVALIDFLAG},
             {"opens", existing, false, 0x40040, S_OK},
         }) {
        // Cleared because the last turn may have left a released pointer. The check below that the
        // pointer is set exactly on success depends on it.
        stg = nullptr;
        HRESULT hr = c.create ? StgCreateDocfile(U(c.path).c_str(), c.mode, 0, &stg)
                              : StgOpenStorage(U(c.path).c_str(), nullptr, c.mode, nullptr, 0, &stg);
        EXPECT_EQ(hr, c.expected) << c.what;
        EXPECT_EQ(stg != nullptr, SUCCEEDED(hr)) << c.what;
        if (stg)
            stg->Release();
    }
    EXPECT_EQ(StgIsStorageFile(U(existing).c_str()), S_OK);
    // S_FALSE passes SUCCEEDED, so callers have to compare with S_OK to learn whether a file is a
    // storage.
    EXPECT_EQ(StgIsStorageFile(U(plain).c_str()), S_FALSE);
    EXPECT_EQ(StgIsStorageFile(U(dir.File("none")).c_str()), STG_E_FILENOTFOUND);
}

TEST(StorageInterface, ReadOnlyFileFallsBackToReading)
{
    // Permission bits do not stop root, so the refusal expected below would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x11012, 0, &stg), S_OK);
    stg->Release();
    chmod(path.c_str(), 0444);
    // Opening for writing fails outright instead of quietly turning read-only. The fallback is the
    // caller's second call with a reading mode.
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10012, nullptr, 0, &stg), STG_E_ACCESSDENIED);
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10020, nullptr, 0, &stg), S_OK);
    stg->Release();
}

TEST(StorageInterface, ShareModes)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* a = nullptr;
    IStorage* b = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x11022, 0, &a), S_OK); // deny-write
    EXPECT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10012, nullptr, 0, &b), STG_E_SHAREVIOLATION);
    // A reader that denies nothing may join while the writer is still open.
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x40040, nullptr, 0, &b), S_OK);
    b->Release();
    a->Release();
    // The mode refused above now succeeds, so releasing both storages gave up their shares.
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10012, nullptr, 0, &a), S_OK);
    a->Release();
}

TEST(StorageInterface, ElementResultCodes)
{
    Scratch s;
    IStorage* root = s.root;
    IStream* first = nullptr;
    // Stays open through the whole table, as the cases about open elements need it.
    ASSERT_EQ(root->CreateStream(u"Contents", kCreate, 0, 0, &first), S_OK);
    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
    // Closed at once, so that the cases on "Sub" fail for the reason they name and not because it
    // is open.
    sub->Release();
    IStream* stm = nullptr;
    IStorage* stg = nullptr;
    // The calls run while the list is built, in the order written, and all act on the same
    // storage. The loop only compares the results afterwards. The last case must be the one that
    // succeeds, as it leaves in "stm" the stream released below.
    struct Case {
        const char* what;
        HRESULT got;
        HRESULT expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"open twice", root->OpenStream(u"CONTENTS", nullptr, kRead, 0, &stm), STG_E_ACCESSDENIED},
             {"create over an open element", root->CreateStream(u"contents", kCreate, 0, 0, &stm), STG_E_ACCESSDENIED},
             {"create without create flag", root->CreateStream(u"Sub", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stm), STG_E_FILEALREADYEXISTS},
             {"missing stream", root->OpenStream(u"Attribute", nullptr, kRead, 0, &stm), STG_E_FILENOTFOUND},
             {"storage opened as stream", root->OpenStream(u"Sub", nullptr, kRead, 0, &stm), STG_E_FILENOTFOUND},
             {"stream opened as storage", root->OpenStorage(u"Contents", nullptr, kRead, nullptr, 0, &stg), STG_E_FILENOTFOUND},
             {"32 characters", root->CreateStream(u"12345678901234567890123456789012", kCreate, 0, 0, &stm), STG_E_INVALIDNAME},
             {"slash", root->CreateStream(u"a/b", kCreate, 0, 0, &stm), STG_E_INVALIDNAME},
             {"empty", root->CreateStream(u"", kCreate, 0, 0, &stm), STG_E_INVALIDNAME},
             {"destroy open", root->DestroyElement(u"Contents"), STG_E_ACCESSDENIED},
             {"destroy missing", root->DestroyElement(u"None"), STG_E_FILENOTFOUND},
             {"rename onto existing", root->RenameElement(u"Sub", u"CONTENTS"), STG_E_FILEALREADYEXISTS},
             {"rename missing", root->RenameElement(u"None", u"Other"), STG_E_FILENOTFOUND},
             {"31 characters", root->CreateStream(u"1234567890123456789012345678901", kCreate, 0, 0, &stm), S_OK},
         }) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
    stm->Release();
    first->Release();
}

TEST(StorageInterface, ReadOnlyStorageRefusesChanges)
{
    TempDir dir;
    std::string path = dir.File("doc.mlv");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(U(path).c_str(), 0x11012, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, u"Contents", Pattern(10, 1)), S_OK);
    // Commit puts the stream in the file, so that the read-only open below has something to find.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    ASSERT_EQ(StgOpenStorage(U(path).c_str(), nullptr, 0x10020, nullptr, 0, &root), S_OK);
    IStream* stm = nullptr;
    EXPECT_EQ(root->CreateStream(u"Contents", 0x1012, 0, 0, &stm), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream(u"Contents", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stm), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream(u"Contents", nullptr, 0x10, 0, &stm), S_OK);
    ULONG n = 0;
    // The stream was opened for reading, so the write is refused at the call and not left to a
    // later commit.
    EXPECT_EQ(stm->Write("x", 1, &n), STG_E_ACCESSDENIED);
    stm->Release();
    // Refused even though nothing was changed.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"Contents"), STG_E_ACCESSDENIED);
    root->Release();
}

TEST(StorageInterface, ReleasingTheParentRevertsOpenElements)
{
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, 0x4011012, 0, &root), S_OK);
    IStream* stm = nullptr;
    ASSERT_EQ(root->CreateStream(u"Contents", kCreate, 0, 0, &stm), S_OK);
    // The test still holds its own reference, so the stream object lives on in a reverted state
    // and has to be released separately.
    root->Release();
    ULONG n = 0;
    char c;
    EXPECT_EQ(stm->Read(&c, 1, &n), STG_E_REVERTED);
    stm->Release();
}

TEST(StorageInterface, StreamSeekSizeAndCopy)
{
    Scratch s;
    IStream* stm = nullptr;
    ASSERT_EQ(s.root->CreateStream(u"Data", kCreate, 0, 0, &stm), S_OK);
    ULONG n = 0;
    ASSERT_EQ(stm->Write("abcdef", 6, &n), S_OK);
    ULARGE_INTEGER pos;
    ASSERT_EQ(stm->Seek(MakeLargeInteger(-2), STREAM_SEEK_END, &pos), S_OK);
    // Two before the end of six bytes.
    EXPECT_EQ(pos.QuadPart, 4u);
    // 4 - 5 would be negative. The failed seek leaves the position at 4, as the read below shows
    // by returning "ef".
    EXPECT_EQ(stm->Seek(MakeLargeInteger(-5), STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
    char buf[8] = {};
    ASSERT_EQ(stm->Read(buf, 8, &n), S_OK);
    // A short read still returns S_OK. Only the count tells that two of the eight bytes were
    // there.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buf, 2), "ef");
    // Writing past the end fills the gap with zeros.
    ASSERT_EQ(stm->Seek(MakeLargeInteger(8), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stm->Write("z", 1, &n), S_OK);
    STATSTG st;
    ASSERT_EQ(stm->Stat(&st, STATFLAG_DEFAULT), S_OK);
    // One byte written at position 8 makes nine.
    EXPECT_EQ(st.cbSize.QuadPart, 9u);
    EXPECT_EQ(std::u16string(st.pwcsName), u"Data");
    EXPECT_EQ(st.type, STGTY_STREAM);
    // Stat allocates the name, and the caller frees it.
    CoTaskMemFree(st.pwcsName);
    // Cuts the data to "abc". From position 1 the copy then finds only "bc", although 100 bytes
    // are asked for.
    ASSERT_EQ(stm->SetSize(MakeULargeInteger(3)), S_OK);

    IStream* other = nullptr;
    ASSERT_EQ(s.root->CreateStream(u"Copy", kCreate, 0, 0, &other), S_OK);
    ASSERT_EQ(stm->Seek(MakeLargeInteger(1), STREAM_SEEK_SET, nullptr), S_OK);
    ULARGE_INTEGER read, written;
    ASSERT_EQ(stm->CopyTo(other, MakeULargeInteger(100), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 2u);
    EXPECT_EQ(written.QuadPart, 2u);
    // Must be closed before ReadStream opens "Copy" again.
    other->Release();
    stm->Release();
    Bytes b;
    ASSERT_EQ(ReadStream(s.root, u"Copy", b), S_OK);
    EXPECT_EQ(std::string(b.begin(), b.end()), "bc");
}

// A write lands where the stream stands: at its end, inside it, across its end, or past it
// with the gap between filled with zeros.
TEST(StorageInterface, WritesLandWhereTheStreamStands)
{
    struct Case {
        const char* name;
        uint32_t at;
        const char* bytes;
        // A std::string with an explicit length, since the gap's zero bytes would end a plain C
        // string early.
        std::string after;
    };
    const Case cases[] = {
        {"at the end", 6, "gh", "abcdefgh"},
        {"inside", 1, "XY", "aXYdef"},
        {"across the end", 4, "XYZ", "abcdXYZ"},
        {"past the end", 8, "z", std::string("abcdef\0\0z", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new storage for each case, so "Data" always starts from the same six bytes.
        Scratch s;
        IStream* stm = nullptr;
        ASSERT_EQ(s.root->CreateStream(u"Data", kCreate, 0, 0, &stm), S_OK);
        ULONG n = 0;
        ASSERT_EQ(stm->Write("abcdef", 6, &n), S_OK);
        ASSERT_EQ(stm->Seek(MakeLargeInteger(c.at), STREAM_SEEK_SET, nullptr), S_OK);
        const ULONG count = static_cast<ULONG>(std::strlen(c.bytes));
        ASSERT_EQ(stm->Write(c.bytes, count, &n), S_OK);
        EXPECT_EQ(n, count);
        ULARGE_INTEGER pos;
        ASSERT_EQ(stm->Seek(MakeLargeInteger(0), STREAM_SEEK_CUR, &pos), S_OK);
        // A write moves the position to the end of what it wrote, also across a gap: 8 + 1 = 9.
        EXPECT_EQ(pos.QuadPart, c.at + count);
        stm->Release();
        Bytes b;
        ASSERT_EQ(ReadStream(s.root, u"Data", b), S_OK);
        EXPECT_EQ(std::string(b.begin(), b.end()), c.after);
    }
}

TEST(StorageInterface, EnumerationInNameOrderWithStat)
{
    Scratch s;
    // Written out of order and in mixed case, so the result shows the sorting. "a2" comes before
    // "AA" because '2' is less than 'A'.
    for (const char16_t* name : {u"b", u"\x05SummaryInformation", u"AA", u"a2", u"Contents"})
        ASSERT_EQ(WriteStream(s.root, name, Pattern(3, 1)), S_OK);
    IStorage* sub = nullptr;
    ASSERT_EQ(s.root->CreateStorage(u"Z", kCreate, 0, 0, &sub), S_OK);
    sub->Release();
    IEnumSTATSTG* e = nullptr;
    ASSERT_EQ(s.root->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG st[10];
    ULONG fetched = 0;
    // Ten are asked for and six exist, so Next fills what it has and returns S_FALSE.
    EXPECT_EQ(e->Next(10, st, &fetched), S_FALSE);
    std::vector<std::u16string> names;
    for (ULONG i = 0; i < fetched; ++i) {
        names.push_back(st[i].pwcsName);
        // Each fetched name is the caller's to free.
        CoTaskMemFree(st[i].pwcsName);
    }
    // Shorter names first, then by upper-cased code units.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"b", u"Z", u"a2", u"AA", u"Contents", u"\x05SummaryInformation"}));
    // Index 1 is "Z", the only storage, placed among the streams by name and not by type.
    EXPECT_EQ(st[1].type, STGTY_STORAGE);
    EXPECT_EQ(st[0].cbSize.QuadPart, 3u);
    ASSERT_EQ(e->Reset(), S_OK);
    // Skips five of the six, so the next call can still deliver one and return S_OK.
    EXPECT_EQ(e->Skip(5), S_OK);
    EXPECT_EQ(e->Next(1, st, &fetched), S_OK);
    CoTaskMemFree(st[0].pwcsName);
    e->Release();
}

TEST(StorageInterface, CopyToCopiesEverythingAndHonoursExclusions)
{
    constexpr CLSID kClass{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    Scratch src, dst, dst2;
    ASSERT_EQ(WriteStream(src.root, u"One", Pattern(5000, 1)), S_OK);
    IStorage* sub = nullptr;
    ASSERT_EQ(src.root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
    ASSERT_EQ(WriteClassStg(sub, kClass), S_OK);
    ASSERT_EQ(WriteStream(sub, u"Two", Pattern(20, 2)), S_OK);
    // Copying a storage into its own element ends.
    ASSERT_EQ(src.root->CopyTo(0, nullptr, nullptr, sub), S_OK);
    sub->Release();
    ASSERT_EQ(src.root->CopyTo(0, nullptr, nullptr, dst.root), S_OK);
    EXPECT_EQ(ListFile(dst.root), ListFile(src.root));
    std::vector<std::string> lines = ListFile(dst.root);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "storage Sub/Sub 0 0 " + ClsidText(kClass)), lines.end());

    SNB exclude = nullptr;
    // A writable array, because the exclusion list holds non-const pointers. A null pointer ends
    // the list.
    OLECHAR one[] = u"ONE";
    OLECHAR* names[] = {one, nullptr};
    exclude = names;
    // Excluding the storage interface drops "Sub", and the name list drops "One" whatever its
    // case, so only the bare root is left.
    ASSERT_EQ(src.root->CopyTo(1, &IID_IStorage, exclude, dst2.root), S_OK);
    EXPECT_EQ(ListFile(dst2.root), std::vector<std::string>{"root - 0 0 -"});

    // A move copies under the new name and removes the source, and both halves are checked below.
    ASSERT_EQ(src.root->MoveElementTo(u"One", dst2.root, u"Moved", STGMOVE_MOVE), S_OK);
    Bytes b;
    EXPECT_EQ(ReadStream(dst2.root, u"moved", b), S_OK);
    EXPECT_EQ(b, Pattern(5000, 1));
    EXPECT_EQ(ReadStream(src.root, u"One", b), STG_E_FILENOTFOUND);
}

TEST(StorageInterface, ReferenceCountsAndInterfaces)
{
    Scratch s;
    EXPECT_EQ(s.root->AddRef(), 2u);
    EXPECT_EQ(s.root->Release(), 1u);
    void* p = nullptr;
    // A storage does not answer for the stream interface.
    EXPECT_EQ(s.root->QueryInterface(IID_IStream, &p), E_NOINTERFACE);
    ASSERT_EQ(s.root->QueryInterface(IID_IStorage, &p), S_OK);
    EXPECT_EQ(p, static_cast<void*>(s.root));
    // Gives back the reference that QueryInterface added. The Scratch destructor drops the last
    // one.
    s.root->Release();
    // Filled with other values first, so the null class id must have been written by ReadClassStg.
    // A storage without a class is not an error.
    CLSID clsid{7, 7, 7, {7}};
    ASSERT_EQ(ReadClassStg(s.root, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_NULL);
}

} // namespace
